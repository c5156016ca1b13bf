"""TOLO.COM on FreeDOS with FreeCOM, typed at the prompt and checked on the
screen of the machine: the first screen, Down, PgDn, End, Home, F2 with
another name, Find, and Esc back to a prompt that still works; Ctrl-Break
under FreeDOS's break checks, a name with blanks and tabs behind it, the
viewer on display page 1 and under a BIOS that changes the upper halves of
the 32-bit registers."""

import unittest

from freedos_runner import Machine, dos_program, parse_dirs, skip_or_run

# Read before the DOSBox test module is imported, which reads them too and
# leaves none behind.
DIRS = parse_dirs()

import test_viewer_dos as dosbox_viewer  # noqa: E402  (the screens' texts, as the DOSBox tests see them)
from keyfeed import ScreenAssertions  # noqa: E402

TITLE_ROW = dosbox_viewer.TITLE_ROW
bottom_bar = dosbox_viewer.bottom_bar
window_row = dosbox_viewer.window_row
prompt_row = dosbox_viewer.prompt_row

LINES = dosbox_viewer.numbered(300)
OTHER = dosbox_viewer.numbered(40, "Other")
WINDOW = 23  # rows 2 to 24


def status(top, total, end=""):
    """The status text while a file is shown: the top line, the total and
    (TOF) or (EOF) in a field of 24 columns."""
    mark = "(TOF)" if top == 1 else end
    return f"{top:8}/{total}{mark}".ljust(24)


class ToloOnFreeDos(ScreenAssertions, unittest.TestCase):
    def files(self):
        return {"TOLO.COM": dos_program(DIRS.dos_dir, "TOLO.COM"),
                "LINES.TXT": dosbox_viewer.crlf(LINES), "OTHER.TXT": dosbox_viewer.crlf(OTHER)}

    def wait_bar(self, machine, text):
        return machine.wait_for(lambda s: s.text(s.rows) == text, f"the bottom bar {text!r}")

    def assertWindow(self, screen, lines, top, first_row=2):
        for row in range(first_row, 2 + WINDOW):
            index = top - 1 + row - 2
            self.assertRow(screen, row, window_row(lines[index] if index < len(lines) else ""), 0x17)

    def assertBrowsing(self, machine, lines, top, name, end=""):
        screen = self.wait_bar(machine, bottom_bar(status(top, len(lines), end), name))
        self.assertRow(screen, 1, TITLE_ROW, 0x70)
        self.assertWindow(screen, lines, top)
        self.assertRowAttr(screen, 25, 0x70)
        self.assertFalse(screen.cursor_visible)
        return screen

    def test_browse_load_find_and_quit(self):
        with Machine(self.files()) as machine:
            machine.enter("TOLO lines.txt", wait=False)
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            machine.press("Down")
            self.assertBrowsing(machine, LINES, 2, "LINES.TXT")
            machine.press("PgDn")
            self.assertBrowsing(machine, LINES, 2 + WINDOW, "LINES.TXT")
            # End: the last lines and the empty line after the last line feed.
            machine.press("End")
            self.assertBrowsing(machine, LINES, len(LINES) - WINDOW + 2, "LINES.TXT", "(EOF)")
            machine.press("Home")
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")

            machine.press("F2")
            screen = machine.wait_for(lambda s: s.text(25) == prompt_row("LINES.TXT"), "the file prompt")
            self.assertRow(screen, 1, TITLE_ROW, 0x70)
            machine.press("Alt+C")
            machine.type("other.txt")
            machine.wait_for(lambda s: s.text(25) == prompt_row("OTHER.TXT"), "the typed name")
            machine.press("Enter")
            self.assertBrowsing(machine, OTHER, 1, "OTHER.TXT")

            machine.press("Alt+F")
            machine.wait_for(lambda s: s.text(25).startswith("Find: "), "the Find prompt")
            machine.type("0030")
            machine.press("Enter")
            # Line 30 at the top, the match drawn reversed; the file's end shows.
            screen = self.wait_bar(machine, bottom_bar(status(30, len(OTHER), "(EOF)"), "OTHER.TXT"))
            self.assertEqual(screen.text(2), window_row(OTHER[29]))
            self.assertEqual(screen.attrs(2), bytes([0x17] * 6 + [0x71] * 4 + [0x17] * 70))
            self.assertWindow(screen, OTHER, 30, first_row=3)

            machine.press("Esc")
            screen = machine.wait_prompt()
            self.assertEqual(screen.cursor, (2, 5))
            for row in range(1, 26):
                self.assertRow(screen, row, "C:\\>" if row == 2 else "", 0x07)
            self.assertTrue(screen.cursor_visible)
            self.assertEqual(machine.output_of("ECHO the prompt works"), ["the prompt works"])
            machine.quit()

    def test_a_bios_that_changes_the_upper_halves_of_registers(self):
        # CLOBBER.COM stays resident and changes the upper halves of the
        # 32-bit registers in every INT 10h and INT 16h call, as some BIOSes
        # do: the viewer works as before.
        files = self.files()
        files["CLOBBER.COM"] = dos_program(DIRS.dos_dir, "CLOBBER.COM")
        with Machine(files) as machine:
            machine.enter("CLOBBER")
            machine.enter("TOLO lines.txt", wait=False)
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            machine.press("Down", "PgDn")
            self.assertBrowsing(machine, LINES, 2 + WINDOW, "LINES.TXT")
            machine.press("End")
            self.assertBrowsing(machine, LINES, len(LINES) - WINDOW + 2, "LINES.TXT", "(EOF)")
            machine.press("Up", "Up", "Home")
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            machine.press("F2")
            machine.wait_for(lambda s: s.text(25) == prompt_row("LINES.TXT"), "the file prompt")
            machine.press("Alt+C")
            machine.type("other.txt")
            machine.wait_for(lambda s: s.text(25) == prompt_row("OTHER.TXT"), "the typed name")
            machine.press("Enter")
            self.assertBrowsing(machine, OTHER, 1, "OTHER.TXT")
            machine.press("Esc")
            self.assertEqual(machine.output_of("ECHO the prompt works"), ["the prompt works"])
            machine.quit()

    def test_on_another_display_page(self):
        # PAGE1.COM makes display page 1 the active one (INT 10h AX=0501h)
        # and the shell goes on there: the viewer must show itself on that
        # page, and the shell find its page and cursor after it.
        files = self.files()
        files["PAGE1.COM"] = bytes([0xB8, 0x01, 0x05, 0xCD, 0x10, 0xB8, 0x00, 0x4C, 0xCD, 0x21])
        with Machine(files) as machine:
            screen = machine.enter("PAGE1")
            self.assertEqual(screen.page, 1)
            machine.enter("TOLO lines.txt", wait=False)
            screen = self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            self.assertEqual(screen.page, 1)
            machine.press("Down")
            self.assertBrowsing(machine, LINES, 2, "LINES.TXT")
            machine.press("Esc")
            screen = machine.wait_prompt()
            self.assertEqual((screen.page, screen.cursor), (1, (2, 5)))
            self.assertEqual(machine.output_of("ECHO the prompt works"), ["the prompt works"])
            machine.quit()

    def test_ctrl_break_leaves_the_screen_whole(self):
        # FreeDOS checks for Ctrl-Break at every DOS call (BREAK ON) and
        # echoes "^C" and a line end at the BIOS cursor: the viewer's screen
        # must not show it, at the title row where the cursor stands at the
        # start, nor after the file prompt has left it on the bottom row.
        with Machine(self.files()) as machine:
            self.assertEqual(machine.output_of("BREAK"), ["BREAK is on"])
            machine.enter("TOLO lines.txt", wait=False)
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            machine.press("Ctrl+Break", "Down")
            self.assertBrowsing(machine, LINES, 2, "LINES.TXT")
            machine.press("F2")
            machine.wait_for(lambda s: s.text(25) == prompt_row("LINES.TXT"), "the file prompt")
            machine.press("Esc")
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            machine.press("Ctrl+Break", "Ctrl+Break", "Down", "Down")
            self.assertBrowsing(machine, LINES, 3, "LINES.TXT")
            machine.press("Esc")
            # DOS's own setting as it was, and a prompt that works.
            self.assertEqual(machine.output_of("BREAK"), ["BREAK is on"])
            machine.quit()

    def test_blanks_and_tabs_behind_the_name(self):
        # FreeCOM leaves the blank in front of "> NUL" in the command tail,
        # and a tab typed there in a batch file: neither is part of the name.
        files = self.files()
        files["T.BAT"] = b"TOLO lines.txt \t > NUL\r\n"
        with Machine(files, autoexec="CALL T.BAT\n") as machine:
            self.assertBrowsing(machine, LINES, 1, "LINES.TXT")
            machine.press("Esc")
            machine.quit()


if __name__ == "__main__":
    skip_or_run()
