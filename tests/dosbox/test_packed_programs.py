"""The packed .COM programs: their start-up code unpacks the rest of the
program before it runs (platform/dos/start.S). Every other DOSBox test runs
the packed programs; these check the unpacking itself and its refusals:

- UNPKPROB.COM writes out its image as the start-up code unpacked it, which
  must be the image the linker made, byte for byte. Its data is made to
  meet the edges of the stream's codes, which the real programs may not.
- A program file cut short or changed is refused before anything of it is
  unpacked, with one line and status 1.
- "Out of memory" comes before the unpacking too: with less than the whole
  64 KiB segment the program must not unpack into memory that is not its
  own; with just a little more it runs."""

import pathlib
import re
import subprocess
import tempfile
import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox, symbol_address
from routel_batch import drive_files, path, status, step

DIRS = parse_dirs()
DAMAGED = b"The program file is damaged\r\n"
OUT_OF_MEMORY = b"\r\nOut of memory\r\n"
NEW_PATH = b"PATH=C:\\DOS;C:\\UTIL;C:\\BIN;C:\\TOOLS;.;Z:\\;C:\\DOS"  # what GOOD.LST makes
LOAD_ADDRESS = 0x100


def linked_image(name):
    """The flat image of NAME.elf as the linker made it (the program as it
    runs, from offset 0x100), and the file offset where the start-up code
    ends."""
    elf = pathlib.Path(DIRS.dos_dir) / f"{name}.elf"
    with tempfile.TemporaryDirectory() as work:
        image = pathlib.Path(work) / "image.bin"
        subprocess.run(["objcopy", "-O", "binary", str(elf), str(image)], check=True)
        return image.read_bytes(), symbol_address(elf, "__startup_end") - LOAD_ADDRESS


def word(data, offset):
    return data[offset] | data[offset + 1] << 8


class PackedPrograms(unittest.TestCase):
    def test_the_programs_are_packed_and_fit_in_16_kib(self):
        for name in ("TOLO", "ROUTEL"):
            packed = dos_program(DIRS.dos_dir, f"{name}.COM").read_bytes()
            image, startup_end = linked_image(name)
            self.assertLessEqual(len(packed), 16384, name)
            # The start-up code is in the file as it is, apart from the words
            # the packer fills in: the compressed length and the end of the
            # program (the sum is checked by every run).
            words = symbol_address(pathlib.Path(DIRS.dos_dir) / f"{name}.elf", "packedLength") - LOAD_ADDRESS
            self.assertEqual(packed[:words], image[:words], name)
            self.assertEqual(packed[words + 6:startup_end], image[words + 6:startup_end], name)
            self.assertEqual(word(packed, words), len(packed) - startup_end, name)
            self.assertEqual(word(packed, words + 2), LOAD_ADDRESS + len(image), name)

    def test_the_image_comes_back_as_the_linker_made_it(self):
        image, startup_end = linked_image("UNPKPROB")
        program = dos_program(DIRS.dos_dir, "UNPKPROB.COM")
        self.assertLess(program.stat().st_size, len(image) // 4, "UNPKPROB.COM is packed")
        out = run_dosbox({"UNPKPROB.COM": program}, "UNPKPROB > IMAGE.OUT")
        unpacked = out["IMAGE.OUT"]
        expected = image[startup_end:]
        self.assertEqual(len(unpacked), len(expected))
        first_difference = next((i for i, (a, b) in enumerate(zip(unpacked, expected)) if a != b), None)
        self.assertIsNone(first_difference, "the first byte that differs, from the end of the start-up code")

    def test_a_damaged_program_file_is_refused(self):
        tolo = dos_program(DIRS.dos_dir, "TOLO.COM").read_bytes()
        routel = dos_program(DIRS.dos_dir, "ROUTEL.COM").read_bytes()
        _, tolo_start = linked_image("TOLO")
        flipped = bytearray(tolo)
        flipped[len(tolo) // 2] ^= 0x08
        # The start-up code sums what lies where the file's end should be,
        # zeros under DOSBox: the packed stream never ends in 0, so even a
        # file short of its last byte is refused.
        self.assertNotEqual(tolo[-1], 0)
        self.assertNotEqual(routel[-1], 0)
        files = drive_files(routel, "GOOD.LST")
        files.update({
            "HALF.COM": tolo[:len(tolo) // 2],
            "LASTBYTE.COM": tolo[:-1],
            "NOSTREAM.COM": tolo[:tolo_start],
            "FLIPPED.COM": bytes(flipped),
            "SHORTR.COM": routel[:-100],
        })
        batch = [step("B", "ROUTEL GOOD.LST"), step("H", "HALF"), step("L", "LASTBYTE"),
                 step("N", "NOSTREAM"), step("F", "FLIPPED"), step("R", "SHORTR GOOD.LST")]
        out = run_dosbox(files, "\n".join(sum(batch, [])))
        self.assertEqual(status(out, "B"), 0)
        self.assertEqual(path(out, "B"), NEW_PATH)
        for tag, what in (("H", "half of TOLO.COM"), ("L", "TOLO.COM without its last byte"),
                          ("N", "the start-up code of TOLO.COM alone"), ("F", "TOLO.COM with one bit changed"),
                          ("R", "ROUTEL.COM without its last 100 bytes")):
            self.assertEqual(out[f"{tag}.OUT"], DAMAGED, what)
            self.assertEqual(status(out, tag), 1, what)
        self.assertEqual(path(out, "R"), path(out, "B"), "the refused ROUTEL.COM leaves the PATH as it was")

    def test_out_of_memory_comes_before_the_unpacking(self):
        # DOSBox's LOADFIX takes the given number of KiB of conventional
        # memory and keeps it until LOADFIX -F; MEM says how much is free.
        files = drive_files(dos_program(DIRS.dos_dir, "ROUTEL.COM"), "GOOD.LST")
        files["TOLO.COM"] = dos_program(DIRS.dos_dir, "TOLO.COM")
        free = free_kib(run_dosbox(files, "MEM > MEM.OUT")["MEM.OUT"])
        short, enough = 60, 68  # KiB left to the programs
        batch = ([f"LOADFIX -{free - short} > NUL", "MEM > SHORT.MEM"] + step("T", "TOLO") +
                 step("R", "ROUTEL GOOD.LST") +
                 ["LOADFIX -F > NUL", f"LOADFIX -{free - enough} > NUL", "MEM > ENOUGH.MEM"] +
                 step("E", "ROUTEL GOOD.LST") + ["LOADFIX -F > NUL"])
        out = run_dosbox(files, "\n".join(batch))
        # What the runs were given, give or take the shell's own needs.
        self.assertIn(free_kib(out["SHORT.MEM"]), range(short - 4, 64))
        self.assertIn(free_kib(out["ENOUGH.MEM"]), range(66, enough + 2))
        self.assertEqual(out["T.OUT"], OUT_OF_MEMORY)
        self.assertEqual(status(out, "T"), 0, "TOLO.COM always ends with status 0")
        self.assertEqual(out["R.OUT"], OUT_OF_MEMORY)
        self.assertEqual(status(out, "R"), 1)
        self.assertEqual(path(out, "R"), b"PATH=Z:\\")
        self.assertIn(b"New DOS PATH created", out["E.OUT"])
        self.assertEqual(status(out, "E"), 0)
        self.assertEqual(path(out, "E"), NEW_PATH)


def free_kib(mem_output):
    """The free conventional memory MEM reports, in KiB."""
    match = re.search(rb"(\d+) Kb free conventional memory", mem_output)
    if not match:
        raise AssertionError(f"no free memory in MEM's output {mem_output!r}")
    return int(match.group(1))


if __name__ == "__main__":
    unittest.main()
