"""ROUTEL.COM on FreeDOS with FreeCOM: in a batch file, at the prompt, in
COMMAND /C and in a second shell it writes the PATH into the environment of
the shell that started it and of no other (the other blocks stay byte for
byte as they were); it refuses a PATH that does not fit a full environment
and leaves the block byte for byte intact; IF ERRORLEVEL sees its status
after each run."""

import sys
import unittest

from freedos_runner import Machine, dos_program, parse_dirs, run_batch, skip_or_run
from freedos_steps import (DIRECTORIES, environment_variables, path_line, status, step, success)

DIRS = parse_dirs()

GOOD = b'c:\\dos\r\n"C:\\UTIL"\r\nA:\\\r\n'
GOOD_PATH = b"PATH=C:\\DOS;C:\\UTIL;A:\\"
OTHER = b"C:\\BIN,a:\\\r\n"
OTHER_PATH = b"PATH=C:\\BIN;A:\\"
# Over 600 bytes of entries: more than any environment of these runs holds.
LONG = b"C:\\UTIL\r\n" * 70
FIRST_PATH = b"PATH=A:\\"
NO_ROOM = b"\r\nRoutel - insufficient DOS environment space\r\n"


class RoutelOnFreeDos(unittest.TestCase):
    def files(self, **extra):
        files = {"ROUTEL.COM": dos_program(DIRS.dos_dir, "ROUTEL.COM"),
                 "ENVDUMP.COM": dos_program(DIRS.dos_dir, "ENVDUMP.COM"),
                 "GOOD.LST": GOOD, "OTHER.LST": OTHER, "LONG.LST": LONG}
        for directory in DIRECTORIES:
            files[f"{directory}/KEEP.TXT"] = b"x"
        files.update(extra)
        return files

    def test_in_a_batch_file(self):
        batch = step("B", "ENVDUMP") + step("R", "ROUTEL GOOD.LST") + step("A", "ENVDUMP") + \
            step("N", "ROUTEL NONE.LST")
        out = run_batch(self.files(), "\n".join(batch))
        self.assertEqual(out["R.OUT"], b"\r\n" + success(3, GOOD_PATH))
        self.assertEqual(status(out, "R"), 0)
        self.assertEqual(path_line(out, "B"), FIRST_PATH)
        self.assertEqual(path_line(out, "R"), GOOD_PATH)
        # The shell's own block: the new PATH in place of the old, the other
        # variables as they were, in their order.
        before = environment_variables(out["B.OUT"])
        after = environment_variables(out["A.OUT"])
        self.assertEqual([v for v in after if not v.startswith(b"PATH=")],
                         [v for v in before if not v.startswith(b"PATH=")])
        self.assertIn(GOOD_PATH, after)
        self.assertEqual(out["N.OUT"], b"\r\nRoutel - cannot find path file: NONE.LST\r\n")
        self.assertEqual(status(out, "N"), 1)
        self.assertEqual(path_line(out, "N"), GOOD_PATH)

    def test_in_a_second_shell(self):
        # COMMAND /C runs SUB.BAT in a second shell: ROUTEL writes that
        # shell's copy of the environment, and the first shell's block stays
        # byte for byte as it was.
        sub = "\r\n".join(step("S", "ROUTEL OTHER.LST") + step("T", "ROUTEL NONE.LST")).encode("ascii")
        batch = (step("B", "ENVDUMP") + ["COMMAND /C SUB.BAT"] + step("A", "ENVDUMP") +
                 ["COMMAND /C ROUTEL GOOD.LST>C.OUT", "PATH>C.PTH"])
        out = run_batch(self.files(**{"SUB.BAT": sub}), "\n".join(batch))
        self.assertEqual(out["S.OUT"], b"\r\n" + success(2, OTHER_PATH))
        self.assertEqual(status(out, "S"), 0)
        self.assertEqual(path_line(out, "S"), OTHER_PATH)
        self.assertEqual(status(out, "T"), 1)
        self.assertEqual(path_line(out, "T"), OTHER_PATH)
        self.assertEqual(path_line(out, "A"), FIRST_PATH)
        self.assertEqual(out["A.OUT"], out["B.OUT"])
        # COMMAND /C with ROUTEL itself: the same, the output redirected
        # through the second shell.
        self.assertEqual(out["C.OUT"], b"\r\n" + success(3, GOOD_PATH))
        self.assertEqual(out["C.PTH"].rstrip(b"\r\n"), FIRST_PATH)

    def test_full_environment_filled_with_set(self):
        # SET until the shell itself refuses: then no new PATH fits, and
        # the block stays as it was, byte for byte.
        filler = [f"SET F{i:02d}={'Y' * 40}>S{i:02d}.OUT" for i in range(14)]
        batch = filler + step("B", "ENVDUMP") + step("R", "ROUTEL LONG.LST") + step("A", "ENVDUMP")
        out = run_batch(self.files(), "\n".join(batch))
        filled = environment_variables(out["B.OUT"])
        self.assertIn(b"F00=" + b"Y" * 40, filled)
        self.assertNotIn(b"F13=" + b"Y" * 40, filled)  # the shell refused it
        self.assertEqual(out["R.OUT"], NO_ROOM)
        self.assertEqual(status(out, "R"), 1)
        self.assertEqual(path_line(out, "R"), FIRST_PATH)
        self.assertEqual(out["A.OUT"], out["B.OUT"])

    def test_full_environment_of_a_small_second_shell(self):
        sub = "\r\n".join(step("B", "ENVDUMP") + step("R", "ROUTEL LONG.LST") + step("A", "ENVDUMP") +
                          step("G", "ROUTEL OTHER.LST")).encode("ascii")
        out = run_batch(self.files(**{"SUB.BAT": sub}), "COMMAND /E:256 /C SUB.BAT\nPATH>O.PTH\n")
        self.assertEqual(out["R.OUT"], NO_ROOM)
        self.assertEqual(status(out, "R"), 1)
        self.assertEqual(out["A.OUT"], out["B.OUT"])
        # The block is small, not broken: a short PATH still fits.
        self.assertEqual(out["G.OUT"], b"\r\n" + success(2, OTHER_PATH))
        self.assertEqual(status(out, "G"), 0)
        self.assertEqual(path_line(out, "G"), OTHER_PATH)
        self.assertEqual(out["O.PTH"].rstrip(b"\r\n"), FIRST_PATH)

    def test_blank_before_a_redirection(self):
        # FreeCOM leaves the blank in front of "> FILE" in the command tail;
        # it is not part of the name. Tabs behind the name go too.
        sub = "\r\n".join(step("T", "ROUTEL OTHER.LST\t", blank_before_redirection=True)).encode("ascii")
        batch = step("R", "ROUTEL GOOD.LST", blank_before_redirection=True) + ["COMMAND /C SUB.BAT"] + \
            ["ROUTEL GOOD.LST > NUL", "IF ERRORLEVEL 1 GOTO NF", "ECHO 0>N.ERL", "GOTO NE", ":NF", "ECHO 1>N.ERL",
             ":NE"]
        out = run_batch(self.files(**{"SUB.BAT": sub}), "\n".join(batch))
        self.assertEqual(out["R.OUT"], b"\r\n" + success(3, GOOD_PATH))
        self.assertEqual(status(out, "R"), 0)
        self.assertEqual(path_line(out, "R"), GOOD_PATH)
        self.assertEqual(out["T.OUT"], b"\r\n" + success(2, OTHER_PATH))
        self.assertEqual(status(out, "T"), 0)
        self.assertEqual(status(out, "N"), 0)

    def test_at_the_prompt_and_in_a_second_shell(self):
        with Machine(self.files()) as machine:
            machine.enter("ENVDUMP>B.ENV")
            machine.enter("ROUTEL GOOD.LST>R.OUT")
            self.assertEqual(machine.output_of("IF ERRORLEVEL 1 ECHO errorlevel 1"), [])
            self.assertEqual(machine.output_of("PATH"), [GOOD_PATH.decode()])
            machine.enter("ROUTEL NONE.LST > N.OUT")
            self.assertEqual(machine.output_of("IF ERRORLEVEL 1 ECHO errorlevel 1"), ["errorlevel 1"])
            machine.enter("ENVDUMP>A.ENV")
            # A second shell started at the prompt: ROUTEL changes its
            # block; EXIT brings back the first one's PATH.
            machine.enter("COMMAND")
            machine.enter("ROUTEL OTHER.LST > S.OUT")
            self.assertEqual(machine.output_of("IF NOT ERRORLEVEL 1 ECHO errorlevel 0"), ["errorlevel 0"])
            self.assertEqual(machine.output_of("PATH"), [OTHER_PATH.decode()])
            machine.enter("EXIT")
            self.assertEqual(machine.output_of("PATH"), [GOOD_PATH.decode()])
            machine.enter("ENVDUMP>E.ENV")
            machine.quit()
        out = machine.files_after()
        self.assertEqual(out["R.OUT"], b"\r\n" + success(3, GOOD_PATH))
        self.assertEqual(out["N.OUT"], b"\r\nRoutel - cannot find path file: NONE.LST\r\n")
        self.assertEqual(out["S.OUT"], b"\r\n" + success(2, OTHER_PATH))
        self.assertIn(GOOD_PATH, environment_variables(out["A.ENV"]))
        self.assertNotIn(FIRST_PATH, environment_variables(out["A.ENV"]))
        self.assertEqual(out["E.ENV"], out["A.ENV"])


if __name__ == "__main__":
    skip_or_run()
