"""A copy of a PC text screen, cell by cell (a character byte and an
attribute byte each), with the BIOS's cursor: what the DOSBox key feed and
the FreeDOS runner both read back.

Rows and columns count from 1, as the viewer's own coordinates do. Text is
decoded byte for byte (latin-1), so the PC character code n is the Python
character chr(n). A subclass sets mode, rows, columns, cells, cursor_row,
cursor_column, cursor_start and cursor_end, and says in dump_heading() what
else its copy knows."""


class TextScreen:
    @property
    def cursor_visible(self):
        return not self.cursor_start & 0x20

    @property
    def cursor(self):
        """The cursor's place, 1-based (row, column)."""
        return self.cursor_row + 1, self.cursor_column + 1

    def _index(self, row, column):
        if not (1 <= row <= self.rows and 1 <= column <= self.columns):
            raise IndexError(f"cell {row},{column} is outside {self.rows}x{self.columns}")
        return ((row - 1) * self.columns + column - 1) * 2

    def char(self, row, column):
        return chr(self.cells[self._index(row, column)])

    def attr(self, row, column):
        return self.cells[self._index(row, column) + 1]

    def text(self, row, column=1, length=None):
        """The characters of a row from `column`, to its end by default."""
        if length is None:
            length = self.columns - column + 1
        start = self._index(row, column)
        return self.cells[start:start + 2 * length:2].decode("latin-1")

    def attrs(self, row, column=1, length=None):
        if length is None:
            length = self.columns - column + 1
        start = self._index(row, column)
        return bytes(self.cells[start + 1:start + 1 + 2 * length:2])

    def lines(self):
        return [self.text(row).rstrip() for row in range(1, self.rows + 1)]

    def find(self, text):
        """(row, column) of the first place that shows `text`, or None."""
        for row in range(1, self.rows + 1):
            column = self.text(row).find(text)
            if column >= 0:
                return row, column + 1
        return None

    def dump_heading(self):
        return f"mode {self.mode:02X}h {self.rows}x{self.columns}"

    def dump(self):
        """Every row's printable text and its runs of attributes, for a
        failing test's message."""
        lines = [f"{self.dump_heading()} cursor {self.cursor} shape {self.cursor_start:02X}h-{self.cursor_end:02X}h"]
        for row in range(1, self.rows + 1):
            attrs = self.attrs(row)
            runs = []
            for column, value in enumerate(attrs, 1):
                if not runs or runs[-1][1] != value:
                    runs.append([column, value])
            shown = " ".join(f"{column}:{value:02X}" for column, value in runs)
            text = "".join(c if " " <= c <= "~" else "." for c in self.text(row))
            lines.append(f"{row:2} |{text}| {shown}")
        return "\n".join(lines)
