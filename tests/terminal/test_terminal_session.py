"""The Linux terminal layer on a pseudo-terminal: an idle poll loop that
redraws an unchanged image sends nothing and rests the processor; a change
sends a little; resizing is survived; the terminal's modes and main screen
come back at exit and on every signal that ends the program, a signal ignored
at the start staying ignored; without a terminal the program says so and
ends."""

import concurrent.futures
import os
import pathlib
import resource
import signal
import subprocess
import sys
import termios
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from pty_session import PtySession  # noqa: E402

DIRS = parse_dirs()
PROBE = str(pathlib.Path(DIRS.tests_dir) / "screen_probe")

LEAVE_ALTERNATE_SCREEN = b"\x1b[?1049l"
SHOW_CURSOR = b"\x1b[?25h"  # in xterm's cnorm
ENTER_ALTERNATE_SCREEN = b"\x1b[?1049h"


def local_modes(modes):
    return modes[3] & (termios.ICANON | termios.ECHO | termios.ISIG)


class TerminalSession(unittest.TestCase):
    def start_loop(self, session):
        drawn = session.read_until_quiet()
        self.assertIn(ENTER_ALTERNATE_SCREEN, drawn)
        self.assertIn(b"screen probe", drawn)
        return drawn

    def test_unchanged_redraws_send_nothing_and_a_change_sends_little(self):
        with PtySession([PROBE, "loop"]) as session:
            self.start_loop(session)
            cpu_before = session.cpu_seconds()
            idle = session.read_for(2.0)
            cpu_used = session.cpu_seconds() - cpu_before
            self.assertEqual(idle, b"", "an idle loop redrawing the same text must send nothing")
            print(f"idle poll loop: {cpu_used:.2f} s of CPU in 2.0 s", file=sys.stderr)
            # A poll that never rests would use the whole 2 s.
            self.assertLess(cpu_used, 1.0)

            session.write(b"c")  # one cell of the status line changes
            change = session.read_until_quiet()
            self.assertIn(b"1", change)
            self.assertLess(len(change), 64, change)
            print(f"one changed cell: {len(change)} bytes sent", file=sys.stderr)

            session.write(b"q")
            self.assertEqual(session.wait(), 0)
            self.assertIn(LEAVE_ALTERNATE_SCREEN, session.read_until_quiet())
            self.assertEqual(local_modes(session.modes_now()), local_modes(session.modes_before))

    def test_resizing_the_terminal_is_survived(self):
        with PtySession([PROBE, "loop"]) as session:
            self.start_loop(session)
            for rows, columns in [(10, 30), (60, 200), (1, 1), (25, 80)]:
                session.resize(rows, columns)
                session.read_until_quiet()
                self.assertIsNone(session.process.poll(), f"ended after a resize to {rows}x{columns}")
            # The image is whole: after growing back the status line is
            # still in the last row of the image, and keys still work.
            session.write(b"c")
            self.assertIn(b"1", session.read_until_quiet())
            session.write(b"q")
            self.assertEqual(session.wait(), 0)

    def test_terminal_is_restored_when_a_signal_ends_the_program(self):
        # Every signal that can be caught and whose default action ends a
        # process: the main screen, the cursor and the modes come back, and
        # the program still ends by that signal. No core files are written.
        ending = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
                  signal.SIGALRM, signal.SIGPIPE, signal.SIGABRT, signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE,
                  signal.SIGILL, signal.SIGTRAP, signal.SIGSYS, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM,
                  signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGRTMIN,
                  signal.SIGRTMIN + 5, signal.SIGRTMAX]

        def no_core_files():
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        def end_by(signal_number):
            """What the terminal saw and how the program ended."""
            with PtySession([PROBE, "loop"], prepare=no_core_files) as session:
                self.start_loop(session)
                raw = local_modes(session.modes_now()) != local_modes(session.modes_before)
                session.process.send_signal(signal_number)
                status = session.wait()
                restored = session.read_until_quiet()
                modes_back = local_modes(session.modes_now()) == local_modes(session.modes_before)
                return raw, status, restored, modes_back

        # The runs are independent and mostly wait: side by side.
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            outcomes = list(pool.map(end_by, ending))
        for signal_number, (raw, status, restored, modes_back) in zip(ending, outcomes):
            with self.subTest(signal=signal.Signals(signal_number).name if signal_number in set(signal.Signals)
                              else f"real-time {signal_number}"):
                self.assertTrue(raw, "the terminal was not in raw mode while the program ran")
                self.assertEqual(status, -signal_number)
                self.assertIn(LEAVE_ALTERNATE_SCREEN, restored)
                self.assertIn(SHOW_CURSOR, restored)
                self.assertTrue(modes_back, "the terminal's modes were not put back")

    def test_terminal_is_restored_after_a_fault(self):
        # A real fault, not a signal sent: a write through a null pointer,
        # and a stack overflow (the restoring then runs on a stack of its
        # own).
        def no_core_files():
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        for key in (b"n", b"s"):
            with self.subTest(key=key), PtySession([PROBE, "loop"], prepare=no_core_files) as session:
                self.start_loop(session)
                session.write(key)
                self.assertEqual(session.wait(), -signal.SIGSEGV)
                restored = session.read_until_quiet()
                self.assertIn(LEAVE_ALTERNATE_SCREEN, restored)
                self.assertIn(SHOW_CURSOR, restored)
                self.assertEqual(local_modes(session.modes_now()), local_modes(session.modes_before))

    def test_a_signal_ignored_at_the_start_stays_ignored(self):
        # As under nohup: a SIGHUP that would not have ended the program
        # does not end it now, and the terminal stays as the program has it.
        def ignore_hangups():
            signal.signal(signal.SIGHUP, signal.SIG_IGN)

        with PtySession([PROBE, "loop"], prepare=ignore_hangups) as session:
            self.start_loop(session)
            session.process.send_signal(signal.SIGHUP)
            self.assertNotIn(LEAVE_ALTERNATE_SCREEN, session.read_until_quiet())
            self.assertIsNone(session.process.poll(), "an ignored SIGHUP ended the program")
            session.write(b"q")
            self.assertEqual(session.wait(), 0)
            self.assertEqual(local_modes(session.modes_now()), local_modes(session.modes_before))

    def test_esc_alone_is_delivered_at_once(self):
        keys = pathlib.Path(DIRS.tests_dir) / f"esc-keys-{os.getpid()}.txt"
        try:
            with PtySession([PROBE, "keys", str(keys)]) as session:
                session.read_until_quiet()
                started = time.monotonic()
                session.write(b"\x1b")
                while time.monotonic() - started < 2.0 and not (keys.exists() and keys.read_text()):
                    time.sleep(0.005)
                waited = time.monotonic() - started
                self.assertEqual(keys.read_text(), "27 1\n")
                print(f"Esc delivered after {waited * 1000:.0f} ms", file=sys.stderr)
                self.assertLess(waited, 0.5)
                session.write(b"\x03")  # Ctrl-Break ends the probe
                self.assertEqual(session.wait(), 0)
        finally:
            keys.unlink(missing_ok=True)

    def test_overwrite_and_insert_cursors_look_different_and_hidden_stays_hidden(self):
        # xterm sets cursor styles: blinking underline and blinking block.
        # "screen" cannot: the normal and the very visible cursor.
        for term, overwrite, insert in [("xterm-256color", b"\x1b[3 q", b"\x1b[1 q"),
                                        ("screen", b"\x1b[34h\x1b[?25h", b"\x1b[34l")]:
            with self.subTest(term=term), PtySession([PROBE, "cursor"], term=term) as session:
                steps = [session.read_until_quiet()]
                for _ in range(3):
                    session.write(b"x")
                    steps.append(session.read_until_quiet())
                self.assertIn(overwrite, steps[0])
                self.assertIn(insert, steps[1])
                self.assertNotIn(insert, steps[0])
                self.assertIn(b"\x1b[?25l", steps[2])  # hidden
                self.assertNotIn(b"\x1b[?25h", steps[2])
                self.assertIn(b"\x1b[?25h", steps[3])  # shown once: visible again
                session.write(b"x")
                self.assertEqual(session.wait(), 0)

    def test_without_a_terminal_the_program_says_so_and_ends(self):
        result = subprocess.run([PROBE, "loop"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"no terminal", result.stderr)
        self.assertEqual(result.stdout, b"")

    def test_without_a_terminal_and_a_closed_error_pipe_the_status_is_still_1(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = subprocess.run([PROBE, "loop"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=writer, start_new_session=True, timeout=10)
        finally:
            os.close(writer)
        self.assertEqual(result.returncode, 1)

    def test_unknown_terminal_type_is_reported(self):
        with PtySession([PROBE, "loop"], term="no-such-terminal") as session:
            self.assertEqual(session.wait(), 1)
            self.assertIn(b"not known", session.read_until_quiet())
            self.assertEqual(local_modes(session.modes_now()), local_modes(session.modes_before))


if __name__ == "__main__":
    unittest.main()
