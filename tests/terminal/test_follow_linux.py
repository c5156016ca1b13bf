"""The Linux tolo following a growing file in tmux (F): lines the test
appends show within a second with their total, the processor stays idle
while nothing comes (measured from /proc), a key stops following; a file
truncated, or replaced by a rename as logs rotate, is shown from its new
end with a notice and no line of before; and `tail -f log | tolo`."""

import os
import pathlib
import re
import shlex
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
HOST = pathlib.Path(DIRS.host_dir)
BOTTOM = 24
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def numbered(first, last, word="line"):
    return "".join(f"{word} {i}\n" for i in range(first, last + 1))


class Following(unittest.TestCase):
    def setUp(self):
        self.assertTrue((HOST / "tolo").is_file(), f"{HOST / 'tolo'} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-follow-")
        self.folder = pathlib.Path(self.work.name)
        self.log = self.folder / "app.log"
        self.log.write_text(numbered(1, 100))
        self.pid_file = self.folder / "pid"

    def tearDown(self):
        self.work.cleanup()

    def session(self, pipeline=None):
        """tolo on app.log (or at the end of `pipeline`) in tmux; the shell
        in front of it notes its process id."""
        tolo = (f"sh -c 'echo $$ > {shlex.quote(str(self.pid_file))}; exec \"$0\" \"$@\"' "
                f"{shlex.quote(str(HOST / 'tolo'))}")
        run = f"{pipeline} | {tolo}" if pipeline else f"{tolo} app.log"
        command = (f"cd {shlex.quote(str(self.folder))} && export TERM=xterm-256color LANG=C.UTF-8 && "
                   f"{run}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def append(self, text):
        with open(self.log, "a") as log:
            log.write(text)

    def processor_ticks(self):
        deadline = time.monotonic() + 10
        while not (self.pid_file.exists() and self.pid_file.read_text().strip()):
            self.assertLess(time.monotonic(), deadline, "tolo's process id was never noted")
            time.sleep(0.02)
        fields = pathlib.Path(f"/proc/{int(self.pid_file.read_text())}/stat").read_text().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime and stime

    def assert_idle(self, seconds, settle=0.0):
        """Under 1 % of a processor over `seconds` in which nothing comes,
        counted from `settle` seconds on."""
        time.sleep(settle)
        before = self.processor_ticks()
        time.sleep(seconds)
        used = self.processor_ticks() - before
        self.assertLess(used / TICKS_PER_SECOND / seconds, 0.01, f"{used} ticks in {seconds} s")

    def status(self, rows):
        match = re.search(r"(\d+)/(\d+)", rows[BOTTOM][39:])
        return int(match.group(1)), int(match.group(2))

    def test_appended_lines_show_within_a_second_and_the_processor_stays_idle(self):
        with self.session() as session:
            session.wait_for_row(BOTTOM, "       1/100(TOF)")
            session.send("F")
            rows = session.wait_for_row(BOTTOM, "      79/100(EOF)")
            self.assertEqual(rows[22], "line 100")
            for last in (101, 110, 400):
                self.append(numbered(self.status(rows)[1] + 1, last))
                appended = time.monotonic()
                rows = session.wait_for_row(BOTTOM, f"{last - 21:>8}/{last}(EOF)", timeout=1.0)
                self.assertLess(time.monotonic() - appended, 1.0)
                self.assertEqual(rows[22], f"line {last}")
            # Nothing comes for five seconds, from a moment after the last
            # lines were shown: under 1 % of a processor (over 5 s, 1 % is 5
            # whole ticks of 10 ms).
            self.assert_idle(5, settle=0.5)
            # A key stops following, and is not acted on: Up leaves the
            # window where it was, and what comes then is not shown.
            session.send("Up")
            time.sleep(0.3)
            self.append(numbered(401, 450))
            time.sleep(0.5)
            rows = session.capture().split("\n")
            self.assertEqual(self.status(rows), (379, 400))
            self.assertEqual(rows[22].rstrip(), "line 400")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_a_truncated_file_starts_again_from_its_new_end(self):
        with self.session() as session:
            session.wait_for_row(BOTTOM, "       1/100(TOF)")
            session.send("F")
            session.wait_for_row(BOTTOM, "      79/100(EOF)")
            # Emptied and written again, as a log truncated in place is.
            with open(self.log, "w") as log:
                log.write(numbered(1, 5, "fresh"))
            rows = session.wait_for_row(BOTTOM, "File truncated: following its new end")
            self.assertEqual(rows[1:6], [f"fresh {i}" for i in range(1, 6)])
            self.assertTrue(all(row == "" for row in rows[6:BOTTOM]), rows)
            self.append(numbered(6, 40, "fresh"))
            rows = session.wait_for_row(BOTTOM, "      19/40(EOF)")
            self.assertEqual(rows[22], "fresh 40")
            self.assertFalse(any(row.startswith("line") for row in rows), rows)
            session.send("q")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_a_file_replaced_by_a_rename_is_followed_from_the_new_files_end(self):
        with self.session() as session:
            session.wait_for_row(BOTTOM, "       1/100(TOF)")
            session.send("F")
            session.wait_for_row(BOTTOM, "      79/100(EOF)")
            # Rotated: the old log renamed away, then a new one in its place.
            self.log.rename(self.folder / "app.log.1")
            time.sleep(0.3)
            (self.folder / "app.new").write_text(numbered(1, 30, "rotated"))
            (self.folder / "app.new").rename(self.log)
            rows = session.wait_for_row(BOTTOM, "File replaced: following the new file")
            self.assertEqual(rows[22], "rotated 30")
            self.append(numbered(31, 35, "rotated"))
            rows = session.wait_for_row(BOTTOM, "      14/35(EOF)")
            self.assertEqual(rows[22], "rotated 35")
            session.send("q")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_tail_f_piped_in_is_followed(self):
        with self.session("tail -n +1 -f app.log") as session:
            session.wait_for_row(BOTTOM, "       1/100(TOF)", ending="(stdin)")
            session.send("F")
            session.wait_for_row(BOTTOM, "      79/100(EOF)")
            self.append(numbered(101, 120))
            rows = session.wait_for_row(BOTTOM, "      99/120(EOF)")
            self.assertEqual(rows[22], "line 120")
            self.assert_idle(2)
            # q stops following and reading; the window stays.
            session.send("q")
            time.sleep(0.3)
            self.append(numbered(121, 130))
            time.sleep(0.5)
            self.assertIn("      99/120(EOF)", session.capture().split("\n")[BOTTOM])
            session.send("q")
            # tail ends at its next write into the closed pipe.
            self.append("one more\n")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
