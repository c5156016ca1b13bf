"""Ctrl-Break under DOSBox.

DOSBox's DOS never looks for Ctrl-C or Ctrl-Break during its calls (a Ctrl-C
stored in the BIOS keyboard buffer with INT 16h AH=05h is left there by
console output, AH=02h, AH=09h, AH=0Bh and, with BREAK ON, by other calls;
AH=06h and AH=08h hand it over as character 3 without entering INT 23h).
BRKPROBE.COM therefore plays DOS's part: it runs a program and enters INT
23h at the program's nth write (INT 21h AH=40h), as MS-DOS does when it
notices the key there, and afterwards shows the program's exit status and
the PATH of its own environment, which the program sees as its parent's.

- ROUTEL.COM ended by a Ctrl-Break: status 1 while the PATH is as it was,
  status 0 once the new PATH is written, at every one of its writes.
- BRKGOON.COM lets Ctrl-Break go by as the viewer does: the interrupted
  write is carried out and the program goes on to its end.
- A program without a handler of its own (FPROBE.COM) meets the shell's,
  which ends it with status 0: what ROUTEL.COM's handler is there to
  prevent."""

import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox
from routel_batch import drive_files, success

DIRS = parse_dirs()
SHELL_PATH = b"PATH=Z:\\"
NEW_PATH = b"PATH=C:\\DOS;C:\\UTIL;C:\\BIN;C:\\TOOLS;.;Z:\\;C:\\DOS"
# More writes than a ROUTEL run with GOOD.LST makes: the last runs get no
# Ctrl-Break at all.
MOST_WRITES = 20


def parse(output):
    """The program's own output and the driver's results."""
    program, marker, results = output.partition(b"BRKPROBE\r\n")
    if not marker:
        raise AssertionError(f"no driver results in {output!r}")
    lines = results.split(b"\r\n")
    fields = {}
    for line in lines[:3]:
        name, _, value = line.partition(b" ")
        fields[name.decode()] = value.decode()
    return program, fields["status"], int(fields["calls"]), int(fields["break"]), lines[3]


class CtrlBreakUnderDosbox(unittest.TestCase):
    def test_routel_status_tells_whether_the_path_changed(self):
        files = drive_files(dos_program(DIRS.dos_dir, "ROUTEL.COM"), "GOOD.LST")
        files["BRKPROBE.COM"] = dos_program(DIRS.dos_dir, "BRKPROBE.COM")
        batch = [f"BRKPROBE 40 {n} ROUTEL.COM GOOD.LST > B{n}.TXT" for n in range(MOST_WRITES + 1)]
        batch += ["BRKPROBE 40 3 ROUTEL.COM NONE.LST > MISSING.TXT", "SET > SHELL.TXT"]
        out = run_dosbox(files, "\n".join(batch))

        whole = b"\r\n" + success(7, NEW_PATH)
        before_the_write = b"\r\n"  # the initial empty line; the report follows the write
        program, status, writes, given, path = parse(out["B0.TXT"])
        self.assertEqual((program, status, given, path), (whole, "0 0", 0, NEW_PATH), "no Ctrl-Break")
        self.assertLess(writes, MOST_WRITES)

        ended = {0: 0, 1: 0}
        for n in range(1, MOST_WRITES + 1):
            program, status, calls, given, path = parse(out[f"B{n}.TXT"])
            if n > writes:
                self.assertEqual((program, status, given, path), (whole, "0 0", 0, NEW_PATH), n)
                continue
            self.assertEqual(given, 1, n)
            self.assertEqual(calls, n, f"the program ends at the write with the Ctrl-Break, {n}")
            self.assertTrue(whole.startswith(program), n)
            if len(program) < len(before_the_write):
                self.assertEqual((status, path), ("0 1", SHELL_PATH), f"PATH as it was, {n}")
            else:
                self.assertEqual((status, path), ("0 0", NEW_PATH), f"PATH written, {n}")
            ended[int(status[-1])] += 1
        self.assertGreater(ended[1], 0)
        self.assertGreater(ended[0], 0)

        program, status, _, given, path = parse(out["MISSING.TXT"])
        self.assertEqual((program, status, given, path), (b"\r\n", "0 1", 1, SHELL_PATH), "a refusal")
        self.assertIn(SHELL_PATH + b"\r\n", out["SHELL.TXT"])

    def test_continue_mode_carries_the_interrupted_call_out(self):
        files = {"BRKPROBE.COM": dos_program(DIRS.dos_dir, "BRKPROBE.COM"),
                 "BRKGOON.COM": dos_program(DIRS.dos_dir, "BRKGOON.COM")}
        batch = [f"BRKPROBE 40 {n} BRKGOON.COM > G{n}.TXT" for n in range(4)]
        out = run_dosbox(files, "\n".join(batch))
        for n in range(4):
            program, status, calls, given, _ = parse(out[f"G{n}.TXT"])
            self.assertEqual(program, b"one\r\ntwo\r\nthree\r\n", n)
            self.assertEqual((status, calls, given), ("0 0", 3, 1 if n else 0), n)

    def test_without_a_handler_the_shells_ends_the_program_with_status_0(self):
        files = {"BRKPROBE.COM": dos_program(DIRS.dos_dir, "BRKPROBE.COM"),
                 "FPROBE.COM": dos_program(DIRS.dos_dir, "FPROBE.COM")}
        out = run_dosbox(files, "BRKPROBE 40 0 FPROBE.COM D > F0.TXT\nBRKPROBE 40 1 FPROBE.COM D > F1.TXT")
        whole, status, writes, given, _ = parse(out["F0.TXT"])
        self.assertEqual((status, given), ("0 0", 0))
        self.assertGreater(writes, 1)
        self.assertNotEqual(whole, b"")
        program, status, calls, given, _ = parse(out["F1.TXT"])
        self.assertEqual((program, status, calls, given), (b"", "0 0", 1, 1))


if __name__ == "__main__":
    unittest.main()
