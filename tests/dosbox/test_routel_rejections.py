"""ROUTEL.COM under DOSBox with rejected records: each gets its report (the
record, its number, counting empty records) and a pause of about five
seconds, and is dropped from the new PATH; a file of rejected records only
leaves the PATH alone. Few rejected records, as each costs its pause."""

import time
import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox
from routel_batch import drive_files, path, report, status, step, success

DIRS = parse_dirs()
TICK_SECONDS = 65536 / 1193182


class RoutelRejectionsUnderDosbox(unittest.TestCase):
    def test_rejected_records_are_reported_and_dropped(self):
        routel = dos_program(DIRS.dos_dir, "ROUTEL.COM")
        files = drive_files(routel, "MIXED.LST", "ALLBAD.LST")
        batch = step("M", "ROUTEL mixed.lst") + step("N", "ROUTEL allbad.lst")
        started = time.monotonic()
        out = run_dosbox(files, "\n".join(batch))
        elapsed = time.monotonic() - started
        # A:\DOS: drive A: exists but holds nothing, so the search fails, with
        # no prompt; DOS has three characters but is not of the form C:\.
        self.assertEqual(out["M.OUT"], b"\r\n" + report(b"A:\\DOS", 2) + report(b"DOS", 4) +
                         success(2, b"PATH=C:\\DOS;C:\\UTIL"))
        self.assertEqual(status(out, "M"), 0)
        self.assertEqual(path(out, "M"), b"PATH=C:\\DOS;C:\\UTIL")
        self.assertEqual(out["N.OUT"], b"\r\n" + report(b"C:\\NOWHERE", 1) +
                         b"Routel - no valid records in path file\r\n")
        self.assertEqual(status(out, "N"), 1)
        self.assertEqual(path(out, "N"), b"PATH=C:\\DOS;C:\\UTIL")
        # Three reports, each with three tones of 2 ticks and a pause of 90:
        # at least 3 * 95 tick periods went by.
        self.assertGreaterEqual(elapsed, 3 * 95 * TICK_SECONDS)


if __name__ == "__main__":
    unittest.main()
