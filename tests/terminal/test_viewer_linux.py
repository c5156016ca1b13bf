"""The Linux tolo in a real terminal (tmux): it shows a file, moves with the
keys, quits on Esc with status 0 and a cleared screen, and names what is
wrong with a file it cannot show, on standard output, before or after it
takes the screen."""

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
GUIDE = pathlib.Path(__file__).resolve().parent.parent.parent / "samples" / "GUIDE.TXT"


class ViewerOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")

    def run_viewer(self, name, folder="."):
        command = (f"cd {shlex.quote(str(folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {name}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def test_browses_the_guide_and_quits_on_esc(self):
        with self.run_viewer(shlex.quote(str(GUIDE))) as session:
            screen = session.wait_for("TOLO and ROUTEL - a short guide")
            self.assertTrue(screen.startswith("TOLO and ROUTEL - a short guide"))
            session.send("End")
            screen = session.wait_for("Line 200 of the numbered part.")
            rows = screen.split("\n")
            self.assertEqual(rows[23].rstrip(), "Line 200 of the numbered part.")  # second-to-last row
            self.assertEqual(rows[24].strip(), "")
            session.send("Escape")
            screen = session.wait_for("STATUS=0")
            self.assertNotIn("numbered part", screen)

    def test_names_it_cannot_show(self):
        with tempfile.TemporaryDirectory(prefix="tolo-") as folder:
            # 70 characters: it opens, but the viewer takes at most 64.
            deep = pathlib.Path(folder) / ("d" * 30) / ("e" * 30)
            deep.mkdir(parents=True)
            (deep / "LONG.TXT").write_bytes(b"text\r\n")
            cases = [
                (f"{'d' * 30}/{'e' * 30}/long.txt", "Bad filename"),
                ("missing.txt", "File not found"),
            ]
            for name, message in cases:
                with self.run_viewer(name, folder) as session:
                    screen = session.wait_for("STATUS=0")
                    self.assertIn(message, screen, name)


if __name__ == "__main__":
    unittest.main()
