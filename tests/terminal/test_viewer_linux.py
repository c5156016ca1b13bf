"""The Linux tolo in a real terminal (tmux): the screen layout, the keys, the
file prompt and its messages, the colours, long names, and the command-line
errors on standard output, each run ending with status 0."""

import pathlib
import re
import shlex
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
GUIDE = pathlib.Path(__file__).resolve().parent.parent.parent / "samples" / "GUIDE.TXT"

HELP = " ←↑↓→   F2=Load New File     <Esc>=Quit"  # the help text up to column 39
TICK_SECONDS = 65536 / 1193182

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def numbered(count):
    return "".join(f"Line {i}\r\n" for i in range(1, count + 1)).encode()


def colours_of_rows(capture):
    """(foreground, background) of every cell of each row of a capture made
    with -e (which sends an attribute only where it changes, also from one
    row to the next), the foreground None for a blank (whose foreground the
    terminal need not keep). None stands for the terminal's default colour;
    90-97 count as 8-15."""
    rows = []
    fg = bg = None
    for line in capture.split("\n"):
        cells = []
        position = 0
        while position < len(line):
            match = SGR.match(line, position)
            if match:
                codes = [int(code) if code else 0 for code in match.group(1).split(";")]
                i = 0
                while i < len(codes):
                    code = codes[i]
                    if code == 0:
                        fg = bg = None
                    elif 30 <= code <= 37:
                        fg = code - 30
                    elif 90 <= code <= 97:
                        fg = code - 90 + 8
                    elif code == 39:
                        fg = None
                    elif 40 <= code <= 47:
                        bg = code - 40
                    elif code == 49:
                        bg = None
                    elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        if code == 38:
                            fg = codes[i + 2]
                        else:
                            bg = codes[i + 2]
                        i += 2
                    i += 1
                position = match.end()
                continue
            cells.append((None if line[position] == " " else fg, bg))
            position += 1
        rows.append(cells)
    return rows


class ViewerOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_bytes(numbered(120))
        (self.folder / "other.txt").write_bytes(numbered(5))

    def tearDown(self):
        self.work.cleanup()

    def run_viewer(self, arguments, folder=None):
        command = (f"cd {shlex.quote(str(folder or self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                   f"{shlex.quote(str(self.program))} {arguments}; echo STATUS=$?")
        return TmuxSession(command, columns=80, rows=25)

    def test_a_named_file_its_layout_and_the_keys(self):
        with self.run_viewer("lines.txt") as session:
            # The name at the end of the bottom row is drawn last.
            rows = session.wait_for_row(24, "(TOF)", ending="lines.txt")
            self.assertEqual(rows[0], " " * 29 + "TOLO 1.0 Text Viewer")  # from column 30
            self.assertEqual(rows[1], "Line 1")
            self.assertEqual(rows[23], "Line 23")
            self.assertEqual(rows[24], HELP + "       1/120(TOF)       " + " " * 8 + "lines.txt")
            session.send("PgDn")
            session.wait_for_row(24, "      24/120     ")
            session.send("End")
            rows = session.wait_for_row(24, "      99/120(EOF)")
            self.assertEqual(rows[22], "Line 120")
            self.assertEqual(rows[23], "")
            # Cut lines (the -S keys): Right half a window sideways.
            session.send("-", "S", "Right")
            session.wait_for_row(24, "      99/120(EOF)  +40  ")
            # F2, then Esc at the prompt: the same file again from line 1.
            session.send("F2")
            session.wait_for_row(24, "File to browse: lines.txt")
            session.send("Escape")
            # The bar back, drawn to its end.
            rows = session.wait_for_row(24, "       1/120(TOF)       ", ending="lines.txt")
            self.assertEqual(rows[1], "Line 1")
            session.send("Escape")
            screen = session.wait_for("STATUS=0")
            self.assertNotIn("TOLO 1.0", screen)  # the terminal shows what it showed before

    def test_the_prompt_its_messages_and_another_file(self):
        with self.run_viewer("") as session:
            rows = session.wait_for_row(24, "File to browse:")
            self.assertEqual(rows[0].strip(), "TOLO 1.0 Text Viewer")
            self.assertEqual(rows[24], "File to browse:")
            session.send("nothere.txt", "Enter")
            shown = time.monotonic()
            # The message's row is red to its end once it is drawn whole.
            capture = session.wait_until(
                lambda screen: "File not found" in screen.split("\n")[24]
                and {bg for _, bg in colours_of_rows(screen)[24]} == {1},
                "the message on a red row", escapes=True)
            colours = colours_of_rows(capture)[24]
            self.assertEqual({fg for fg, _ in colours} - {None}, {15})  # bright white
            session.wait_for_row(24, "File to browse: nothere.txt")
            # About two seconds (36 ticks) with the message.
            self.assertGreater(time.monotonic() - shown, 34 * TICK_SECONDS)
            session.send("M-c", "*.*", "Enter")
            session.wait_for_row(24, "You must type a valid file name")
            session.wait_for_row(24, "File to browse: *.*")
            session.send("M-c", "other.txt", "Enter")
            session.wait_for_row(24, "       1/5(TOF)", ending="other.txt")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_esc_at_the_first_prompt_ends_the_viewer(self):
        with self.run_viewer("") as session:
            session.wait_for_row(24, "File to browse:")
            session.send("Escape")
            screen = session.wait_for("STATUS=0")
            self.assertNotIn("File to browse", screen)

    def test_colours_and_the_monochrome_switch(self):
        cases = [
            ("lines.txt", 4, None),    # light grey on blue
            ("/BW lines.txt", 0, 15),  # bright white on black
            ("lines.txt /bw", 0, 15),
        ]
        for arguments, window_background, window_foreground in cases:
            with self.subTest(arguments), self.run_viewer(arguments) as session:
                session.wait_for_row(24, "(TOF)", ending="lines.txt")
                rows = colours_of_rows(session.capture(escapes=True))
                for bar in (rows[0], rows[24]):  # black on grey
                    self.assertEqual({bg for _, bg in bar}, {7})
                    self.assertEqual({fg for fg, _ in bar} - {None}, {0})
                window = rows[5]  # "Line 5" and blanks
                self.assertEqual({bg or 0 for _, bg in window}, {window_background})
                self.assertEqual({fg for fg, _ in window} - {None}, {window_foreground or 7})
                session.send("Escape")
                session.wait_for("STATUS=0")

    def test_a_file_named_by_a_long_absolute_path(self):
        deep = self.folder / ("d" * 40) / ("e" * 40) / "Deeper"
        deep.mkdir(parents=True)
        target = deep / "Notes.txt"
        target.write_bytes(numbered(7))
        self.assertGreater(len(str(target)), 64)
        with self.run_viewer(shlex.quote(str(target))) as session:
            session.wait_for_row(24, "       1/7(TOF)", ending="Notes.txt")
            # F2 shows the name's last 59 characters behind the mark (the
            # wait is for the whole row: it is drawn from the left); Enter
            # keeps the name whole.
            session.send("F2")
            tail = str(target)[-59:]  # as given: in mixed case
            self.assertTrue(tail.endswith("/Deeper/Notes.txt"))
            session.wait_for_row(24, "File to browse: «" + tail, exact=True)
            session.send("Enter")
            session.wait_for_row(24, "       1/7(TOF)", ending="Notes.txt")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_tab_stops_every_8_columns_and_with_x_every_n(self):
        (self.folder / "Tabs.txt").write_bytes(b"a\tb\tc\n\tindented\n12345678\tnine\n")
        cases = [("Tabs.txt", ["a       b       c", "        indented", "12345678        nine"]),
                 ("-x 4 Tabs.txt", ["a   b   c", "    indented", "12345678    nine"]),
                 ("-x3 Tabs.txt", ["a  b  c", "   indented", "12345678 nine"])]
        for arguments, shown in cases:
            with self.subTest(arguments), self.run_viewer(arguments) as session:
                rows = session.wait_for_row(24, "(TOF)", ending="Tabs.txt")
                self.assertEqual(rows[1:4], shown)
                session.send("Escape")
                session.wait_for("STATUS=0")

    def test_a_long_line_wraps_and_with_s_is_cut(self):
        # Line 2 is 250 characters: rows of 80, 80, 80 and 10.
        long = "".join(f"{i:03d}" for i in range(84))[:250]
        more = "".join(f"more {i}\n" for i in range(30))  # the end out of the window
        (self.folder / "long.txt").write_bytes(f"one\n{long}\nthree\n{more}".encode())
        wrapped = [long[0:80], long[80:160], long[160:240], long[240:]]
        with self.run_viewer("long.txt") as session:
            rows = session.wait_for_row(24, "(TOF)", ending="long.txt")
            self.assertEqual(rows[1:7], ["one"] + wrapped + ["three"])
            # Down by rows: line 2, then the rows it continues on.
            session.send("Down")
            rows = session.wait_for_row(24, "       2/33     ", ending="long.txt")
            self.assertEqual(rows[1], wrapped[0])
            session.send("Down")
            rows = session.wait_for_row(24, "       2/33      (cont)", ending="long.txt")
            self.assertEqual(rows[1:5], wrapped[1:] + ["three"])
            session.send("Up")
            rows = session.wait_for_row(24, "       2/33            ", ending="long.txt")
            self.assertEqual(rows[1], wrapped[0])
            # The -S key: cut at the edge; Right half a window on.
            session.send("-")
            session.wait_for_row(24, "-", exact=True)
            session.send("S")
            rows = session.wait_for_row(24, "       2/33", ending="long.txt")
            self.assertEqual(rows[1:3], [long[:80], "three"])
            session.send("Right")
            rows = session.wait_for_row(24, "       2/33       +40", ending="long.txt")
            self.assertEqual(rows[1:3], [long[40:120], ""])
            session.send("-", "S")  # and wrapped again
            rows = session.wait_for_row(24, "       2/33            ", ending="long.txt")
            self.assertEqual(rows[1:5], wrapped)
            session.send("Escape")
            session.wait_for("STATUS=0")
        with self.run_viewer("-S long.txt") as session:
            rows = session.wait_for_row(24, "(TOF)", ending="long.txt")
            self.assertEqual(rows[1:4], ["one", long[:80], "three"])
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_end_on_a_file_that_ends_in_a_long_line_shows_its_last_row(self):
        # 200 short lines, then one of 8,000 characters: 100 rows of 80.
        last = "".join(f"{i:07d}," for i in range(1000))
        (self.folder / "ends-long.txt").write_bytes(numbered(200) + last.encode() + b"\n")
        with self.run_viewer("ends-long.txt") as session:
            session.wait_for_row(24, "(TOF)", ending="ends-long.txt")
            session.send("End")
            # The last row on the second-to-last row, the end below it; the
            # status keeps the line's number and says the top row goes on.
            rows = session.wait_for_row(24, "     201/201(EOF) (cont)", ending="ends-long.txt")
            self.assertEqual(rows[1:24], [last[80 * i:80 * i + 80] for i in range(78, 100)] + [""])
            session.send("PgUp")
            rows = session.wait_for_row(24, "     201/201      (cont)", ending="ends-long.txt")
            self.assertEqual(rows[1], last[80 * 55:80 * 56])
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_a_pattern_with_one_match_shows_the_real_name(self):
        only = self.folder / "only"
        only.mkdir()
        (only / "long-name.log").write_bytes(b"one\ntwo\nthree\n")
        with self.run_viewer("'*.LOG'", folder=only) as session:
            session.wait_for_row(24, "       1/3(TOF)", ending="long-name.log")
            session.send("Escape")
            session.wait_for("STATUS=0")

    def test_command_line_errors_go_to_standard_output_with_status_0(self):
        (self.folder / "sub").mkdir()
        cases = [
            (["*.txt"], b"\nYou must use a valid file name\n"),
            (["/BW", "*.TXT"], b"\nYou must use a valid file name\n"),
            (["nodir/x.txt"], b"\nPath not found\n"),
            (["x" * 4096], b"\nBad filename\n"),  # one byte more than Linux names take
        ]
        for arguments, output in cases:
            with self.subTest(arguments):
                # No terminal at all: the message comes before the screen is taken.
                done = subprocess.run([str(self.program), *arguments], cwd=self.folder, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                                      start_new_session=True)
                self.assertEqual(done.stdout, output)
                self.assertEqual(done.returncode, 0)
        # In a terminal too, and the terminal is left alone.
        with self.run_viewer("'*.txt'") as session:
            screen = session.wait_for("STATUS=0")
            self.assertIn("You must use a valid file name", screen)
            self.assertNotIn("TOLO 1.0", screen)

    def test_the_shipped_guide_by_its_absolute_name(self):
        with self.run_viewer(shlex.quote(str(GUIDE))) as session:
            session.wait_for_row(1, "TOLO and ROUTEL - a short guide")
            session.wait_for_row(24, "GUIDE.TXT")
            session.send("End")
            rows = session.wait_for_row(24, "(EOF)")
            self.assertEqual(rows[22], "Line 200 of the numbered part.")
            session.send("Escape")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
