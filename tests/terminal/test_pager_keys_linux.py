"""The Linux tolo in tmux taking less's keys: a table of key sequences, each
with the status text and the top row it leaves (rows, windows, half
windows, the first and last lines, a number before g, G, % and p, marks and
'', Ctrl keys), the number shown on the bottom row as it is typed, = telling
the place, r drawing over what another program wrote, and q, Q, :q and :e."""

import pathlib
import shlex
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
HOST = pathlib.Path(DIRS.host_dir)
BOTTOM = 24

# 200 lines of "Line N" (1,692 bytes) in a window of 23 rows: End leaves
# line 179 on top, a window is 23 lines, half a window 11; 40 % is byte 676
# in line 86, 50 % byte 846 in line 107.
STEPS = [
    # (the keys, the status text from column 40, the top row)
    (["5", "j"], "       6/200", "Line 6"),
    (["3", "k"], "       3/200", "Line 3"),
    (["C-n", "C-e", "Enter", "e"], "       7/200", "Line 7"),
    (["y", "C-p", "C-y"], "       4/200", "Line 4"),
    (["f"], "      27/200", "Line 27"),
    (["Space"], "      50/200", "Line 50"),
    (["b"], "      27/200", "Line 27"),
    (["C-b"], "       4/200", "Line 4"),
    (["C-f"], "      27/200", "Line 27"),
    (["2", "f"], "      73/200", "Line 73"),
    (["d"], "      84/200", "Line 84"),
    (["u"], "      73/200", "Line 73"),
    (["C-d"], "      84/200", "Line 84"),
    (["G"], "     179/200(EOF)", "Line 179"),
    (["g"], "       1/200(TOF)", "Line 1"),
    (["4", "0", "%"], "      86/200", "Line 86"),
    (["m", "a", "G"], "     179/200(EOF)", "Line 179"),
    (["'", "a"], "      86/200", "Line 86"),
    (["'", "'"], "     179/200(EOF)", "Line 179"),
    (["'", "'"], "      86/200", "Line 86"),
    (["7", "7", "g"], "      77/200", "Line 77"),
    (["1", "2", "0", "G"], "     120/200", "Line 120"),
    ([">"], "     179/200(EOF)", "Line 179"),
    (["<"], "       1/200(TOF)", "Line 1"),
    (["5", "0", "p"], "     107/200", "Line 107"),
    (["9", "9", "9", "j"], "     179/200(EOF)", "Line 179"),
    (["9", "9", "9", "k"], "       1/200(TOF)", "Line 1"),
]


class PagerKeys(unittest.TestCase):
    def setUp(self):
        self.assertTrue((HOST / "tolo").is_file(), f"{HOST / 'tolo'} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="pager-keys-")
        self.folder = pathlib.Path(self.work.name)
        (self.folder / "lines.txt").write_bytes("".join(f"Line {i}\n" for i in range(1, 201)).encode())

    def tearDown(self):
        self.work.cleanup()

    def in_tmux(self):
        return TmuxSession(f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                           f"{HOST}/tolo lines.txt; echo STATUS=$?", columns=80, rows=25)

    def test_each_key_sequence_leaves_the_window_expected(self):
        with self.in_tmux() as session:
            session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            for keys, status, top in STEPS:
                session.send(*keys)
                # Each status differs from the one before, so the wait for
                # it proves the step was taken.
                rows = session.wait_for_row(BOTTOM, status)
                self.assertEqual(rows[1], top, keys)
                self.assertIn("F2=Load New File", rows[BOTTOM], keys)
            session.send("q")
            session.wait_for("STATUS=0")

    def test_the_number_shows_as_typed_and_esc_drops_it(self):
        with self.in_tmux() as session:
            session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            session.send("4", "2")
            session.wait_for_row(BOTTOM, "42", exact=True)
            session.send("Escape")
            session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            session.send("j")  # j alone: the 42 is gone
            rows = session.wait_for_row(BOTTOM, "       2/200")
            self.assertEqual(rows[1], "Line 2")

    def test_equals_tells_the_place_and_the_next_key_acts(self):
        with self.in_tmux() as session:
            session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            session.send("1", "0", "8", "g", "=")
            # Lines 108 to 130 shown; line 131 starts at byte 1,062.
            session.wait_for_row(BOTTOM, "lines.txt lines 108-130/200 byte 1062/1692 62%", exact=True)
            session.send("k")
            rows = session.wait_for_row(BOTTOM, "     107/200", ending="lines.txt")
            self.assertEqual(rows[1], "Line 107")
            session.send(":", "f")
            session.wait_for_row(BOTTOM, "lines.txt lines 107-129/200 byte 1053/1692 62%", exact=True)
            session.send("G")
            session.wait_for_row(BOTTOM, "     179/200(EOF)")
            session.send("C-g")
            session.wait_for_row(BOTTOM, "lines.txt lines 179-200/200 byte 1692/1692 100%", exact=True)

    def test_r_and_ctrl_l_draw_over_what_another_program_wrote(self):
        with self.in_tmux() as session:
            before = session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            tty = session.tmux("display-message", "-p", "-t", "t", "#{pane_tty}").stdout.strip()
            for key in ("r", "C-l"):
                # Another program writes over the screen; tolo does not know.
                with open(tty, "w") as terminal:
                    terminal.write("\x1b[5;1HSCRIBBLED OVER")
                session.wait_for_row(4, "SCRIBBLED OVER")
                session.send(key)
                session.wait_until(lambda screen: [row.rstrip() for row in screen.split("\n")] == before,
                                   f"the screen as it was after {key}")

    def test_esc_stops_a_long_repeated_move_and_does_not_quit(self):
        (self.folder / "long.txt").write_bytes("".join(f"{i}\n" for i in range(1, 400001)).encode())
        with TmuxSession(f"cd {shlex.quote(str(self.folder))} && TERM=xterm-256color LANG=C.UTF-8 "
                         f"{HOST}/tolo long.txt; echo STATUS=$?", columns=80, rows=25) as session:
            session.wait_for_row(BOTTOM, "       1/400000(TOF)", ending="long.txt")
            # Some seconds of rows, one at a time: Esc ends them early. The
            # window stays where the move stopped (and a key sent within
            # the escape delay would make Alt with it: none is).
            session.send("3", "5", "0", "0", "0", "0", "j")
            session.send("Escape")
            time.sleep(1)
            top = int(session.capture().split("\n")[1])
            time.sleep(0.5)
            rows = session.wait_for_row(BOTTOM, f"{top:>8}/400000", ending="long.txt")
            self.assertEqual(rows[1], str(top), "the move went on after Esc")
            self.assertLess(top, 350001, "the move went on to its end")
            session.send("j")
            session.wait_for_row(1, str(top + 1), exact=True)
            session.send("q")
            session.wait_for("STATUS=0")

    def test_q_capital_q_and_colon_q_quit_and_colon_e_asks_for_a_file(self):
        for keys in (["q"], ["Q"], [":", "q"]):
            with self.subTest(keys=keys), self.in_tmux() as session:
                session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
                session.send(*keys)
                session.wait_for("STATUS=0")
        with self.in_tmux() as session:
            session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            session.send(":")
            session.wait_for_row(BOTTOM, ":", exact=True)
            session.send("e")
            session.wait_for_row(BOTTOM, "File to browse: lines.txt")
            session.send("Escape")
            session.wait_for_row(BOTTOM, "       1/200(TOF)", ending="lines.txt")
            session.send(":", "q")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
