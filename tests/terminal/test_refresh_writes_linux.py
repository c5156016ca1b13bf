"""The Linux tolo in tmux: each picture goes to the terminal in one write
(the window and the status line of a key together, not row by row), as
soon as it is drawn, unless more keys are typed ahead. The writes are
counted by the system (syscw of /proc/PID/io)."""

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
LINES = 5000


def children(pid):
    found = []
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        text = (task / "children").read_text().split()
        found += [int(child) for child in text]
    return found


def writes_of(pid):
    for line in pathlib.Path(f"/proc/{pid}/io").read_text().splitlines():
        if line.startswith("syscw:"):
            return int(line.split()[1])
    raise AssertionError("no syscw")


class RefreshWritesOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-writes-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_text("".join(f"line {n} of the file\n" for n in range(1, LINES + 1)))

    def tearDown(self):
        self.work.cleanup()

    def tolo_pid(self, session):
        shell = int(session.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").stdout)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for child in children(shell):
                if pathlib.Path(f"/proc/{child}/exe").resolve() == self.program.resolve():
                    return child
            time.sleep(0.02)
        raise AssertionError("tolo did not start")

    def quiet_writes(self, pid):
        """The writes so far, once none has come for a while."""
        count = writes_of(pid)
        while True:
            time.sleep(0.3)
            now = writes_of(pid)
            if now == count:
                return count
            count = now

    def test_each_key_is_one_write(self):
        try:
            writes_of("self")
        except (OSError, AssertionError):
            self.skipTest("this system does not count a process's writes (/proc/PID/io)")
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} lines.txt")
        with TmuxSession(command, columns=80, rows=25) as session:
            session.wait_for_row(24, f"       1/{LINES}(TOF)", 10, ending="lines.txt")
            pid = self.tolo_pid(session)
            before = self.quiet_writes(pid)
            # A page: the window's rows and the status line, in one write.
            session.send("PageDown")
            rows = session.wait_for_row(24, f"      24/{LINES}", 10)
            self.assertEqual(rows[1], "line 24 of the file")
            after = self.quiet_writes(pid)
            self.assertEqual(after - before, 1)
            # A line down, after idling: one write too.
            session.send("Down")
            session.wait_for_row(24, f"      25/{LINES}", 10)
            before, after = after, self.quiet_writes(pid)
            self.assertEqual(after - before, 1)
            # Keys typed ahead: the pictures they would give one after the
            # other are not sent, only the last one.
            session.send(*["PageDown"] * 20)
            rows = session.wait_for_row(24, f"     485/{LINES}", 10)
            self.assertEqual(rows[1], "line 485 of the file")
            self.assertLess(self.quiet_writes(pid) - after, 20)
            session.send("Escape")


if __name__ == "__main__":
    unittest.main()
