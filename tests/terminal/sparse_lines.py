"""A sparse file of long lines for the Linux tolo's tests of large files
in tmux: line n starts with "line n" at (n - 1) x the line's length and
ends with a line feed just before n x that length, with zero bytes (holes)
between, so that a file of many GiB takes almost no room on the disk."""

import pathlib
import shlex
import tempfile
import unittest

from build_dirs import parse_dirs

DIRS = parse_dirs()


def make_sparse_lines(path, size, line_length):
    with open(path, "wb") as f:
        f.truncate(size)
        for n in range(1, size // line_length + 1):
            f.seek((n - 1) * line_length)
            f.write(f"line {n}".encode())
            f.seek(n * line_length - 1)
            f.write(b"\n")


class SparseLinesTestCase(unittest.TestCase):
    """Makes NAME, SIZE bytes in lines of LINE_LENGTH, in a folder of its
    own for each test; a test is skipped where the file system has no room
    for it."""

    NAME = SIZE = LINE_LENGTH = None

    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-sparse-")
        self.folder = pathlib.Path(self.work.name)
        try:
            make_sparse_lines(self.folder / self.NAME, self.SIZE, self.LINE_LENGTH)
        except OSError as error:
            self.work.cleanup()
            self.skipTest(f"no room for a sparse file of {self.SIZE >> 30} GiB: {error}")

    def tearDown(self):
        self.work.cleanup()

    def command(self):
        """tolo on the file with cut lines (the holes are long lines), in
        UTF-8, then its exit status as "STATUS=N"."""
        return (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                f"{shlex.quote(str(self.program))} -S {self.NAME}; echo STATUS=$?")
