"""Key-feeding runs under DOSBox, through KEYFEED.COM.

A Script names a DOS program, its command tail and the steps to go through:
keys to press, copies of the screen to take, waits, Ctrl-Break. run_scripts()
runs one or more scripts in one DOSBox session (one KEYFEED line of the batch
file each, with standard output redirected to a file) and returns an Outcome
per script: the program's exit code, what it wrote to standard output, the
copies of the screen in script order and the one taken after the program
ended, each decoded into a Screen.

Screens use the viewer's own coordinates: rows and columns count from 1.
Text is decoded byte for byte (latin-1), so the PC character code n is the
Python character chr(n): the arrows of code 24 to 27 are "\\x18" to "\\x1b".
ScreenAssertions adds checks of rows, text and attributes to a TestCase; a
failing check shows the whole screen.
"""

import struct

from dosbox_runner import dos_program, run_dosbox
from text_screen import TextScreen

# Keys by name: (scan code, character code), as the PC BIOS delivers them.
KEYS = {
    "Esc": (0x01, 0x1B), "Backspace": (0x0E, 0x08), "Tab": (0x0F, 0x09), "Enter": (0x1C, 0x0D),
    "Ctrl+A": (0x1E, 0x01), "Ctrl+B": (0x30, 0x02),
    "F1": (0x3B, 0), "F2": (0x3C, 0), "F3": (0x3D, 0), "F10": (0x44, 0),
    "Home": (0x47, 0), "Up": (0x48, 0), "PgUp": (0x49, 0), "Left": (0x4B, 0), "Right": (0x4D, 0),
    "End": (0x4F, 0), "Down": (0x50, 0), "PgDn": (0x51, 0), "Ins": (0x52, 0), "Del": (0x53, 0),
    "Alt+C": (0x2E, 0), "Alt+R": (0x13, 0),
}

# Scan codes of the printable characters on a US keyboard, unshifted and
# shifted rows side by side.
_KEY_ROWS = [
    (0x02, "1234567890-=", "!@#$%^&*()_+"),
    (0x10, "qwertyuiop[]", "QWERTYUIOP{}"),
    (0x1E, "asdfghjkl;'`", 'ASDFGHJKL:"~'),
    (0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"),
    (0x39, " ", " "),
]
CHARACTER_SCANS = {}
for first, plain, shifted in _KEY_ROWS:
    for index, (a, b) in enumerate(zip(plain, shifted)):
        CHARACTER_SCANS[a] = CHARACTER_SCANS[b] = first + index


class Script:
    """The steps of one run of a program under KEYFEED.COM.

    snap() and snap_after() return the index of their copy in
    Outcome.snapshots.
    """

    def __init__(self, program, tail="", *, idle=None, mode=None, font8x8=False, fill=None):
        if len(tail) > 126:
            raise ValueError("a DOS command tail holds at most 126 characters")
        self.program = program
        self.tail = tail
        self.settings = []
        if idle is not None:
            self.settings.append(f"idle {idle}")
        if mode is not None:
            self.settings.append(f"mode {mode:02X}h")
        if font8x8:
            self.settings.append("font8x8")
        if fill is not None:
            character, attribute = fill
            self.settings.append(f"fill {character:02X}h {attribute:02X}h")
        self.steps = []
        self.snapshot_count = 0

    def key(self, *names):
        """Presses keys by name (KEYS) or single characters."""
        for name in names:
            if name in KEYS:
                scan, character = KEYS[name]
            elif len(name) == 1 and name in CHARACTER_SCANS:
                scan, character = CHARACTER_SCANS[name], ord(name)
            else:
                raise ValueError(f"no key named {name!r}")
            self.steps.append(f"key {scan:02X}h {character:02X}h")
        return self

    def type(self, text):
        return self.key(*text)

    def raw_key(self, scan, character):
        self.steps.append(f"key {scan:02X}h {character:02X}h")
        return self

    def polls(self, count):
        self.steps.append(f"polls {count}")
        return self

    def ticks(self, count):
        self.steps.append(f"ticks {count}")
        return self

    def ctrl_break(self):
        self.steps.append("break")
        return self

    def snap(self):
        self.steps.append("snap")
        return self._next_snapshot()

    def snap_after(self, ticks):
        self.steps.append(f"snapafter {ticks}")
        return self._next_snapshot()

    def _next_snapshot(self):
        self.snapshot_count += 1
        return self.snapshot_count - 1

    def text(self, prefix):
        run = f"run {self.program}" + (f" {self.tail}" if self.tail else "")
        return "\r\n".join([f"out {prefix}", run] + self.settings + self.steps) + "\r\n"


class Screen(TextScreen):
    """One copy of the text screen with the BIOS's cursor state."""

    HEADER = struct.Struct("<4sBBHBBBBHHHHHH")

    def __init__(self, data):
        (magic, self.mode, self.rows_minus_one, self.column_word, self.cursor_column, self.cursor_row,
         self.cursor_end, self.cursor_start, self.crt_port, self.rows, self.columns, self.segment,
         self.keys, self.step) = self.HEADER.unpack_from(data)
        if magic != b"KFS1":
            raise ValueError("not a screen copy")
        self.cells = data[self.HEADER.size:]
        if len(self.cells) != self.rows * self.columns * 2:
            raise ValueError("screen copy cut short")

    def dump_heading(self):
        return f"mode {self.mode:02X}h {self.rows}x{self.columns} (after {self.keys} keys)"


class Outcome:
    """What one script's run left behind."""

    def __init__(self, files, prefix):
        results = files.get(f"{prefix}.RES")
        if results is None:
            raise AssertionError(f"KEYFEED wrote no {prefix}.RES")
        self.results = {}
        for line in results.decode("ascii").split("\r\n"):
            if line:
                name, *values = line.split()
                self.results[name] = [int(value) for value in values]
        self.stdout = files.get(f"{prefix}.OUT", b"")
        if "error" in self.results:
            raise AssertionError(f"KEYFEED refused the script at line {self.results['error'][0]}")
        self.exec_error = self.results["exec"][0]
        self.exit_type, self.exit_code = self.results.get("exit", [None, None])
        self.keys = self.results["keys"][0]
        self.extra_keys = self.results["extra"][0]
        self.broken = self.results["broken"][0] == 1
        self.steps_left = self.results["left"][0]
        self.lost_copies = self.results["lost"][0]
        count = self.results["snapshots"][0]
        self.snapshots = [Screen(files[f"{prefix}{index:03}.SNP"]) for index in range(count)]
        self.final = Screen(files[f"{prefix}END.SNP"])

    def stdout_lines(self):
        return self.stdout.decode("latin-1").split("\r\n")


def run_scripts(dos_dir, scripts, files=None, *, programs=("TOLO.COM",), timeout=120, **options):
    """Runs each script under KEYFEED.COM, one after the other in one DOSBox
    session, with `files` (DOS name to bytes or path) on drive C: and the
    named programs copied from `dos_dir`. Returns one Outcome per script."""
    drive = {"KEYFEED.COM": dos_program(dos_dir, "KEYFEED.COM")}
    for program in programs:
        drive[program] = dos_program(dos_dir, program)
    drive.update(files or {})
    batch = []
    for index, script in enumerate(scripts):
        prefix = f"R{index}"
        drive[f"{prefix}.KFS"] = script.text(prefix).encode("latin-1")
        batch.append(f"KEYFEED {prefix}.KFS > {prefix}.OUT")
    out = run_dosbox(drive, "\n".join(batch) + "\n", timeout=timeout, **options)
    return [Outcome(out, f"R{index}") for index in range(len(scripts))]


class ScreenAssertions:
    """Checks of screens for a unittest.TestCase."""

    def assertRan(self, outcome, *, exit_code=0, steps_left=0):
        """The program started, met every step, asked for no key beyond the
        script, was not ended by Ctrl-Break and ended with `exit_code`."""
        self.assertEqual(outcome.exec_error, 0, "the program did not start")
        self.assertFalse(outcome.broken, "Ctrl-Break ended the program")
        self.assertEqual(outcome.extra_keys, 0, "the program asked for keys after the last step")
        self.assertEqual(outcome.steps_left, steps_left, "steps the program never reached")
        self.assertEqual(outcome.lost_copies, 0, "timed copies that did not fit the driver's room")
        self.assertEqual(outcome.exit_code, exit_code)

    def assertRow(self, screen, row, text, attr=None):
        """Row `row` shows exactly `text`, blanks after it to the last
        column, all in `attr` when given."""
        want = text.ljust(screen.columns)
        self.assertEqual(screen.text(row), want, f"row {row}\n{screen.dump()}")
        if attr is not None:
            self.assertRowAttr(screen, row, attr)

    def assertTextAt(self, screen, row, column, text, attr=None):
        self.assertEqual(screen.text(row, column, len(text)), text, f"row {row} column {column}\n{screen.dump()}")
        if attr is not None:
            self.assertEqual(screen.attrs(row, column, len(text)), bytes([attr]) * len(text),
                             f"attribute at row {row} column {column}\n{screen.dump()}")

    def assertRowAttr(self, screen, row, attr, column=1, length=None):
        attrs = screen.attrs(row, column, length)
        self.assertEqual(attrs, bytes([attr]) * len(attrs), f"attributes of row {row}\n{screen.dump()}")
