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

    def wait_until(self, check, what, timeout=10.0, escapes=False):
        """Waits until check(capture) holds; returns that capture. A program
        draws in pieces, top row first and each row from the left, so a
        wait names what shows the last key taken and its screen drawn to
        the end, never what the screen before it showed too."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.capture(escapes)
            if check(screen):
                return screen
            time.sleep(0.02)
        raise AssertionError(f"the pane never showed {what}; it shows:\n{self.capture()}")

    def wait_for(self, text, timeout=10.0):
        return self.wait_until(lambda screen: text in screen, repr(text), timeout)

    def wait_for_row(self, row, text, timeout=10.0, exact=False, ending=None):
        """Waits until `row` (0-based) holds `text` (is `text` but for the
        blanks at its end, when exact) and, with `ending`, ends with that
        (the row drawn whole); returns the rows without the blanks at their
        ends (the terminal may clear the end of a row rather than write
        blanks there)."""

        def shows(screen):
            rows = screen.split("\n")
            if len(rows) <= row:
                return False
            shown = rows[row].rstrip()
            return (shown == text if exact else text in rows[row]) and shown.endswith(ending or "")

        what = f"{text!r} in row {row}" + (f", at its end {ending!r}" if ending else "")
        screen = self.wait_until(shows, what, timeout)
        return [line.rstrip() for line in screen.split("\n")]

    def send(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)
