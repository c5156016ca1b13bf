"""The Linux tolo showing its standard input in a real terminal (tmux):
`seq 1 200000 | tolo` browsed like a file, a slow writer's first lines on
the screen while it still writes and Ctrl-C stopping the reading, End
following the arriving end, the temporary copy without a name in $TMPDIR
(and nothing left there afterwards), empty and binary input, and a
terminal on standard input leaving the prompt as it was."""

import os
import pathlib
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
BOTTOM = 24
STATUS = re.compile(r"(\d+)/(\d+)(\(TOF\)|\(EOF\)| )")


class StandardInputOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-stdin-")
        self.folder = pathlib.Path(self.work.name)
        self.tmpdir = self.folder / "tmp"
        self.tmpdir.mkdir()
        self.pid_file = self.folder / "pid"

    def tearDown(self):
        self.work.cleanup()

    def session(self, writer, arguments=""):
        """`writer | tolo arguments` in tmux, with TMPDIR a folder of the
        test's own; the shell in front of tolo notes its process id."""
        tolo = (f"sh -c 'echo $$ > {shlex.quote(str(self.pid_file))}; exec \"$0\" \"$@\"' "
                f"{shlex.quote(str(self.program))} {arguments}")
        pipeline = f"{writer} | {tolo}" if writer else tolo
        command = (f"cd {shlex.quote(str(self.folder))} && export TERM=xterm-256color LANG=C.UTF-8 "
                   f"TMPDIR={shlex.quote(str(self.tmpdir))} && {pipeline}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def wait_for_total(self, session, lines, timeout=10.0):
        """Waits until the status line's total is at least `lines`; the top
        line, the total and the rows then. The total grows by what a round
        takes in, so a given number may never show."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            rows = session.capture().split("\n")
            match = STATUS.search(rows[BOTTOM][39:]) if len(rows) > BOTTOM else None
            if match and rows[BOTTOM].rstrip().endswith("(stdin)") and int(match.group(2)) >= lines:
                return int(match.group(1)), int(match.group(2)), [row.rstrip() for row in rows]
            time.sleep(0.02)
        self.fail(f"the total never reached {lines}; the pane shows:\n{session.capture()}")

    def tolo_pid(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.pid_file.exists() and self.pid_file.read_text().strip():
                return int(self.pid_file.read_text())
            time.sleep(0.02)
        self.fail("tolo's process id was never noted")

    def expect_the_copy_without_a_name(self):
        """tolo holds a file in TMPDIR open (its link in /proc says it is
        deleted), and TMPDIR lists nothing."""
        pid = self.tolo_pid()
        links = []
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if target.startswith(str(self.tmpdir) + "/"):
                links.append(target)
        self.assertTrue(links, "no descriptor of tolo leads into TMPDIR")
        for link in links:
            self.assertTrue(link.endswith(" (deleted)"), link)
        self.assertEqual(os.listdir(self.tmpdir), [])

    def test_seq_is_browsed_like_a_file_and_its_copy_has_no_name(self):
        with self.session("seq 1 200000") as session:
            rows = session.wait_for_row(BOTTOM, "       1/200000(TOF)", ending="(stdin)")
            self.assertEqual(rows[1:4], ["1", "2", "3"])
            self.expect_the_copy_without_a_name()
            session.send("End")
            rows = session.wait_for_row(BOTTOM, "  199979/200000(EOF)")
            self.assertEqual(rows[22].rstrip(), "200000")
            # Go to line and Find work on it as on any file.
            for key, prompt, typed in (("M-g", "Go to line: ", "77"), ("/", "Find: ", "123456")):
                session.send(key)
                session.wait_for_row(BOTTOM, prompt)
                session.send("-l", typed)
                session.send("Enter")
                rows = session.wait_for_row(BOTTOM, f"{typed:>8}/200000 ")
                self.assertEqual(rows[1].rstrip(), typed)
            session.send("q")
            session.wait_for("STATUS=0")
        self.assertEqual(os.listdir(self.tmpdir), [])

    def slow_writer(self, marker, count=2000):
        """A line every 50 ms; with SIGPIPE ignored, the writer notes the
        line at which the pipe closed under it."""
        return (f"(trap '' PIPE; i=0; while [ $i -lt {count} ]; do i=$((i+1)); "
                f"echo \"line $i\" || {{ echo $i > {shlex.quote(str(marker))}; exit; }}; sleep 0.05; done) "
                "2>/dev/null")

    def test_a_slow_writers_first_lines_show_while_it_writes_and_ctrl_c_stops_reading(self):
        marker = self.folder / "writer-ended"
        with self.session(self.slow_writer(marker), "-") as session:
            # The first line on the screen while the writer still writes;
            # the total grows as the rest comes.
            rows = session.wait_for_row(1, "line 1", exact=True)
            self.assertFalse(marker.exists())
            self.expect_the_copy_without_a_name()
            _, first, _ = self.wait_for_total(session, 1)
            _, later, rows = self.wait_for_total(session, first + 5)
            self.assertEqual(rows[1], "line 1")
            self.assertEqual(rows[min(later, BOTTOM - 1)], f"line {min(later, BOTTOM - 1)}")
            session.send("C-c")
            # The writer finds the pipe closed while tolo still runs.
            deadline = time.monotonic() + 10
            while not marker.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(marker.exists(), "the writer never found the pipe closed")
            time.sleep(0.3)
            _, total, rows = self.wait_for_total(session, 1)
            self.assertLess(total, 2000)
            self.assertGreaterEqual(total, later)
            self.assertGreater(int(marker.read_text()), total)
            # Its last line is the last that arrived, and nothing more comes.
            session.send("End")
            rows = session.wait_for_row(BOTTOM, "(EOF)" if total > 23 else "(TOF)")
            self.assertEqual(rows[22 if total > 23 else total], f"line {total}")
            time.sleep(0.3)
            self.assertIn(f"/{total}(", session.capture().split("\n")[BOTTOM])
            session.send("q")
            session.wait_for("STATUS=0")
        self.assertEqual(os.listdir(self.tmpdir), [])

    def test_end_while_it_arrives_follows_the_arriving_end(self):
        marker = self.folder / "writer-ended"
        with self.session(self.slow_writer(marker, 400)) as session:
            self.wait_for_total(session, 30)
            session.send("End")
            # The last row shows each new last line, with no further key.
            seen = set()
            deadline = time.monotonic() + 10
            while len(seen) < 3 and time.monotonic() < deadline:
                top, total, rows = self.wait_for_total(session, 1)
                if rows[BOTTOM].find("(EOF)") >= 0 and rows[22] == f"line {total}" and top == total - 21:
                    seen.add(total)
                time.sleep(0.1)
            self.assertGreaterEqual(len(seen), 3, f"the window did not stay at the arriving end: {seen}")
            # Up leaves the end: what comes then does not move the window.
            session.send("Up")
            top, total, _ = self.wait_for_total(session, 1)
            time.sleep(0.5)
            later_top, later_total, _ = self.wait_for_total(session, total + 3)
            self.assertEqual(later_top, top)
            session.send("q")
            session.wait_for("STATUS=0")

    def test_empty_input_is_an_empty_file(self):
        for writer, arguments in (("true", ""), ("", "- < /dev/null")):
            with self.subTest(writer=writer, arguments=arguments), self.session(writer, arguments) as session:
                rows = session.wait_for_row(BOTTOM, "       1/0(TOF)", ending="(stdin)")
                self.assertTrue(all(row.strip() == "" for row in rows[1:BOTTOM]), rows)
                session.send("End")
                session.send("q")
                session.wait_for("STATUS=0")

    def test_binary_input_shows_as_the_same_bytes_in_a_file(self):
        data = bytes(range(256)) * 8 + b"\n" + bytes(range(255, -1, -1)) * 4 + b"\x00\x00\n\xff"
        (self.folder / "binary.bin").write_bytes(data)
        screens = []
        for writer, arguments, name in (("cat binary.bin", "", "(stdin)"), ("", "binary.bin", "binary.bin")):
            with self.session(writer, arguments) as session:
                rows = session.wait_for_row(BOTTOM, "(TOF)", ending=name)
                session.send("q")
                session.wait_for("STATUS=0")
            screens.append((rows[:BOTTOM], rows[BOTTOM][39:60]))
        self.assertEqual(screens[0], screens[1])
        lines = data.count(b"\n") + (0 if data.endswith(b"\n") else 1)
        self.assertIn(f"/{lines}(TOF)", screens[0][1])

    def test_a_terminal_on_standard_input_gives_the_prompt(self):
        for arguments in ("", "-"):
            with self.subTest(arguments=arguments), self.session("", arguments) as session:
                session.wait_for_row(BOTTOM, "File to browse: ")
                session.send("Escape")
                session.wait_for("STATUS=0")

    def test_a_closed_standard_input_gives_the_prompt(self):
        with self.session("", "<&-") as session:
            session.wait_for_row(BOTTOM, "File to browse: ")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_a_copy_that_cannot_be_made_is_reported_on_standard_output(self):
        environment = dict(os.environ, TMPDIR=str(self.folder / "missing"))
        done = subprocess.run([str(self.program)], input=b"text\n", stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env=environment, timeout=20)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"\nPath not found\n", b""))

    def test_sigterm_while_it_arrives_ends_it_and_leaves_nothing(self):
        writer = "(i=0; while :; do i=$((i+1)); echo \"line $i\"; sleep 0.05; done) 2>/dev/null"
        with self.session(writer) as session:
            session.wait_for_row(1, "line 1", exact=True)
            os.kill(self.tolo_pid(), signal.SIGTERM)
            screen = session.wait_for("STATUS=143")
            self.assertNotIn("(stdin)", screen)
        self.assertEqual(os.listdir(self.tmpdir), [])


if __name__ == "__main__":
    unittest.main()
