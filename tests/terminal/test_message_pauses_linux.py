"""Keys pressed while a message shows, in the Linux tolo in a real terminal
(tmux): every message with a pause ("Text not found", the file prompt's
"File not found", "You must type a valid file name" and DOS messages, and
the messages of Find and go to line after a failing read, unit tests with
the fakes) is ended by the key, and the key
is not acted on: Esc there never quits, q never quits, a letter is not typed
into the field that comes back."""

import pathlib
import re
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
STATUS_ROW = 24
# A message is drawn in the error attribute: white on red.
RED_ROW = re.compile(r"\x1b\[(?:[0-9;]*;)?41m")


def lines(count):
    return "".join(f"Line {i}\n" for i in range(1, count + 1)).encode()


class KeysDuringAMessage(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-pauses-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "sample.txt").write_bytes(lines(100))
        (self.folder / "one.log").write_bytes(b"a\n")
        (self.folder / "two.log").write_bytes(b"b\n")

    def tearDown(self):
        self.work.cleanup()

    def session(self, *arguments):
        names = " ".join(shlex.quote(a) for a in arguments)
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {names}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def wait_for_message(self, session, text=None):
        """Waits until the bottom row shows a message (in the error
        attribute; with `text`, that one) and returns its text."""

        def shows(screen):
            rows = screen.split("\n")
            return len(rows) > STATUS_ROW and RED_ROW.search(rows[STATUS_ROW]) is not None

        session.wait_until(shows, "a message on the bottom row", escapes=True)
        row = session.capture().split("\n")[STATUS_ROW].strip()
        if text is not None:
            self.assertEqual(row, text)
        return row

    def assert_still_runs(self, session):
        self.assertNotIn("STATUS=", session.capture())

    def test_a_key_during_a_message_of_the_window_is_not_a_command(self):
        # Each opens a prompt over the window and leads to a message.
        def find_miss(session):
            session.send("/")
            session.wait_for_row(STATUS_ROW, "Find: ")
            session.send("-l", "zzz")
            session.send("Enter")
            return "Text not found"

        for lead_in, top in ((find_miss, "       1/100(TOF)"),):
            for key in ("Escape", "q", "PageDown"):
                with self.subTest(message=lead_in.__name__, key=key):
                    (self.folder / "sample.txt").write_bytes(lines(100))
                    with self.session("sample.txt") as session:
                        session.wait_for_row(STATUS_ROW, "1/100(TOF)")
                        self.wait_for_message(session, lead_in(session))
                        session.send(key)
                        # The window as it was: the key ended the pause and
                        # did nothing else (no quit, no page down).
                        session.wait_for_row(STATUS_ROW, top)
                        self.assert_still_runs(session)
                        session.send("Home")
                        session.wait_for_row(STATUS_ROW, "       1/100(TOF)")
                        session.send("q")
                        session.wait_for("STATUS=0")

    def test_a_key_during_a_message_of_the_file_prompt_is_not_a_command(self):
        # At the first prompt no file is shown: Esc taken there would end
        # the viewer.
        cases = [("nofile.txt", "File not found"), ("*.log", "You must type a valid file name"),
                 ("nodir/x.txt", "Path not found")]
        for typed, message in cases:
            for key in ("Escape", "x", "Enter"):
                with self.subTest(typed=typed, key=key):
                    with self.session() as session:
                        session.wait_for_row(STATUS_ROW, "File to browse: ")
                        session.send("-l", typed)
                        session.send("Enter")
                        self.wait_for_message(session, message)
                        session.send(key)
                        # The prompt again with the rejected name, no x in it.
                        session.wait_for_row(STATUS_ROW, "File to browse: " + typed, exact=True)
                        self.assert_still_runs(session)
                        session.send("M-c")
                        session.send("-l", "sample.txt")
                        session.send("Enter")
                        session.wait_for_row(STATUS_ROW, "       1/100(TOF)")
                        session.send("q")
                        session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
