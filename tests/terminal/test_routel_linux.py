"""The Linux routel as a user runs it: eval "$(routel paths.lst)" in each
shell the machine has (bash and dash always; zsh, fish and tcsh where they
are installed, skipped otherwise), with standard output carrying only the
assignment and every message on standard error. Entries are Linux
directories (absolute, relative, ~, quoted, comma-separated), DOS names stand
for the directory they name, a rejected entry is reported with its reason
and without a pause, --prepend and --append add without repeats, and every
refusal leaves standard output empty with status 1."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402

DIRS = parse_dirs()
PROGRAM = pathlib.Path(DIRS.host_dir) / "routel"

# Each shell: how it evaluates routel's output and writes the PATH it then
# has to a file, with builtins only (the new PATH may find no program).
# {routel} and {out} are filled in; the arguments are the path file's plain
# name and options.
SHELLS = {
    "bash": ["-c", 'eval "$({routel} {arguments})"; printf %s "$PATH" > {out}'],
    "dash": ["-c", 'eval "$({routel} {arguments})"; printf %s "$PATH" > {out}'],
    "zsh": ["-f", "-c", 'eval "$({routel} {arguments})"; printf %s "$PATH" > {out}'],
    "fish": ["--no-config", "-c", "{routel} --shell fish {arguments} | source; string join : $PATH > {out}"],
    "tcsh": ["-f", "-c", 'eval "`{routel} --shell tcsh {arguments}`"; printenv PATH > {out}'],
}


def report(reason, record, number):
    return (b"Routel - " + reason + b": " + record + b"\nPath file record #" + str(number).encode() +
            b" \nContinuing with next record\n")


def count_line(count):
    return b"Routel - New PATH created, total entries: " + str(count).encode() + b" \n"


class RoutelOnLinux(unittest.TestCase):
    def setUp(self):
        self.assertTrue(PROGRAM.is_file(), f"{PROGRAM} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="routel-")
        self.folder = pathlib.Path(self.work.name)
        for folder in ("Tools/Bin", "bin", "my dir", "home/bin", "lists"):
            (self.folder / folder).mkdir(parents=True)
        self.env = dict(os.environ, HOME=str(self.folder / "home"), PATH="/usr/bin:/bin")

    def tearDown(self):
        self.work.cleanup()

    def run_routel(self, *arguments, env=None, cwd=None, preexec_fn=None, program=PROGRAM):
        # No terminal: pipes for everything, and a session of its own.
        return subprocess.run([str(program), *arguments], cwd=cwd or self.folder, env=env or self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                              start_new_session=True, preexec_fn=preexec_fn)

    def evaluated(self, shell, arguments, env=None):
        """The PATH `shell` has after evaluating routel's output, or None
        when the machine has no such shell."""
        program = shutil.which(shell, path="/usr/bin:/bin")
        if program is None:
            return None
        out = self.folder / f"path.{shell}"
        out.unlink(missing_ok=True)
        script = [part.format(routel=PROGRAM, arguments=arguments, out=out) for part in SHELLS[shell]]
        done = subprocess.run([program, *script], cwd=self.folder, env=env or self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, start_new_session=True)
        self.assertTrue(out.exists(), f"{shell}: {done.stderr[-300:]!r}")
        # fish and tcsh end what they write with a line end.
        return out.read_bytes().removesuffix(b"\n") if shell in ("fish", "tcsh") else out.read_bytes()

    def for_each_shell(self, arguments, expected, env=None):
        for shell in SHELLS:
            with self.subTest(shell=shell):
                path = self.evaluated(shell, arguments, env)
                if path is None:
                    if shell in ("bash", "dash"):
                        self.fail(f"{shell} is missing")
                    self.skipTest(f"{shell} is not installed")
                self.assertEqual(path, expected)

    def test_eval_sets_the_path_in_each_shell(self):
        (self.folder / "paths.lst").write_bytes(
            b"/usr/bin\r\n~/bin\nbin, \"my dir\"\n\n/nowhere\nTools/Bin/,~\n  C:\\USR\\BIN\n")
        done = self.run_routel("paths.lst")
        home = str(self.folder / "home").encode()
        expected = b"/usr/bin:" + home + b"/bin:bin:my dir:Tools/Bin/:" + home + b":/usr/bin"
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, b"PATH='" + expected + b"'; export PATH;\n")
        self.assertEqual(done.stderr, report(b"directory not found", b"/nowhere", 6) + count_line(7))
        self.for_each_shell("paths.lst", expected)

    def test_entries_that_look_like_shell_code_run_nothing(self):
        # Directories that exist under such names are passed through as
        # their literal names; the same names where nothing exists are
        # refused. Nothing may run: no "ran" file may appear.
        existing = [b"$(touch ran1)", b"'; touch ran2; '", b"`touch ran3`", b"a\"b", b"b!c", b"$HOME", b"x\\y",
                    b";touch ran4 #", b"a b", b"!!"]
        missing = [b"$(touch ran5)", b"`touch ran6`", b"'; touch ran7; '", b"${PATH}"]
        for name in existing:
            (self.folder / os.fsdecode(name)).mkdir()
        (self.folder / "hostile.lst").write_bytes(b"\n".join(existing + missing) + b"\n")
        done = self.run_routel("hostile.lst")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr, b"".join(report(b"directory not found", name, len(existing) + i + 1)
                                               for i, name in enumerate(missing)) + count_line(len(existing)))
        self.for_each_shell("hostile.lst", b":".join(existing))
        self.assertEqual(sorted(p.name for p in self.folder.glob("ran*")), [], "an entry ran a command")

    def test_prepend_and_append_add_without_repeats(self):
        (self.folder / "mine.lst").write_bytes(b"bin\n/usr/bin/\nbin\n~/bin\n")
        home_bin = str(self.folder / "home" / "bin").encode()
        env = dict(self.env, PATH="/usr/bin:/bin:" + home_bin.decode())
        cases = [
            ("--prepend", b"bin:/usr/bin:/bin:" + home_bin),
            ("--append", b"/usr/bin:/bin:" + home_bin + b":bin"),
            ("", b"bin:/usr/bin/:bin:" + home_bin),  # replaced, as the file says
        ]
        for option, expected in cases:
            with self.subTest(option=option):
                done = self.run_routel(*([option] if option else []), "mine.lst", env=env)
                self.assertEqual((done.returncode, done.stderr), (0, count_line(4)))
                self.for_each_shell(f"{option} mine.lst", expected, env=env)

    def test_the_form_of_each_shell(self):
        (self.folder / "one.lst").write_bytes(b"/usr/bin\nmy dir\n")
        cases = [
            (["--shell", "sh"], None, b"PATH='/usr/bin:my dir'; export PATH;\n"),
            (["--shell=dash"], None, b"PATH='/usr/bin:my dir'; export PATH;\n"),
            (["--shell", "csh"], None, b"setenv PATH '/usr/bin:my dir';\n"),
            (["--shell", "fish"], None, b"set -gx PATH '/usr/bin' 'my dir';\n"),
            (["--shell", "auto"], "/usr/bin/fish", b"set -gx PATH '/usr/bin' 'my dir';\n"),
            (["--shell", "auto"], "/bin/tcsh", b"setenv PATH '/usr/bin:my dir';\n"),
            (["--shell", "auto"], "/bin/zsh", b"PATH='/usr/bin:my dir'; export PATH;\n"),
            (["--shell", "auto"], "", b"PATH='/usr/bin:my dir'; export PATH;\n"),
            ([], "/usr/bin/fish", b"PATH='/usr/bin:my dir'; export PATH;\n"),  # sh unless asked
        ]
        for options, shell, expected in cases:
            with self.subTest(options=options, shell=shell):
                env = dict(self.env)
                env.pop("SHELL", None)
                if shell:
                    env["SHELL"] = shell
                done = self.run_routel(*options, "one.lst", env=env)
                self.assertEqual((done.returncode, done.stdout), (0, expected))

    def test_refusals_leave_standard_output_empty(self):
        (self.folder / "empty.lst").write_bytes(b"")
        (self.folder / "bad.lst").write_bytes(b"/nowhere\nbin:x\n")
        (self.folder / "good.lst").write_bytes(b"bin\n")
        cases = [
            (["None.lst"], None, b"Routel - cannot find path file: None.lst\n"),
            (["paths*.lst"], None, b"Routel - invalid path file specification\n"),
            (["empty.lst"], None, b"Routel - null input file\n"),
            (["lists"], None, b"Routel - cannot find path file: lists\n"),
            (["bad.lst"], None, report(b"directory not found", b"/nowhere", 1) +
             report(b"contains ':'", b"bin:x", 2) + b"Routel - no valid records in path file\n"),
            (["--shell", "nu", "good.lst"], None,
             b"Routel - unknown shell: nu (choose sh, bash, zsh, dash, csh, tcsh, fish or auto)\n"),
            (["--shell", "auto", "good.lst"], "/usr/bin/elvish",
             b"Routel - unknown shell in SHELL: /usr/bin/elvish (name it with --shell)\n"),
            (["good.lst", "--shell"], None,
             b"Routel - --shell needs a shell: sh, bash, zsh, dash, csh, tcsh, fish or auto\n"),
            (["--prepend", "--append", "good.lst"], None, b"Routel - --prepend and --append exclude each other\n"),
            (["--bogus", "good.lst"], None, b"Routel - unknown option: --bogus (routel --help tells the options)\n"),
            (["--PREPEND", "good.lst"], None,
             b"Routel - unknown option: --PREPEND (routel --help tells the options)\n"),
        ]
        for arguments, shell, message in cases:
            with self.subTest(arguments=arguments):
                env = dict(self.env, SHELL=shell) if shell else self.env
                done = self.run_routel(*arguments, env=env)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (1, b"", message))
        # A current PATH with a control character is not merged into shell
        # code.
        done = self.run_routel("--append", "good.lst", env=dict(self.env, PATH="/bin:/x\ny"))
        self.assertEqual((done.returncode, done.stdout),  (1, b""))
        self.assertEqual(done.stderr, b"Routel - the current PATH holds a control character\n")

    def test_a_file_named_like_an_option_after_the_end_of_options(self):
        (self.folder / "-p.lst").write_bytes(b"bin\n")
        done = self.run_routel("--", "-p.lst")
        self.assertEqual((done.returncode, done.stdout), (0, b"PATH='bin'; export PATH;\n"))

    def test_rejections_neither_pause_nor_beep(self):
        lines = [b"/nowhere%d" % i for i in range(20)] + [b"bin"]
        (self.folder / "mostly bad.lst").write_bytes(b"\n".join(lines) + b"\n")
        started = time.monotonic()
        done = self.run_routel("mostly bad.lst")
        elapsed = time.monotonic() - started
        print(f"routel with 20 rejected entries: {elapsed * 1000:.1f} ms", file=sys.stderr)
        self.assertEqual((done.returncode, done.stdout), (0, b"PATH='bin'; export PATH;\n"))
        self.assertEqual(done.stderr.count(b"Routel - directory not found: /nowhere"), 20)
        self.assertNotIn(b"\a", done.stdout + done.stderr)
        self.assertLess(elapsed, 1.0)

    def test_a_directory_the_user_may_not_search(self):
        # Root may search any directory, so as root the program runs as the
        # user nobody, with a copy of the program that nobody may run.
        closed = self.folder / "closed"
        closed.mkdir()
        (closed / "inner").mkdir()
        closed.chmod(0o600)
        (self.folder / "closed.lst").write_bytes(b"closed\nclosed/inner\nbin\n")
        program, as_other_user = PROGRAM, None
        if os.geteuid() == 0:
            self.folder.chmod(0o755)
            program = self.folder / "routel"
            shutil.copy(PROGRAM, program)
            program.chmod(0o755)

            def as_other_user():
                os.setgid(65534)
                os.setuid(65534)
        done = self.run_routel("closed.lst", program=program, preexec_fn=as_other_user)
        self.assertEqual((done.returncode, done.stdout), (0, b"PATH='bin'; export PATH;\n"))
        self.assertEqual(done.stderr, report(b"permission denied", b"closed", 1) +
                         report(b"permission denied", b"closed/inner", 2) + count_line(1))

    def test_path_files_named_as_linux_names_them(self):
        (self.folder / ".config").mkdir()
        (self.folder / "src" / "tolo.git").mkdir(parents=True)
        (self.folder / "c++").mkdir()
        cases = [
            # the file made, the argument, the working folder, its good entry
            (".config/paths.lst", str(self.folder / ".config" / "paths.lst"), None, b"Tools/Bin"),
            ("lists/paths.lst", "../lists/paths.lst", self.folder / "Tools", b"../Tools/Bin"),
            ("paths.v2.lst", "paths.v2.lst", None, b"Tools/Bin"),
            ("src/tolo.git/paths.lst", "src/tolo.git/paths.lst", None, b"Tools/Bin"),
            ("c++/my paths;1.lst", "c++/my paths;1.lst", None, b"Tools/Bin"),
            (".paths", ".paths", None, b"Tools/Bin"),
        ]
        for number, (made, argument, cwd, good) in enumerate(cases):
            with self.subTest(made):
                (self.folder / made).write_bytes(good + b"\nnowhere%d\n" % number)
                done = self.run_routel(argument, cwd=cwd)
                self.assertEqual(done.stdout, b"PATH='" + good + b"'; export PATH;\n")
                self.assertEqual(done.stderr, report(b"directory not found", b"nowhere%d" % number, 2) +
                                 count_line(1))
                self.assertEqual(done.returncode, 0)

    def test_usage_and_help(self):
        done = self.run_routel()
        self.assertEqual((done.returncode, done.stdout), (0, b""))
        self.assertTrue(done.stderr.startswith(b"Usage: eval \"$(routel "), done.stderr)
        self.assertIn(b"eval \"$(routel ~/.config/paths.lst)\"", done.stderr)
        self.assertEqual(self.run_routel("  ").stderr, done.stderr)
        for option in ("--help", "-h"):
            for arguments in ([option], ["--prepend", option, "x.lst"]):
                with self.subTest(arguments=arguments):
                    shown = self.run_routel(*arguments)
                    self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                    lines = shown.stdout.split(b"\n")
                    self.assertTrue(lines[0].startswith(b"Usage: eval \"$(routel"), lines[0])
                    self.assertIn(b"    eval \"$(routel ~/.config/paths.lst)\"", lines)
                    for option_line in (b"  --shell SHELL", b"  --prepend", b"  --append"):
                        self.assertTrue(any(line.startswith(option_line) for line in lines), option_line)
                    self.assertIn(b"Exit status:", lines)
                    self.assertTrue(all(len(line) <= 79 for line in lines))


if __name__ == "__main__":
    unittest.main()
