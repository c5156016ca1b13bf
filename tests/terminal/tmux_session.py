"""A private tmux server for the terminal tests.

TmuxSession starts a detached session of a given size on a socket of its
own (so it never meets the user's tmux), runs one command in it, and reads
the pane back with capture-pane. The server is killed when the session
ends, whatever happened.
"""

import os
import shutil
import subprocess
import time
import uuid

TMUX = shutil.which("tmux") or "/usr/bin/tmux"


class TmuxSession:
    def __init__(self, command, *, columns=100, rows=30, env=None):
        self.socket = f"tests-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        settings = " ".join(f"{key}={value}" for key, value in (env or {}).items())
        self.command = f"env {settings} {command}; sleep 30" if settings else f"{command}; sleep 30"
        self.columns = columns
        self.rows = rows

    def tmux(self, *args, check=True):
        return subprocess.run([TMUX, "-u", "-L", self.socket, "-f", "/dev/null", *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=20, check=check)

    def __enter__(self):
        self.tmux("new-session", "-d", "-s", "t", "-x", str(self.columns), "-y", str(self.rows), self.command)
        return self

    def __exit__(self, *exc):
        self.tmux("kill-server", check=False)

    def capture(self, escapes=False):
        # -N keeps the blanks at the ends of lines; -e adds the attributes.
        args = ["capture-pane", "-p", "-N", "-t", "t"] + (["-e"] if escapes else [])
        return self.tmux(*args).stdout

    def wait_for(self, text, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.capture()
            if text in screen:
                return screen
            time.sleep(0.05)
        raise AssertionError(f"{text!r} did not appear; the pane shows:\n{self.capture()}")

    def wait_for_row(self, row, text, timeout=10.0):
        """Waits until `row` (0-based) holds `text`; returns the rows."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            rows = self.capture().split("\n")
            if len(rows) > row and text in rows[row]:
                return rows
            time.sleep(0.02)
        raise AssertionError(f"row {row} never showed {text!r}; the pane shows:\n{self.capture()}")

    def send(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)
