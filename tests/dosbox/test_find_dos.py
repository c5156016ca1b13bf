"""Find in TOLO.COM under DOSBox, driven by KEYFEED.COM and checked from
video memory: Alt+F and a text bring its line to the top with the status
line matching and the match drawn reversed, F3 and Shift+F3 walk the
matches, a miss shows "Text not found" in the error attribute with the
window left as it was, and "/" and n do nothing on DOS."""

import unittest

from dosbox_runner import parse_dirs
from keyfeed import ScreenAssertions, Script, run_scripts

DIRS = parse_dirs()

ALT_F = (0x21, 0)
SHIFT_F3 = (0x56, 0)


def sample():
    """900 lines over 64 KiB; lines 300, 600 and 900 hold "Needle"."""
    lines = []
    for n in range(1, 901):
        extra = " NEEDLE here" if n % 300 == 0 else ""
        lines.append(f"Line {n:04d} of the sample text, long enough to pass 64 KiB{extra}")
    return lines, "".join(line + "\r\n" for line in lines).encode("ascii")


def status(top, total=900):
    return f"{top:8d}/{total}"


class FindOnDos(ScreenAssertions, unittest.TestCase):
    LINES, DATA = sample()
    FILES = {"SAMPLE.TXT": DATA}

    def test_find_then_next_and_previous(self):
        script = Script("TOLO.COM", "SAMPLE.TXT")
        script.raw_key(*ALT_F)
        script.type("needle")
        script.key("Enter")
        found = script.snap()
        script.key("F3")
        second = script.snap()
        script.key("F3")
        third = script.snap()
        script.key("F3")
        miss = script.snap_after(10)  # during the pause of "Text not found"
        after_miss = script.snap_after(36)  # once it has run its time
        script.raw_key(*SHIFT_F3)
        back = script.snap()
        script.key("/")
        script.key("n")
        plain = script.snap()
        script.key("Esc")
        (outcome,) = run_scripts(DIRS.dos_dir, [script], self.FILES, timeout=180)
        self.assertRan(outcome)

        screen = outcome.snapshots[found]
        self.assertEqual(screen.text(2, 1, 29), self.LINES[299][:29])
        self.assertEqual(screen.text(25, 40, 12), status(300))
        start = self.LINES[299].index("NEEDLE") + 1
        self.assertEqual(screen.attrs(2, start, 6), bytes([0x71] * 6))
        self.assertEqual(screen.attrs(2, 1, start - 1), bytes([0x17] * (start - 1)))

        self.assertEqual(outcome.snapshots[second].text(25, 40, 12), status(600))
        # The last line at the top: the window's other rows are blank.
        screen = outcome.snapshots[third]
        self.assertEqual(screen.text(25, 40, 12), status(900))
        self.assertEqual(screen.text(2, 1, 9), "Line 0900")
        screen = outcome.snapshots[miss]
        self.assertTextAt(screen, 25, 1, "Text not found", 0x4F)
        screen = outcome.snapshots[after_miss]
        self.assertEqual(screen.text(25, 40, 12), status(900))
        self.assertEqual(screen.text(2, 1, 9), "Line 0900")

        self.assertEqual(outcome.snapshots[back].text(25, 40, 12), status(600))
        self.assertEqual(outcome.snapshots[plain].text(25, 40, 12), status(600))


if __name__ == "__main__":
    unittest.main()
