"""The Linux tolo in tmux on a sparse file of 64 GiB, whose line count
takes seconds: the first window shows at once with the total marked as not
known ("?"), End waits for the count with its progress on the bottom row
and Esc stops that wait, the total shows once the count ends, and End then
goes to the end at once."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from sparse_lines import SparseLinesTestCase  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

LINE = 16 << 20
SIZE = 64 << 30
LINES = SIZE // LINE  # 4,096 lines of 16 MiB
# The count reads the whole file, holes included: even many threads on an
# idle machine take more than a second; a loaded machine takes minutes.
COUNT_SECONDS = 900


class CountBesideOnLinux(SparseLinesTestCase):
    NAME, SIZE, LINE_LENGTH = "huge.log", SIZE, LINE

    def test_the_window_first_then_the_total(self):
        command = self.command()
        with TmuxSession(command, columns=80, rows=25) as session:
            rows = session.wait_for_row(24, "       1/?(TOF)", 30, ending="huge.log")
            self.assertEqual(rows[1], "line 1")
            # End waits, showing how far the count has come; Esc stops the
            # wait and leaves the window where it was.
            session.send("End")
            session.wait_until(lambda screen: screen.split("\n")[24].startswith("Counting lines ")
                               and "% (Esc stops)" in screen.split("\n")[24], "the count's progress", 30)
            session.send("Escape")
            rows = session.wait_for_row(24, "       1/?(TOF)", 30, ending="huge.log")
            self.assertEqual(rows[1], "line 1")
            # The total, once the count has ended; End is then at once.
            session.wait_for_row(24, f"       1/{LINES}(TOF)", COUNT_SECONDS, ending="huge.log")
            session.send("End")
            # End reads the last lines from the index's last checkpoint.
            rows = session.wait_for_row(24, f"    {LINES - 21}/{LINES}(EOF)", 120)
            self.assertEqual(rows[1], f"line {LINES - 21}")
            self.assertEqual(rows[22], f"line {LINES}")
            session.send("Escape")
            session.wait_for("STATUS=0", timeout=30)


if __name__ == "__main__":
    unittest.main()
