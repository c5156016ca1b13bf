"""The Linux tolo showing compressed files in a real terminal (tmux): a
gzip file and an xz file (the latter without a suffix: the first bytes
decide) browsed as their text under their own names, and a gzip file cut
off in the middle, which shows what came before the cut and says so on the
bottom row."""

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
BOTTOM = 24
LINES = 200000
TEXT = "".join(f"{i}\n" for i in range(1, LINES + 1)).encode()


class CompressedFilesOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-compressed-")
        self.folder = pathlib.Path(self.work.name)
        self.tmpdir = self.folder / "tmp"
        self.tmpdir.mkdir()

    def tearDown(self):
        self.work.cleanup()

    def compressed(self, name, tool, cut=False):
        """TEXT through the command-line tool into `name`; cut to half of
        it when `cut`."""
        data = subprocess.run([tool, "-c"], input=TEXT, stdout=subprocess.PIPE, check=True).stdout
        (self.folder / name).write_bytes(data[: len(data) // 2] if cut else data)

    def session(self, name):
        command = (f"cd {shlex.quote(str(self.folder))} && export TERM=xterm-256color LANG=C.UTF-8 "
                   f"TMPDIR={shlex.quote(str(self.tmpdir))} && {shlex.quote(str(self.program))} "
                   f"{shlex.quote(name)}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def test_gzip_and_xz_files_show_their_text_under_their_names(self):
        for name, tool in (("syslog.2.gz", "gzip"), ("notes", "xz")):
            with self.subTest(name=name):
                self.compressed(name, tool)
                with self.session(name) as session:
                    rows = session.wait_for_row(BOTTOM, f"       1/{LINES}(TOF)", ending=name)
                    self.assertEqual([row.rstrip() for row in rows[1:4]], ["1", "2", "3"])
                    session.send("End")
                    rows = session.wait_for_row(BOTTOM, f"  199979/{LINES}(EOF)")
                    self.assertEqual(rows[22].rstrip(), str(LINES))
                    session.send("q")
                    session.wait_for("STATUS=0")
                # The copy went with tolo.
                self.assertEqual(list(self.tmpdir.iterdir()), [])

    def test_a_cut_off_file_shows_what_came_before_and_says_so(self):
        self.compressed("cut.gz", "gzip", cut=True)
        with self.session("cut.gz") as session:
            session.wait_for_row(BOTTOM, "Damaged compressed data: the text ends there (press any key...)")
            session.send("Space")
            rows = session.wait_for_row(BOTTOM, "(TOF)", ending="cut.gz")
            self.assertEqual([row.rstrip() for row in rows[1:4]], ["1", "2", "3"])
            total = int(rows[BOTTOM][48:].split("(")[0])
            self.assertGreater(total, 1000)
            self.assertLess(total, LINES)
            session.send("End")
            rows = session.wait_for_row(BOTTOM, "(EOF)")
            # The last whole line is the one before the cut; the cut may
            # fall inside a line, which shows as far as it came.
            self.assertTrue(rows[22].strip().isdigit(), rows[22])
            self.assertEqual(rows[21].rstrip(), str(total - 1))
            session.send("q")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
