"""What FreeDOS (DOS 7.10, FreeCOM) shows of a failing disk, of the open
call and of a cut program file:

- A drive without a disk (an empty second floppy drive, B:) raises a
  critical error at the first call that reads it. ROUTEL.COM and TOLO.COM
  answer it themselves: FreeDOS's "(A)bort, (I)gnore, (R)etry, (F)ail?"
  never shows (the batch would wait there for a key, and Abort would end
  routel with status 0). routel ends with its message, what the drive
  reported (FreeDOS: a general failure, "Device I/O error") and status 1,
  the PATH untouched; tolo reports it before it takes the screen.
- From DOS 7.10 on files are opened with the extended open and its
  extended-size flag, which FreeDOS takes: FPROBE O watches INT 21h.
- A ROUTEL.COM cut inside its start-up code is refused."""

import unittest

from freedos_runner import dos_program, parse_dirs, run_batch, skip_or_run
from freedos_steps import path_line, status, step, success

DIRS = parse_dirs()

FIRST_PATH = b"PATH=A:\\"


class DosFaultsOnFreeDos(unittest.TestCase):
    def test_an_empty_drive_and_the_open_call_and_a_cut_program(self):
        routel = dos_program(DIRS.dos_dir, "ROUTEL.COM").read_bytes()
        files = {"ROUTEL.COM": routel, "TOLO.COM": dos_program(DIRS.dos_dir, "TOLO.COM"),
                 "FPROBE.COM": dos_program(DIRS.dos_dir, "FPROBE.COM"), "CUT.COM": routel[:200],
                 "P.LST": b"C:\\\r\nB:\\DOS\r\n", "DATA.TXT": b"0123456789"}
        batch = (step("R", "ROUTEL B:P.LST") + step("T", "TOLO B:X.TXT") + step("Q", "ROUTEL P.LST") +
                 step("O", "FPROBE O DATA.TXT") + step("C", "CUT P.LST"))
        out = run_batch(files, "\n".join(batch), empty_floppy_b=True)
        self.assertEqual(out["R.OUT"], b"\r\nRoutel - error reading path file: Device I/O error\r\n")
        self.assertEqual(status(out, "R"), 1)
        self.assertEqual(path_line(out, "R"), FIRST_PATH)
        self.assertEqual(out["T.OUT"], b"\r\nDevice I/O error\r\n")
        self.assertEqual(status(out, "T"), 0)
        # An entry on the empty drive is rejected; the rest is written.
        self.assertIn(b"Routel - invalid drive specification: B:\\DOS\r\nPath file record #2 \r\n", out["Q.OUT"])
        self.assertTrue(out["Q.OUT"].endswith(success(1, b"PATH=C:\\")), out["Q.OUT"])
        self.assertEqual(status(out, "Q"), 0)
        self.assertEqual(out["O.OUT"], b"0 108 4096 0123\r\n")
        self.assertEqual(out["C.OUT"], b"The program file is damaged\r\n")
        self.assertEqual(status(out, "C"), 1)
        self.assertEqual(path_line(out, "C"), b"PATH=C:\\")


if __name__ == "__main__":
    skip_or_run()
