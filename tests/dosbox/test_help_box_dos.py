"""The help box of TOLO.COM under DOSBox, driven by KEYFEED.COM and checked
from video memory: F1 puts the box of keys over the top of the window in
the bars' attribute and leaves every other cell alone; the next key takes
it away, every cell under it comes back with its attribute (a match drawn
reversed included), and that key does nothing else, whatever it would do
otherwise; h is a plain key on DOS. The same on the monochrome mode, on 40
columns (the box cut to the screen's width) and on 50 and 43 rows."""

import unittest

from dosbox_runner import parse_dirs
from keyfeed import KEYS, ScreenAssertions, Script, run_scripts

DIRS = parse_dirs()

ALT_F = (0x21, 0)
ALT_G = (0x22, 0)
BAR = 0x70

# The lines of the box on DOS, in order.
BOX_LINES = [
    "Up Down      one line",
    "PgUp PgDn    one window",
    "Left Right   sideways",
    "Home End     first, last line",
    "Alt+F        find text",
    "F3 Shift+F3  next, previous match",
    "Alt+G        go to line, or N%",
    "F2           another file",
    "Esc          quit",
]
BOX_WIDTH = 44
BOX_TOP = 2  # the window's first row
BOX_HEIGHT = len(BOX_LINES) + 2  # a blank row above and below the lines


def sample():
    """200 lines of 79 characters, different in every row and column, so
    that a cell put back in the wrong place shows; line 40 holds "NEEDLE"
    at column 30 and line 120 holds it again."""
    lines = []
    for n in range(1, 201):
        text = f"Line {n:03d} " + "".join(chr(ord("A") + (n + i) % 26) for i in range(70))
        if n in (40, 120):
            text = text[:29] + "NEEDLE" + text[35:]
        lines.append(text)
    return lines, "".join(line + "\r\n" for line in lines).encode("ascii")


def box_rows(width):
    """The box's rows as they show, `width` columns wide: on a narrower
    screen the text is cut one column short of the box's right edge."""
    blank = " " * width
    return [blank] + [(" " + line[:width - 2]).ljust(width) for line in BOX_LINES] + [blank]


def with_box(screen):
    """The cells of `screen` with the box drawn over them where it goes."""
    width = min(BOX_WIDTH, screen.columns)
    left = (screen.columns - width) // 2 + 1
    cells = bytearray(screen.cells)
    for offset, text in enumerate(box_rows(width)):
        start = ((BOX_TOP + offset - 1) * screen.columns + left - 1) * 2
        for column, character in enumerate(text):
            cells[start + 2 * column] = ord(character)
            cells[start + 2 * column + 1] = BAR
    return bytes(cells)


class HelpBoxOnDos(ScreenAssertions, unittest.TestCase):
    LINES, DATA = sample()
    FILES = {"LINES.TXT": DATA}

    def assertCells(self, screen, cells, what):
        """`screen` holds exactly `cells`, characters and attributes; a
        mismatch names the first cells that differ."""
        if screen.cells == cells:
            return
        wrong = [(index // 2 // screen.columns + 1, index // 2 % screen.columns + 1)
                 for index in range(0, len(cells), 2) if screen.cells[index:index + 2] != cells[index:index + 2]]
        self.fail(f"{what}: {len(wrong)} cells differ, first {wrong[:8]}\n{screen.dump()}")

    def assertBoxThenBack(self, outcome, before, shown, after, what):
        """Snapshot `shown` is `before` with the box over it; `after` is
        `before` again, the cursor still hidden."""
        before, shown, after = (outcome.snapshots[index] for index in (before, shown, after))
        self.assertCells(shown, with_box(before), f"the box of {what}")
        self.assertCells(after, before.cells, f"the window after {what}")
        self.assertFalse(after.cursor_visible, what)

    def test_any_key_closes_the_box_and_does_nothing_else(self):
        # Each key, after F1, with what it does to the window otherwise.
        closers = [
            ("PgDn", KEYS["PgDn"]),  # pages on
            ("Down", KEYS["Down"]),  # a line on
            ("End", KEYS["End"]),  # the last lines
            ("Right", KEYS["Right"]),  # sideways
            ("F3", KEYS["F3"]),  # the next match, line 120
            ("Esc", KEYS["Esc"]),  # ends the program
            ("F1", KEYS["F1"]),  # the box again
            ("F2", KEYS["F2"]),  # asks for a file
            ("Alt+F", ALT_F),  # asks for a text
            ("Alt+G", ALT_G),  # asks for a line
            ("Enter", KEYS["Enter"]),
            ("x", (0x2D, ord("x"))),
        ]
        # One run each: line 40 at the top with its match reversed, in the
        # box's rows; F1; the key; then Down, which acts again.
        scripts = []
        for _, key in closers:
            script = Script("TOLO.COM", "LINES.TXT")
            script.raw_key(*ALT_F).type("needle").key("Enter")
            script.snap()
            script.key("F1")
            script.snap()
            script.raw_key(*key)
            script.snap()
            script.key("Down")
            script.snap()
            script.key("Esc")
            scripts.append(script)
        # h is a plain key on DOS: it opens nothing.
        plain_h = Script("TOLO.COM", "LINES.TXT")
        plain_h.snap()
        plain_h.key("h")
        plain_h.snap()
        plain_h.key("Esc")
        *outcomes, plain = run_scripts(DIRS.dos_dir, scripts + [plain_h], self.FILES, timeout=180)
        for (name, _), outcome in zip(closers, outcomes):
            with self.subTest(closer=name):
                self.assertRan(outcome)
                screen = outcome.snapshots[0]
                self.assertEqual(screen.text(2, 1, 79), self.LINES[39])
                self.assertEqual(screen.attrs(2, 30, 6), bytes([0x71] * 6))
                self.assertEqual(screen.text(25, 40, 12), "      40/200")
                self.assertBoxThenBack(outcome, 0, 1, 2, f"F1 then {name}")
                screen = outcome.snapshots[3]
                self.assertRow(screen, 2, self.LINES[40].ljust(80, "\0"), 0x17)
                self.assertEqual(screen.text(25, 40, 12), "      41/200")
        self.assertRan(plain)
        self.assertCells(plain.snapshots[1], plain.snapshots[0].cells, "h")

    def test_other_screens(self):
        # (video mode, the 8x8 font, machine, rows, columns, window attribute)
        cases = [(7, False, "svga_s3", 25, 80, 0x0F), (1, False, "svga_s3", 25, 40, 0x17),
                 (None, True, "svga_s3", 50, 80, 0x17), (None, True, "ega", 43, 80, 0x17)]
        for machine in ("svga_s3", "ega"):
            runs = [case for case in cases if case[2] == machine]
            scripts = []
            for mode, font8x8, _, _, _, _ in runs:
                script = Script("TOLO.COM", "LINES.TXT", mode=mode, font8x8=font8x8)
                script.snap()
                script.key("F1")
                script.snap()
                script.key("PgDn")
                script.snap()
                script.key("Esc")
                scripts.append(script)
            outcomes = run_scripts(DIRS.dos_dir, scripts, self.FILES, timeout=180,
                                   extra_config=f"[dosbox]\nmachine={machine}\n")
            for (mode, font8x8, _, rows, columns, window), outcome in zip(runs, outcomes):
                with self.subTest(machine=machine, mode=mode, font8x8=font8x8):
                    self.assertRan(outcome)
                    screen = outcome.snapshots[0]
                    self.assertEqual((screen.rows, screen.columns), (rows, columns))
                    self.assertEqual(screen.segment, 0xB000 if mode == 7 else 0xB800)
                    for row in (2, rows - 1):
                        self.assertRow(screen, row, self.LINES[row - 2][:columns].ljust(columns, "\0"), window)
                    self.assertRowAttr(screen, rows, BAR)
                    self.assertBoxThenBack(outcome, 0, 1, 2, f"{rows}x{columns} mode {mode}")


if __name__ == "__main__":
    unittest.main()
