"""The Linux tolo's pager options in tmux, as less's users type them: -N
(a column of line numbers as wide as the total needs), -F (a text that
fits in the window written on the terminal, status 0, also from a pipe and
from TOLO=FRX), -X (the last screen stays when tolo ends) and the start
commands (+/text, +N, +G)."""

import pathlib
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
TOLO = pathlib.Path(DIRS.host_dir) / "tolo"


def numbered(count):
    return "".join(f"Line {i}\n" for i in range(1, count + 1)).encode()


class PagerOptions(unittest.TestCase):
    def setUp(self):
        self.assertTrue(TOLO.is_file(), f"{TOLO} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="options-")
        self.folder = pathlib.Path(self.work.name)

    def tearDown(self):
        self.work.cleanup()

    def in_tmux(self, command, rows=25, variables=""):
        """`command` in a shell of its own in the folder; a line
        "before" on the screen first, "STATUS=" and the exit status after."""
        return TmuxSession(f"cd {shlex.quote(str(self.folder))} && echo before && "
                           f"TERM=xterm-256color LANG=C.UTF-8 {variables} {command}; echo STATUS=$?",
                           columns=80, rows=rows)

    def test_line_numbers_take_a_column_as_wide_as_the_total_needs(self):
        # Each case: the lines of the file, then the rows expected at the
        # top of the window (the number right-aligned, a blank, the text).
        cases = [
            ("nine lines: one digit", numbered(9), ["1 Line 1", "2 Line 2"]),
            ("ten lines: two digits", numbered(10), [" 1 Line 1", " 2 Line 2"]),
            ("120 lines: three", numbered(120), ["  1 Line 1", "  2 Line 2"]),
            ("12345 lines: five", numbered(12345), ["    1 Line 1", "    2 Line 2"]),
            # A wrapped line goes on in a row with no number; the next
            # line has the next number.
            ("a wrapped line", b"x" * 100 + b"\nnext\n", ["1 " + "x" * 78, "  " + "x" * 22, "2 next"]),
            # An empty line has its number; the end of the data after the
            # last line feed is no line.
            ("empty lines", b"a\n\nc\n", ["1 a", "2", "3 c", ""]),
        ]
        for what, text, rows in cases:
            with self.subTest(what):
                (self.folder / "f.txt").write_bytes(text)
                with self.in_tmux(f"{TOLO} -N f.txt") as session:
                    session.wait_for("(TOF)")
                    shown = session.wait_for_row(1, rows[0], exact=True)
                    self.assertEqual(shown[1:1 + len(rows)], rows)
                    session.send("q")
                    session.wait_for("STATUS=0")

    def test_line_numbers_follow_the_window_and_cut_lines(self):
        (self.folder / "f.txt").write_bytes(numbered(120) + b"y" * 200 + b"\n")
        with self.in_tmux(f"{TOLO} -NS f.txt") as session:
            session.wait_for_row(24, "       1/121(TOF)")
            session.send("End")
            rows = session.wait_for_row(24, "     100/121(EOF)")
            self.assertEqual(rows[1], "100 Line 100")
            self.assertEqual(rows[22], "121 " + "y" * 76)  # cut at the edge, no row more
            session.send("q")
            session.wait_for("STATUS=0")

    def test_a_text_that_fits_is_written_on_the_terminal(self):
        (self.folder / "short.txt").write_bytes(b"first\n\x1b[31mred\x1b[0m and plain\n\ttabbed\n")
        cases = [
            ("a short pipe", "printf 'a\\nb\\n' | " + str(TOLO) + " -F", "", ["a", "b"]),
            ("a short file", f"{TOLO} -F short.txt", "", ["first", "red and plain", "        tabbed"]),
            ("git's way, from TOLO", f"{TOLO} short.txt", "TOLO=FRX", ["first", "red and plain", "        tabbed"]),
            ("with -N", f"{TOLO} -FN short.txt", "", ["1 first", "2 red and plain", "3         tabbed"]),
        ]
        for what, command, variables, lines in cases:
            with self.subTest(what), self.in_tmux(command, variables=variables) as session:
                screen = session.wait_for("STATUS=")
                rows = [row.rstrip() for row in screen.split("\n")]
                self.assertEqual(rows[:len(lines) + 2], ["before"] + lines + ["STATUS=0"])
                self.assertNotIn("TOLO 1.0 Text Viewer", screen)
        # The colour of the text comes with it; nothing else does.
        with self.in_tmux(f"{TOLO} -F short.txt") as session:
            session.wait_for("STATUS=0")
            coloured = session.capture(escapes=True).split("\n")[2]
            self.assertIn("\x1b[31mred", coloured)
            self.assertNotIn("\x1b[44m", coloured)  # not the window's blue

    def test_a_text_longer_than_the_window_is_shown_as_always(self):
        (self.folder / "long.txt").write_bytes(numbered(23))  # the window has 23 rows: the end is row 24
        with self.in_tmux(f"{TOLO} -F long.txt") as session:
            rows = session.wait_for_row(24, "       1/23(TOF)")
            self.assertIn("TOLO 1.0 Text Viewer", rows[0])
            session.send("q")
            session.wait_for("STATUS=0")

    def test_the_last_screen_stays_with_x(self):
        (self.folder / "f.txt").write_bytes(numbered(120))
        for option, stays in (("-X", True), ("", False)):
            with self.subTest(option=option), self.in_tmux(f"{TOLO} {option} f.txt") as session:
                session.wait_for_row(24, "       1/120(TOF)")
                session.send("Space")
                session.wait_for_row(24, "      24/120")
                session.send("q")
                screen = session.wait_for("STATUS=0")
                rows = [row.rstrip() for row in screen.split("\n")]
                if stays:
                    # The shell goes on in the bottom row: the window's
                    # rows stay above it (the first scrolled away by the
                    # line the shell wrote).
                    self.assertEqual(rows[:2], ["Line 24", "Line 25"])
                    self.assertEqual(rows[22:24], ["Line 46", "STATUS=0"])
                else:
                    self.assertEqual(rows[:2], ["before", "STATUS=0"])

    def start_commands(self, cases, text=numbered(120)):
        (self.folder / "f.txt").write_bytes(text)
        for what, argument, variables, status, top in cases:
            with self.subTest(what), self.in_tmux(f"{TOLO} {argument} f.txt", variables=variables) as session:
                rows = session.wait_for_row(24, status)
                self.assertEqual(rows[1], top)
                session.send("q")
                session.wait_for("STATUS=0")

    def test_a_search_runs_as_its_keys_in_the_window(self):
        self.start_commands([
            ("+/text", "'+/Line 77'", "", "      77/120", "Line 77"),
            ("two searches, the second from the first's match", "+/7 +/Line", "", "       8/120", "Line 8"),
            ("from TOLO, before the command line's", "'+/Line 9'", "TOLO=+/10", "      90/120", "Line 90"),
        ])

    def test_a_search_text_beyond_ascii_is_typed_as_utf8(self):
        # "é" is a PC character, "ő" one beyond the PC set: both are found
        # as typing them at the prompt finds them.
        lines = [f"Line {i}" for i in range(1, 121)]
        lines[39] += " caf\u00e9"
        lines[79] += " Erd\u0151s"
        text = "".join(line + "\n" for line in lines).encode()
        self.start_commands([
            ("a PC character", "'+/caf\u00e9'", "", "      40/120", "Line 40 caf\u00e9"),
            ("beyond the PC set", "'+/Erd\u0151s'", "", "      80/120", "Line 80 Erd\u0151s"),
        ], text)

    def test_a_line_and_the_end_run_as_their_keys_in_the_window(self):
        self.start_commands([
            ("a number: that line", "+50", "", "      50/120", "Line 50"),
            ("G: the end", "+G", "", "      99/120(EOF)", "Line 99"),
            ("from TOLO", "", "TOLO=+33", "      33/120", "Line 33"),
        ])

if __name__ == "__main__":
    unittest.main()
