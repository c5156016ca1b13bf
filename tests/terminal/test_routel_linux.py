"""The Linux routel as a plain program: the same checks, reports and exit
statuses as on DOS, names resolved by the Linux file layer (case-insensitive,
"\\" and "/", C: for the root), and, since Linux has no DOS parent whose
environment could take the PATH, the final "Routel - unable to access DOS
environment" with status 1. The tone goes to the controlling terminal, never
to standard output."""

import concurrent.futures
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

    def run_routel(self, *arguments, cwd=None):
        # No terminal: standard input and output are pipes, and the program
        # runs in a new session, so it has no controlling terminal either.
        return subprocess.run([str(self.program), *arguments], cwd=cwd or self.folder, stdin=subprocess.DEVNULL,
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
            (["a", "b"], b"Routel - cannot find path file: A B"),  # joined by a blank
            (["paths*.lst"], b"Routel - invalid path file specification"),  # one file, not a pattern
            (["paths.l?t"], b"Routel - invalid path file specification"),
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

    def test_path_files_named_as_linux_names_them(self):
        # Names DOS's syntax refuses: each file is read, as its own rejected
        # record shows, and its good entry is taken.
        (self.folder / ".config").mkdir()
        (self.folder / "src" / "tolo.git").mkdir(parents=True)
        (self.folder / "c++").mkdir()
        cases = [
            # what, the file made, the argument, the working folder, its good entry
            ("under a hidden directory", ".config/paths.lst", str(self.folder / ".config" / "paths.lst"), None,
             "tools/bin"),
            ("through ..", "lists/paths.lst", "../lists/paths.lst", self.folder / "Tools", "../tools/bin"),
            ("two dots", "paths.v2.lst", "paths.v2.lst", None, "tools/bin"),
            ("a directory with a dot", "src/tolo.git/paths.lst", "src/tolo.git/paths.lst", None, "tools/bin"),
            ("characters DOS refuses", "c++/my paths;1.lst", "c++/my paths;1.lst", None, "tools/bin"),
            ("a hidden file", ".paths", ".paths", None, "tools/bin"),
        ]
        for number, (_, made, _, _, good) in enumerate(cases):
            (self.folder / made).write_bytes(good.encode() + b"\nnowhere%d\n" % number)
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            runs = list(pool.map(lambda case: self.run_routel(case[2], cwd=case[3]), cases))
        for number, ((what, *_), done) in enumerate(zip(cases, runs)):
            with self.subTest(what):
                self.assertEqual(done.stdout, b"\nRoutel - invalid drive specification: NOWHERE%d\n"
                                              b"Path file record #2 \nContinuing with next record\n" % number + UNABLE)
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
