"""The Linux tolo in tmux going to a line or a percentage: Alt+G opens
"Go to line: ", a number brings that line to the top with the status line
exact, a number past the end goes to the end as End does, and Esc at the
prompt leaves the window as it was."""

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
HOST = pathlib.Path(DIRS.host_dir)


class ViewerJumps(unittest.TestCase):
    def setUp(self):
        self.assertTrue((HOST / "tolo").is_file(), f"{HOST / 'tolo'} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="jumps-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_bytes("".join(f"Line {i}\n" for i in range(1, 201)).encode())

    def tearDown(self):
        self.work.cleanup()

    def in_tmux(self, command):
        return TmuxSession(f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                           f"{command}; echo STATUS=$?", columns=80, rows=25)

    def test_go_to_lines_and_percentages(self):
        with self.in_tmux(f"{HOST}/tolo lines.txt") as session:
            session.wait_for_row(24, "       1/200(TOF)")
            # (keys, the status text, the top line); 1,692 bytes: 50 % is
            # byte 846, in line 107 (lines 100 to 200 take 9 bytes each,
            # from byte 783). Each status differs from the one before, so
            # the wait for it proves the step was taken.
            steps = [
                (["M-g", "7", "7", "Enter"], "      77/200     ", "Line 77"),
                (["M-g", "1", "2", "Enter"], "      12/200     ", "Line 12"),
                (["M-g", "5", "0", "%", "Enter"], "     107/200     ", "Line 107"),
                (["M-g", "9", "9", "9", "Enter"], "     179/200(EOF)", "Line 179"),
                (["M-g", "0", "Enter"], "       1/200(TOF)", "Line 1"),
            ]
            for keys, status, top in steps:
                session.send(keys[0])
                session.wait_for_row(24, "Go to line:")
                session.send(*keys[1:])
                rows = session.wait_for_row(24, status)
                self.assertEqual(rows[1], top, keys)
                self.assertIn("F2=Load New File", rows[24])
            # Esc at the prompt: the window as it was. The number shows
            # before Esc, and the bar is back before the next key, so that
            # Esc is never read together with that key (as Alt and the key).
            session.send("M-g")
            session.wait_for_row(24, "Go to line:")
            session.send("4")
            session.wait_for_row(24, "Go to line: 4", exact=True)
            session.send("Escape")
            rows = session.wait_for_row(24, "       1/200(TOF)", ending="lines.txt")
            self.assertIn("F2=Load New File", rows[24])
            self.assertEqual(rows[1], "Line 1")
            session.send("q")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
