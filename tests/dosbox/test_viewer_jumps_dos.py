"""TOLO.COM under DOSBox going to a line, driven by KEYFEED.COM: Alt+G and a
number far into a file over 64 KiB, back to an earlier line, a percentage,
and g, which on DOS is a plain key that does nothing while a file is
shown."""

import unittest

from dosbox_runner import parse_dirs
from keyfeed import ScreenAssertions, Script, run_scripts

DIRS = parse_dirs()

HELP_LEFT = " \x1b\x18\x19\x1a   F2=Load New File     <Esc>=Quit"


def numbered(count):
    return [f"Line {n:04d} of the sample text" + " ." * (n % 9) for n in range(1, count + 1)]


def window_row(text, columns=80):
    return text[:columns].ljust(columns, "\0")


def bottom_bar(status, name):
    return HELP_LEFT + status + name.rjust(80 - len(HELP_LEFT) - len(status))


class GoToLine(ScreenAssertions, unittest.TestCase):
    def test_alt_g_goes_to_lines_and_percentages(self):
        lines = numbered(3000)
        data = "".join(line + "\r\n" for line in lines).encode("ascii")
        self.assertGreater(len(data), 65536)
        # 50 %: the line holding byte len(data) // 2.
        half = len(data) // 2
        line_at_half = data[:half].count(b"\n") + 1
        script = Script("TOLO.COM", "BIG.TXT")
        steps = []
        for field in ("2500", "77", "50%"):
            script.raw_key(0x22, 0)  # Alt+G
            script.type(field)
            script.key("Enter")
            steps.append(script.snap())
        script.type("g")
        plain_g = script.snap()
        script.key("Esc")
        (outcome,) = run_scripts(DIRS.dos_dir, [script], {"BIG.TXT": data}, timeout=180)
        self.assertRan(outcome)
        for snapshot, line in zip(steps, (2500, 77, line_at_half)):
            screen = outcome.snapshots[snapshot]
            for row in range(2, 25):
                self.assertRow(screen, row, window_row(lines[line + row - 3]), 0x17)
            self.assertRow(screen, 25, bottom_bar(f"{line:8d}/3000            ", "BIG.TXT"), 0x70)
        screen = outcome.snapshots[plain_g]
        self.assertRow(screen, 2, window_row(lines[line_at_half - 1]), 0x17)
        self.assertRow(screen, 25, bottom_bar(f"{line_at_half:8d}/3000            ", "BIG.TXT"), 0x70)


if __name__ == "__main__":
    unittest.main()
