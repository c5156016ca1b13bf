"""The processor check at the start of both .COM programs.

DOSBox emulates a 386 or later, so the real programs take the 386 branch
there. CPU8086.COM and CPU286.COM are ROUTEL.COM linked with start-up code
whose FLAGS read-backs give what an 8086 and a 286 give: under DOSBox they
must refuse with the one line and status 1 before the program itself runs.

The check only helps if an 8086 can run it: the code from _start up to the
386 branch (the check of the whole file before it included, the text of
its refusal left out) is read back from the linked programs and every
instruction in it must be one an 8086 knows."""

import pathlib
import re
import subprocess
import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox, symbol_address
from routel_batch import USAGE, drive_files, path, status, step

DIRS = parse_dirs()
REFUSAL = b"This program requires an 80386 or later processor\r\n"

# Prefixes an 8086 knows: segment overrides, LOCK, REP/REPNE.
PREFIXES_8086 = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
# Prefixes and opcodes of the 80186, 80286 and 80386: FS, GS, operand and
# address size; every 0Fh opcode (32-bit, system and near conditional
# jumps); PUSHA, POPA, BOUND, ARPL, PUSH immediate, IMUL immediate,
# INS, OUTS; shifts by an immediate count; ENTER, LEAVE.
NOT_8086 = ({0x64, 0x65, 0x66, 0x67, 0x0F} | set(range(0x60, 0x70)) | {0xC0, 0xC1, 0xC8, 0xC9})


def instructions(elf, start, stop):
    """(address, bytes, text) of each instruction in [start, stop), decoded
    as 16-bit code."""
    listing = subprocess.run(
        ["objdump", "-d", "-m", "i8086", f"--start-address={start}", f"--stop-address={stop}", str(elf)],
        capture_output=True, text=True, check=True).stdout
    result = []
    for line in listing.splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t?(.*)$", line)
        if not match:
            continue
        data = bytes.fromhex(match.group(2))
        if match.group(3):
            result.append([int(match.group(1), 16), data, match.group(3).strip()])
        elif result:  # objdump continues a long instruction on the next line
            result[-1][1] += data
    return result


def not_8086(elf, start, stop):
    """The instructions in [start, stop) that an 8086 does not have."""
    found = []
    for address, data, text in instructions(elf, start, stop):
        rest = list(data)
        while rest and rest[0] in PREFIXES_8086:
            rest.pop(0)
        if not rest or rest[0] in NOT_8086:
            found.append(f"{address:04x}: {data.hex(' ')}  {text}")
    return found


class ProcessorCheck(unittest.TestCase):
    def test_older_processors_are_refused_before_the_program_runs(self):
        files = drive_files(dos_program(DIRS.dos_dir, "ROUTEL.COM"), "GOOD.LST")
        for name in ("CPU8086.COM", "CPU286.COM"):
            files[name] = dos_program(DIRS.dos_dir, name)
        batch = (step("B", "REM") + step("E", "CPU8086 GOOD.LST") + step("T", "CPU286 GOOD.LST") +
                 step("R", "ROUTEL"))
        out = run_dosbox(files, "\n".join(batch))
        for tag, name in (("E", "8086"), ("T", "286")):
            self.assertEqual(out[f"{tag}.OUT"], REFUSAL, name)
            self.assertEqual(status(out, tag), 1, name)
            self.assertEqual(path(out, tag), path(out, "B"), f"{name}: the PATH stays")
        # The real program on DOSBox's 386 goes on to its own work.
        self.assertEqual(out["R.OUT"], USAGE)
        self.assertEqual(status(out, "R"), 0)

    def test_code_before_the_386_branch_runs_on_an_8086(self):
        for name in ("TOLO.elf", "ROUTEL.elf", "CPU8086.elf", "CPU286.elf"):
            elf = pathlib.Path(DIRS.dos_dir) / name
            self.assertTrue(elf.is_file(), f"{elf} is missing")
            start = symbol_address(elf, "_start")
            branch = symbol_address(elf, "cpu_is_386")
            # The check of the whole file and its refusal come first, then
            # the refusal's text, then the processor check.
            text = symbol_address(elf, "damaged_text")
            checked = symbol_address(elf, "file_checked")
            decoded = instructions(elf, start, text) + instructions(elf, checked, branch)
            self.assertGreater(len(decoded), 25, name)
            self.assertEqual(decoded[-1][2].split()[0], "jmp", f"{name}: the processor's refusal ends the range")
            self.assertEqual(not_8086(elf, start, text) + not_8086(elf, checked, branch), [], name)
            # The reading is able to see 386 code: the start-up's own code
            # behind the branch loads ESP and calls with 32-bit forms.
            self.assertNotEqual(not_8086(elf, branch, symbol_address(elf, "exit")), [], name)


if __name__ == "__main__":
    unittest.main()
