"""Find with patterns in the Linux tolo in a real terminal (tmux): "/" takes
an extended regular expression, every match in the window is drawn
reversed, a bad pattern shows the C library's words for it, "?" searches
backward with n keeping that direction and N turning it round, letters
keep their case, and characters beyond the PC set are typed, shown and
found as UTF-8."""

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

EXTRAS = {
    100: " order 1234567X and 7654321X",
    101: " order 123456X, six digits",
    150: " a marker",
    200: " Erd\u0151s paid \u20ac5",
    250: " a MARKER",
    300: " code 9999999X",
}


def sample():
    """400 lines "Line N", some with more (EXTRAS)."""
    return "".join(f"Line {i}{EXTRAS.get(i, '')}\n" for i in range(1, 401)).encode()


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def marked_text(escaped_row):
    """The characters of a captured row drawn on the mark's light grey
    background (SGR 47), as runs: the window's own is blue (44)."""
    runs, current, background = [], "", None
    at = 0
    while at < len(escaped_row):
        found = SGR.match(escaped_row, at)
        if found:
            for code in (found.group(1) or "0").split(";"):
                if code in ("0", "", "49"):
                    background = None
                elif code.isdigit() and 40 <= int(code) <= 47:
                    background = int(code)
            at = found.end()
            continue
        if background == 47:
            current += escaped_row[at]
        elif current:
            runs.append(current)
            current = ""
        at += 1
    if current:
        runs.append(current)
    return runs


class FindPatternsOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-patterns-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "sample.txt").write_bytes(sample())

    def tearDown(self):
        self.work.cleanup()

    def session(self, options="", variable=""):
        command = (f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"TOLO={shlex.quote(variable)} {shlex.quote(str(self.program))} {options} sample.txt; "
                   "echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def find(self, session, key, label, text, clear=False):
        """Opens the prompt with `key`, waits for `label` and what the field
        holds, clears the field (Alt+C) where asked, types `text` and
        presses Enter."""
        session.send(key)
        session.wait_for_row(24, label)
        if clear:
            session.send("M-c")
        if text:
            session.send("-l", text)
        session.send("Enter")

    def test_a_pattern_finds_its_line_and_every_match_in_the_window_is_marked(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            self.find(session, "/", "Find: ", "[0-9]{7}X")
            rows = session.wait_for_row(24, "     100/400 ")
            self.assertEqual(rows[1], "Line 100" + EXTRAS[100])
            escaped = session.capture(escapes=True).split("\n")
            self.assertEqual(marked_text(escaped[1]), ["1234567X", "7654321X"])
            self.assertEqual(marked_text(escaped[2]), [], "six digits are no match")
            session.send("n")
            rows = session.wait_for_row(24, "     300/400 ")
            self.assertEqual(rows[1], "Line 300" + EXTRAS[300])
            self.assertEqual(marked_text(session.capture(escapes=True).split("\n")[1]), ["9999999X"])
            session.send("n")
            session.wait_for_row(24, "Text not found")
            session.wait_for_row(24, "     300/400 ")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_a_bad_pattern_shows_the_librarys_words_and_the_window_stays(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            before = session.capture().split("\n")[1:24]
            self.find(session, "/", "Find: ", "Line (1")
            session.wait_for_row(24, "Unmatched ( or \\(")
            after = session.wait_for_row(24, "1/400(TOF)")
            self.assertEqual(after[1:24], [row.rstrip() for row in before])
            session.send("q")
            session.wait_for("STATUS=0")

    def test_caret_marks_only_where_a_row_shows_its_lines_start(self):
        # A row that goes on with a wrapped line, or a line shifted
        # sideways, shows no line's start: "^abc" is no match there. The
        # whole file fits the window, which stays where it is.
        lines = ["top", "abc first", "x" * 80 + "abc wrapped", "y" * 40 + "abc shifted", "end"]
        (self.folder / "sample.txt").write_bytes("".join(line + "\n" for line in lines).encode())

        def marks(screen):
            return [marked_text(row) for row in screen.split("\n")[1:6]]

        with self.session() as session:
            session.wait_for_row(1, "top")
            self.find(session, "/", "Find: ", "^abc")
            screen = session.wait_until(lambda screen: marks(screen)[1] == ["abc"], "the first line marked",
                                        escapes=True)
            self.assertEqual(marks(screen), [[], ["abc"], [], [], []], "a wrapped line's second row is row 4")
            session.send("-", "S")
            session.wait_for_row(4, "y" * 40 + "abc shifted")
            session.send("Right")
            screen = session.wait_until(lambda screen: "abc shifted" in screen.split("\n")[4], "shifted 40 cells",
                                        escapes=True)
            self.assertEqual(marks(screen)[3], [], "a line shifted 40 cells")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_question_mark_searches_backward_and_n_keeps_its_way_and_N_turns(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            session.send("End")
            session.wait_for_row(24, "(EOF)")
            self.find(session, "?", "Find backward: ", "[0-9]{7}X")
            rows = session.wait_for_row(24, "     300/400 ")
            self.assertEqual(rows[1], "Line 300" + EXTRAS[300])
            for key, top in (("n", 100), ("N", 300), ("n", 100)):
                session.send(key)
                rows = session.wait_for_row(24, f"{top:8d}/400 ")
                self.assertEqual(rows[1], f"Line {top}" + EXTRAS[top])
            # "/" starts a search forward again: n goes forward from then on.
            self.find(session, "/", "Find: [0-9]{7}X", "")
            session.wait_for_row(24, "     300/400 ")
            session.send("N")
            session.wait_for_row(24, "     100/400 ")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_letters_keep_their_case(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            self.find(session, "/", "Find: ", "marker")
            rows = session.wait_for_row(24, "     150/400 ")
            self.assertEqual(rows[1], "Line 150 a marker")
            session.send("n")
            session.wait_for_row(24, "Text not found")
            session.wait_for_row(24, "     150/400 ")
            self.find(session, "/", "Find: marker", "MARK.R", clear=True)
            rows = session.wait_for_row(24, "     250/400 ")
            self.assertEqual(rows[1], "Line 250 a MARKER")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_minus_i_and_minus_I_typed_in_the_window_set_the_case_rule(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            # -i: case ignored while the text holds no capital.
            session.send("-", "i")
            session.wait_for_row(24, "Searches ignore case unless they hold a capital")
            session.wait_for_row(24, "1/400(TOF)")
            self.find(session, "/", "Find: ", "marker")
            session.wait_for_row(24, "     150/400 ")
            session.send("n")
            rows = session.wait_for_row(24, "     250/400 ")
            self.assertEqual(rows[1], "Line 250 a MARKER")
            escaped = session.capture(escapes=True).split("\n")
            self.assertEqual(marked_text(escaped[1]), ["MARKER"])
            # A capital asks for its case: only MARKER, backward from 250.
            self.find(session, "?", "Find backward: marker", "Marker", clear=True)
            session.wait_for_row(24, "Text not found")
            session.wait_for_row(24, "     250/400 ")
            # -I: case ignored always, capitals or not.
            session.send("-", "I")
            session.wait_for_row(24, "Searches ignore case")
            session.wait_for_row(24, "     250/400 ")
            self.find(session, "?", "Find backward: Marker", "")
            session.wait_for_row(24, "     150/400 ")
            # -I again: case kept.
            session.send("-", "I")
            session.wait_for_row(24, "Searches keep case")
            session.wait_for_row(24, "     150/400 ")
            session.send("n")
            session.wait_for_row(24, "Text not found")
            session.wait_for_row(24, "     150/400 ")
            session.send("q")
            session.wait_for("STATUS=0")

    def test_minus_i_and_minus_I_on_the_command_line_and_in_TOLO(self):
        for options, variable, text, tops in (("-i", "", "marker", (150, 250)), ("-i", "", "Marker", ()),
                                              ("", "I", "Marker", (150, 250))):
            with self.subTest(options=options, variable=variable, text=text), \
                    self.session(options, variable) as session:
                session.wait_for_row(24, "1/400(TOF)")
                self.find(session, "/", "Find: ", text)
                for number, top in enumerate(tops):
                    if number > 0:
                        session.send("n")
                    session.wait_for_row(24, f"{top:8d}/400 ")
                if not tops:
                    session.wait_for_row(24, "Text not found")
                    session.wait_for_row(24, "1/400(TOF)")
                session.send("q")
                session.wait_for("STATUS=0")

    def test_characters_beyond_the_pc_set_are_typed_shown_and_found(self):
        with self.session() as session:
            session.wait_for_row(24, "1/400(TOF)")
            session.send("/")
            session.wait_for_row(24, "Find: ")
            session.send("-l", "Erd\u0151s paid \u20ac")
            session.wait_for_row(24, "Find: Erd\u0151s paid \u20ac")
            session.send("Enter")
            rows = session.wait_for_row(24, "     200/400 ")
            self.assertEqual(rows[1], "Line 200" + EXTRAS[200])
            self.assertEqual(marked_text(session.capture(escapes=True).split("\n")[1]), ["Erd\u0151s paid \u20ac"])
            # The field brings the text back as typed.
            session.send("/")
            session.wait_for_row(24, "Find: Erd\u0151s paid \u20ac")
            session.send("Escape")
            session.wait_for_row(24, "     200/400 ")
            session.send("q")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
