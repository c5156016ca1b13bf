"""TOLO.COM under DOSBox, driven by KEYFEED.COM and checked from video
memory: the screen with a name on the command line and without one, the
colour and monochrome schemes, 40 columns, a file over 64 KiB browsed to its
end, the line field after End for every kind of line end, F2 with a typed
name and with Esc, names that match no file (typed and on the command line),
Ctrl-Break while browsing and at the prompt, a name of 64 characters shown
and one of 65 refused, and the command-line errors on standard output with
exit code 0 and the screen untouched."""

import unittest

from dosbox_runner import parse_dirs
from keyfeed import ScreenAssertions, Script, run_scripts

DIRS = parse_dirs()

COLOUR = {"bar": 0x70, "window": 0x17, "error": 0x4F}
MONO = {"bar": 0x70, "window": 0x0F, "error": 0x0F}

TITLE_ROW = " " * 29 + "TOLO 1.0 Text Viewer" + " " * 31
# The help text as far as the status text leaves it (columns 1 to 39).
HELP_LEFT = " \x1b\x18\x19\x1a   F2=Load New File     <Esc>=Quit"
PROMPT = "File to browse: "


def numbered(count, word="Line"):
    return [f"{word} {n:04d} of the sample text" + " ." * (n % 9) for n in range(1, count + 1)]


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def window_row(text, columns=80):
    """A window row showing `text`: the cells after it are blank cells
    (character 0), as the window is drawn."""
    return text[:columns].ljust(columns, "\0")


def bottom_bar(status, name):
    """The 80-column bottom bar while a file is shown."""
    return HELP_LEFT + status + name.rjust(80 - len(HELP_LEFT) - len(status))


def prompt_row(field=""):
    return PROMPT + field.ljust(60) + "    "


def run(scripts, files, **options):
    return run_scripts(DIRS.dos_dir, scripts, files, timeout=180, **options)


class NameOnTheCommandLine(ScreenAssertions, unittest.TestCase):
    LINES = numbered(200)
    FILES = {"LINES.TXT": crlf(LINES)}

    def test_title_window_and_bottom_bar(self):
        script = Script("TOLO.COM", "LINES.TXT")
        first = script.snap()
        script.key("Down")
        down = script.snap()
        script.key("Right")
        right = script.snap()
        script.key("Esc")
        (outcome,) = run([script], self.FILES)
        self.assertRan(outcome)

        screen = outcome.snapshots[first]
        self.assertRow(screen, 1, TITLE_ROW, 0x70)
        for row in range(2, 25):
            self.assertRow(screen, row, window_row(self.LINES[row - 2]), 0x17)
        self.assertRow(screen, 25, " \x1b\x18\x19\x1a   F2=Load New File     <Esc>=Quit"
                                   "       1/200(TOF)       " "        LINES.TXT", 0x70)
        self.assertFalse(screen.cursor_visible)

        screen = outcome.snapshots[down]
        for row in range(2, 25):
            self.assertRow(screen, row, window_row(self.LINES[row - 1]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       2/200            ", "LINES.TXT"), 0x70)

        screen = outcome.snapshots[right]
        self.assertRow(screen, 2, window_row(self.LINES[1][1:]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       2/200       +1   ", "LINES.TXT"), 0x70)

        # Esc: the screen cleared to light grey on black, the cursor shown
        # in the top left corner, exit code 0.
        final = outcome.final
        for row in range(1, 26):
            self.assertRow(final, row, "", 0x07)
        self.assertTrue(final.cursor_visible)
        self.assertEqual(final.cursor, (1, 1))

    def test_monochrome_scheme(self):
        # The switch in either case and on either side of the name (the
        # blanks it leaves in front of the name are not part of the name);
        # inside a name it leaves three blanks there, and DOS takes
        # "LINES   .TXT" for the blank-padded 8.3 name LINES.TXT. Displays
        # that show no colour: the monochrome mode 7 and the grey mode 2.
        cases = [("LINES.TXT /BW", None, "LINES.TXT"), ("/bw LINES.TXT", None, "LINES.TXT"),
                 ("LINES/BW.TXT", None, "LINES   .TXT"), ("LINES.TXT", 7, "LINES.TXT"), ("LINES.TXT", 2, "LINES.TXT")]
        scripts = []
        for tail, mode, _ in cases:
            script = Script("TOLO.COM", tail, mode=mode)
            script.snap()
            script.key("Esc")
            scripts.append(script)
        outcomes = run(scripts, self.FILES)
        for (tail, mode, name), outcome in zip(cases, outcomes):
            with self.subTest(tail=tail, mode=mode):
                self.assertRan(outcome)
                screen = outcome.snapshots[0]
                self.assertEqual(screen.segment, 0xB000 if mode == 7 else 0xB800)
                self.assertRow(screen, 1, TITLE_ROW, MONO["bar"])
                for row in range(2, 25):
                    self.assertRow(screen, row, window_row(self.LINES[row - 2]), MONO["window"])
                self.assertRow(screen, 25, bottom_bar("       1/200(TOF)       ", name), MONO["bar"])

    def test_a_pattern_that_matches_one_file_shows_its_name(self):
        script = Script("TOLO.COM", "lin*.t?t")
        script.snap()
        script.key("Esc")
        (outcome,) = run([script], self.FILES)
        self.assertRan(outcome)
        screen = outcome.snapshots[0]
        self.assertRow(screen, 2, window_row(self.LINES[0]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/200(TOF)       ", "LINES.TXT"), 0x70)

    def test_forty_columns(self):
        script = Script("TOLO.COM", "LINES.TXT", mode=1)
        script.snap()
        script.key("Esc")
        (outcome,) = run([script], self.FILES)
        self.assertRan(outcome)
        screen = outcome.snapshots[0]
        self.assertEqual(screen.columns, 40)
        self.assertRow(screen, 1, " " * 9 + "TOLO 1.0 Text Viewer" + " " * 11, 0x70)
        for row in range(2, 25):
            self.assertRow(screen, row, window_row(self.LINES[row - 2], 40), 0x17)
        # The help text fills the bar; the status text starts in the last
        # column (its first character is a blank) and the rest is not shown.
        self.assertRow(screen, 25, HELP_LEFT + " ", 0x70)


    def test_more_rows(self):
        # The 8x8 font: 50 rows on a VGA and 43 on an EGA. The window ends
        # one row above the bottom bar; End leaves the last rows - 3 lines
        # and the empty line after the last line feed in it.
        cases = [("svga_s3", 50), ("ega", 43)]
        for machine, rows in cases:
            with self.subTest(machine=machine):
                script = Script("TOLO.COM", "LINES.TXT", font8x8=True)
                first = script.snap()
                script.key("End")
                end = script.snap()
                script.key("Esc")
                (outcome,) = run([script], self.FILES, extra_config=f"[dosbox]\nmachine={machine}\n")
                self.assertRan(outcome)
                screen = outcome.snapshots[first]
                self.assertEqual(screen.rows, rows)
                self.assertRow(screen, 1, TITLE_ROW, 0x70)
                for row in range(2, rows):
                    self.assertRow(screen, row, window_row(self.LINES[row - 2]), 0x17)
                self.assertRow(screen, rows, bottom_bar("       1/200(TOF)       ", "LINES.TXT"), 0x70)
                screen = outcome.snapshots[end]
                top = 200 - (rows - 2) + 2
                for row in range(2, rows - 1):
                    self.assertRow(screen, row, window_row(self.LINES[top + row - 3]), 0x17)
                self.assertRow(screen, rows - 1, window_row(""), 0x17)
                self.assertRow(screen, rows, bottom_bar(f"{top:8}/200(EOF)       ", "LINES.TXT"), 0x70)
                final = outcome.final
                for row in range(1, rows + 1):
                    self.assertRow(final, row, "", 0x07)
                self.assertEqual(final.cursor, (1, 1))


class FilePrompt(ScreenAssertions, unittest.TestCase):
    FILES = {"LINES.TXT": crlf(numbered(200))}

    def test_no_name_asks_for_one(self):
        script = Script("TOLO.COM")
        empty = script.snap()
        script.type("lines.txt")
        typed = script.snap()
        script.key("Enter")
        shown = script.snap()
        script.key("Esc")
        (outcome,) = run([script], self.FILES)
        self.assertRan(outcome)

        screen = outcome.snapshots[empty]
        self.assertRow(screen, 1, TITLE_ROW, 0x70)
        for row in range(2, 25):
            self.assertRow(screen, row, "", 0x17)
        self.assertRow(screen, 25, prompt_row(), 0x70)
        # The field's first column, in the overwrite shape of a VGA.
        self.assertTrue(screen.cursor_visible)
        self.assertEqual(screen.cursor, (25, 17))
        self.assertEqual((screen.cursor_start, screen.cursor_end), (6, 7))

        screen = outcome.snapshots[typed]
        self.assertRow(screen, 25, prompt_row("LINES.TXT"), 0x70)
        self.assertEqual(screen.cursor, (25, 26))

        screen = outcome.snapshots[shown]
        self.assertRow(screen, 2, window_row("Line 0001 of the sample text ."), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/200(TOF)       ", "LINES.TXT"), 0x70)
        self.assertFalse(screen.cursor_visible)

    def test_only_the_switch_asks_in_monochrome_and_esc_ends(self):
        script = Script("TOLO.COM", "/BW")
        script.snap()
        script.key("Esc")
        (outcome,) = run([script], self.FILES)
        self.assertRan(outcome)
        screen = outcome.snapshots[0]
        for row in range(2, 25):
            self.assertRow(screen, row, "", MONO["window"])
        self.assertRow(screen, 25, prompt_row(), MONO["bar"])
        final = outcome.final
        for row in range(1, 26):
            self.assertRow(final, row, "", 0x07)
        self.assertTrue(final.cursor_visible)
        self.assertEqual(final.cursor, (1, 1))

    def test_a_name_that_matches_no_file(self):
        # Typed at the prompt or given on the command line, in both schemes:
        # "File not found" on the whole bottom row in the error colours for
        # about two seconds (36 ticks), then the prompt with the name.
        cases = [("", "nosuch.txt", COLOUR), ("/BW", "nosuch.txt", MONO), ("NOSUCH.TXT", "", COLOUR),
                 ("NOSUCH.TXT /BW", "", MONO)]
        scripts = []
        for tail, typed, _ in cases:
            script = Script("TOLO.COM", tail)
            if typed:
                script.type(typed).key("Enter")
            script.snap_after(9)
            script.snap_after(21)  # 30 ticks after the name was checked
            script.snap_after(12)  # 42 ticks
            script.snap()
            # A key during the message's pause would end it unused: Esc
            # comes well after it, however slowly the program started.
            script.ticks(40)
            script.key("Esc")
            scripts.append(script)
        outcomes = run(scripts, self.FILES)
        for (tail, typed, colours), outcome in zip(cases, outcomes):
            with self.subTest(tail=tail, typed=typed):
                self.assertRan(outcome)
                early, late, after, waiting = outcome.snapshots
                for screen in (early, late):
                    self.assertRow(screen, 25, "File not found", colours["error"])
                    self.assertRow(screen, 1, TITLE_ROW, colours["bar"])
                    self.assertRow(screen, 2, "", colours["window"])
                for screen in (after, waiting):
                    self.assertRow(screen, 25, prompt_row("NOSUCH.TXT"), colours["bar"])
                    self.assertEqual(screen.cursor, (25, 17))
                    self.assertTrue(screen.cursor_visible)


    def test_the_other_messages_of_a_typed_name(self):
        # DOSBox answers a missing directory and a drive with nothing
        # mounted alike, with code 3.
        cases = [("*.txt", "You must type a valid file name"), ("nodir\\x.txt", "Path not found"),
                 ("q:x.txt", "Path not found")]
        files = dict(self.FILES, **{"OTHER.TXT": b"other\r\n"})
        scripts = []
        for typed, _ in cases:
            script = Script("TOLO.COM").type(typed).key("Enter")
            script.snap_after(9)
            # The message's pause takes keys (a key ends it): the prompt
            # is copied once the pause has run its time.
            script.snap_after(36)
            script.key("Esc")
            scripts.append(script)
        outcomes = run(scripts, files)
        for (typed, message), outcome in zip(cases, outcomes):
            with self.subTest(typed=typed):
                self.assertRan(outcome)
                shown, asked = outcome.snapshots
                self.assertRow(shown, 25, message, COLOUR["error"])
                self.assertRow(asked, 25, prompt_row(typed.upper()), COLOUR["bar"])


class Browsing(ScreenAssertions, unittest.TestCase):
    def test_a_file_over_64k_to_its_end_and_back(self):
        lines = numbered(3000)
        data = crlf(lines)
        self.assertGreater(len(data), 65536)
        script = Script("TOLO.COM", "BIG.TXT")
        script.key("End")
        end = script.snap()
        script.key("Right")
        right = script.snap()
        script.key("Home")
        home = script.snap()
        script.key("Esc")
        (outcome,) = run([script], {"BIG.TXT": data})
        self.assertRan(outcome)

        # Line 2979 at the top: the last 22 lines, then the empty line after
        # the last line feed.
        screen = outcome.snapshots[end]
        for row in range(2, 24):
            self.assertRow(screen, row, window_row(lines[2976 + row]), 0x17)
        self.assertRow(screen, 24, window_row(""), 0x17)
        self.assertRow(screen, 25, bottom_bar("    2979/3000(EOF)       ", "BIG.TXT"), 0x70)

        screen = outcome.snapshots[right]
        self.assertRow(screen, 2, window_row(lines[2978][1:]), 0x17)
        self.assertRow(screen, 25, bottom_bar("    2979/3000(EOF)  +1   ", "BIG.TXT"), 0x70)

        screen = outcome.snapshots[home]
        for row in range(2, 25):
            self.assertRow(screen, row, window_row(lines[row - 2]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/3000(TOF)       ", "BIG.TXT"), 0x70)

    def test_the_line_field_and_the_total_agree_on_every_kind_of_line_end(self):
        # 120 lines: after End line 99 is at the top of the 23 rows and the
        # total is 120, whatever ends the lines; a file that fits the
        # window stays at "(TOF)".
        lines = numbered(120)
        cases = [
            ("CRLF.TXT", crlf(lines), "      99/120(EOF)       "),
            ("NOEND.TXT", "\r\n".join(lines).encode("ascii"), "      99/120(EOF)       "),
            ("LF.TXT", "".join(line + "\n" for line in lines).encode("ascii"), "      99/120(EOF)       "),
            ("SHORT.TXT", crlf(lines[:10]), "       1/10(TOF)       "),
        ]
        scripts = []
        for name, _, _ in cases:
            script = Script("TOLO.COM", name)
            script.key("End")
            script.snap()
            script.key("Esc")
            scripts.append(script)
        outcomes = run(scripts, {name: data for name, data, _ in cases})
        for (name, _, status), outcome in zip(cases, outcomes):
            with self.subTest(file=name):
                self.assertRan(outcome)
                screen = outcome.snapshots[0]
                self.assertRow(screen, 25, bottom_bar(status, name), 0x70)
                top = lines[0] if name == "SHORT.TXT" else lines[98]
                self.assertRow(screen, 2, window_row(top), 0x17)

    def test_f2_a_typed_name_and_esc_at_the_prompt(self):
        first_lines = numbered(30, "First")
        second_lines = numbered(40, "Second")
        files = {"FIRST.TXT": crlf(first_lines), "SECOND.TXT": crlf(second_lines)}
        script = Script("TOLO.COM", "FIRST.TXT")
        script.key("Down", "Down", "Down", "F2")
        asked = script.snap()
        script.key("Alt+C")
        script.type("second.txt")
        typed = script.snap()
        script.key("Enter")
        second = script.snap()
        script.key("Down", "Down", "F2")
        asked_again = script.snap()
        script.key("Esc")
        back = script.snap()
        script.key("Esc")
        (outcome,) = run([script], files)
        self.assertRan(outcome)

        # F2: the prompt with the current name; the window stays as it was.
        screen = outcome.snapshots[asked]
        self.assertRow(screen, 25, prompt_row("FIRST.TXT"), 0x70)
        self.assertRow(screen, 2, window_row(first_lines[3]), 0x17)
        self.assertEqual(screen.cursor, (25, 17))
        self.assertTrue(screen.cursor_visible)

        screen = outcome.snapshots[typed]
        self.assertRow(screen, 25, prompt_row("SECOND.TXT"), 0x70)
        self.assertEqual(screen.cursor, (25, 27))

        screen = outcome.snapshots[second]
        for row in range(2, 25):
            text = second_lines[row - 2] if row - 2 < len(second_lines) else ""
            self.assertRow(screen, row, window_row(text), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/40(TOF)       ", "SECOND.TXT"), 0x70)
        self.assertFalse(screen.cursor_visible)

        self.assertRow(outcome.snapshots[asked_again], 25, prompt_row("SECOND.TXT"), 0x70)
        # Esc at the prompt: the same file again from its first line.
        screen = outcome.snapshots[back]
        self.assertRow(screen, 2, window_row(second_lines[0]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/40(TOF)       ", "SECOND.TXT"), 0x70)


class Adapters(ScreenAssertions, unittest.TestCase):
    def test_the_display_chooses_the_scheme_and_the_cursor_shapes(self):
        # machine, colours, overwrite cursor of the prompt, video segment
        cases = [("cga", COLOUR, (6, 7), 0xB800), ("ega", COLOUR, (6, 7), 0xB800),
                 ("hercules", MONO, (12, 13), 0xB000)]
        lines = numbered(50)
        for machine, colours, shape, segment in cases:
            with self.subTest(machine=machine):
                script = Script("TOLO.COM")
                asked = script.snap()
                script.type("lines.txt").key("Enter")
                shown = script.snap()
                script.key("Esc")
                (outcome,) = run([script], {"LINES.TXT": crlf(lines)},
                                 extra_config=f"[dosbox]\nmachine={machine}\n")
                self.assertRan(outcome)
                screen = outcome.snapshots[asked]
                self.assertEqual(screen.segment, segment)
                self.assertRow(screen, 1, TITLE_ROW, colours["bar"])
                self.assertRow(screen, 12, "", colours["window"])
                self.assertRow(screen, 25, prompt_row(), colours["bar"])
                self.assertEqual((screen.cursor_start, screen.cursor_end), shape)
                screen = outcome.snapshots[shown]
                for row in range(2, 25):
                    self.assertRow(screen, row, window_row(lines[row - 2]), colours["window"])
                self.assertRow(screen, 25, bottom_bar("       1/50(TOF)       ", "LINES.TXT"), colours["bar"])


class CtrlBreak(ScreenAssertions, unittest.TestCase):
    LINES = numbered(200)
    FILES = {"LINES.TXT": crlf(LINES)}

    def test_the_viewer_goes_on(self):
        browsing = Script("TOLO.COM", "LINES.TXT")
        browsing.key("Down")
        before = browsing.snap()
        browsing.ctrl_break()
        after = browsing.snap()
        browsing.key("Down")
        moved = browsing.snap()
        browsing.key("Esc")
        # At an empty prompt the break ends the edit with an empty name,
        # which asks again; with a name typed it takes the name.
        asking = Script("TOLO.COM")
        asking.ctrl_break()
        asked = asking.snap()
        asking.type("lines.txt")
        asking.ctrl_break()
        taken = asking.snap()
        asking.key("Esc")
        browsed, prompted = run([browsing, asking], self.FILES)

        self.assertRan(browsed)
        self.assertEqual(browsed.snapshots[after].cells, browsed.snapshots[before].cells)
        self.assertRow(browsed.snapshots[before], 2, window_row(self.LINES[1]), 0x17)
        screen = browsed.snapshots[moved]
        self.assertRow(screen, 2, window_row(self.LINES[2]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       3/200            ", "LINES.TXT"), 0x70)
        for row in range(1, 26):
            self.assertRow(browsed.final, row, "", 0x07)

        self.assertRan(prompted)
        screen = prompted.snapshots[asked]
        self.assertRow(screen, 25, prompt_row(), 0x70)
        self.assertEqual(screen.cursor, (25, 17))
        screen = prompted.snapshots[taken]
        self.assertRow(screen, 2, window_row(self.LINES[0]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/200(TOF)       ", "LINES.TXT"), 0x70)


class CommandLineErrors(ScreenAssertions, unittest.TestCase):
    def test_a_name_of_64_characters_is_shown_and_one_of_65_refused(self):
        # "C:\" and six directories of eight letters take 57 characters;
        # both files exist on the drive.
        deep = "C:\\" + "".join(f"LEVEL{i:03d}\\" for i in range(6))
        name64 = deep + "ABC.TXT"
        name65 = deep + "ABCD.TXT"
        self.assertEqual((len(name64), len(name65)), (64, 65))
        lines = numbered(30)
        files = {name[3:].replace("\\", "/"): crlf(lines) for name in (name64, name65)}
        shown = Script("TOLO.COM", name64.lower())
        shown.snap()
        shown.key("Esc")
        refused = Script("TOLO.COM", name65, fill=(ord("#"), 0x2A))
        taken, bad = run([shown, refused], files)

        # 64 characters: the file is shown, its name without the directories
        # at the end of the bottom bar.
        self.assertRan(taken)
        self.assertEqual(taken.stdout, b"")
        screen = taken.snapshots[0]
        self.assertRow(screen, 1, TITLE_ROW, 0x70)
        for row in range(2, 25):
            self.assertRow(screen, row, window_row(lines[row - 2]), 0x17)
        self.assertRow(screen, 25, bottom_bar("       1/30(TOF)       ", "ABC.TXT"), 0x70)
        # 65 characters: refused before any search, the screen untouched.
        self.assertRan(bad)
        self.assertEqual(bad.keys, 0)
        self.assertEqual(bad.stdout, b"\r\nBad filename\r\n")
        for row in range(1, 26):
            self.assertRow(bad.final, row, "#" * 80, 0x2A)

    def test_errors_are_written_before_the_screen_is_taken(self):
        cases = [
            ("A" * 65, "Bad filename"),
            ("*.TXT", "You must use a valid file name"),
            ("NODIR\\X.TXT", "Path not found"),
            # DOSBox answers a search on a drive with nothing mounted with
            # "path not found" (code 3), not "invalid drive".
            ("Q:\\X.TXT", "Path not found"),
        ]
        files = {"ONE.TXT": b"one\r\n", "TWO.TXT": b"two\r\n"}
        scripts = [Script("TOLO.COM", tail, fill=(ord("#"), 0x2A)) for tail, _ in cases]
        outcomes = run(scripts, files)
        for (tail, message), outcome in zip(cases, outcomes):
            with self.subTest(tail=tail):
                self.assertRan(outcome)
                self.assertEqual(outcome.keys, 0)
                self.assertEqual(outcome.stdout, b"\r\n" + message.encode("ascii") + b"\r\n")
                for row in range(1, 26):
                    self.assertRow(outcome.final, row, "#" * 80, 0x2A)


if __name__ == "__main__":
    unittest.main()
