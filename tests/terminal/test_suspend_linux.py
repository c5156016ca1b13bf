"""Ctrl-Z in the Linux tolo, in an interactive shell in tmux: the terminal
is given back as it was found (the shell's screen, its prompt, the job
reported stopped), and `fg` brings tolo's screen back as it was, its keys
working on."""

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
BOTTOM = 24


class SuspendOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-suspend-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "text").write_text("".join(f"row {i}\n" for i in range(1, 1001)))

    def tearDown(self):
        self.work.cleanup()

    def test_ctrl_z_stops_and_fg_brings_the_screen_back(self):
        shell = (f"cd {shlex.quote(str(self.folder))} && env TERM=xterm-256color LANG=C.UTF-8 PS1='shell$ ' "
                 "bash --norc --noprofile -i")
        with TmuxSession(shell, columns=80, rows=25) as session:
            session.wait_for("shell$ ")
            # The command alone: a list would go on past the stopped job.
            session.send("-l", "echo before")
            session.send("Enter")
            session.send("-l", shlex.quote(str(self.program)) + " text")
            session.send("Enter")
            session.wait_for_row(BOTTOM, "       1/1000(TOF)")
            session.send("PageDown")
            shown = session.wait_for_row(BOTTOM, "      24/1000 ")
            self.assertEqual(shown[1], "row 24")

            session.send("C-z")
            rows = session.wait_until(lambda screen: "Stopped" in screen and screen.rstrip().endswith("shell$"),
                                      "the job stopped and the prompt")
            # The shell's own screen, not tolo's: the command typed shows,
            # no row of the text does.
            self.assertIn("echo before", rows)
            self.assertNotIn("row 24", rows)
            # The terminal's modes are the shell's again: what is typed echoes.
            session.send("-l", "echo typed")
            session.send("Enter")
            session.wait_for("\ntyped")

            session.send("-l", "fg")
            session.send("Enter")
            back = session.wait_for_row(BOTTOM, "      24/1000 ")
            self.assertEqual(back, shown)
            # The keys go on working, and the program ends as usual.
            session.send("Down")
            rows = session.wait_for_row(BOTTOM, "      25/1000 ")
            self.assertEqual(rows[1], "row 25")
            session.send("q")
            session.wait_until(lambda screen: screen.rstrip().endswith("shell$"), "the prompt after tolo")
            session.send("-l", "echo STATUS=$?")
            session.send("Enter")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
