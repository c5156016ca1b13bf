"""The DOS file and drive services on real DOS (DOSBox): directory
searches with both masks, seeks from start, current position and end,
reads, closes, the drive calls, device names kept out, the extended
error of a failed call, and the open call each DOS version gets."""

import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox

DIRS = parse_dirs()


class DosFileServicesUnderDosbox(unittest.TestCase):
    def test_services(self):
        files = {
            "FPROBE.COM": dos_program(DIRS.dos_dir, "FPROBE.COM"),
            "DATA.TXT": b"0123456789",
            "SUB/A.TXT": b"a",
            "SUB/B.TXT": b"b",
            "SUB/INNER/C.TXT": b"c",
        }
        batch = "\n".join([
            "FPROBE F SUB\\*.* > COUNT.OUT",
            "FPROBE F SUB\\?.TXT > QMARK.OUT",
            "FPROBE F NOSUCH\\*.* > NODIR.OUT",
            "FPROBE S DATA.TXT > SEEK.OUT",
            "FPROBE D > DRIVE.OUT",
            "FPROBE F CON > CONFIND.OUT",
            "FPROBE F C:\\SUB\\NUL > NULFIND.OUT",
            "FPROBE S CON > CONOPEN.OUT",
            "FPROBE E NOSUCH.TXT > EXTFILE.OUT",
            "FPROBE E NOSUCH\\A.TXT > EXTPATH.OUT",
        ])
        out = run_dosbox(files, batch)
        # Two files; with directories also INNER, "." and "..".
        self.assertEqual(out["COUNT.OUT"], b"2 5 \r\n")
        self.assertEqual(out["QMARK.OUT"], b"2 2 \r\n")
        self.assertEqual(out["NODIR.OUT"], b"0 0 \r\n")
        self.assertEqual(out["SEEK.OUT"], b"10 3 3456 closed twice=6\r\n")
        # C: is drive 2; Q: does not exist, so C: stays current.
        self.assertEqual(out["DRIVE.OUT"], b"2 2 2 \r\n")
        # Device names are found in every directory by DOS, but they are not
        # files: searches pass over them and opens refuse them, so nothing
        # ever waits on the console.
        self.assertEqual(out["CONFIND.OUT"], b"0 0 \r\n")
        self.assertEqual(out["NULFIND.OUT"], b"0 0 \r\n")
        self.assertEqual(out["CONOPEN.OUT"], b"open failed\r\n")
        # The extended error query answers for the failed call: the same
        # code as the call, file not found and path not found.
        self.assertEqual(out["EXTFILE.OUT"], b"2 2 \r\n")
        self.assertEqual(out["EXTPATH.OUT"], b"3 3 \r\n")

    def test_dos_7_10_and_later_open_with_the_extended_open(self):
        # FAT32 (DOS 7.10 and later) holds files of 2 to 4 GiB, which open
        # only through the extended open (6Ch) with the extended-size flag
        # (1000h in BX); older versions, which know no such files, use the
        # plain open (3Dh). FPROBE O watches INT 21h while it opens.
        files = {"FPROBE.COM": dos_program(DIRS.dos_dir, "FPROBE.COM"), "DATA.TXT": b"0123456789"}
        batch = "\n".join([
            "FPROBE O DATA.TXT > OPEN500.OUT",
            "VER SET 7 0",
            "FPROBE O DATA.TXT > OPEN700.OUT",
            "VER SET 7 10",
            "FPROBE O DATA.TXT > OPEN710.OUT",
            "FPROBE O NOSUCH.TXT > NOSUCH.OUT",
            "FPROBE O CON > DEVICE.OUT",
            "VER SET 8 0",
            "FPROBE O DATA.TXT > OPEN800.OUT",
        ])
        out = run_dosbox(files, batch)
        self.assertEqual(out["OPEN500.OUT"], b"0 61 0 0123\r\n")
        self.assertEqual(out["OPEN700.OUT"], b"0 61 0 0123\r\n")
        self.assertEqual(out["OPEN710.OUT"], b"0 108 4096 0123\r\n")
        self.assertEqual(out["OPEN800.OUT"], b"0 108 4096 0123\r\n")
        # A missing file is still "file not found", and a device is refused
        # as before.
        self.assertEqual(out["NOSUCH.OUT"], b"2 108 4096 \r\n")
        self.assertEqual(out["DEVICE.OUT"], b"5 108 4096 \r\n")


if __name__ == "__main__":
    unittest.main()
