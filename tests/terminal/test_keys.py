"""Keys as tmux sends them to a program in a pane become the PC key presses:
screen_probe writes each key press it takes, and the list is compared with
the expected character and scan codes. F11 and F12 never arrive; Ctrl-C,
standing for Ctrl-Break, ends the list."""

import os
import pathlib
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()
PROBE = pathlib.Path(DIRS.tests_dir) / "screen_probe"

# tmux key name -> (character, scan code), or None where nothing arrives.
KEYS = [
    ("Up", (0, 72)), ("Down", (0, 80)), ("Left", (0, 75)), ("Right", (0, 77)),
    ("Home", (0, 71)), ("End", (0, 79)), ("PPage", (0, 73)), ("NPage", (0, 81)),
    ("IC", (0, 82)), ("DC", (0, 83)),
    ("F1", (0, 59)), ("F2", (0, 60)), ("F5", (0, 63)), ("F10", (0, 68)),
    ("F11", None), ("F12", None),
    ("S-F2", (0, 85)), ("C-F2", (0, 95)), ("C-Left", (0, 115)), ("C-Up", None),
    ("M-c", (0, 46)), ("M-r", (0, 19)), ("M-F1", (0, 104)),
    ("A", (65, 30)), ("z", (122, 44)), ("Enter", (13, 28)), ("BSpace", (8, 14)), ("C-h", (8, 14)),
    ("Tab", (9, 15)), ("BTab", (0, 15)), ("Escape", (27, 1)), ("C-a", (1, 30)),
    ("C-c", (0, 0)),
]


class KeysInTmux(unittest.TestCase):
    @staticmethod
    def wait_for_lines(out, count, what):
        """Waits until the probe has written `count` key presses."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if len(out.read_text().splitlines()) >= count:
                return
            time.sleep(0.01)
        raise AssertionError(f"the probe never took {what}; it wrote:\n{out.read_text()}")

    def test_tmux_keys_become_pc_key_presses(self):
        out = pathlib.Path(DIRS.tests_dir) / f"tmux-keys-{os.getpid()}.txt"
        try:
            env = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
            with TmuxSession(f"{PROBE} keys {out}", env=env) as tmux:
                tmux.wait_for("KEYS")
                taken = 0
                for name, codes in KEYS:
                    tmux.send(name)
                    # A key that arrives is written before the next is sent,
                    # so that keys never merge (Esc with the next key would
                    # be that key with Alt). One that never arrives is
                    # shown to be dropped by the next one's place in the list.
                    if codes is not None:
                        taken += 1
                        self.wait_for_lines(out, taken, name)
            got = [tuple(int(n) for n in line.split()) for line in out.read_text().splitlines()]
        finally:
            out.unlink(missing_ok=True)
        expected = [codes for _, codes in KEYS if codes is not None]
        self.assertEqual(got, expected)


if __name__ == "__main__":
    unittest.main()
