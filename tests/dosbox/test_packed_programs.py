"""The packed .COM programs: their start-up code unpacks the rest of the
program before it runs (platform/dos/start.S). Every other DOSBox test runs
the packed programs; these check the unpacking itself and its refusals:

- UNPKPROB.COM writes out its image as the start-up code unpacked it, which
  must be the image the linker made, byte for byte. Its data is made to
  meet the edges of the stream's codes, which the real programs may not.
- A program file cut short or changed is refused before anything of it
  runs, with one line and status 1: wherever it was cut, from the end of
  the check of the whole file (its first bytes) on, the rest of the
  start-up code included.
- "Out of memory" comes before the unpacking too: with less than the whole
  64 KiB segment the program must not unpack into memory that is not its
  own; with just a little more it runs."""

import concurrent.futures
import pathlib
import re
import subprocess
import tempfile
import unittest

from dosbox_runner import DosboxError, dos_program, parse_dirs, run_dosbox, symbol_address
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


def file_sum(data):
    """The sum the start-up code checks: for each byte in turn, the 16-bit
    sum rotated right by one bit, plus the byte."""
    total = 0
    for byte in data:
        total = (((total >> 1) | (total << 15)) + byte) & 0xFFFF
    return total


def symbol(name, program):
    return symbol_address(pathlib.Path(DIRS.dos_dir) / f"{program}.elf", name) - LOAD_ADDRESS


class PackedPrograms(unittest.TestCase):
    def test_the_programs_are_packed_and_fit_in_16_kib(self):
        for name in ("TOLO", "ROUTEL"):
            packed = dos_program(DIRS.dos_dir, f"{name}.COM").read_bytes()
            image, startup_end = linked_image(name)
            self.assertLessEqual(len(packed), 16384, name)
            # The start-up code is in the file as it is, apart from the words
            # the packer fills in: the length and sum of the file behind the
            # first two instructions, the compressed length and the end of
            # the program.
            length_word, sum_word, summed = (symbol(word_name, name)
                                             for word_name in ("fileSummedLength", "fileSum", "fileSummedFrom"))
            words = symbol("packedLength", name)
            kept = [(0, length_word), (length_word + 2, sum_word), (sum_word + 2, words), (words + 4, startup_end)]
            for start, stop in kept:
                self.assertEqual(packed[start:stop], image[start:stop], f"{name} {start:#x}")
            self.assertEqual(summed, 7, f"{name}: the first instructions hold the file's length and sum")
            self.assertEqual(word(packed, length_word), len(packed) - summed, name)
            self.assertEqual(word(packed, sum_word), file_sum(packed[summed:]), name)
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

    def test_a_program_file_cut_inside_its_start_up_code_is_refused(self):
        # Cuts from the first byte behind the file's check on (a cut inside
        # the check runs what memory holds behind it), through the
        # processor check, the memory check, the unpacker and its texts, to
        # the end of the start-up code and just behind it. Each cut program
        # runs first in a DOSBox of its own, where the memory behind what
        # DOS loaded holds zeros, and again after the whole ROUTEL.COM, whose
        # start-up code (the same as the cut one's but for the packer's
        # words) it then finds behind the cut.
        routel = dos_program(DIRS.dos_dir, "ROUTEL.COM").read_bytes()
        runs = []
        for program in ("ROUTEL", "TOLO"):
            data = dos_program(DIRS.dos_dir, f"{program}.COM").read_bytes()
            startup_end = linked_image(program)[1]
            first_checked = symbol("file_checked", program)
            cuts = sorted({first_checked, first_checked + 1, symbol("cpu_is_386", program),
                           symbol("packedLength", program) + 1, startup_end - 1, startup_end, startup_end + 1,
                           *range(0x60, startup_end, 0x20)})
            runs += [(program, data[:cut], cut) for cut in cuts]

        def run(case):
            program, data, cut = case
            files = drive_files(routel, "GOOD.LST")
            files["CUT.COM"] = data
            batch = step("F", "CUT GOOD.LST") + ["ROUTEL GOOD.LST > NUL"] + step("A", "CUT GOOD.LST")
            try:
                return run_dosbox(files, "\n".join(batch), timeout=30)
            except DosboxError as error:
                return {"error": str(error).encode()}

        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = list(pool.map(run, runs))
        for (program, _, cut), out in zip(runs, results):
            for tag, when in (("F", "first"), ("A", "after ROUTEL.COM")):
                what = f"{program}.COM cut to its first {cut} bytes, run {when}"
                self.assertNotIn("error", out, what)
                self.assertEqual(out[f"{tag}.OUT"], DAMAGED, what)
                self.assertEqual(status(out, tag), 1, what)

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
