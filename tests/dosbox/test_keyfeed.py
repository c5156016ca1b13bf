"""The key-feeding driver KEYFEED.COM under DOSBox: keys reach a program
through every keyboard function it may use, with its registers intact;
holds by polls and by ticks; copies of the screen when the program is idle
and while it pauses; Ctrl-Break through INT 1Bh and INT 23h with each kind
of handler; keys the program stores itself; the screen settings; refused
scripts. Then the driver against the programs that exist: the probes give
the same output under it as without it, and TOLO.COM browses a file."""

import re
import unittest

from dosbox_runner import dos_program, parse_dirs, run_dosbox
from keyfeed import Screen, ScreenAssertions, Script, run_scripts

DIRS = parse_dirs()
PROBE = ("KEYPROBE.COM",)


def probe_lines(outcome):
    """The probe's lines as (key word, polls, ticks, int23, int1b). Every
    line must say that the keyboard calls kept the other registers."""
    found = []
    for line in outcome.stdout_lines():
        if not line:
            continue
        match = re.fullmatch(r"key (\w{4}) polls (\d+) ticks (\d+) int23 (\d+) int1b (\d+) regs (\w+)", line.strip())
        if match is None:
            raise AssertionError(f"unexpected probe line {line!r}")
        key, polls, ticks, int23, int1b, regs = match.groups()
        if regs != "ok":
            raise AssertionError(f"a keyboard call changed the program's registers: {line!r}")
        found.append((key, int(polls), int(ticks), int(int23), int(int1b)))
    return found


class KeysReachTheProgram(ScreenAssertions, unittest.TestCase):
    def test_every_keyboard_function_gets_the_keys_in_order(self):
        # Tail letters: polls with 01h/00h, the enhanced 11h/10h, and only
        # reads that wait. The idle copy comes after 20 empty polls, or at
        # once when the program waits in a read.
        cases = [("", 20, 5), ("E", 20, 5), ("W", 0, 0)]
        scripts = []
        for tail, _, _ in cases:
            script = Script("KEYPROBE.COM", tail)
            script.snap()
            script.key("a").polls(5).key("B", "F2", "Alt+C")
            script.snap()
            script.key("Esc")
            scripts.append(script)
        outcomes = run_scripts(DIRS.dos_dir, scripts, programs=PROBE, timeout=60)
        for (tail, first_polls, held_polls), outcome in zip(cases, outcomes):
            with self.subTest(tail=tail):
                self.assertRan(outcome, exit_code=5)
                lines = probe_lines(outcome)
                self.assertEqual([line[0] for line in lines], ["1E61", "3042", "3C00", "2E00", "011B"])
                self.assertEqual([line[1] for line in lines], [first_polls, held_polls, 0, 0, first_polls])
                self.assertEqual(outcome.keys, 5)
                first, second = outcome.snapshots
                if tail != "W":
                    self.assertTextAt(first, 1, 1, "polls 20        ", 0x07)
                self.assertEqual(first.keys, 0)
                self.assertTextAt(second, 2, 1, "key 2E00")
                self.assertEqual(second.keys, 4)

    def test_ticks_hold_the_next_key_back(self):
        script = Script("KEYPROBE.COM").key("x").ticks(18).key("y").key("Esc")
        (outcome,) = run_scripts(DIRS.dos_dir, [script], programs=PROBE, timeout=60)
        self.assertRan(outcome, exit_code=3)
        lines = probe_lines(outcome)
        # The probe measures from a moment just after it took "x".
        self.assertIn(lines[1][2], (17, 18, 19))
        self.assertGreater(lines[1][1], 100)
        self.assertLess(lines[2][2], 2)

    def test_keys_in_the_bios_buffer_come_first(self):
        script = Script("KEYPROBE.COM", "B").key("q", "Esc")
        (outcome,) = run_scripts(DIRS.dos_dir, [script], programs=PROBE, timeout=60)
        self.assertRan(outcome, exit_code=3)
        self.assertEqual([line[0] for line in probe_lines(outcome)], ["2C7A", "1071", "011B"])
        self.assertEqual(outcome.keys, 2)

    def test_keys_asked_for_after_the_script_are_esc(self):
        script = Script("KEYPROBE.COM").key("a")
        (outcome,) = run_scripts(DIRS.dos_dir, [script], programs=PROBE, timeout=60)
        self.assertEqual(outcome.exit_code, 2)
        self.assertEqual(outcome.extra_keys, 1)
        self.assertEqual([line[0] for line in probe_lines(outcome)], ["1E61", "011B"])


class ScreenCopies(ScreenAssertions, unittest.TestCase):
    def test_copies_by_the_timer_while_the_program_pauses(self):
        # P: after each key the probe shows PAUSE for 10 ticks without
        # asking for keys, then READY. Three timed copies at 3, 6 and 14
        # ticks, then one when the probe is idle again.
        script = Script("KEYPROBE.COM", "P").key("a")
        timed = [script.snap_after(3), script.snap_after(3), script.snap_after(8)]
        after = script.snap()
        script.key("Esc")
        # One run of eight copies a tick apart: six fit the driver's room.
        crowded = Script("KEYPROBE.COM", "P").key("a")
        for _ in range(8):
            crowded.snap_after(1)
        crowded.key("Esc")
        outcome, crowded_outcome = run_scripts(DIRS.dos_dir, [script, crowded], programs=PROBE, timeout=60)
        self.assertRan(outcome, exit_code=2)
        for index, shown in zip(timed, ["PAUSE", "PAUSE", "READY"]):
            self.assertTextAt(outcome.snapshots[index], 3, 1, shown, 0x07)
            self.assertEqual(outcome.snapshots[index].keys, 1)
        self.assertTextAt(outcome.snapshots[after], 3, 1, "READY", 0x07)
        self.assertEqual(crowded_outcome.lost_copies, 2)
        self.assertEqual(len(crowded_outcome.snapshots), 6)
        self.assertEqual(crowded_outcome.exit_code, 2)
        self.assertEqual(crowded_outcome.steps_left, 0)
        for screen in crowded_outcome.snapshots:
            self.assertTextAt(screen, 3, 1, "PAUSE", 0x07)

    def test_mode_fill_and_the_final_copy(self):
        mono = Script("KEYPROBE.COM", mode=7, fill=(ord("."), 0x1E))
        mono.snap()
        mono.key("Esc")
        colour = Script("KEYPROBE.COM", fill=(0xB1, 0x4F)).key("Esc")
        fifty = Script("KEYPROBE.COM", font8x8=True, fill=(ord("+"), 0x31))
        fifty.snap()
        fifty.key("Esc")
        mono_outcome, colour_outcome, fifty_outcome = run_scripts(DIRS.dos_dir, [mono, colour, fifty],
                                                                  programs=PROBE, timeout=60)
        self.assertRan(mono_outcome, exit_code=1)
        screen = mono_outcome.snapshots[0]
        self.assertEqual((screen.mode, screen.segment, screen.rows, screen.columns), (7, 0xB000, 25, 80))
        self.assertTextAt(screen, 1, 1, "polls 20        ", 0x07)
        self.assertRow(screen, 25, "." * 80, 0x1E)
        self.assertEqual(screen.text(1, 17), "." * 64)
        # After the program: what it left; the driver draws nothing.
        final = colour_outcome.final
        self.assertEqual((final.mode, final.segment), (3, 0xB800))
        self.assertTextAt(final, 2, 1, "key 011B        ", 0x07)
        self.assertRow(final, 25, "\xb1" * 80, 0x4F)
        # The 8x8 font: 50 rows, all of them copied.
        self.assertRan(fifty_outcome, exit_code=1)
        screen = fifty_outcome.snapshots[0]
        self.assertEqual((screen.rows, screen.rows_minus_one), (50, 49))
        self.assertTextAt(screen, 1, 1, "polls 20        ", 0x07)
        self.assertRow(screen, 50, "+" * 80, 0x31)
        self.assertEqual(fifty_outcome.final.rows, 50)


class CtrlBreak(unittest.TestCase):
    def test_each_kind_of_handler(self):
        # Tail letter -> the program goes on (True) or is ended (False).
        cases = [("", False), ("I", True), ("C", True), ("S", False)]
        scripts = [Script("KEYPROBE.COM", tail).key("a").ctrl_break().key("Esc") for tail, _ in cases]
        outcomes = run_scripts(DIRS.dos_dir, scripts, programs=PROBE, timeout=60)
        for (tail, goes_on), outcome in zip(cases, outcomes):
            with self.subTest(handler=tail or "inherited"):
                lines = probe_lines(outcome)
                self.assertEqual(outcome.exec_error, 0)
                self.assertEqual(outcome.broken, not goes_on)
                self.assertEqual((lines[0][0], lines[0][3]), ("1E61", 0))
                if goes_on:
                    # INT 1Bh and INT 23h once each, then the break's key.
                    self.assertEqual(outcome.exit_code, 3)
                    self.assertEqual([line[0] for line in lines], ["1E61", "0000", "011B"])
                    self.assertEqual(lines[1][3:], (1, 1))
                    self.assertEqual(outcome.steps_left, 0)
                else:
                    self.assertEqual(outcome.exit_code, 0)
                    self.assertEqual(len(lines), 1)
                    self.assertEqual(outcome.steps_left, 2)


class RefusedScripts(unittest.TestCase):
    def test_a_wrong_line_is_reported_and_nothing_runs(self):
        wrong = ["key 1Eh", "key 100h 00h", "polls", "snap 3", "idle 0", "out TOOLONG", "press 1Eh 61h",
                 "ticks 12x", "fill 20h"]
        files = {"KEYFEED.COM": dos_program(DIRS.dos_dir, "KEYFEED.COM"),
                 "KEYPROBE.COM": dos_program(DIRS.dos_dir, "KEYPROBE.COM")}
        batch = []
        for index, line in enumerate(wrong):
            files[f"S{index}.KFS"] = f"out R{index}\r\nrun KEYPROBE.COM\r\n# a comment\r\n{line}\r\n".encode()
            batch.append(f"KEYFEED S{index}.KFS > O{index}.TXT")
            batch.append(f"IF ERRORLEVEL 1 GOTO refused{index}")
            batch.append(f"ECHO accepted > E{index}.TXT")
            batch.append(f":refused{index}")
        files["NORUN.KFS"] = b"out NORUN\r\nkey 1Eh 61h\r\n"
        batch.append("KEYFEED NORUN.KFS")
        batch.append("KEYFEED MISSING.KFS")
        out = run_dosbox(files, "\n".join(batch) + "\n", timeout=60)
        for index, line in enumerate(wrong):
            with self.subTest(line=line):
                self.assertEqual(out[f"R{index}.RES"], b"error 4\r\n")
                self.assertNotIn(f"E{index}.TXT", out)
                self.assertEqual(out[f"O{index}.TXT"], b"")  # the probe never ran
        self.assertEqual(out["NORUN.RES"], b"error 0\r\n")
        self.assertEqual(out["OUT.RES"], b"error 0\r\n")


class ProgramsThatExist(ScreenAssertions, unittest.TestCase):
    def test_the_probes_say_the_same_under_the_driver(self):
        # The probes store their keys in the BIOS buffer themselves; under
        # the driver every poll that finds it empty is held back, so the
        # output must be the same as without the driver.
        lines = ["Line %04d" % n + " text" * (n % 5) for n in range(1, 601)]
        files = {"SCRPROBE.COM": dos_program(DIRS.dos_dir, "SCRPROBE.COM"),
                 "BRWSPROB.COM": dos_program(DIRS.dos_dir, "BRWSPROB.COM"),
                 "KEYFEED.COM": dos_program(DIRS.dos_dir, "KEYFEED.COM"),
                 "TEXT.TXT": "\r\n".join(lines).encode("ascii"),
                 "P0.KFS": b"out P0\r\nrun SCRPROBE.COM\r\npolls 65535\r\n",
                 "P1.KFS": b"out P1\r\nrun BRWSPROB.COM TEXT.TXT D5 K N E K P S2000 L\r\npolls 65535\r\n"}
        batch = ["SCRPROBE > D0.TXT", "KEYFEED P0.KFS > P0.TXT",
                 "BRWSPROB TEXT.TXT D5 K N E K P S2000 L > D1.TXT", "KEYFEED P1.KFS > P1.TXT"]
        out = run_dosbox(files, "\n".join(batch) + "\n", timeout=60)
        for index in range(2):
            with self.subTest(probe=["SCRPROBE", "BRWSPROB"][index]):
                self.assertGreater(len(out[f"D{index}.TXT"]), 100)
                self.assertEqual(out[f"P{index}.TXT"], out[f"D{index}.TXT"])
                results = out[f"P{index}.RES"].decode("ascii")
                self.assertIn("exec 0\r\nexit 0 0\r\n", results)
                self.assertIn("extra 0\r\n", results)
        # SCRPROBE's last steps: the cursor shown with scan lines 6-7, then
        # the screen cleared, which homes it.
        final = Screen(out["P0END.SNP"])
        self.assertEqual((final.cursor_start, final.cursor_end, final.cursor), (6, 7, (1, 1)))
        self.assertRow(final, 25, "", 0x07)

    def test_tolo_browses_a_file_until_esc(self):
        lines = ["Line %05d of the text" % n for n in range(1, 201)]
        script = Script("TOLO.COM", "LINES.TXT")
        first = script.snap()
        script.key("Down")
        down = script.snap()
        script.key("End")
        end = script.snap()
        script.key("Esc")
        (outcome,) = run_scripts(DIRS.dos_dir, [script], {"LINES.TXT": "\r\n".join(lines).encode("ascii")},
                                 timeout=60)
        self.assertRan(outcome)
        top = outcome.snapshots[first].find("Line 00001")
        self.assertIsNotNone(top, outcome.snapshots[first].dump())
        row, column = top
        self.assertEqual(column, 1)
        self.assertTextAt(outcome.snapshots[first], row + 1, 1, lines[1])
        self.assertTextAt(outcome.snapshots[down], row, 1, lines[1])
        self.assertIsNone(outcome.snapshots[down].find("Line 00001"))
        self.assertIsNotNone(outcome.snapshots[end].find(lines[-1]), outcome.snapshots[end].dump())
        # Esc: the screen cleared to light grey on black, the cursor shown
        # in the top left corner.
        final = outcome.final
        for r in range(1, final.rows + 1):
            self.assertRow(final, r, "", 0x07)
        self.assertTrue(final.cursor_visible)
        self.assertEqual(final.cursor, (1, 1))


if __name__ == "__main__":
    unittest.main()
