"""The DOS error word on real DOS (DOSBox): a file operation on a missing
file or directory records the error number and its message, and the
critical-error vector is put back afterwards."""

import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox

DIRS = parse_dirs()


class DosErrorsUnderDosbox(unittest.TestCase):
    def test_file_operation_results(self):
        probe = dos_program(DIRS.dos_dir, "ERRPROBE.COM")
        batch = "\n".join([
            "ERRPROBE MISSING.TXT > OUT1.TXT",
            "ERRPROBE NODIR\\X.TXT > OUT2.TXT",
            "ERRPROBE /CRITICAL > OUT4.TXT",
            "ERRPROBE HERE.TXT > OUT3.TXT",
            "IF ERRORLEVEL 1 GOTO failed",
            "ECHO zero > LEVEL.TXT",
            "GOTO done",
            ":failed",
            "ECHO one > LEVEL.TXT",
            ":done",
        ])
        out = run_dosbox({"ERRPROBE.COM": probe, "HERE.TXT": b"present\r\n"}, batch)
        self.assertEqual(out["OUT1.TXT"], b"error 53 File not found\r\nvector restored\r\n")
        self.assertEqual(out["OUT2.TXT"], b"error 76 Path not found\r\nvector restored\r\n")
        self.assertEqual(out["OUT3.TXT"], b"error 0 Undefined error\r\nvector restored\r\n")
        # The handler answers "ignore", the operation is abandoned at its
        # recovery point with "Drive not ready", and the vector goes back.
        self.assertEqual(out["OUT4.TXT"],
                         b"abandoned answer 0\r\nerror 71 Drive not ready\r\nvector restored\r\n")
        self.assertEqual(out["LEVEL.TXT"].strip(), b"zero")


if __name__ == "__main__":
    unittest.main()
