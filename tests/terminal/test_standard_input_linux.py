"""The Linux tolo showing its standard input in a real terminal (tmux):
`seq 1 200000 | tolo` browsed like a file, a slow writer's progress on the
bottom row and Esc while it arrives, the temporary copy without a name in
$TMPDIR (and nothing left there afterwards), empty and binary input, and a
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
ARRIVAL = re.compile(r"Reading standard input: (\d+) bytes?, (\d+) lines? \(Esc stops\)")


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

    def wait_for_arrival(self, session, lines, timeout=10.0):
        """Waits until the progress counts at least `lines` lines; the
        bytes and lines shown then, and the rows. The count grows by the
        lines of a tick, so a given number may never show."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            rows = session.capture().split("\n")
            match = ARRIVAL.fullmatch(rows[BOTTOM].rstrip()) if len(rows) > BOTTOM else None
            if match and int(match.group(2)) >= lines:
                bytes_shown, lines_shown = int(match.group(1)), int(match.group(2))
                # Each line is "line N" and its line feed.
                self.assertEqual(bytes_shown, sum(len(f"line {i}\n") for i in range(1, lines_shown + 1)))
                return bytes_shown, lines_shown, rows
            time.sleep(0.02)
        self.fail(f"the progress never counted {lines} lines; the pane shows:\n{session.capture()}")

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

    def test_a_slow_writer_shows_its_progress_and_esc_shows_what_has_arrived(self):
        # A line every 50 ms; with SIGPIPE ignored, the writer notes the
        # line at which the pipe closed under it.
        marker = self.folder / "writer-ended"
        writer = ("(trap '' PIPE; i=0; while [ $i -lt 2000 ]; do i=$((i+1)); "
                  f"echo \"line $i\" || {{ echo $i > {shlex.quote(str(marker))}; exit; }}; sleep 0.05; done) "
                  "2>/dev/null")
        with self.session(writer, "-") as session:
            first = self.wait_for_arrival(session, 1)
            # While it arrives, too.
            self.expect_the_copy_without_a_name()
            _, counted, rows = self.wait_for_arrival(session, first[1] + 5)
            self.assertTrue(all(row.strip() == "" for row in rows[1:BOTTOM]), "the window stays blank")
            session.send("Escape")
            rows = session.wait_for_row(BOTTOM, "(TOF)")
            self.assertEqual(rows[1].rstrip(), "line 1")
            total = int(rows[BOTTOM][48:].split("(")[0])
            self.assertGreaterEqual(total, counted)
            self.assertLess(total, 2000)
            # Its last line is the last that arrived.
            if total < BOTTOM - 1:
                self.assertEqual(rows[total].rstrip(), f"line {total}")
                self.assertEqual(rows[total + 1].strip(), "")
            else:
                session.send("End")
                rows = session.wait_for_row(BOTTOM, "(EOF)")
                self.assertEqual(rows[22].rstrip(), f"line {total}")
            # The writer finds the pipe closed while tolo still runs.
            deadline = time.monotonic() + 10
            while not marker.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(marker.exists(), "the writer never found the pipe closed")
            self.assertGreater(int(marker.read_text()), total)
            # Nothing more comes in: the total stays.
            time.sleep(0.3)
            self.assertIn(f"/{total}(", session.capture().split("\n")[BOTTOM])
            session.send("q")
            session.wait_for("STATUS=0")
        self.assertEqual(os.listdir(self.tmpdir), [])

    def test_a_large_input_shows_with_its_total_once_it_ends(self):
        """256 MiB of NUL bytes and a line: the progress while it arrives,
        then the window with its total (the copy was counted as it
        arrived), and the keys act on it."""
        writer = "(head -c 268435456 /dev/zero; echo; echo last)"
        with self.session(writer, "-S") as session:  # the long line cut, not wrapped
            seen = set()
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline:
                rows = session.capture().split("\n")
                bottom = rows[BOTTOM].rstrip() if len(rows) > BOTTOM else ""
                if ARRIVAL.fullmatch(bottom):
                    seen.add("progress")
                if bottom.endswith("(stdin)") and "1/2(TOF)" in bottom:
                    break
                time.sleep(0.01)
            self.assertEqual(seen, {"progress"})
            rows = session.wait_for_row(BOTTOM, "       1/2(TOF)", ending="(stdin)")
            self.assertEqual(rows[2], "last")
            session.send("Right")
            rows = session.wait_for_row(BOTTOM, "       1/2(TOF)  +", ending="(stdin)")
            self.assertEqual(rows[2], "")
            session.send("q")
            session.wait_for("STATUS=0")
        self.assertEqual(os.listdir(self.tmpdir), [])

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
            self.wait_for_arrival(session, 1)
            os.kill(self.tolo_pid(), signal.SIGTERM)
            screen = session.wait_for("STATUS=143")
            self.assertNotIn("Reading standard input", screen)
        self.assertEqual(os.listdir(self.tmpdir), [])


if __name__ == "__main__":
    unittest.main()
