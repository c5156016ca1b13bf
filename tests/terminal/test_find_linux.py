"""Find in the Linux tolo in a real terminal (tmux): "/" and a text bring
its line to the top with the status line matching, n and N walk the
matches (letters keep their case), the match is drawn reversed, and a miss
shows "Text not found" with the window left as it was."""

import pathlib
import re
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()


def sample():
    """400 lines; lines 70, 140, ... hold "Marker", in changing case."""
    lines = []
    for i in range(1, 401):
        extra = (" marker" if i % 140 == 0 else " MARKER") if i % 70 == 0 else ""
        lines.append(f"Line {i}{extra}\n")
    return "".join(lines).encode()


class FindOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-find-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "sample.txt").write_bytes(sample())

    def tearDown(self):
        self.work.cleanup()

    def session(self):
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} sample.txt; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def test_slash_n_and_N_walk_the_matches(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            session.send("/")
            session.wait_for_row(24, "Find: ")
            session.send("-l", "MARKER")
            session.send("Enter")
            rows = session.wait_for_row(24, "      70/400 ")
            self.assertEqual(rows[1].rstrip(), "Line 70 MARKER")
            # The match is drawn reversed: the window's grey on blue becomes
            # blue on grey from its first letter.
            colour_row = session.capture(escapes=True).split("\n")[1]
            match = re.search(r"Line 70 ((?:\x1b\[[0-9;]*m)+)MARKER", colour_row)
            self.assertIsNotNone(match, repr(colour_row))
            self.assertRegex(match.group(1), r"\[(?:[0-9;]*;)?47m")
            # Case counts: the small "marker" of lines 140 and 280 is passed.
            for key, top in (("n", 210), ("n", 350), ("N", 210), ("N", 70)):
                session.send(key)
                rows = session.wait_for_row(24, f"{top:8d}/400 ")
                self.assertTrue(rows[1].startswith(f"Line {top} "), rows[1])
            # "/" again shows the last text; Enter finds the next one.
            session.send("/")
            session.wait_for_row(24, "Find: MARKER")
            session.send("Enter")
            session.wait_for_row(24, "     210/400 ")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_a_miss_shows_text_not_found_and_the_window_stays(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            session.send("Down")
            before = session.wait_for_row(24, "       2/400 ")
            session.send("/")
            session.wait_for_row(24, "Find: ")
            session.send("-l", "no such words")
            session.send("Enter")
            session.wait_for_row(24, "Text not found")
            after = session.wait_for_row(24, "       2/400 ")
            self.assertEqual(after[1:24], before[1:24])
            session.send("q")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
