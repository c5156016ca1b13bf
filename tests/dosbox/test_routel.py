"""ROUTEL.COM under DOSBox: run from the shell with the repository's path
files, it replaces the shell's own PATH (as its PATH and SET commands show
afterwards), reports each refusal with exit status 1 and leaves the PATH
alone then, works on DOS 3.30, 4.0 and 5.0, and refuses a variable that does
not fit a full environment while keeping the old PATH."""

import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox
from routel_batch import USAGE, drive_files, path, status, step, success, variables

DIRS = parse_dirs()
ORIGINAL_PATH = b"PATH=Z:\\"


class RoutelUnderDosbox(unittest.TestCase):
    def setUp(self):
        self.routel = dos_program(DIRS.dos_dir, "ROUTEL.COM")

    def test_writes_the_new_path_into_the_shell(self):
        files = drive_files(self.routel, "GOOD.LST", subfolder="LISTS/")
        batch = step("B", "REM") + step("R", "ROUTEL    lists\\good.lst")
        out = run_dosbox(files, "\n".join(batch))
        new_path = b"PATH=C:\\DOS;C:\\UTIL;C:\\BIN;C:\\TOOLS;.;Z:\\;C:\\DOS"
        self.assertEqual(out["R.OUT"], b"\r\n" + success(7, new_path))
        self.assertEqual(status(out, "R"), 0)
        self.assertEqual(path(out, "B"), ORIGINAL_PATH)
        self.assertEqual(path(out, "R"), new_path)
        # The other variables stay; the new PATH is the last entry.
        before = [v for v in variables(out, "B") if not v.startswith(b"PATH=")]
        self.assertEqual(variables(out, "R"), before + [new_path])

    def test_usage_text(self):
        files = drive_files(self.routel)
        batch = step("U", "ROUTEL") + step("W", "ROUTEL    ")
        out = run_dosbox(files, "\n".join(batch))
        for tag in ("U", "W"):
            self.assertEqual(out[f"{tag}.OUT"], USAGE, tag)
            self.assertEqual(status(out, tag), 0, tag)
            self.assertEqual(path(out, tag), ORIGINAL_PATH, tag)

    def test_refusals(self):
        files = drive_files(self.routel, "BLANK.LST")
        files["EMPTY.LST"] = b""
        files["DIR.LST/KEEP.TXT"] = b"x"  # a directory, not a file
        cases = [
            ("A", "ROUTEL a b", b"Routel - invalid path file specification"),
            ("B", "ROUTEL *.lst", b"Routel - invalid path file specification"),
            ("C", "ROUTEL none.lst", b"Routel - cannot find path file: NONE.LST"),
            ("D", "ROUTEL dir.lst", b"Routel - cannot find path file: DIR.LST"),
            ("E", "ROUTEL empty.lst", b"Routel - null input file"),
            ("F", "ROUTEL blank.lst", b"Routel - no valid records in path file"),
        ]
        batch = []
        for tag, command, _ in cases:
            batch += step(tag, command)
        out = run_dosbox(files, "\n".join(batch))
        for tag, command, line in cases:
            self.assertEqual(out[f"{tag}.OUT"], b"\r\n" + line + b"\r\n", command)
            self.assertEqual(status(out, tag), 1, command)
            self.assertEqual(path(out, tag), ORIGINAL_PATH, command)

    def test_dos_versions(self):
        files = drive_files(self.routel, "V330.LST", "V400.LST", "V500.LST")
        batch = (["ver set 3 30"] + step("T", "ROUTEL v330.lst") +
                 ["ver set 4 0"] + step("F", "ROUTEL v400.lst") +
                 ["ver set 5 0"] + step("V", "ROUTEL v500.lst"))
        out = run_dosbox(files, "\n".join(batch))
        expected = {
            "T": (2, b"PATH=C:\\DOS;C:\\UTIL"),
            "F": (2, b"PATH=C:\\BIN;C:\\TOOLS"),
            "V": (2, b"PATH=C:\\TOOLS;C:\\DOS"),  # the data ends at the Ctrl-Z
        }
        for tag, (count, new_path) in expected.items():
            self.assertEqual(out[f"{tag}.OUT"], b"\r\n" + success(count, new_path), tag)
            self.assertEqual(status(out, tag), 0, tag)
            self.assertEqual(path(out, tag), new_path, tag)
            self.assertIn(b"COMSPEC=Z:\\COMMAND.COM", variables(out, tag), tag)

    def test_full_environment_keeps_the_old_path(self):
        files = drive_files(self.routel, "LONG.LST")
        # Fill the environment until the shell itself refuses another
        # variable; then the new PATH of LONG.LST (over 300 bytes) cannot fit.
        filler = [f"SET F{i:02d}={'Y' * 96} > S{i:02d}.OUT" for i in range(40)]
        for version in ("5 0", "4 0", "3 30"):
            with self.subTest(version=version):
                batch = filler + [f"ver set {version}"] + step("R", "ROUTEL long.lst")
                out = run_dosbox(files, "\n".join(batch))
                self.assertIn(b"Not enough environment space", b"".join(out[f"S{i:02d}.OUT"] for i in range(40)))
                self.assertEqual(out["R.OUT"], b"\r\nRoutel - insufficient DOS environment space\r\n")
                self.assertEqual(status(out, "R"), 1)
                self.assertEqual(path(out, "R"), ORIGINAL_PATH)
                self.assertIn(b"F00=" + b"Y" * 96, variables(out, "R"))


if __name__ == "__main__":
    unittest.main()
