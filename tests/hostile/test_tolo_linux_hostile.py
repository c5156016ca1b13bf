"""The Linux tolo in a real terminal (tmux) on inputs nobody controls: a
binary file; names of things that are no files (a device, a FIFO, a
directory, a dangling link) on the command line and at the prompt; a file
the user may not read; a file that shrinks, grows or is replaced while it
is shown; names with control characters and bytes that are not UTF-8; names
of 4,095 and 4,096 bytes; SIGTERM and SIGHUP while it runs, and its
terminal closed under it. Each run must answer every key, never hang or
spin, and end with the program's own status (or by the signal sent),
leaving the terminal as it was."""

import ctypes
import os
import pathlib
import random
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent / "terminal"))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
TITLE = "TOLO 1.0 Text Viewer"
PROMPT = "File to browse:"
NOBODY = 65534


def numbered(first, last):
    return "".join(f"Line {i}\r\n" for i in range(first, last + 1)).encode()


class OpenWatch:
    """Notes every open of the watched paths (inotify's IN_OPEN), so that a
    test can tell that the program never opened them."""

    IN_OPEN = 0x20
    IN_NONBLOCK = 0o4000

    def __init__(self, paths):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(self.IN_NONBLOCK)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.watches = {}
        for path in paths:
            wd = self.libc.inotify_add_watch(self.fd, os.fsencode(str(path)), self.IN_OPEN)
            if wd < 0:
                raise OSError(ctypes.get_errno(), f"inotify_add_watch {path}")
            self.watches[wd] = str(path)

    def opened(self):
        """The watched paths opened since the watch began."""
        seen = set()
        try:
            events = os.read(self.fd, 65536)
        except BlockingIOError:
            return seen
        at = 0
        while at + 16 <= len(events):
            wd = int.from_bytes(events[at:at + 4], sys.byteorder, signed=True)
            name_length = int.from_bytes(events[at + 12:at + 16], sys.byteorder)
            seen.add(self.watches.get(wd, "?"))
            at += 16 + name_length
        return seen

    def close(self):
        os.close(self.fd)


def process_gone(pid):
    """True when `pid` has ended (a zombie no one has reaped counts as ended:
    it runs no more)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (FileNotFoundError, ProcessLookupError):
        # Gone before the open, or between the open and the read.
        return True


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except FileNotFoundError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class HostileInputs(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-hostile-")
        self.folder = pathlib.Path(self.work.name)
        self.folder.chmod(0o755)

    def tearDown(self):
        self.work.cleanup()

    def session(self, arguments, *, before="", program=None, as_nobody=False):
        """tolo in tmux in the test's folder; `before` runs in the same shell
        first. As the user nobody, the program is started through Python,
        which gives up root before it runs the program."""
        program = shlex.quote(str(program or self.program))
        if as_nobody:
            program = (f"{shlex.quote(sys.executable)} -c 'import os, sys; os.setgroups([]); os.setgid({NOBODY}); "
                       f"os.setuid({NOBODY}); os.execv(sys.argv[1], sys.argv[1:])' {program}")
        command = (f"cd {shlex.quote(str(self.folder))} && {before} TERM=xterm-256color LANG=C.UTF-8 "
                   f"{program} {arguments}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    @staticmethod
    def press_and_wait(session, key, row, text):
        session.send(key)
        return session.wait_for_row(row, text)

    def end_with_esc(self, session):
        session.send("Escape")
        screen = session.wait_for("STATUS=0")
        self.assertNotIn(TITLE, screen, "the terminal's own screen did not come back")

    # ---- Bytes of any kind ---------------------------------------------------

    def test_a_binary_file_is_shown_and_every_key_answered(self):
        rng = random.Random(12)
        data = bytes(rng.randrange(256) for _ in range(200_000))
        data += b"\x1b[2J\x1b[?1049l\x1bc\x07\x00\x1a"  # what would upset a terminal if sent as it is
        (self.folder / "noise.bin").write_bytes(data)
        with self.session("-S noise.bin") as session:  # cut lines: Right shifts them
            rows = session.wait_for_row(24, "(TOF)", ending="noise.bin")
            self.assertEqual(rows[0].strip(), TITLE)
            # Each key moves the window or its columns, so the bar changes:
            # a bar that holds what the key shows and differs from the one
            # before proves the key taken.
            for key, shows in [("End", "(EOF)"), ("PgUp", "/"), ("Home", "(TOF)"), ("Right", "+40"),
                               ("End", "(EOF)"), ("Up", "/")]:
                before = rows[24]
                session.send(key)

                def taken(screen):
                    bar = screen.split("\n")[24].rstrip()
                    return shows in bar and bar != before

                rows = [row.rstrip() for row in session.wait_until(taken, f"the bar after {key}").split("\n")]
                self.assertEqual(len(rows), 26, "the screen lost its shape")  # 25 rows and the last line end
                self.assertEqual(rows[0].strip(), TITLE, f"after {key} the title row is gone")
                self.assertTrue(rows[24].endswith("noise.bin"), rows[24])
            self.end_with_esc(session)

    def test_names_of_things_that_are_no_files_are_refused_and_never_opened(self):
        folder = self.folder
        os.mkfifo(folder / "pipe")
        (folder / "folder").mkdir()
        (folder / "gone").symlink_to(folder / "nowhere")
        watched = [folder / "pipe", folder / "folder"]
        names = ["/dev/zero", "pipe", "folder", "gone"]
        if os.geteuid() == 0:
            os.mknod(folder / "zero", 0o666 | 0o020000, os.makedev(1, 5))  # a device of its own, to watch
            watched.append(folder / "zero")
            names.append("zero")
        watch = OpenWatch(watched)
        try:
            for name in names:
                with self.subTest(where="command line", name=name), self.session(shlex.quote(name)) as session:
                    session.wait_for_row(24, "File not found")
                    # Then the prompt, with the name to mend.
                    session.wait_for_row(24, f"{PROMPT} {name}")
                    self.end_with_esc(session)
                with self.subTest(where="prompt", name=name), self.session("") as session:
                    session.wait_for_row(24, PROMPT)
                    session.send(name, "Enter")
                    session.wait_for_row(24, "File not found")
                    session.wait_for_row(24, f"{PROMPT} {name}")
                    self.end_with_esc(session)
            self.assertEqual(watch.opened(), set(), "a name that is no file was opened")
        finally:
            watch.close()

    def test_a_file_the_user_may_not_read_is_access_denied(self):
        secret = self.folder / "secret.txt"
        secret.write_bytes(b"Line 1\r\n")
        secret.chmod(0)
        # Root may read any file: as root the program runs as the user
        # nobody, from a copy in the test's folder (the build folder may be
        # closed to other users).
        as_nobody = os.geteuid() == 0
        program = self.program
        if as_nobody:
            program = self.folder / "tolo"
            shutil.copy(self.program, program)
            program.chmod(0o755)
        for arguments in ("secret.txt", ""):
            with self.subTest(arguments=arguments), \
                    self.session(arguments, program=program, as_nobody=as_nobody) as session:
                if not arguments:
                    session.wait_for_row(24, PROMPT)
                    session.send("secret.txt", "Enter")
                session.wait_for_row(24, "DOS Error: Access denied (press any key...)")
                session.send("x")
                session.wait_for_row(24, f"{PROMPT} secret.txt")
                self.end_with_esc(session)

    # ---- A file that changes while it is shown -------------------------------

    def reload(self, session):
        """F2 and Enter: the file of the same name loaded again."""
        session.send("F2")
        session.wait_for_row(24, PROMPT)
        session.send("Enter")

    def test_a_file_that_shrinks_while_it_is_shown(self):
        path = self.folder / "log.txt"
        path.write_bytes(numbered(1, 5000))  # about 50 KiB: the buffer slides
        with self.session("-S log.txt") as session:  # cut lines: Right shifts them half a window
            session.wait_for_row(24, "1/5000(TOF)")
            self.press_and_wait(session, "End", 24, "4979/5000(EOF)")
            self.press_and_wait(session, "PgUp", 24, "4956/5000")
            with open(path, "r+b") as log:
                log.truncate(len(numbered(1, 20)))
            # Whatever the window shows now, every key is answered: each is
            # followed by Right, whose column offset the status line shows.
            offset = 0
            for key in ("Home", "End", "PgUp", "Down", "PgDn", "Up", "End", "Home"):
                session.send(key, "Right")
                offset = 40 if key == "Home" else offset + 40
                session.wait_for_row(24, f" +{offset} ")
            # From the start the file shows as it is now, and nothing after
            # its end, with the total it has now: the first key after the
            # cut counted it again. (Home and Right left "1/20(TOF)  +40"
            # there: the wait is for the blanks where the offset was.)
            rows = self.press_and_wait(session, "Home", 24, "1/20(TOF)     ")
            self.assertEqual(rows[20], "Line 20")
            self.assertEqual(rows[21:24], ["", "", ""])
            self.reload(session)
            rows = session.wait_for_row(24, "1/20(TOF)")
            self.assertEqual(rows[20], "Line 20")
            self.assertEqual(rows[21], "")
            self.end_with_esc(session)

    def test_a_file_that_grows_while_it_is_shown_is_followed_by_end(self):
        path = self.folder / "log.txt"
        path.write_bytes(numbered(1, 30))
        with self.session("log.txt") as session:
            session.wait_for_row(24, "1/30(TOF)")
            rows = self.press_and_wait(session, "End", 24, "9/30(EOF)")
            self.assertEqual(rows[22], "Line 30")
            for grown_to in (130, 20000):
                with open(path, "ab") as log:
                    log.write(numbered(int(rows[22].split()[1]) + 1, grown_to))
                # End goes to the end the file has now, and the total beside
                # the line number is the file's as it is now: the key
                # counted it again.
                rows = self.press_and_wait(session, "End", 24, f" {grown_to - 21}/{grown_to}(EOF)")
                self.assertIn("(EOF)", rows[24])
                self.assertEqual(rows[22], f"Line {grown_to}")
                self.assertEqual(rows[23], "")
            self.press_and_wait(session, "Home", 24, "1/20000(TOF)")
            self.reload(session)
            session.wait_for_row(24, "1/20000(TOF)")
            self.end_with_esc(session)

    def test_a_file_replaced_while_it_is_shown(self):
        path = self.folder / "log.txt"
        path.write_bytes(numbered(1, 300))
        with self.session("log.txt") as session:
            session.wait_for_row(24, "1/300(TOF)")
            self.press_and_wait(session, "PgDn", 24, "24/300")
            replacement = self.folder / "new.txt"
            replacement.write_bytes(b"".join(b"Other %d\r\n" % i for i in range(1, 11)))
            os.replace(replacement, path)
            # The file that is open goes on showing as it was.
            rows = self.press_and_wait(session, "Down", 24, "25/300")
            self.assertEqual(rows[1], "Line 25")
            self.press_and_wait(session, "End", 24, "279/300(EOF)")
            # Loaded again, the name shows the file that has it now.
            self.reload(session)
            rows = session.wait_for_row(24, "1/10(TOF)")
            self.assertEqual(rows[1], "Other 1")
            self.end_with_esc(session)

    # ---- Names -----------------------------------------------------------------

    def test_names_with_control_characters_and_bytes_that_are_not_utf8(self):
        cases = [
            # the name's bytes, what the bottom bar shows of it
            (b"ctl\x01\x1b[2J.txt", "ctl☺←[2J.txt"),
            (b"bell\x07\x08\x7f.txt", "bell•◘⌂.txt"),
            (b"caf\xe9.txt", "cafΘ.txt"),
            (b"half\xe2\x82.txt", "halfΓé.txt"),
        ]
        for raw, shown in cases:
            (self.folder / os.fsdecode(raw)).write_bytes(b"Line 1\r\nLine 2\r\n")
        for raw, shown in cases:
            with self.subTest(name=raw), self.session(shlex.quote(os.fsdecode(raw))) as session:
                # The name, at the end of the bottom row, is drawn last.
                rows = session.wait_for_row(24, "1/2(TOF)", ending=shown)
                self.assertEqual(rows[0].strip(), TITLE)  # nothing of the name reached the terminal as a command
                self.assertEqual(rows[1], "Line 1")
                self.end_with_esc(session)

    def test_names_of_4095_and_4096_bytes(self):
        # A file whose name, relative to the test's folder, has 4,095 bytes,
        # the most Linux takes: directories of 200 bytes, made one inside the
        # other through descriptors.
        components = ["d" * 200] * 20
        leaf = "n" * (4095 - len("/".join(components)) - 1 - 4) + ".txt"
        name = "/".join(components + [leaf])
        self.assertEqual(len(name), 4095)
        opened = [os.open(self.folder, os.O_RDONLY | os.O_DIRECTORY)]
        try:
            for component in components:
                os.mkdir(component, dir_fd=opened[-1])
                opened.append(os.open(component, os.O_RDONLY | os.O_DIRECTORY, dir_fd=opened[-1]))
            descriptor = os.open(leaf, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=opened[-1])
            os.write(descriptor, numbered(1, 3))
            os.close(descriptor)
        finally:
            for descriptor in opened:
                os.close(descriptor)
        with self.session(name) as session:
            rows = session.wait_for_row(24, "1/3(TOF)")
            self.assertEqual(rows[3], "Line 3")
            self.end_with_esc(session)
        # One byte more is refused before the screen is taken.
        done = subprocess.run([str(self.program), "d" + name], cwd=self.folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, start_new_session=True)
        self.assertEqual(done.stdout, b"\nBad filename\n")
        self.assertEqual(done.returncode, 0)

    # ---- Signals and a closed terminal -----------------------------------------

    def running_pid(self, pid_file):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if pid_file.exists() and pid_file.read_text().strip():
                return int(pid_file.read_text())
            time.sleep(0.02)
        self.fail("tolo never started")

    def test_sigterm_and_sighup_restore_the_terminal(self):
        (self.folder / "lines.txt").write_bytes(numbered(1, 100))
        pid_file = self.folder / "pid"
        for signal_number, status in [(signal.SIGTERM, 143), (signal.SIGHUP, 129)]:
            with self.subTest(signal=signal_number.name):
                pid_file.unlink(missing_ok=True)
                before = "echo the terminal before tolo;"
                program = f"sh -c 'echo $$ > pid && exec \"$0\" \"$@\"' {shlex.quote(str(self.program))}"
                with TmuxSession(f"cd {shlex.quote(str(self.folder))} && {before} TERM=xterm-256color "
                                 f"LANG=C.UTF-8 {program} lines.txt; echo STATUS=$?",
                                 columns=80, rows=25) as session:
                    session.wait_for_row(24, "1/100(TOF)")
                    pid = self.running_pid(pid_file)
                    os.kill(pid, signal_number)
                    screen = session.wait_for(f"STATUS={status}")
                    self.assertIn("the terminal before tolo", screen)
                    self.assertNotIn(TITLE, screen)
                    self.assertTrue(process_gone(pid))

    def test_a_closed_terminal_ends_the_program(self):
        # The terminal goes away under the program: with SIGHUP as it comes,
        # and with SIGHUP ignored (as under nohup), when only the failing
        # reads tell. Either way the program ends at once, without spinning.
        (self.folder / "lines.txt").write_bytes(numbered(1, 100))
        pid_file = self.folder / "pid"
        program = f"sh -c 'echo $$ > pid && exec \"$0\" \"$@\"' {shlex.quote(str(self.program))}"
        for what, before in [("SIGHUP as it comes", ""), ("SIGHUP ignored", "trap '' HUP;")]:
            with self.subTest(what):
                pid_file.unlink(missing_ok=True)
                session = TmuxSession(f"cd {shlex.quote(str(self.folder))} && {before} TERM=xterm-256color "
                                      f"LANG=C.UTF-8 {program} lines.txt; echo STATUS=$?", columns=80, rows=25)
                with session:
                    session.wait_for_row(24, "1/100(TOF)")
                    pid = self.running_pid(pid_file)
                    session.tmux("kill-server")  # the terminal closes
                    deadline = time.monotonic() + 5
                    while not process_gone(pid) and time.monotonic() < deadline:
                        time.sleep(0.05)
                    used = cpu_seconds(pid)
                    gone = process_gone(pid)
                    if not gone:
                        os.kill(pid, signal.SIGKILL)
                    self.assertTrue(gone, "tolo went on running after its terminal closed")
                    self.assertLess(used, 1.0, "tolo spun after its terminal closed")


if __name__ == "__main__":
    unittest.main()
