"""The Linux tolo in tmux showing its keys: F1 and h put the box of keys
over the window, the next key takes it away and the window is as it was
(that key does nothing else), and --help lists the same keys."""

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

# The box's first and last lines as they stand in rows 2 and 21 from column
# 11 (0-based: a blank column, then the text).
FIRST_LINE = " j k  Down Up        a row down, up"
LAST_LINE = " q Q :q Esc          quit"


class HelpBox(unittest.TestCase):
    def setUp(self):
        self.assertTrue((HOST / "tolo").is_file(), f"{HOST / 'tolo'} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="helpbox-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_bytes("".join(f"Line {i}\n" for i in range(1, 201)).encode())

    def tearDown(self):
        self.work.cleanup()

    def in_tmux(self, command):
        return TmuxSession(f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                           f"{command}; echo STATUS=$?", columns=80, rows=25)

    @staticmethod
    def texts(rows):
        return [row.rstrip() for row in rows]

    def test_f1_and_h_show_the_keys_and_the_next_key_brings_the_window_back(self):
        with self.in_tmux(f"{HOST}/tolo lines.txt") as session:
            before = session.wait_for_row(24, "       1/200(TOF)", ending="lines.txt")
            # (the key that opens the box, the key that closes it)
            for opener, closer in [("F1", "PageDown"), ("h", "x"), ("F1", "Escape")]:
                session.send(opener)
                # The box's first and last lines of text: the rows read
                # below are drawn by the time the last one is.
                shown = session.wait_until(
                    lambda screen: screen.split("\n")[2][11:].startswith(FIRST_LINE)
                    and screen.split("\n")[21][11:].startswith(LAST_LINE), f"the box after {opener}")
                rows = shown.split("\n")
                self.assertTrue(rows[1].startswith("Line 1"), rows[1])  # above the box's text: its blank row
                self.assertEqual(rows[23].rstrip(), "Line 23")  # below the box: the window
                session.send(closer)
                # The window back whole, not only its top rows; the next key
                # (after Esc, too) comes once it is. What was written over the
                # box ends in blanks where the terminal had none: the text of
                # each row is compared.
                session.wait_until(lambda screen: self.texts(screen.split("\n")) == before,
                                   f"the window as it was after {opener} then {closer}")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_help_lists_the_keys_of_the_box(self):
        usage = subprocess.run([str(HOST / "tolo"), "--help"], capture_output=True, check=True, timeout=10).stdout
        for key in [b"F1, h", b"/, Alt+F; ?", b"n, N", b"F3, Shift+F3", b"Alt+G", b"g, <, Home", b"G, >, End",
                    b"m x, ' x", b"''", b"=, Ctrl-G, :f", b"r, Ctrl-L", b"- S", b"F2, :e", b"Esc, q, Q, :q",
                    b"  F   "]:
            self.assertIn(key, usage)


if __name__ == "__main__":
    unittest.main()
