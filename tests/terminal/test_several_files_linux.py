"""Several files on the Linux tolo's command line, in a real terminal (tmux):
:n, :p and :x between three files, each keeping its place (the top line,
the sideways offset), "file 2 of 3" on the bottom row, names that cannot
be shown said on the bottom row while the others still show, and status 1
with every reason on standard output when none can be shown."""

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
BOTTOM = 24


def lines(letter, count):
    """Numbered lines "A 1", "A 2", ..."""
    return "".join(f"{letter} {i}\n" for i in range(1, count + 1)).encode()


def wide_lines(letter, count):
    """Lines of 150 columns that name their number at the start and again
    from column 41: "C 1......" and 40 columns in "C 1 at 41...."."""
    return "".join(f"{letter} {i}".ljust(40, ".") + f"{letter} {i} at 41".ljust(110, ".") + "\n"
                   for i in range(1, count + 1)).encode()


class SeveralFiles(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "a.txt").write_bytes(lines("A", 200))
        (self.folder / "b.txt").write_bytes(lines("B", 60))
        (self.folder / "c.txt").write_bytes(wide_lines("C", 90))

    def tearDown(self):
        self.work.cleanup()

    def run_viewer(self, arguments):
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {arguments}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def expect(self, session, top, bottom_start, ending):
        """Waits for the window's first row to start with `top` and the bottom
        row to start with `bottom_start` and end with `ending` (the bottom row
        is drawn last, from the left)."""
        def shows(screen):
            rows = screen.split("\n")
            return (len(rows) > BOTTOM and rows[1].startswith(top) and rows[BOTTOM].startswith(bottom_start)
                    and rows[BOTTOM].rstrip().endswith(ending))
        return session.wait_until(shows, f"{top!r} on top, {bottom_start!r} ... {ending!r} below").split("\n")

    def test_next_previous_and_first_keep_each_files_place(self):
        # Cut lines (-S), so that Right shifts c.txt's long lines sideways.
        with self.run_viewer("-S a.txt b.txt c.txt") as session:
            steps = [
                # keys, the window's top row, the bottom row's start and end
                ([], "A 1", " file 1 of 3", "a.txt"),
                (["PgDn", "PgDn"], "A 47", " ←↑↓→", "a.txt"),  # a key: the help text is back
                ([":", "n"], "B 1", " file 2 of 3", "b.txt"),
                (["Down"] * 5, "B 6", " ←↑↓→", "b.txt"),
                ([":", "n"], "C 1", " file 3 of 3", "c.txt"),
                (["Down", "Right"], "C 2 at 41", " ←↑↓→", "c.txt"),  # half a window sideways
                ([":", "p"], "B 6", " file 2 of 3", "b.txt"),
                ([":", "p"], "A 47", " file 1 of 3", "a.txt"),
                ([":", "n"], "B 6", " file 2 of 3", "b.txt"),
                ([":", "n"], "C 2 at 41", " file 3 of 3", "c.txt"),
                ([":", "x"], "A 47", " file 1 of 3", "a.txt"),
                (["End"], "A 179", " ←↑↓→", "a.txt"),  # the last line on the last row but one
                ([":", "n", ":", "p"], "A 179", " file 1 of 3", "a.txt"),
            ]
            for keys, top, bottom_start, ending in steps:
                with self.subTest(keys=keys, top=top):
                    if keys:
                        session.send(*keys)
                    rows = self.expect(session, top, bottom_start, ending)
            # The status line of the place: line 179 at the top, the end shown.
            self.assertIn(" 179/200(EOF)", rows[BOTTOM])
            session.send(":", "n", ":", "n")
            rows = self.expect(session, "C 2 at 41", " file 3 of 3", "c.txt")
            self.assertIn("  +40", rows[BOTTOM])  # the sideways offset kept
            session.send("q")
            session.wait_for("STATUS=0")

    def test_no_file_beyond_the_last_nor_before_the_first(self):
        with self.run_viewer("a.txt b.txt") as session:
            self.expect(session, "A 1", " file 1 of 2", "a.txt")
            for keys, message, top, ending in [([":", "p"], "No previous file", "A 1", "a.txt"),
                                               ([":", "n", ":", "n"], "No next file", "B 1", "b.txt")]:
                with self.subTest(message):
                    session.send(*keys)
                    session.wait_for_row(BOTTOM, message)
                    # After the message's pause the window is the same, with its bar.
                    rows = session.wait_for_row(BOTTOM, " ←↑↓→", ending=ending, timeout=5)
                    self.assertTrue(rows[1].startswith(top))
            session.send("q")
            session.wait_for("STATUS=0")

    def test_a_name_that_cannot_be_shown_says_why_and_the_others_still_show(self):
        (self.folder / "folder").mkdir()
        cases = [
            # arguments, the first file shown (its top, its name), then the
            # messages in the order they come and where :n leads
            ("a.txt gone.txt c.txt", "A 1", " file 1 of 3", "a.txt", ["gone.txt: File not found"], "C 1",
             " file 3 of 3", "c.txt"),
            ("gone.txt b.txt", "B 1", None, "b.txt", [], None, None, None),
            ("a.txt nodir/x.txt folder b.txt", "A 1", " file 1 of 4", "a.txt",
             ["nodir/x.txt: Path not found", "folder: File not found"], "B 1", " file 4 of 4", "b.txt"),
        ]
        for arguments, top, position, ending, messages, next_top, next_position, next_ending in cases:
            with self.subTest(arguments), self.run_viewer(arguments) as session:
                if position is None:
                    # The first name gone: its reason over the second file's
                    # window, then the second's position.
                    session.wait_for_row(BOTTOM, "gone.txt: File not found")
                    rows = self.expect(session, top, " file 2 of 2", ending)
                    session.send("q")
                    session.wait_for("STATUS=0")
                    continue
                self.expect(session, top, position, ending)
                session.send(":", "n")
                for message in messages:
                    session.wait_for_row(BOTTOM, message)
                self.expect(session, next_top, next_position, next_ending)
                # And back past the same names to the first.
                session.send(":", "p")
                for message in reversed(messages):
                    session.wait_for_row(BOTTOM, message)
                self.expect(session, top, position, ending)
                session.send("q")
                session.wait_for("STATUS=0")

    def test_no_name_that_can_be_shown_ends_with_status_1_and_every_reason(self):
        cases = [
            (["gone.txt", "nodir/x.txt"], b"gone.txt: File not found\nnodir/x.txt: Path not found\n"),
            (["gone.txt", "x" * 4096], b"gone.txt: File not found\n" + b"x" * 4095 + b"x: Bad filename\n"),
        ]
        for arguments, output in cases:
            with self.subTest(arguments[0]):
                # No terminal at all: the reasons come before the screen is taken.
                done = subprocess.run([str(self.program), *arguments], cwd=self.folder, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                                      start_new_session=True)
                self.assertEqual((done.returncode, done.stdout), (1, output))
        # In a terminal too, and the terminal is left alone.
        with self.run_viewer("gone.txt other.txt") as session:
            screen = session.wait_for("STATUS=1")
            self.assertIn("gone.txt: File not found", screen)
            self.assertIn("other.txt: File not found", screen)
            self.assertNotIn("TOLO 1.0", screen)


if __name__ == "__main__":
    unittest.main()
