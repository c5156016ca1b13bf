"""The Linux tolo in tmux on a file that changes while it is shown.

Replaced by a rename (as editors save and logs rotate): go to line, Find
and End go on reading the file the window shows, through the open file,
and its count stays. Written again in place: the next key counts it again
and numbers its lines as it is now. Each line names its number, so the
status line is checked against the top row of the window at every step."""

import os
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
HOST = pathlib.Path(DIRS.host_dir)
STATUS_ROW = 24
OLD_LINES = 18750


def old_text():
    """Long lines: "Old line 000001" and a tail, 65 bytes each."""
    return "".join(f"Old line {i:06d} {'x' * 49}\n" for i in range(1, OLD_LINES + 1)).encode()


def new_text(lines):
    """Short lines: "New line 1" and so on."""
    return "".join(f"New line {i}\n" for i in range(1, lines + 1)).encode()


def shown_line(rows):
    """The top line's number and the total on the status line, and the
    number the window's top row names."""
    status = re.search(r"(\d+)/(\d+)", rows[STATUS_ROW][39:])
    named = re.search(r"line 0*(\d+)", rows[1])
    return int(status.group(1)), int(status.group(2)), int(named.group(1)) if named else None


class FileChanges(unittest.TestCase):
    def setUp(self):
        self.assertTrue((HOST / "tolo").is_file(), f"{HOST / 'tolo'} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-changes-")
        self.folder = pathlib.Path(self.work.name)
        self.shown = self.folder / "shown.txt"
        self.shown.write_bytes(old_text())

    def tearDown(self):
        self.work.cleanup()

    def session(self):
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(HOST / 'tolo'))} shown.txt; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def go_to(self, session, number, status):
        session.send("M-g")
        session.wait_for_row(STATUS_ROW, "Go to line:")
        session.send("-l", str(number))
        session.send("Enter")
        return session.wait_for_row(STATUS_ROW, status, ending="shown.txt")

    def find(self, session, text, status):
        session.send("/")
        session.wait_for_row(STATUS_ROW, "Find: ")
        session.send("-l", text)
        session.send("Enter")
        return session.wait_for_row(STATUS_ROW, status)

    def test_a_file_renamed_over_is_read_as_the_window_shows_it(self):
        with self.session() as session:
            session.wait_for_row(STATUS_ROW, f"1/{OLD_LINES}(TOF)")
            replacement = self.folder / "shown.new"
            replacement.write_bytes(new_text(30000))
            os.replace(replacement, self.shown)
            rows = self.go_to(session, 15000, f"   15000/{OLD_LINES}     ")
            self.assertEqual(shown_line(rows), (15000, OLD_LINES, 15000))
            self.assertTrue(rows[1].startswith("Old line 015000"), rows[1])
            # A text of the shown file is found, one of the new file not.
            rows = self.find(session, "Old line 018000", f"   18000/{OLD_LINES}     ")
            self.assertEqual(shown_line(rows), (18000, OLD_LINES, 18000))
            self.find(session, "New line 20000", "Text not found")
            rows = session.wait_for_row(STATUS_ROW, f"   18000/{OLD_LINES}     ", ending="shown.txt")
            self.assertTrue(rows[1].startswith("Old line 018000"), rows[1])
            session.send("End")
            rows = session.wait_for_row(STATUS_ROW, f"/{OLD_LINES}(EOF)")
            top, total, named = shown_line(rows)
            self.assertEqual((top, total), (named, OLD_LINES))
            self.assertTrue(rows[22].startswith(f"Old line {OLD_LINES:06d}"), rows[22])
            session.send("q")
            session.wait_for("STATUS=0")


    def test_a_file_written_in_place_is_counted_again_and_numbered_as_it_is_now(self):
        with self.session() as session:
            session.wait_for_row(STATUS_ROW, f"1/{OLD_LINES}(TOF)")
            self.go_to(session, 9000, f"    9000/{OLD_LINES}     ")
            # Written again through the same file: more lines, shorter ones.
            with open(self.shown, "r+b") as file:
                file.truncate(0)
                file.write(new_text(30000))
            rows = self.go_to(session, 15000, "   15000/30000     ")
            self.assertEqual(shown_line(rows), (15000, 30000, 15000))
            rows = self.find(session, "New line 20000", "   20000/30000     ")
            self.assertEqual(shown_line(rows), (20000, 30000, 20000))
            session.send("End")
            rows = session.wait_for_row(STATUS_ROW, "/30000(EOF)")
            top, total, named = shown_line(rows)
            self.assertEqual((top, total), (named, 30000))
            self.assertEqual(rows[22], "New line 30000")
            # Written shorter than where the window stands: the next key
            # finds the file's new end.
            with open(self.shown, "r+b") as file:
                file.truncate(0)
                file.write(new_text(5000))
            session.send("Up")
            rows = session.wait_for_row(STATUS_ROW, "/5000 ")
            top, total, named = shown_line(rows)
            self.assertEqual((top, total), (named, 5000))
            session.send("q")
            session.wait_for("STATUS=0")

if __name__ == "__main__":
    unittest.main()
