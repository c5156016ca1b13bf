"""ROUTEL.COM under DOSBox on what the user and the parent hand it: a path
file on a drive that does not exist, records naming a missing drive, a
record that is an escape sequence (shown with visible marks), path
file names of 64 and 65 characters, and a shell environment filled until
the shell refuses even the shortest variable; and record numbers past
32,767. Each run must end with its
own message and status, keep the current drive, and leave the shell's
environment valid: every variable as it was, the PATH new or old exactly as
the message says."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "dosbox"))
from dosbox_runner import dos_program, parse_dirs, run_dosbox  # noqa: E402
from routel_batch import drive_files, path, report, status, step, success, variables  # noqa: E402

DIRS = parse_dirs()
ORIGINAL_PATH = b"PATH=Z:\\"
# Six directories of eight letters: "C:\" and these take 57 characters.
DEEP = "C:\\" + "".join(f"LEVEL{i:03d}\\" for i in range(6))


class RoutelHostileUnderDosbox(unittest.TestCase):
    def setUp(self):
        self.routel = dos_program(DIRS.dos_dir, "ROUTEL.COM")

    def test_missing_drives_and_long_names(self):
        name64 = DEEP + "NAME.LS"    # 57 + 7
        name65 = DEEP + "NAMES.LS"   # 57 + 8
        self.assertEqual((len(name64), len(name65)), (64, 65))
        files = drive_files(self.routel)
        # Record 3 is an ANSI.SYS key redefinition (F10 types DIR and Enter):
        # echoed as it stands it would reach the console driver.
        files["DRIVES.LST"] = b"Q:\\DOS\r\nq:\r\n\x1b[0;68;\"dir\";13p\r\nC:\\DOS\r\n"
        # Records 1 to 32,767 and 32,769 to 65,535 empty, X record 32,768, Y
        # record 65,536.
        files["MANY.LST"] = b"," * 32767 + b"X," + b"," * 32767 + b"Y\r\nC:\\BIN\r\n"
        for name in (name64, name65):
            files[name[3:].replace("\\", "/")] = b"C:\\UTIL\r\n"
        batch = (step("Q", "ROUTEL q:\\paths.lst") + step("D", "ROUTEL drives.lst") + ["CD > D.CD"] +
                 step("S", "ROUTEL " + name64.lower()) + step("L", "ROUTEL " + name65) + step("M", "ROUTEL many.lst"))
        out = run_dosbox(files, "\n".join(batch))

        # The path file's drive does not exist: the search finds nothing.
        self.assertEqual(out["Q.OUT"], b"\r\nRoutel - cannot find path file: Q:\\PATHS.LST\r\n")
        self.assertEqual(status(out, "Q"), 1)
        self.assertEqual(path(out, "Q"), ORIGINAL_PATH)
        # Records on a missing drive are rejected, with no prompt; the current
        # drive stays C:. The escape sequence is shown with ^[ for its ESC.
        self.assertEqual(out["D.OUT"], b"\r\n" + report(b"Q:\\DOS", 1) + report(b"Q:", 2) +
                         report(b"^[[0;68;\"DIR\";13P", 3) + success(1, b"PATH=C:\\DOS"))
        self.assertNotIn(b"\x1b", out["D.OUT"])
        self.assertEqual(status(out, "D"), 0)
        self.assertEqual(out["D.CD"].rstrip(b"\r\n"), b"C:\\")
        # 64 characters are taken, 65 refused before any search.
        self.assertEqual(out["S.OUT"], b"\r\n" + success(1, b"PATH=C:\\UTIL"))
        self.assertEqual(status(out, "S"), 0)
        self.assertEqual(out["L.OUT"], b"\r\nRoutel - invalid path file specification\r\n")
        self.assertEqual(status(out, "L"), 1)
        self.assertEqual(path(out, "L"), b"PATH=C:\\UTIL")
        # Record numbers past 32,767 print as they are.
        self.assertEqual(out["M.OUT"], b"\r\n" + report(b"X", 32768) + report(b"Y", 65536) + success(1, b"PATH=C:\\BIN"))
        self.assertEqual(status(out, "M"), 0)

    def test_environment_filled_to_its_end(self):
        # Variables of 96 bytes until the shell refuses one, then ever shorter
        # ones, two of each size, and last the entries of 7, 6, 5 and 4 bytes
        # with their NUL ("A=ZZZZ" to "D=Z"): the block is full but for the
        # at most three bytes that no variable can take.
        filler = [f"SET F{i:02d}={'Y' * 96} > S{i:02d}.OUT" for i in range(40)]
        for length in (64, 32, 16, 8, 4, 2, 1):
            for j in range(2):
                filler.append(f"SET G{length}{j}={'Z' * length} > G{length}{j}.OUT")
        for letter, length in zip("ABCD", (4, 3, 2, 1)):
            filler.append(f"SET {letter}={'Z' * length} > G{letter}.OUT")
        files = drive_files(self.routel)
        files["SHORT.LST"] = b".\r\n"          # PATH=. is shorter than PATH=Z:\
        files["LONGER.LST"] = b"C:\\DOS,C:\\UTIL,C:\\BIN,C:\\TOOLS\r\n"
        for version in ("5 0", "3 30"):
            with self.subTest(version=version):
                batch = (filler + [f"ver set {version}"] + step("B", "REM") + step("L", "ROUTEL longer.lst") +
                         step("S", "ROUTEL short.lst"))
                out = run_dosbox(files, "\n".join(batch))
                refused = b"".join(content for name, content in out.items()
                                   if name.startswith(("S", "G")) and name.endswith(".OUT") and name != "S.OUT")
                self.assertIn(b"Not enough environment space", refused, "the shell never refused a variable")
                before = variables(out, "B")
                others = [v for v in before if not v.startswith(b"PATH=")]
                self.assertIn(ORIGINAL_PATH, before)
                # The longer PATH does not fit: the old one stays, all intact.
                self.assertEqual(out["L.OUT"], b"\r\nRoutel - insufficient DOS environment space\r\n")
                self.assertEqual(status(out, "L"), 1)
                self.assertEqual(variables(out, "L"), before)
                # The shorter one fits in the old one's place, as the last entry.
                self.assertEqual(out["S.OUT"], b"\r\n" + success(1, b"PATH=."))
                self.assertEqual(status(out, "S"), 0)
                self.assertEqual(variables(out, "S"), others + [b"PATH=."])


if __name__ == "__main__":
    unittest.main()
