"""What Linux users expect of both programs: --help, -h and --version as the
only argument (else tolo refuses any option but -S and -x N, and takes a
name after "--"; routel has options of its own and refuses unknown ones),
and in tolo the
pager keys q, the space bar and b while a file is shown, typed as they are
at the file prompt. The exact bytes of standard output are read through
pipes (a terminal would turn each LF into CR LF); the rest runs in tmux."""

import os
import pathlib
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
HOST = pathlib.Path(DIRS.host_dir)


def numbered(count):
    return "".join(f"Line {i}\r\n" for i in range(1, count + 1)).encode()


class LinuxHabits(unittest.TestCase):
    def setUp(self):
        for program in ("tolo", "routel"):
            self.assertTrue((HOST / program).is_file(), f"{HOST / program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="habits-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_bytes(numbered(120))

    def tearDown(self):
        self.work.cleanup()

    def run_plain(self, program, *arguments, env=None):
        """The program with pipes for its output and no terminal at all;
        `env`: variables set beside the environment's."""
        environment = None if env is None else {**os.environ, **env}
        return subprocess.run([str(HOST / program), *arguments], cwd=self.folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, start_new_session=True,
                              env=environment)

    def in_tmux(self, command, rows=25):
        return TmuxSession(f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                           f"{command}; echo STATUS=$?", columns=80, rows=rows)

    def test_help_and_version_write_lf_lines_and_end_with_status_0(self):
        cases = [
            # program, argument, first line, lines that must be among the rest
            ("tolo", "--help", b"Usage: tolo [-SNRFXiI] [-x N] [+CMD] [/BW] [--] [FILE]...",
             [b"  f, b, PgDn, PgUp    a window down, up (Space, Ctrl-F as f; Ctrl-B as b)",
              b"  Esc, q, Q, :q       quit", b"  F2, :e; :n, :p, :x  another file (Esc: back); the next, previous, first file"]),
            ("tolo", "-h", b"Usage: tolo [-SNRFXiI] [-x N] [+CMD] [/BW] [--] [FILE]...",
             [b"  j, k, Down, Up      a row down, up (e, Enter, Ctrl-N, Ctrl-E as j;"]),
            ("routel", "--help", b"Usage: eval \"$(routel [OPTION]... PATHFILE)\"",
             [b"Exit status:", b"  0  the PATH was written, or the usage shown",
              b"    eval \"$(routel ~/.config/paths.lst)\""]),
            ("routel", "-h", b"Usage: eval \"$(routel [OPTION]... PATHFILE)\"",
             [b"  --prepend      put the directories in front of the current PATH"]),
        ]
        for program, argument, first, among in cases:
            with self.subTest(program=program, argument=argument):
                done = self.run_plain(program, argument)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(done.stderr, b"")
                self.assertNotIn(b"\r", done.stdout)
                self.assertTrue(done.stdout.endswith(b"\n") and not done.stdout.endswith(b"\n\n"), done.stdout[-40:])
                lines = done.stdout.split(b"\n")
                self.assertEqual(lines[0], first)
                for line in among:
                    self.assertIn(line, lines)
                self.assertTrue(all(len(line) <= 79 for line in lines), "fits an 80-column terminal")
        for program in ("tolo", "routel"):
            with self.subTest(program=program, argument="--version"):
                done = self.run_plain(program, "--version")
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, program.encode() + b" 1.0\n", b""))

    def test_help_and_version_in_a_terminal_leave_the_screen_alone(self):
        for command, shown in [("tolo --help", "Usage: tolo [-SNRFXiI] [-x N] [+CMD] [/BW] [--] [FILE]..."), ("tolo --version", "tolo 1.0"),
                               ("routel --version", "routel 1.0")]:
            # A pane taller than the usage, so that its first line stays.
            with self.subTest(command), self.in_tmux(str(HOST) + "/" + command, rows=60) as session:
                screen = session.wait_for("STATUS=0")
                self.assertIn(shown, screen)
                self.assertNotIn("TOLO 1.0 Text Viewer", screen)

    def test_routel_refuses_an_unknown_option(self):
        # routel has options of its own: other words with a dash are unknown
        # options there, refused on standard error.
        for argument in ("--HELP", "-H", "--versions"):
            with self.subTest(argument):
                done = self.run_plain("routel", argument, "x")
                self.assertEqual((done.returncode, done.stdout), (1, b""))
                self.assertEqual(done.stderr, b"Routel - unknown option: " + argument.encode() +
                                 b" (routel --help tells the options)\n")

    def test_tolo_refuses_an_unknown_option_and_takes_a_name_after_double_dash(self):
        # One line on standard error naming what is refused, status 2, and
        # the screen left alone.
        tail = b"; tolo --help lists the options\n"
        cases = [
            (["-H"], {}, b"tolo: unknown option -H" + tail),
            (["--help", "lines.txt"], {}, b"tolo: unknown option --help" + tail),
            (["-FqX", "lines.txt"], {}, b"tolo: unknown option -q (in -FqX)" + tail),
            (["-x"], {}, b"tolo: a value must follow -x" + tail),
            (["-x", "0", "lines.txt"], {}, b"tolo: the tab width must be a number from 1 to 255: 0" + tail),
            (["-x256"], {}, b"tolo: the tab width must be a number from 1 to 255: 256" + tail),
            (["lines.txt"], {"TOLO": "-N -j"}, b"tolo: unknown option -j, in the variable TOLO" + tail),
        ]
        for arguments, variables, output in cases:
            with self.subTest(arguments):
                done = self.run_plain("tolo", *arguments, env=variables)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (2, b"", output))
        # After "--" a name may start with "-"; a file named -h is shown by
        # any other name for it, "-H" is such a name.
        (self.folder / "-h").write_bytes(b"the file named -h\r\n")
        with self.in_tmux(f"{HOST}/tolo -S -- -H") as session:
            rows = session.wait_for_row(24, "       1/1(TOF)", ending="-H")
            self.assertEqual(rows[1], "the file named -h")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_pager_keys_while_a_file_is_shown_and_typed_at_the_prompt(self):
        with self.in_tmux(f"{HOST}/tolo lines.txt") as session:
            session.wait_for_row(24, "       1/120(TOF)       ")
            steps = [("Space", "      24/120     ", "Line 24"), ("Space", "      47/120     ", "Line 47"),
                     ("b", "      24/120     ", "Line 24")]
            for key, status, top in steps:
                session.send(key)
                rows = session.wait_for_row(24, status)
                self.assertEqual(rows[1], top, key)
            # At the prompt they are characters of the name.
            session.send("F2")
            session.wait_for_row(24, "File to browse: lines.txt")
            session.send("M-c")
            session.wait_for_row(24, "File to browse:", exact=True)
            session.send("q", "Space", "b", "q")
            session.wait_for_row(24, "File to browse: q bq", exact=True)
            session.send("Escape")  # back to the file, from its first line
            # The bar back (the prompt gone) before q, which would be read
            # with the Esc as Alt+Q if it came at once.
            session.wait_for_row(24, "       1/120(TOF)       ")
            session.send("q")
            screen = session.wait_for("STATUS=0")
            self.assertNotIn("TOLO 1.0", screen)


if __name__ == "__main__":
    unittest.main()
