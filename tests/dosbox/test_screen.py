"""The screen and keyboard services on a real BIOS (DOSBox): display class
and colour answer on several adapters and modes, keys stored in the BIOS
keyboard buffer and read back, the cursor through INT 10h, and cells read
back from video memory after drawing (on a CGA through the retrace wait)."""

import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox

DIRS = parse_dirs()

# What SCRPROBE writes after its first line, whatever the adapter: keys
# A, Alt+C, F2, Ctrl-Break, Left, then none; Del and z by the blocking read;
# the cursor start line hidden twice (26h) then shown (6, 7), the cursor
# left at 12,40 by drawing and homed by the clear; cleared cells; PrintAt
# running into row 3 and writing only the last cell of the screen; cell
# access and moves.
COMMON_LINES = [
    "keys 65 -46 -60 0 -75 0 ",
    "wait 0 83 122 44 ",
    "cursor 38 6 7 12 40 0 0 ",
    "clear 32 7 32 7 ",
    "print 120 79 121 79 122 79 32 23 69 112 ",
    "cells 97 1 98 2 97 1 98 2 99 78 81 4 61 30 98 2 ",
]


def probe(machine, *tails):
    """Runs SCRPROBE once per command tail on `machine`; returns the outputs."""
    program = dos_program(DIRS.dos_dir, "SCRPROBE.COM")
    batch = "\n".join(f"SCRPROBE {tail} > OUT{i}.TXT" for i, tail in enumerate(tails))
    out = run_dosbox({"SCRPROBE.COM": program}, batch, extra_config=f"[dosbox]\nmachine={machine}\n", timeout=60)
    return [out.get(f"OUT{i}.TXT", b"").decode("ascii").split("\r\n")[:-1] for i in range(len(tails))]


class ScreenUnderDosbox(unittest.TestCase):
    def test_vga(self):
        full, grey, mono, fifty = probe("svga_s3", "", "/MODE2", "/MODE7", "/50")
        self.assertEqual(full, ["class 7 colour 1 size 25 80 "] + COMMON_LINES)
        self.assertEqual(grey, ["class 7 colour 0 size 25 80 ", "clear 32 7 32 7 "])
        # Mode 7 moves the VGA to the monochrome port: class 6, no colour.
        self.assertEqual(mono, ["class 6 colour 0 size 25 80 ", "clear 32 7 32 7 "])
        # 50 rows: the size follows the BIOS, the clear reaches the last row.
        self.assertEqual(fifty, ["class 7 colour 1 size 50 80 ", "clear 32 7 32 7 "])

    def test_cga_draws_through_the_retrace_wait(self):
        (full,) = probe("cga", "")
        self.assertEqual(full, ["class 3 colour 1 size 25 80 "] + COMMON_LINES)

    def test_the_rows_byte_counts_only_where_the_ega_query_answers(self):
        # A CGA BIOS keeps no row count: whatever the byte holds, 25 rows.
        # An EGA keeps it: 42 in the byte makes 43 rows, and the clear
        # reaches the last of them.
        (cga,) = probe("cga", "/ROWS42")
        self.assertEqual(cga, ["class 3 colour 1 size 25 80 ", "clear 32 7 32 7 "])
        (ega,) = probe("ega", "/ROWS42")
        self.assertEqual(ega, ["class 5 colour 1 size 43 80 ", "clear 32 7 32 7 "])

    def test_hercules_is_found_by_its_sync_bit(self):
        (full,) = probe("hercules", "")
        self.assertEqual(full, ["class 2 colour 0 size 25 80 "] + COMMON_LINES)

    def test_ega(self):
        colour, mono, rows43 = probe("ega", "", "/MODE7", "/50")
        self.assertEqual(colour, ["class 5 colour 1 size 25 80 "] + COMMON_LINES)
        self.assertEqual(mono, ["class 4 colour 0 size 25 80 ", "clear 32 7 32 7 "])
        self.assertEqual(rows43, ["class 5 colour 1 size 43 80 ", "clear 32 7 32 7 "])


if __name__ == "__main__":
    unittest.main()
