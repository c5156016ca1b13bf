"""The Linux tolo in tmux on a sparse file of 5 GiB: the total on the status
line counts every line of it, and End shows its last lines with their
numbers (a file of 4 GiB or more once ended at offset 0xFFFFFFFF)."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from sparse_lines import SparseLinesTestCase  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

MIB = 1 << 20
SIZE = 5 << 30
LINES = SIZE // MIB  # 5,120 lines of 1 MiB
# Counting and End each read the whole file; a loaded machine reads holes
# at a few hundred MB/s.
READ_SECONDS = 120


class LargeFilesOnLinux(SparseLinesTestCase):
    NAME, SIZE, LINE_LENGTH = "big.log", SIZE, MIB

    def test_the_total_and_end_reach_past_4_gib(self):
        command = self.command()
        with TmuxSession(command, columns=80, rows=25) as session:
            rows = session.wait_for_row(24, f"       1/{LINES}(TOF)", READ_SECONDS, ending="big.log")
            self.assertEqual(rows[1], "line 1")
            self.assertEqual(rows[2], "line 2")
            session.send("End")
            # The last line on the window's second-to-last row (row 22), the
            # end of the data on the last (row 23).
            rows = session.wait_for_row(24, f"    {LINES - 21}/{LINES}(EOF)", READ_SECONDS)
            self.assertEqual(rows[1], f"line {LINES - 21}")
            self.assertEqual(rows[22], f"line {LINES}")
            self.assertEqual(rows[23], "")
            session.send("Up")
            rows = session.wait_for_row(24, f"    {LINES - 22}/{LINES}     ", 30)
            self.assertEqual(rows[1], f"line {LINES - 22}")
            session.send("Escape")
            session.wait_for("STATUS=0", timeout=30)


if __name__ == "__main__":
    unittest.main()
