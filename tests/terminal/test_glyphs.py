"""All 256 PC character codes in a real terminal: screen_probe draws them in
five attributes inside tmux, and capture-pane reads the glyphs and colours
back. Checked with 16 colours, with 8 colours (bright as bold) and without
UTF-8 (the ASCII stand-ins)."""

import pathlib
import re
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
PROBE = pathlib.Path(DIRS.tests_dir) / "screen_probe"

# The PC glyphs of codes 0-31 and 127, written out; 32-126 are ASCII; the
# upper half is code page 437 as Python's own codec knows it.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
EXPECTED_GLYPHS = LOW_GLYPHS + "".join(chr(c) for c in range(32, 127)) + "⌂" + bytes(range(128, 256)).decode("cp437")

# Attributes as screen_probe draws them, four rows of 64 codes each.
ATTRS = [0x07, 0x1E, 0x4F, 0x70, 0xCA]
# PC colour number to ANSI colour number.
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def parse_cells(line, state):
    """The cells of one captured line: (character, fg, bg, bold, blink).
    capture-pane sends an attribute only where it changes, also from one
    line to the next, so `state` carries over."""
    cells = []
    position = 0
    while position < len(line):
        match = SGR.match(line, position)
        if match:
            apply_sgr(state, match.group(1))
            position = match.end()
            continue
        cells.append((line[position], state["fg"], state["bg"], state["bold"], state["blink"]))
        position += 1
    return cells


def apply_sgr(state, text):
    codes = [int(code) if code else 0 for code in text.split(";")]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.update(fg=None, bg=None, bold=False, blink=False)
        elif code == 1:
            state["bold"] = True
        elif code == 22:
            state["bold"] = False
        elif code == 5:
            state["blink"] = True
        elif code == 25:
            state["blink"] = False
        elif 30 <= code <= 37:
            state["fg"] = code - 30
        elif 90 <= code <= 97:
            state["fg"] = code - 90 + 8
        elif 40 <= code <= 47:
            state["bg"] = code - 40
        elif 100 <= code <= 107:
            state["bg"] = code - 100 + 8
        elif code == 39:
            state["fg"] = None
        elif code == 49:
            state["bg"] = None
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if code == 38 else "bg"] = codes[i + 2]
            i += 2
        i += 1


def draw_and_capture(term, lang, columns=100, rows=30):
    env = {"TERM": term, "LANG": lang, "LC_ALL": lang}
    # The image is the terminal's size up to 255 x 255; the probe draws it
    # from the top row down, so the last cell the pane shows of it comes
    # last: its "E", or in a pane smaller than 80 x 25 a glyph.
    last_row, last_column = min(rows, 255) - 1, min(columns, 255) - 1

    def drawn(screen):
        lines = screen.split("\n")
        return len(lines) > last_row and lines[last_row][last_column:last_column + 1].strip() != ""

    with TmuxSession(f"{PROBE} glyphs", env=env, columns=columns, rows=rows) as tmux:
        tmux.wait_until(drawn, f"the image's last cell, row {last_row} column {last_column}")
        captured = tmux.capture(escapes=True)
        tmux.send("x")  # the probe ends at a key
    state = {"fg": None, "bg": None, "bold": False, "blink": False}
    return [parse_cells(line, state) for line in captured.split("\n")]


class GlyphsInTmux(unittest.TestCase):
    def check_rows(self, lines, check_cell):
        self.assertGreaterEqual(len(lines), 4 * len(ATTRS))
        for block, attr in enumerate(ATTRS):
            for quarter in range(4):
                row = lines[block * 4 + quarter]
                self.assertGreaterEqual(len(row), 64, f"row {block * 4 + quarter}: {row[:5]}")
                for i in range(64):
                    check_cell(quarter * 64 + i, attr, row[i])

    def test_sixteen_colours_and_unicode_glyphs(self):
        lines = draw_and_capture("tmux-256color", "C.UTF-8")

        def check(code, attr, cell):
            glyph, fg, bg, bold, blink = cell
            what = f"code {code:#04x} in attribute {attr:#04x}"
            self.assertEqual(glyph, EXPECTED_GLYPHS[code], what)
            self.assertEqual(fg, ANSI[attr & 7] + (8 if attr & 8 else 0), what)
            self.assertEqual(bg, ANSI[(attr >> 4) & 7], what)
            self.assertEqual(blink, bool(attr & 0x80), what)
            self.assertFalse(bold, what)

        self.check_rows(lines, check)

    def test_eight_colours_show_bright_as_bold(self):
        lines = draw_and_capture("screen", "C.UTF-8")

        def check(code, attr, cell):
            glyph, fg, bg, bold, blink = cell
            what = f"code {code:#04x} in attribute {attr:#04x}"
            self.assertEqual(glyph, EXPECTED_GLYPHS[code], what)
            self.assertEqual(fg, ANSI[attr & 7], what)
            self.assertEqual(bg, ANSI[(attr >> 4) & 7], what)
            self.assertEqual(bold, bool(attr & 8), what)
            self.assertEqual(blink, bool(attr & 0x80), what)

        self.check_rows(lines, check)

    def test_the_image_follows_a_larger_terminal_up_to_255_by_255(self):
        for columns, rows, image in [(100, 30, (30, 100)), (300, 270, (255, 255))]:
            lines = draw_and_capture("tmux-256color", "C.UTF-8", columns, rows)
            text = ["".join(cell[0] for cell in line) for line in lines]
            self.assertTrue(text[24].startswith(f"READY {image[0]} {image[1]}"), text[24])
            # The last cell of the image, and nothing beyond it.
            self.assertEqual(text[image[0] - 1][: image[1]].rstrip()[-1:], "E")
            self.assertEqual(text[image[0] - 1][image[1]:].strip(), "")

    def test_a_smaller_terminal_gives_its_size_down_to_40_by_3(self):
        for columns, rows in [(60, 20), (40, 3)]:
            lines = draw_and_capture("tmux-256color", "C.UTF-8", columns, rows)
            text = ["".join(cell[0] for cell in line) for line in lines]
            self.assertEqual(text[0], EXPECTED_GLYPHS[:columns], f"{columns} x {rows}")
            # The probe's "E" in the last cell: the image is the terminal's size.
            self.assertEqual(text[rows - 1][columns - 1:], "E", f"{columns} x {rows}")

    def test_a_terminal_below_40_by_3_shows_one_line_that_says_so(self):
        env = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        message = "Terminal too small: tolo needs 40 x 3"
        for columns, rows in [(39, 20), (80, 2)]:
            with TmuxSession(f"{PROBE} glyphs", env=env, columns=columns, rows=rows) as tmux:
                tmux.wait_until(lambda screen: screen.split("\n")[0].rstrip() == message[:columns],
                                f"the message in {columns} x {rows}")
                lines = tmux.capture().split("\n")
                self.assertEqual([line for line in lines[1:rows] if line.strip()], [], f"{columns} x {rows}")
                tmux.send("x")

    def test_without_utf8_every_code_has_a_readable_ascii_stand_in(self):
        lines = draw_and_capture("tmux-256color", "C")
        glyphs = {}

        def check(code, attr, cell):
            glyphs[code] = cell[0]
            self.assertTrue(" " <= cell[0] <= "~", f"code {code:#04x}: {cell[0]!r}")

        self.check_rows(lines, check)
        for code in range(32, 127):
            self.assertEqual(glyphs[code], chr(code))
        # The help line's arrows, box drawing, a block and an accented letter.
        expected = {24: "^", 25: "v", 26: ">", 27: "<", 0xB3: "|", 0xC4: "-", 0xDA: "+", 0xCD: "=",
                    0xDB: "#", 0x82: "e", 0x9A: "U", 0xFF: " ", 0: " "}
        for code, stand_in in expected.items():
            self.assertEqual(glyphs[code], stand_in, f"code {code:#04x}")


if __name__ == "__main__":
    unittest.main()
