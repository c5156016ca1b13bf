#!/usr/bin/env python3
"""End on DOS: TOLO.COM (with its line index) and TOLONIX.COM (the same
viewer without one) under DOSBox at a fixed speed, on a 1 MiB and a 16 MiB
file of CR LF lines.

Each run goes through KEYFEED.COM: the viewer opens the file (and counts its
lines), End is pressed once the viewer idles, and the timer interrupt then
copies the screen at chosen moments. The time of End is the first copy that
shows "(EOF)" on the bottom row, counted in timer ticks (18.2 a second, so
about 55 ms each) from the moment the viewer took the key: a coarse run
finds the interval, finer runs narrow it down to one tick. The figure is
that tick, an upper bound: End took at most that long, and more than one
tick less.

Called by bench/run (after the Linux table); alone:
  bench/dos_end.py --dos-dir BUILD/dos --make-input MAKE_INPUT --cache DIR
"""

import argparse
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "dosbox"))
from keyfeed import Script, run_scripts  # noqa: E402

CYCLES = "fixed 20000"
TICK_MS = 1000 / 18.2065
# KEYFEED keeps 24 KiB of timed copies a run: six of an 80 x 25 screen.
COPIES = 6
FILES = [("1 MiB", "END1M.TXT", 1 << 20), ("16 MiB", "END16M.TXT", 16 << 20)]
PROGRAMS = [("with the index", "TOLO.COM"), ("without", "TOLONIX.COM")]


def end_script(program, name, waits):
    """Opens `name`, presses End when the viewer idles, and copies the
    screen after each of `waits` ticks (each after the one before)."""
    script = Script(program, " " + name)
    script.polls(50).key("End")
    for wait in waits:
        script.snap_after(wait)
    return script


def first_end(outcome, moments):
    """The first moment (in ticks) whose copy shows the end mark, or None."""
    if outcome.lost_copies:
        raise RuntimeError("KEYFEED lost copies of the screen")
    for moment, screen in zip(moments, outcome.snapshots):
        if "(EOF)" in screen.text(screen.rows):
            return moment
    return None


def run_copies(dos_dir, program, name, path, moments, timeout):
    """The first of `moments` (ticks after the key, rising) whose copy
    shows the end, or None."""
    waits = [later - earlier for earlier, later in zip([0] + moments[:-1], moments)]
    outcome = run_scripts(dos_dir, [end_script(program, name, waits)], {name: path},
                          programs=(program,), cycles=CYCLES, timeout=timeout)[0]
    return first_end(outcome, moments)


def time_end(dos_dir, program, name, path, timeout):
    """Ticks from the End key to the end on the screen: the first tick of a
    copy that shows it."""
    low, high = 0, None  # the end is not shown at tick `low`, shown at `high`
    unit = 1
    while high is None:
        moments = [low + unit * (1 << i) for i in range(COPIES)]
        found = run_copies(dos_dir, program, name, path, moments, timeout)
        if found is None:
            low, unit = moments[-1], unit * 8
            if low > 18 * 600:
                raise RuntimeError(f"{program}: no end on the screen after {low} ticks")
        else:
            high = found
            low = max([low] + [moment for moment in moments if moment < found])
    while high - low > 1:
        step = max(1, -(-(high - low - 1) // COPIES))
        moments = [moment for moment in range(low + step, high, step)][:COPIES]
        found = run_copies(dos_dir, program, name, path, moments, timeout)
        earlier = [moment for moment in moments if found is None or moment < found]
        if found is not None:
            high = found
        low = max([low] + earlier)
    return high


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dos-dir", required=True, help="the folder of TOLO.COM, TOLONIX.COM and KEYFEED.COM")
    parser.add_argument("--make-input", required=True, help="the input generator (bench/make_input.cpp)")
    parser.add_argument("--cache", required=True, help="folder for the generated inputs")
    options = parser.parse_args()
    folder = pathlib.Path(options.cache) / "inputs"
    folder.mkdir(parents=True, exist_ok=True)
    print(f"\nEnd on DOS: DOSBox 0.74, cycles={CYCLES}, 386, from the key to \"(EOF)\" on the screen")
    print(f"  {'file':10}" + "".join(f"{title:>20}" for title, _ in PROGRAMS) + "   ratio")
    for title, name, size in FILES:
        path = folder / f"dos-{name.lower()}"
        if not path.exists():
            subprocess.run([options.make_input, "text", str(size), str(path)], check=True)
        ticks = {}
        for label, program in PROGRAMS:
            ticks[program] = time_end(options.dos_dir, program, name, path, timeout=600)
        shown = "".join(f"{f'<= {ticks[program] * TICK_MS:.0f} ms ({ticks[program]} t)':>20}" for _, program in PROGRAMS)
        ratio = ticks["TOLONIX.COM"] / ticks["TOLO.COM"]
        print(f"  {title:10}{shown}   without/with >= {ratio:.3g}", flush=True)
    print("  (t: timer ticks of 55 ms; each figure is the first tick whose copy shows the end)")


if __name__ == "__main__":
    main()
