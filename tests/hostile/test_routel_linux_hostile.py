"""The Linux routel (and, for a closed output, tolo) on inputs nobody
controls: path files with a line of 100 KiB, of NUL bytes only, without any
line end, with a Ctrl-Z inside quotes; a path file that exists but cannot be
read; names of 4,095 and 4,096 bytes; standard output a pipe whose reader
has gone. Each run must end by
itself with the program's own status and its own messages, never hang or be
killed. The runs are independent and most cost a rejection pause of about
five seconds, so they go side by side."""

import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402

DIRS = parse_dirs()

UNABLE = b"Routel - unable to access DOS environment\n"
NO_VALID = b"Routel - no valid records in path file\n"
RUN_SECONDS = 60  # a run that takes longer is taken for a hang


def report(record, number):
    return (b"Routel - invalid drive specification: " + record + b"\nPath file record #" +
            str(number).encode() + b" \nContinuing with next record\n")


def run(program, arguments, cwd, stdout=subprocess.PIPE, preexec_fn=None):
    # No terminal: the program runs in a session of its own, with no input.
    return subprocess.run([str(program), *arguments], cwd=cwd, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=RUN_SECONDS, start_new_session=True,
                          preexec_fn=preexec_fn)


class HostileInputs(unittest.TestCase):
    def setUp(self):
        self.routel = pathlib.Path(DIRS.host_dir) / "routel"
        self.tolo = pathlib.Path(DIRS.host_dir) / "tolo"
        for program in (self.routel, self.tolo):
            self.assertTrue(program.is_file(), f"{program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="routel-hostile-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "Tools" / "Bin").mkdir(parents=True)
        (self.folder / "lists").mkdir()

    def tearDown(self):
        self.work.cleanup()

    def test_hostile_path_files(self):
        long_line = b"C:\\" + b"L" * (100 * 1024)
        cases = [
            # name, contents, expected output after the first empty line
            ("a line of 100 KiB, rejected as a whole: its first bytes in the report",
             "LONG.LST", long_line + b"\r\ntools\\bin\r\n", None),
            ("NUL bytes only, one record too long to hold",
             "NULS.LST", b"\0" * (64 * 1024), None),
            ("a record of NUL bytes among others: rejected, its bytes shown as they are",
             "SOMENULS.LST", b"tools\r\n" + b"\0" * 10 + b"\r\nlists\r\n", report(b"\0" * 10, 2) + UNABLE),
            ("no line end at all, the last record an unclosed quote",
             "NOEND.LST", b"tools\\bin,  \"lists", UNABLE),
            ("Ctrl-Z inside quotes ends the data: nothing behind it is read",
             "CTRLZ.LST", b"\"tools\x1a\\bin\"\r\nnowhere\r\n", UNABLE),
            ("only a Ctrl-Z", "ONLYZ.LST", b"\x1a\"nowhere\"", NO_VALID),
            ("record numbers past 32,767 print as they are",
             "MANY.LST", b"," * 32767 + b"X," + b"," * 32767 + b"Y\r\ntools\r\n", report(b"X", 32768) + report(b"Y", 65536) + UNABLE),
        ]
        for _, name, contents, _ in cases:
            (self.folder / name).write_bytes(contents)
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            runs = list(pool.map(lambda case: run(self.routel, [case[1]], self.folder), cases))
        for (what, name, _, expected), done in zip(cases, runs):
            with self.subTest(what):
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"")
                if expected is not None:
                    self.assertEqual(done.stdout, b"\n" + expected)
        # The records too long to hold: reported with their first bytes, then
        # the run goes on with the next record.
        long_run, nul_run = runs[0].stdout, runs[1].stdout
        head = b"\nRoutel - invalid drive specification: C:\\LLLL"
        self.assertTrue(long_run.startswith(head), long_run[:80])
        self.assertTrue(long_run.endswith(b"\nPath file record #1 \nContinuing with next record\n" + UNABLE),
                        long_run[-200:])
        self.assertLess(len(long_run), 8192, "the report shows only what the reader could hold")
        self.assertTrue(nul_run.startswith(b"\nRoutel - invalid drive specification: \0\0\0\0"), nul_run[:80])
        self.assertTrue(nul_run.endswith(b"\nPath file record #1 \nContinuing with next record\n" + NO_VALID))

    def test_names_as_long_as_linux_takes(self):
        # A path file whose name, relative to the working folder, has 4,095
        # bytes, the longest Linux takes: directories of 200 bytes, made one
        # inside the other through descriptors (the whole name is longer than
        # any path the system calls take with the folder in front).
        components = ["d" * 200] * 20
        leaf = "p" * (4095 - len("\\".join(components)) - 1 - 4) + ".lst"
        name = "\\".join(components + [leaf])
        self.assertEqual(len(name), 4095)
        folder = os.open(self.folder, os.O_RDONLY | os.O_DIRECTORY)
        opened = [folder]
        try:
            for component in components:
                os.mkdir(component, dir_fd=opened[-1])
                opened.append(os.open(component, os.O_RDONLY | os.O_DIRECTORY, dir_fd=opened[-1]))
            listing = os.open(leaf, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=opened[-1])
            os.write(listing, b"tools\\bin\r\nlists\r\n")
            os.close(listing)
        finally:
            for descriptor in opened:
                os.close(descriptor)
        cases = [
            ("4,095 bytes: found and read", name, UNABLE),
            ("4,096 bytes: one more than Linux takes", "x" + name, b"Routel - invalid path file specification\n"),
        ]
        for what, argument, expected in cases:
            with self.subTest(what):
                done = run(self.routel, [argument], self.folder)
                self.assertEqual(done.stdout, b"\n" + expected)
                self.assertEqual(done.returncode, 1)

    def test_path_file_that_cannot_be_read(self):
        # Root reads any file whatever its mode, so as root the program runs
        # as the user nobody, from a folder and a copy of the program that
        # nobody may use.
        secret = self.folder / "SECRET.LST"
        secret.write_bytes(b"tools\r\n")
        secret.chmod(0)
        as_other_user = None
        program = self.routel
        if os.geteuid() == 0:
            self.folder.chmod(0o755)
            program = self.folder / "routel"
            shutil.copy(self.routel, program)
            program.chmod(0o755)

            def as_other_user():
                os.setgid(65534)
                os.setuid(65534)
        done = run(program, ["secret.lst"], self.folder, preexec_fn=as_other_user)
        self.assertEqual(done.stdout, b"\nRoutel - error reading path file: Access denied\n")
        self.assertEqual(done.returncode, 1)

    def test_closed_standard_output_loses_the_output_not_the_status(self):
        # A pipe whose reading end is closed before the program starts: every
        # write fails with EPIPE and would raise SIGPIPE.
        (self.folder / "EMPTY.LST").write_bytes(b"")
        reader, writer = os.pipe()
        os.close(reader)
        try:
            cases = [
                ("routel: the usage text", self.routel, [], 0),
                ("routel: a refusal", self.routel, ["empty.lst"], 1),
                ("routel: the whole run", self.routel, ["none.lst"], 1),
            ]
            for what, program, arguments, status in cases:
                with self.subTest(what):
                    done = run(program, arguments, self.folder, stdout=writer)
                    self.assertEqual(done.returncode, status)
            # tolo, without a terminal: whatever it writes to standard output
            # before it needs one, its status must not depend on the output
            # being read.
            for arguments in (["missing.txt"], ["a" * 70]):
                with self.subTest(f"tolo {arguments[0][:10]}"):
                    closed = run(self.tolo, arguments, self.folder, stdout=writer)
                    read = run(self.tolo, arguments, self.folder)
                    self.assertGreaterEqual(closed.returncode, 0, "killed by a signal")
                    self.assertEqual(closed.returncode, read.returncode)
        finally:
            os.close(writer)


if __name__ == "__main__":
    unittest.main()
