"""The Linux routel as a plain program: the same checks, reports and exit
statuses as on DOS, names resolved by the Linux file layer (case-insensitive,
"\\" and "/", C: for the root), and, since Linux has no DOS parent whose
environment could take the PATH, the final "Routel - unable to access DOS
environment" with status 1. The tone goes to the controlling terminal, never
to standard output."""

import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402

DIRS = parse_dirs()

TICK_SECONDS = 65536 / 1193182
UNABLE = b"Routel - unable to access DOS environment\n"


class RoutelOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "routel"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="routel-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "Tools" / "Bin").mkdir(parents=True)
        (self.folder / "lists").mkdir()
        (self.folder / "dir.lst").mkdir()

    def tearDown(self):
        self.work.cleanup()

    def run_routel(self, *arguments):
        # No terminal: standard input and output are pipes, and the program
        # runs in a new session, so it has no controlling terminal either.
        return subprocess.run([str(self.program), *arguments], cwd=self.folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, start_new_session=True)

    def test_usage(self):
        done = self.run_routel()
        self.assertEqual(done.returncode, 0)
        # Each line ends with LF alone, as Linux text does.
        self.assertTrue(done.stdout.startswith(b"\nRoutel - correct syntax is:\n\nROUTEL [D:\\PATH\\]"))
        self.assertEqual(done.stdout.count(b"\n"), 9)
        self.assertNotIn(b"\r", done.stdout)

    def test_refusals(self):
        (self.folder / "empty.lst").write_bytes(b"")
        cases = [
            (["a", "b"], b"Routel - invalid path file specification"),  # joined by a blank
            (["none.lst"], b"Routel - cannot find path file: NONE.LST"),
            (["dir.lst"], b"Routel - cannot find path file: DIR.LST"),  # a directory
            (["EMPTY.LST"], b"Routel - null input file"),
        ]
        for arguments, line in cases:
            done = self.run_routel(*arguments)
            self.assertEqual(done.stdout, b"\n" + line + b"\n", arguments)
            self.assertEqual(done.returncode, 1, arguments)

    def test_accepted_entries_end_without_a_dos_environment(self):
        # Found without regard to case, with either separator, C: as the root.
        (self.folder / "lists" / "Paths.Lst").write_bytes(b"tools\\bin\r\nTOOLS/BIN\r\n.\r\nC:\\\r\n" +
                                                         b"c:" + str(self.folder).replace("/", "\\").encode() + b"\r\n")
        done = self.run_routel("   lists\\paths.lst")
        self.assertEqual(done.stdout, b"\n" + UNABLE)
        self.assertEqual(done.returncode, 1)

    def test_rejected_record_is_reported_then_paused(self):
        (self.folder / "paths.lst").write_bytes(b"tools\\bin\r\n\r\nnowhere\\bin\r\n")
        started = time.monotonic()
        done = self.run_routel("paths.lst")
        elapsed = time.monotonic() - started
        self.assertEqual(done.stdout, b"\nRoutel - invalid drive specification: NOWHERE\\BIN\n"
                                      b"Path file record #3 \nContinuing with next record\n" + UNABLE)
        self.assertEqual(done.returncode, 1)
        self.assertNotIn(b"\a", done.stdout + done.stderr)
        # Three tones of 2 ticks and the pause of 90.
        self.assertGreaterEqual(elapsed, 95 * TICK_SECONDS)


if __name__ == "__main__":
    unittest.main()
