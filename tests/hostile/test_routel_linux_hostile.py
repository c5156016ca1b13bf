"""The Linux routel (and, for a closed output, tolo) on inputs nobody
controls: path files with a line of 1 MiB, of NUL bytes only, without any
line end, with a Ctrl-Z inside quotes, with entries that are shell code or
terminal escape sequences; a path file that exists but cannot be read;
names of 4,095 and 4,096 bytes; standard output a pipe whose reader has
gone. Each run must end by itself with the program's own status and its own
messages on standard error, never hang or be killed, never let a byte of
the file reach the terminal as a control character, and give the shell
nothing to evaluate but the PATH: what it writes is evaluated in bash and
dash, and nothing may run."""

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

NO_VALID = b"Routel - no valid records in path file\n"
RUN_SECONDS = 60  # a run that takes longer is taken for a hang


def report(reason, record, number):
    return (b"Routel - " + reason + b": " + record + b"\nPath file record #" + str(number).encode() +
            b" \nContinuing with next record\n")


def written(count):
    return b"Routel - New PATH created, total entries: " + str(count).encode() + b" \n"


def assignment(*directories):
    """The sh form, each quote of the value written as '\\''."""
    return b"PATH='" + b":".join(directories).replace(b"'", b"'\\''") + b"'; export PATH;\n"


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

    def evaluate(self, shell, name):
        """The PATH `shell` has after evaluating routel's output for the path
        file `name`."""
        out = self.folder / f"path.{shell}"
        script = f'eval "$({self.routel} {name} 2>/dev/null)"; printf %s "$PATH" > {out}'
        subprocess.run([shutil.which(shell), "-c", script], cwd=self.folder, stdin=subprocess.DEVNULL, timeout=RUN_SECONDS,
                       env=dict(os.environ, PATH="/old"), start_new_session=True)
        return out.read_bytes()

    def test_hostile_path_files(self):
        long_line = b"/" + b"L" * (1024 * 1024)
        (self.folder / "$(touch ran1)").mkdir()
        (self.folder / "'; touch ran2; '").mkdir()
        shell_code = [b"$(touch ran1)", b"'; touch ran2; '", b"`touch ran3`", b"$(touch ran4)", b"'; touch ran5; '"]
        cases = [
            # name, contents, status, the directories of the new PATH, standard
            # error (None: checked below)
            ("a line of 1 MiB, refused as a whole: its first bytes in the report",
             "LONG.LST", long_line + b"\r\nlists\r\n", 0, [b"lists"], None),
            ("NUL bytes only, one record too long to hold",
             "NULS.LST", b"\0" * (64 * 1024), 1, None, None),
            ("a record of NUL bytes among others: refused, each NUL shown as ^@",
             "SOMENULS.LST", b"lists\r\n" + b"\0" * 10 + b"\r\nTools/Bin\r\n", 0, [b"lists", b"Tools/Bin"],
             report(b"contains a control character", b"^@" * 10, 2) + written(2)),
            ("no line end at all, the last record an unclosed quote",
             "NOEND.LST", b"Tools/Bin,  \"lists", 0, [b"Tools/Bin", b"lists"], written(2)),
            ("Ctrl-Z inside quotes ends the data: nothing behind it is read",
             "CTRLZ.LST", b"\"lists\x1a/bin\"\r\nnowhere\r\n", 0, [b"lists"], written(1)),
            ("only a Ctrl-Z", "ONLYZ.LST", b"\x1a\"nowhere\"", 1, None, NO_VALID),
            ("record numbers past 32,767 print as they are",
             "MANY.LST", b"," * 32767 + b"X," + b"," * 32767 + b"Y\r\nlists\r\n", 0, [b"lists"],
             report(b"directory not found", b"X", 32768) + report(b"directory not found", b"Y", 65536) + written(1)),
            ("shell code: literal names where they exist, refused where not",
             "CODE.LST", b"\n".join(shell_code) + b"\n", 0, shell_code[:2],
             b"".join(report(b"directory not found", code, number)
                      for number, code in enumerate(shell_code[2:], 3)) + written(2)),
            ("escape sequences for the terminal, a title and a clear screen",
             "ESCAPES.LST", b"\x1b]0;owned\x07\n\"\x1b[2J\x1b[H\"\nlists\x9b31m\nlists\n", 0, [b"lists"],
             report(b"contains a control character", b"^[]0;owned^G", 1) +
             report(b"contains a control character", b"^[[2J^[[H", 2) +
             report(b"directory not found", b"listsM-^[31m", 3) + written(1)),
        ]
        for _, name, contents, *_ in cases:
            (self.folder / name).write_bytes(contents)
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            runs = list(pool.map(lambda case: run(self.routel, [case[1]], self.folder), cases))
        for (what, name, _, status, directories, stderr), done in zip(cases, runs):
            with self.subTest(what):
                self.assertEqual(done.returncode, status)
                self.assertEqual(done.stdout, assignment(*directories) if directories else b"")
                if stderr is not None:
                    self.assertEqual(done.stderr, stderr)
                self.assertNotIn(b"\x1b", done.stderr)
                for shell in ("bash", "dash"):
                    expected = b":".join(directories) if directories else b"/old"
                    self.assertEqual(self.evaluate(shell, name), expected, shell)
        self.assertEqual(sorted(p.name for p in self.folder.glob("ran*")), [], "an entry ran a command")
        # The records too long to hold: reported with their first bytes, then
        # the run goes on with the next record.
        long_run, nul_run = runs[0].stderr, runs[1].stderr
        head = b"Routel - name too long: /LLLL"
        self.assertTrue(long_run.startswith(head), long_run[:80])
        self.assertTrue(long_run.endswith(b"\nPath file record #1 \nContinuing with next record\n" + written(1)),
                        long_run[-200:])
        self.assertLess(len(long_run), 8192, "the report shows only what the reader could hold")
        self.assertTrue(nul_run.startswith(b"Routel - name too long: ^@^@^@^@"), nul_run[:80])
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
            os.write(listing, b"Tools/Bin\r\nlists\r\n")
            os.close(listing)
        finally:
            for descriptor in opened:
                os.close(descriptor)
        cases = [
            ("4,095 bytes: found and read", name, 0, assignment(b"Tools/Bin", b"lists"), written(2)),
            ("4,096 bytes: one more than Linux takes", "x" + name, 1, b"",
             b"Routel - invalid path file specification\n"),
        ]
        for what, argument, status, stdout, stderr in cases:
            with self.subTest(what):
                done = run(self.routel, [argument], self.folder)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (status, stdout, stderr))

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
        self.assertEqual(done.stderr, b"Routel - error reading path file: Access denied\n")
        self.assertEqual((done.returncode, done.stdout), (1, b""))

    def test_closed_standard_output_loses_the_output_not_the_status(self):
        # A pipe whose reading end is closed before the program starts: every
        # write fails with EPIPE and would raise SIGPIPE.
        (self.folder / "EMPTY.LST").write_bytes(b"")
        (self.folder / "GOOD.LST").write_bytes(b"lists\n")
        reader, writer = os.pipe()
        os.close(reader)
        try:
            cases = [
                ("routel: the usage text", self.routel, [], 0),
                ("routel: a refusal", self.routel, ["empty.lst"], 1),
                ("routel: no such file", self.routel, ["none.lst"], 1),
                ("routel: the PATH nobody reads", self.routel, ["good.lst"], 1),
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
