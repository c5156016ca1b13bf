"""The Linux tolo in tmux while its terminal is resized: from 80 x 25 to
120 x 40 and back the screen is laid out anew each time (the title centred,
the window from the same top line, the bottom bar on the last row), also
with the file prompt or the go-to prompt open, whose edit goes on where
it was; the screen takes the terminal's size down to 40 x 3 (at 80 x 24
the bottom bar and each prompt on row 24), and a smaller terminal shows a
line that says so until it is made larger."""

import pathlib
import shlex
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()

HELP = " ←↑↓→   F2=Load New File     <Esc>=Quit"  # the help text up to column 39
TITLE = "TOLO 1.0 Text Viewer"
TOO_SMALL = "Terminal too small: tolo needs 40 x 3"


def numbered(count):
    return "".join(f"Line {i}\r\n" for i in range(1, count + 1)).encode()


class ResizeOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-resize-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_bytes(numbered(300))
        (self.folder / "other.txt").write_bytes(numbered(5))

    def tearDown(self):
        self.work.cleanup()

    def run_viewer(self, arguments, rows=25):
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {arguments}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=rows)

    @staticmethod
    def rows(screen):
        return [row.rstrip() for row in screen.split("\n")]

    @staticmethod
    def resize(session, columns, rows):
        session.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))

    @staticmethod
    def layout(columns, height, top_line, bottom):
        """The rows of a screen laid out for `columns` x `height`: the title
        centred in row 1, the window from `top_line`, `bottom` last."""
        title = " " * ((columns - len(TITLE)) // 2 - 1) + TITLE
        return [title] + [f"Line {top_line + row}" for row in range(height - 2)] + [bottom]

    def wait_for_value(self, read, expected, what, timeout=10.0):
        """Reads until read() gives `expected`, then compares, so that a
        failure shows the last value read."""
        deadline = time.monotonic() + timeout
        while True:
            value = read()
            if value == expected or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        self.assertEqual(value, expected, what)

    def wait_for_rows(self, session, expected, what):
        """Waits until the pane's first rows are exactly `expected` (the
        terminal's own reflow of the old screen may show first)."""
        self.wait_for_value(lambda: self.rows(session.capture())[:len(expected)], expected, what)

    def wait_for_layout(self, session, columns, height, top_line, bottom):
        self.wait_for_rows(session, self.layout(columns, height, top_line, bottom), f"{columns} x {height}")

    def wait_for_cursor(self, session, column, row):
        """Waits until the cursor is at `column`, `row` (0-based): it is
        placed once the screen is drawn."""
        self.wait_for_value(lambda: session.tmux("display", "-p", "-t", "t", "#{cursor_x},#{cursor_y}").stdout.strip(),
                            f"{column},{row}", "the cursor")

    @staticmethod
    def browsing_bar(columns):
        """The bottom bar at line 24 of 300: the help text, the status from
        column 40 (no mark, no offset) and the name at the far end."""
        status = "      24/300" + " " * 12
        return HELP + status + " " * (columns - len(HELP) - len(status) - len("lines.txt")) + "lines.txt"

    def test_browsing_is_laid_out_anew_for_each_size(self):
        with self.run_viewer("lines.txt") as session:
            session.wait_for_row(24, "(TOF)")
            session.send("PgDn")
            self.wait_for_layout(session, 80, 25, 24, self.browsing_bar(80))
            for columns, height in [(120, 40), (80, 25)]:
                self.resize(session, columns, height)
                self.wait_for_layout(session, columns, height, 24, self.browsing_bar(columns))
            # Smaller, down to 40 x 3: laid out for that size.
            for columns, height in [(60, 20), (40, 3), (80, 25)]:
                self.resize(session, columns, height)
                self.wait_for_layout(session, columns, height, 24, self.browsing_bar(columns)[:columns].rstrip())
            # Below 40 x 3: one line that says so, then the screen again.
            for columns, height in [(39, 20), (80, 2)]:
                self.resize(session, columns, height)
                self.wait_for_rows(session, [TOO_SMALL[:columns]] + [""] * (height - 1), f"{columns} x {height}")
                self.resize(session, 80, 25)
                self.wait_for_layout(session, 80, 25, 24, self.browsing_bar(80))
            # Browsing goes on from where it was.
            session.send("Down")
            session.wait_for_row(24, "      25/300")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_80_by_24_shows_the_status_line_and_each_prompt_on_row_24(self):
        with self.run_viewer("lines.txt", rows=24) as session:
            rows = session.wait_for_row(23, "       1/300(TOF)", ending="lines.txt")
            self.assertEqual(rows[:24], self.layout(80, 24, 1, rows[23]))  # the title and 22 text rows
            self.assertEqual(rows[24:], [""])  # nothing below row 24
            session.send("PgDn")
            session.wait_for_row(23, "      23/300")
            for keys, prompt in [(["F2"], "File to browse: lines.txt"), (["/"], "Find: "), (["M-g"], "Go to line: ")]:
                session.send(*keys)
                session.wait_for_row(23, prompt.rstrip())
                session.send("Escape")
                session.wait_for_row(23, HELP, ending="lines.txt")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_an_open_prompt_is_laid_out_anew_and_its_edit_goes_on(self):
        with self.run_viewer("lines.txt") as session:
            session.wait_for_row(24, "(TOF)")
            session.send("PgDn")
            session.wait_for_row(24, "      24/300")
            session.send("F2")
            session.wait_for_row(24, "File to browse: lines.txt")
            session.send("M-c", "ot")
            session.wait_for_row(24, "File to browse: ot")
            self.resize(session, 120, 40)
            self.wait_for_layout(session, 120, 40, 24, "File to browse: ot")
            self.wait_for_cursor(session, 18, 39)
            session.send("her.txt")
            session.wait_for_row(39, "File to browse: other.txt")
            self.resize(session, 80, 25)
            self.wait_for_layout(session, 80, 25, 24, "File to browse: other.txt")
            self.wait_for_cursor(session, 25, 24)
            session.send("Enter")
            session.wait_for_row(24, "       1/5(TOF)", ending="other.txt")
            session.send("Escape")
            session.wait_for("STATUS=0")


    def test_the_go_to_prompt_is_laid_out_anew_and_its_edit_goes_on(self):
        with self.run_viewer("lines.txt") as session:
            session.wait_for_row(24, "(TOF)")
            session.send("M-g", "7")
            session.wait_for_row(24, "Go to line: 7")
            self.resize(session, 120, 40)
            self.wait_for_layout(session, 120, 40, 1, "Go to line: 7")
            self.wait_for_cursor(session, 13, 39)
            session.send("7", "Enter")
            status = "      77/300" + " " * 12
            self.wait_for_layout(session, 120, 40, 77,
                                 HELP + status + " " * (120 - len(HELP) - len(status) - len("lines.txt")) + "lines.txt")
            session.send("Escape")
            session.wait_for("STATUS=0")

if __name__ == "__main__":
    unittest.main()
