"""A program of the tests on a pseudo-terminal of its own, for the terminal
tests that need the raw bytes the program sends, its terminal modes, or
signals: the slave side is the program's controlling terminal, the test
reads and writes the master side."""

import fcntl
import os
import select
import struct
import subprocess
import termios
import time


class PtySession:
    def __init__(self, argv, *, rows=25, columns=80, term="xterm-256color", lang="C.UTF-8", prepare=None):
        """`prepare`, if given, runs in the child just before the program
        starts (to set a signal's disposition or a limit, say)."""
        self.master, self.slave = os.openpty()
        self.resize(rows, columns, signal_program=False)
        self.modes_before = termios.tcgetattr(self.slave)
        slave = self.slave

        def become_session_leader():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            if prepare is not None:
                prepare()

        env = dict(os.environ, TERM=term, LANG=lang, LC_ALL=lang)
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave,
                                        preexec_fn=become_session_leader, env=env, close_fds=True)

    def resize(self, rows, columns, signal_program=True):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if signal_program:
            os.killpg(self.process.pid, __import__("signal").SIGWINCH)

    def read_for(self, seconds):
        """Everything the program sends within `seconds`."""
        data = b""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return data
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    return data
                if not chunk:
                    return data
                data += chunk

    def read_until_quiet(self, quiet=0.3, limit=10.0):
        """Reads until nothing came for `quiet` seconds."""
        data = b""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            chunk = self.read_for(quiet)
            if not chunk:
                return data
            data += chunk
        raise AssertionError("the program never stopped sending")

    def write(self, data):
        os.write(self.master, data)

    def cpu_seconds(self):
        """User and system time the program has used so far."""
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def wait(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def modes_now(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
