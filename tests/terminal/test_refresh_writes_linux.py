"""The Linux tolo in tmux: each picture goes to the terminal in one write
(the window and the status line of a key together, not row by row), as
soon as it is drawn, unless more keys are typed ahead; a step by rows moves
the rows the terminal shows and sends only the rows that come in, and what
the terminal then shows is what a repaint shows. The writes and their bytes
are counted by the system (syscw and wchar of /proc/PID/io)."""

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


def io_figure(pid, name):
    for line in pathlib.Path(f"/proc/{pid}/io").read_text().splitlines():
        if line.startswith(name + ":"):
            return int(line.split()[1])
    raise AssertionError(f"no {name}")


def writes_of(pid):
    return io_figure(pid, "syscw")


def bytes_written_by(pid):
    return io_figure(pid, "wchar")


class RefreshWritesOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-writes-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_text("".join(f"line {n} of the file\n" for n in range(1, LINES + 1)))
        # Wide characters in every fifth line, a line too long for a row in
        # every seventh, colours in every third.
        lines = []
        for n in range(1, LINES + 1):
            line = f"row {n}" + (" 界面 wide" if n % 5 == 0 else "") + (" long" * 30 if n % 7 == 0 else "")
            lines.append(f"\x1b[3{n % 8}m{line}\x1b[m" if n % 3 == 0 else line)
        (self.folder / "mixed.txt").write_text("".join(line + "\n" for line in lines))

    def tearDown(self):
        self.work.cleanup()

    def session(self, arguments):
        """tolo with `arguments` in the folder, in an 80 x 25 UTF-8 terminal."""
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {arguments}")
        return TmuxSession(command, columns=80, rows=25)

    def tolo_pid(self, session):
        shell = int(session.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").stdout)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for child in children(shell):
                if pathlib.Path(f"/proc/{child}/exe").resolve() == self.program.resolve():
                    return child
            time.sleep(0.02)
        raise AssertionError("tolo did not start")

    def quiet_writes(self, pid, figure=writes_of):
        """The writes (or bytes) so far, once none has come for a while."""
        count = figure(pid)
        while True:
            time.sleep(0.3)
            now = figure(pid)
            if now == count:
                return count
            count = now

    def test_a_step_by_rows_moves_the_rows_shown_and_leaves_what_a_repaint_shows(self):
        try:
            bytes_written_by("self")
        except (OSError, AssertionError):
            self.skipTest("this system does not count a process's bytes written (/proc/PID/io)")
        with self.session("-R mixed.txt") as session:
            session.wait_for_row(24, f"       1/{LINES}(TOF)", 10, ending="mixed.txt")
            pid = self.tolo_pid(session)
            before = self.quiet_writes(pid, bytes_written_by)
            session.send("Down")
            rows = session.wait_for_row(24, f"       2/{LINES}", 10)
            self.assertEqual(rows[1], "row 2")
            sent = self.quiet_writes(pid, bytes_written_by) - before
            # The 23 rows of the window drawn anew take more than 1,000
            # bytes; one row that comes in and the status line, a few hundred.
            self.assertLess(sent, 400)
            # Each step: the rows moved up or down, by one row, half a window
            # or a window, in both directions and over the wide characters,
            # the colours and the wrapped lines; then Ctrl-L sends every cell
            # of the image, which must change nothing the terminal shows.
            shown = session.capture(escapes=True)
            for key in ["Down", "Down", "Up", "d", "u", "Down", "Down", "Down", "Down", "k", "Up", "4", "j",
                        "PageDown", "Up", "u", "Down"]:
                session.send(key)
                self.quiet_writes(pid, bytes_written_by)
                stepped = session.capture(escapes=True)
                if key == "4":  # the count shows on the bottom row
                    shown = stepped
                    continue
                self.assertNotEqual(stepped, shown, f"{key} changed nothing")
                session.send("C-l")
                self.quiet_writes(pid, bytes_written_by)
                self.assertEqual(session.capture(escapes=True), stepped, f"after {key}")
                shown = stepped
            session.send("Escape")

    def test_each_key_is_one_write(self):
        try:
            writes_of("self")
        except (OSError, AssertionError):
            self.skipTest("this system does not count a process's writes (/proc/PID/io)")
        with self.session("lines.txt") as session:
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
