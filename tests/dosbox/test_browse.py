"""The browse engine on DOS (DOSBox), through BRWSPROB.COM: a file of some
270 KiB (thousands of short lines, a run of 3,000 empty lines, a line of
20 KiB, a last line without a line feed) browsed to its end and back with
End, PgUp, a seek, Up, Home, Down, PgDn, a key found by the engine's own
poll of the BIOS keyboard, Right and Left. After every step the line number,
the column offset and all 23 window rows must be what the rules give."""

import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox

DIRS = parse_dirs()

ROWS = 23
COLUMNS = 80


def make_lines():
    lines = []
    for n in range(1, 2001):
        lines.append("Line %05d " % n + "abcdefghij" * (n % 7))
    lines += [""] * 3000
    lines.append("W" * 20000 + "END")
    for n in range(5002, 8001):
        lines.append("Line %05d " % n + "klmnopqrst" * (n % 6))
    lines.append("last line")
    return lines


class Model:
    """Where the top line goes after each key, for a file of plain CR LF
    lines whose last line has no line feed."""

    def __init__(self, lines):
        self.lines = lines
        self.count = len(lines)
        self.starts = [0]
        for text in lines[:-1]:
            self.starts.append(self.starts[-1] + len(text) + 2)
        self.top, self.mark, self.offset = 1, False, 0
        self.draw()

    def down(self):
        if self.mark:
            return False
        if self.top < self.count:
            self.top += 1
            return True
        self.mark = True
        return False

    def up(self):
        self.top = max(1, self.top - 1)
        if self.top == 1:
            self.mark = False

    def draw(self):
        # The last line has no line feed: once it shows, drawing needs a
        # byte beyond the end of the data.
        if self.top + ROWS - 1 >= self.count:
            self.mark = True

    def key(self, letter):
        if letter == "D":
            self.down()
        elif letter == "U":
            self.mark = False
            self.up()
        elif letter == "N" and not self.mark:
            for _ in range(ROWS + 2):
                if self.mark:
                    break
                self.down()
            for _ in range(ROWS - 2 if self.mark else 2):
                self.up()
        elif letter == "P":
            self.mark = False
            for _ in range(ROWS):
                self.up()
        elif letter == "H":
            self.top, self.mark, self.offset = 1, False, 0
        elif letter == "E" and not self.mark:
            while self.down():
                pass
            for _ in range(ROWS - 2):
                self.up()
        elif letter == "R":
            self.offset += 1
        elif letter == "L":
            self.offset = max(0, self.offset - 1)
        self.draw()

    def seek(self, position):
        start = lambda: self.starts[self.top - 1]
        if start() > position:
            self.mark = False
            while start() > position and self.top > 1:
                self.up()
        elif start() < position:
            while not self.mark and start() < position:
                self.down()
            if start() > position:
                self.up()
        self.draw()

    def shown(self):
        number = -self.top if self.mark else self.top
        out = ["%d %d" % (number, self.offset)]
        for row in range(ROWS):
            line = self.top + row
            text = self.lines[line - 1][self.offset:self.offset + COLUMNS] if line <= self.count else ""
            out.append(text.rstrip(" "))
        return out


def steps(script):
    """The script's steps as (letter, count)."""
    for word in script.split():
        yield word[0], int(word[1:]) if len(word) > 1 else 0


class BrowseUnderDosbox(unittest.TestCase):
    def test_a_file_larger_than_64k_to_its_end_and_back(self):
        lines = make_lines()
        data = "\r\n".join(lines).encode("ascii")
        self.assertGreater(len(data), 65536)
        model = Model(lines)
        long_line = model.starts[5000]
        script = f"E P3 S{long_line + 100} U U2000 H D2500 N100 K E R5 L2 P S{model.starts[4400] + 1}"
        out = run_dosbox(
            {"BRWSPROB.COM": dos_program(DIRS.dos_dir, "BRWSPROB.COM"), "BIG.TXT": data},
            f"BRWSPROB BIG.TXT {script} > OUT.TXT", timeout=300)
        written = out["OUT.TXT"].decode("latin-1").split("\r\n")[:-1]
        expected = model.shown()
        for letter, count in steps(script):
            if letter == "S":
                model.seek(count)
            elif letter == "K":
                model.key("D")
            else:
                for _ in range(max(count, 1)):
                    model.key(letter)
            expected += model.shown()
        self.assertEqual(len(written), len(expected))
        for index, (got, want) in enumerate(zip(written, expected)):
            step = index // (ROWS + 1)
            self.assertEqual(got, want, f"step {step} line {index % (ROWS + 1)}")


if __name__ == "__main__":
    unittest.main()
