"""The DOS error word on real DOS (DOSBox): a file operation on a missing
file or directory records the error number and its message, and the
critical-error vector is put back afterwards. The critical-error handler,
entered as DOS enters it, answers "fail" where its flags and the DOS
version allow it and "ignore" otherwise, and the operation is abandoned with
the same error number either way."""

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
        # On DOS 5 with "fail" allowed the handler answers "fail", the
        # operation is abandoned at its recovery point with "Drive not
        # ready", and the vector goes back.
        self.assertEqual(out["OUT4.TXT"],
                         b"abandoned answer 3\r\nerror 71 Drive not ready\r\nvector restored\r\n")
        self.assertEqual(out["LEVEL.TXT"].strip(), b"zero")

    def test_critical_error_answer_by_flags_and_version(self):
        # (DOS version, the handler's flags in AH, the answer expected).
        # Flag bits: 08h fail allowed, 10h retry, 20h ignore; 02h the FAT.
        cases = [
            ("5 0", "1A", 3),   # fail and retry allowed
            ("5 0", "38", 3),   # fail, retry and ignore allowed
            ("5 0", "32", 0),   # ignore and retry, no fail
            ("5 0", "00", 0),   # nothing allowed: ignore, which DOS turns into fail
            ("3 10", "1A", 3),  # the first version that gives the flag
            ("3 0", "1A", 0),   # the flag bits are not trusted before 3.10
            ("2 11", "1A", 0),
        ]
        probe = dos_program(DIRS.dos_dir, "ERRPROBE.COM")
        batch = []
        for number, (version, flags, _) in enumerate(cases):
            batch += [f"VER SET {version}", f"ERRPROBE /CRITICAL {flags} > CRIT{number}.TXT"]
        out = run_dosbox({"ERRPROBE.COM": probe}, "\n".join(batch))
        for number, (version, flags, answer) in enumerate(cases):
            self.assertEqual(out[f"CRIT{number}.TXT"],
                             b"abandoned answer %d\r\nerror 71 Drive not ready\r\nvector restored\r\n" % answer,
                             f"DOS {version}, flags {flags}")

    def test_searches(self):
        # The one directory search of both programs, as a file operation on
        # real DOS: what it counts and what it records.
        probe = dos_program(DIRS.dos_dir, "ERRPROBE.COM")
        long_name = "SUB\\" + "L" * 61  # 65 characters
        batch = "\n".join([
            "ERRPROBE /COUNT SUB\\*.TXT > COUNT2.TXT",
            "ERRPROBE /COUNT SUB\\A.TXT > COUNT1.TXT",
            "ERRPROBE /COUNT SUB\\NONE.TXT > COUNT0.TXT",
            "ERRPROBE /COUNT SUB\\INNER > COUNTDIR.TXT",
            "ERRPROBE /COUNT NODIR\\X.TXT > NODIR.TXT",
            f"ERRPROBE /COUNT {long_name} > LONG.TXT",
            "ERRPROBE /ENTRY SUB\\INNER > ENTRYDIR.TXT",
            "ERRPROBE /ENTRY SUB\\NONE > ENTRY0.TXT",
        ])
        files = {"ERRPROBE.COM": probe, "SUB/A.TXT": b"a", "SUB/B.TXT": b"b", "SUB/C.TXT": b"c",
                 "SUB/INNER/D.TXT": b"d"}
        out = run_dosbox(files, batch)
        restored = b"vector restored\r\n"
        # The count stops at 2; no match at all is no error (DOSBox answers
        # "no more files" there), a missing directory is.
        self.assertEqual(out["COUNT2.TXT"], b"count 2\r\nerror 0 Undefined error\r\n" + restored)
        self.assertEqual(out["COUNT1.TXT"], b"count 1\r\nerror 0 Undefined error\r\n" + restored)
        self.assertEqual(out["COUNT0.TXT"], b"count 0\r\nerror 0 Undefined error\r\n" + restored)
        self.assertEqual(out["COUNTDIR.TXT"], b"count 0\r\nerror 0 Undefined error\r\n" + restored)
        self.assertEqual(out["NODIR.TXT"], b"count 0\r\nerror 76 Path not found\r\n" + restored)
        self.assertEqual(out["LONG.TXT"], b"count 0\r\nerror 64 Bad filename\r\n" + restored)
        # The path setter's probe takes directories and records every
        # failure.
        self.assertEqual(out["ENTRYDIR.TXT"], b"entry 1\r\nerror 0 Undefined error\r\n" + restored)
        self.assertEqual(out["ENTRY0.TXT"], b"entry 0\r\nerror 53 File not found\r\n" + restored)


if __name__ == "__main__":
    unittest.main()
