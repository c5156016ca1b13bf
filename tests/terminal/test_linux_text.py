"""Text as Linux writes it, in the Linux tolo in tmux: a licence text with
LF line ends shows its first lines as the file holds them (no staircase),
and a UTF-8 file shows its accented and wide characters in the right
columns, with Right scrolling by cells and the PC character set's box
drawing kept where a line is not UTF-8."""

import pathlib
import shlex
import sys
import tempfile
import time
import unicodedata
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
LICENCES = pathlib.Path("/usr/share/common-licenses")
# The licence texts most Debian machines ship, in the order they are tried.
LICENCE_NAMES = ["GPL-3", "Apache-2.0", "GPL-2", "LGPL-2.1", "Artistic"]

# Made here when the machine has none of them: a licence of the usual
# shape, LF line ends, indented title lines, blank lines between clauses.
FALLBACK_LICENCE = """\
                         SAMPLE PUBLIC LICENCE
                        Version 1, a test text

 Copyright (C) the authors of this test. Everyone may copy and
 distribute verbatim copies of this licence document.

                               Preamble

  This text stands in for a licence when the machine has none of its
own: it is written with line feeds alone, as every Linux text file is,
so that each line must start at the first column of its own row.

  1. Definitions.
     "The Program" is any work this text is applied to.
  2. Terms.
     Every line below is as long as it is, and no longer.
"""


def display_width(text):
    """Cells `text` takes on a terminal: two for a wide character, none for
    a combining mark."""
    width = 0
    for char in text:
        if unicodedata.combining(char):
            continue
        width += 2 if unicodedata.east_asian_width(char) in ("W", "F") else 1
    return width


def same_text(a, b):
    return unicodedata.normalize("NFC", a.rstrip()) == unicodedata.normalize("NFC", b.rstrip())


class LinuxText(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.folder = tempfile.TemporaryDirectory(prefix="tolo-text-")
        self.addCleanup(self.folder.cleanup)

    def session(self, name, contents, options=""):
        (pathlib.Path(self.folder.name) / name).write_bytes(contents)
        command = (f"cd {shlex.quote(self.folder.name)} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {options} {name}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def window_rows(self, screen, first_line):
        """The pane's rows from the one that shows `first_line` (the file's
        first line, on the window's top row) on."""
        rows = screen.split("\n")
        for index, row in enumerate(rows):
            if same_text(row, first_line):
                return rows[index:]
        self.fail(f"{first_line!r} is not on the screen:\n{screen}")

    def wait_for_rows(self, session, expected, timeout=10.0):
        """The screen once `expected` shows on consecutive rows, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = session.capture()
            rows = screen.split("\n")
            for index in range(len(rows) - len(expected) + 1):
                if all(same_text(rows[index + k], line) for k, line in enumerate(expected)):
                    return screen
            time.sleep(0.05)
        return None

    def test_a_licence_with_lf_line_ends_shows_its_lines_as_written(self):
        source = next((LICENCES / name for name in LICENCE_NAMES if (LICENCES / name).is_file()), None)
        texts = [("the text made here", FALLBACK_LICENCE.encode())]
        if source:
            texts.insert(0, (str(source), source.read_bytes()))
        for what, contents in texts:
            with self.subTest(what):
                self.check_first_lines(contents)

    def check_first_lines(self, contents):
        self.assertNotIn(b"\r", contents[:4000], "the licence must have LF line ends")
        lines = [line.expandtabs(4)[:80] for line in contents.decode("utf-8").split("\n")]
        first = next(i for i, line in enumerate(lines) if line.strip())
        self.assertGreater(len(lines), first + 16, "the licence text is too short")
        with self.session("LICENCE.TXT", contents) as session:
            # The window may still be drawing when its first line shows: wait
            # for all sixteen rows, then compare the screen that is there.
            session.wait_for(lines[first].strip())
            screen = self.wait_for_rows(session, lines[first:first + 16]) or session.capture()
            rows = self.window_rows(screen, lines[first])
            for offset in range(16):
                self.assertTrue(same_text(rows[offset], lines[first + offset]),
                                f"row {offset} shows {rows[offset]!r}, the file holds "
                                f"{lines[first + offset]!r}:\n{screen}")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_utf8_characters_take_their_cells_and_right_scrolls_by_cells(self):
        lines = [
            "café naïve résumé",
            "中文x|",
            "ab中文cd|",
            "e\u0301toile|",
            "€ 😀 ©|",
        ]
        box = b"\xc9\xcd\xcd\xbb \xba\xba \xc8\xcd\xcd\xbc"  # a PC box: not UTF-8
        contents = "\n".join(lines).encode() + b"\n" + box + b"\n"
        with self.session("UTF8.TXT", contents) as session:
            # The name at the end of the bottom row is drawn last.
            screen = "\n".join(session.wait_for_row(24, "(TOF)", ending="UTF8.TXT"))
            rows = self.window_rows(screen, lines[0])
            for offset, line in enumerate(lines):
                self.assertTrue(same_text(rows[offset], line), f"{rows[offset]!r} for {line!r}:\n{screen}")
            self.assertEqual(rows[len(lines)].rstrip(), "╔══╗ ║║ ╚══╝")
            # The columns of what follows the wide characters.
            self.assertEqual(display_width(rows[1][:rows[1].index("x")]), 4)
            self.assertEqual(display_width(rows[2][:rows[2].index("c")]), 6)
            self.assertEqual(display_width(rows[3][:rows[3].index("|")]), 6)

            session.send("Escape")
            session.wait_for("STATUS=0")
        # Cut lines (-S), shifted sideways by cells: Right goes half the
        # window (40 cells); behind 39 cells of dots, 中 loses its left half
        # and shows as a blank, and the accented e (a letter and its mark)
        # goes as one cell; a second Right hides everything.
        dots = "." * 39
        shifted = "\n".join(dots + line for line in lines[:4]).encode() + b"\n"
        with self.session("UTF8W.TXT", shifted, "-S") as session:
            session.wait_for_row(24, "(TOF)", ending="UTF8W.TXT")
            for presses, rows_expected in [(1, ["afé naïve résumé", " 文x|", "b中文cd|", "toile|"]),
                                           (2, ["", "", "", ""])]:
                session.send("Right")
                session.wait_for_row(24, f"  +{40 * presses}")
                shown = self.wait_for_rows(session, [" " * 29 + "TOLO 1.0 Text Viewer"] + rows_expected)
                self.assertIsNotNone(shown, f"after {presses} Right, the rows {rows_expected} do not show:\n"
                                            f"{session.capture()}")
            session.send("Escape")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
