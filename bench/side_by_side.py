#!/usr/bin/env python3
"""The Linux tolo side by side with less and wc -l, in one real terminal.

Both programs run in the same 80x25 tmux window, one after the other, on
the same files, warm in the page cache (and, for the open figures, also
cold: the file's pages dropped from the cache before each run). A
control-mode client of a private tmux server starts each program, sends its
keys and reads the screen back as tmux holds it, so a figure runs from the
start or the key to the moment the screen shows the result:

  first   start to the first screen: the file's first lines and the status
          line (tolo, its total not yet known), the first lines and the
          prompt (less);
  open    start to the screen with the total number of lines (tolo, less
          -M) or to the count on the screen (wc -l);
  End     End in tolo, G in less, right after the first screen, until the
          end of the file shows (tolo: the last line and "(EOF)"; less:
          the last line and "(END)");
  PgDn    200 PgDn presses from the top, until the screen stops changing
          (the first moment it shows what it shows a second later);
  idle    the CPU time the program uses while its file is shown and no key
          comes, over a few seconds, and then how long a Down takes to
          show;
  memory  the peak resident size (VmHWM) after End;
  Find    "/" and the start of the last line's text, right after the
          first screen, from Enter until the last line shows with the end
          mark (a text no other line holds: the search reads the file);
  pattern "/" and the extended regular expression [0-9]{7}X on a file of
          about 1 GiB whose last line alone matches it (the lines of the
          1 GiB file, another last line), the same way, side by side with
          less's "/" and with wc -l on that file;
  line    go to a line nine tenths into the file (tolo: Alt+G, the number,
          Enter; less: the number, g) until it is the top line;
  percent go to 50 % (tolo: Alt+G, 50%, Enter; less: 50, %) until the line
          holding the middle byte is the top line;
  wrapped on the one long line, wrapped into rows as both programs show
          it by default: End (less: G) right after the first screen, then
          Up and PgUp, each until the screen stops changing;
  :n, :p  two files of 1 GiB on the command line (the second a hard link
          of the first under another name): End (less: G) in the first,
          then :n until the second file's first screen shows with "file 2
          of 2", then :p until the first file shows again at its end with
          "file 1 of 2".

On the coloured input (git log -p --color=always as git writes it for a
pager) less runs as less -R, which draws the colours as tolo does; there
open, End, 200 PgDn and Find are measured.

Each figure is the median of several runs; the ratios are of the medians.
bench/run builds tolo and calls this script; docs/performance.md has the
latest table.
"""

import argparse
import os
import pathlib
import queue
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

END_LINE = "END OF THE BENCH FILE"
FIND_TEXT = END_LINE[:16]  # "END OF THE BENCH": in the last line alone
FIND_PATTERN = "[0-9]{7}X"  # matches the last line of the pattern input alone
COLUMNS, ROWS = 80, 25
GENERATOR_VERSION = "v1"  # part of the input names: a new generator makes new files


class Timeout(Exception):
    pass


# ---- The terminal ----------------------------------------------------------


def tmux_quote(word):
    """One argument of a tmux command line."""
    if "'" in word or "\n" in word:
        raise ValueError(f"cannot pass {word!r} to tmux")
    return "'" + word + "'"


class Terminal:
    """A private tmux server with one window of COLUMNS x ROWS, and a
    control-mode client of it that runs the commands. The programs run in
    `folder`, the inputs' folder, and are given the inputs by their names
    alone: a long path would fill the prompts (less shows "(END) - Next:"
    and the next file's whole name, its end where the line is too long)."""

    def __init__(self, folder):
        self.folder = str(folder)
        self.tmux = shutil.which("tmux")
        if self.tmux is None:
            sys.exit("tmux is missing")
        self.base = [self.tmux, "-u", "-L", f"tolo-bench-{os.getpid()}", "-f", "/dev/null"]
        self.run("new-session", "-d", "-s", "bench", "-x", str(COLUMNS), "-y", str(ROWS), "sleep 1000000")
        for option, value in [("status", "off"), ("remain-on-exit", "on"), ("window-size", "manual"),
                              ("default-terminal", self.terminal_type())]:
            self.run("set-option", "-g", option, value)
        self.run("resize-window", "-t", "bench", "-x", str(COLUMNS), "-y", str(ROWS))
        self.client = subprocess.Popen(self.base + ["-C", "attach-session", "-t", "bench"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.replies = queue.Queue()
        threading.Thread(target=self.read_replies, daemon=True).start()
        self.attached()
        self.pid = None

    def attached(self, timeout=10.0):
        """Sends the client's first command once the server knows the client:
        a command that arrives while the attach is still under way is
        answered "no current client", so it is sent again until it is taken."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.command("refresh-client -f no-output")
                return
            except RuntimeError as error:
                if "no current client" not in str(error) or time.monotonic() > deadline:
                    raise
            time.sleep(0.02)

    @staticmethod
    def terminal_type():
        for name in ("tmux-256color", "screen-256color", "screen"):
            if subprocess.run(["infocmp", name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return name
        return "screen"

    def run(self, *args):
        subprocess.run(self.base + list(args), check=True, timeout=20, stdout=subprocess.DEVNULL)

    def read_replies(self):
        # A reply is the lines between "%begin TIME NUMBER FLAGS" and "%end"
        # or "%error"; FLAGS 1 marks the replies to this client's commands
        # (the attach is answered with a block of its own, flags 0).
        block, ours = None, False
        for raw in self.client.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if block is None:
                if line.startswith("%begin"):
                    block, ours = [], line.split()[-1] == "1"
            elif line.startswith("%end") or line.startswith("%error"):
                if ours:
                    self.replies.put((line.startswith("%error"), block))
                block = None
            else:
                block.append(line)
        self.replies.put((True, ["the tmux client ended"]))

    def next_reply(self, timeout):
        try:
            failed, lines = self.replies.get(timeout=timeout)
        except queue.Empty:
            raise Timeout("tmux does not answer")
        if failed:
            raise RuntimeError("tmux: " + " ".join(lines))
        return "\n".join(lines)

    def command(self, text, timeout=20):
        self.client.stdin.write(text.encode() + b"\n")
        return self.next_reply(timeout)

    def screen(self):
        """The rows of the window as tmux shows them."""
        rows = self.command("capture-pane -p -t bench").split("\n")
        return (rows + [""] * ROWS)[:ROWS]

    def start(self, argv, environment):
        """Starts argv in the window (replacing what runs there); the time
        just before the start was asked for."""
        words = ["env"] + [f"{key}={value}" for key, value in environment.items()] + argv
        started = time.perf_counter()
        self.command(f"respawn-pane -k -c {tmux_quote(self.folder)} -t bench " +
                     " ".join(tmux_quote(word) for word in words))
        self.pid = int(self.command("display-message -p -t bench '#{pane_pid}'"))
        return started

    def keys(self, *names, repeat=1):
        """Sends keys by their tmux names; the time just before."""
        started = time.perf_counter()
        self.command(f"send-keys -t bench -N {repeat} " + " ".join(names))
        return started

    def type(self, text):
        """Sends the characters of `text` as typed."""
        self.command("send-keys -t bench -l " + tmux_quote(text))

    def stop(self):
        self.command("respawn-pane -k -t bench 'sleep 1000000'")
        self.pid = None

    def wait_for(self, ready, since, timeout):
        """Seconds from `since` to the first screen that `ready` accepts."""
        deadline = since + timeout
        while True:
            rows = self.screen()
            now = time.perf_counter()
            if ready(rows):
                return now - since, rows
            if now > deadline:
                raise Timeout("the screen never got ready; it shows:\n" + "\n".join(rows))
            time.sleep(0.0005)

    def wait_settled(self, since, quiet, timeout):
        """Seconds from `since` to the first screen that stays as it is for
        `quiet` seconds."""
        deadline = since + timeout
        shown, changed = None, since
        while True:
            rows = self.screen()
            now = time.perf_counter()
            if rows != shown:
                shown, changed = rows, now
            elif now - changed >= quiet:
                return changed - since, rows
            if now > deadline:
                raise Timeout("the screen never settled")
            time.sleep(0.0005)

    def cpu_seconds(self):
        """CPU time the program in the window has used so far."""
        with open(f"/proc/{self.pid}/schedstat") as stats:
            return int(stats.read().split()[0]) / 1e9

    def peak_resident_kib(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmHWM")

    def close(self):
        try:
            self.client.stdin.close()
            self.client.wait(timeout=5)
        except Exception:
            self.client.kill()
        subprocess.run(self.base + ["kill-server"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# ---- The inputs ------------------------------------------------------------


class Input:
    def __init__(self, key, title, kind, size, folder):
        self.key, self.title, self.kind, self.size = key, title, kind, size
        self.path = folder / f"{GENERATOR_VERSION}-{key}.{'bin' if kind == 'bytes' else 'txt'}"
        self.lines = None

    def make(self, generator):
        if not self.path.exists():
            print(f"making {self.path} ({self.size:,} bytes)", flush=True)
            subprocess.run([generator, self.kind, str(self.size), str(self.path)], check=True)

    def evict(self):
        """Drops the file's pages from the page cache, so that the next
        run reads it from the disk. The file is read through once before:
        a virtual machine's disk is often cached by the machine it runs on,
        which keeps what was read last, so without it the program that
        follows another's cold run reads from that cache while the first
        waits for the disk. Every cold run starts from the same state:
        nothing in this machine's page cache, the disk as it is after a
        read."""
        descriptor = os.open(self.path, os.O_RDONLY)
        try:
            while os.read(descriptor, 1 << 22):
                pass
            os.fsync(descriptor)
            os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(descriptor)

    def warm(self):
        """Reads the file once (into the page cache) and counts its lines
        as wc -l does (every file here ends with a line feed)."""
        count = 0
        with open(self.path, "rb") as data:
            while block := data.read(1 << 22):
                count += block.count(b"\n")
        self.lines = count


    def line_holding(self, offset):
        """The number of the line that holds byte `offset`."""
        count, done = 0, 0
        with open(self.path, "rb") as data:
            while done < offset and (block := data.read(min(1 << 22, offset - done))):
                count += block.count(b"\n")
                done += len(block)
        return count + 1


def inputs_for(folder, quick):
    scale = (lambda size: max(size >> 10, 4096)) if quick else (lambda size: size)
    return [
        Input("text-1g", "about 1 GiB of CR LF lines", "text", scale(1 << 30), folder),
        Input("lf-100m", "100 MiB of LF lines", "lf", scale(100 << 20), folder),
        Input("line-20m", "one line of 20 MiB", "long", scale(20 << 20), folder),
        Input("bytes-64m", "64 MiB of random bytes", "bytes", scale(64 << 20), folder),
        Input("coloured-100m", "100 MiB of coloured git log -p (less with -R)", "coloured", scale(100 << 20), folder),
        Input("text-1k", "a 1 KiB text", "text", 1024, folder),
    ]


def pattern_input(folder, quick):
    """The lines of the 1 GiB input with a last line that alone matches
    FIND_PATTERN; only the pattern search is measured on it."""
    size = max((1 << 30) >> 10, 4096) if quick else 1 << 30
    return Input("pattern-1g", f"about 1 GiB of CR LF lines, {FIND_PATTERN} in the last line alone", "pattern", size,
                 folder)


# ---- The programs ----------------------------------------------------------

ENVIRONMENT = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LESS": "", "LESSOPEN": "", "LESSCLOSE": "",
               "LESSHISTFILE": "-", "LESSKEYIN": "/dev/null", "LESSKEY": "/dev/null"}


def bottom(rows):
    return rows[-1]


def shows_total(total):
    pattern = re.compile(rf"/{total}(?!\d)")
    return lambda rows: pattern.search(bottom(rows)) is not None


def shows_end(mark):
    """The end of the file shows: the program's end mark on the bottom row,
    and the last line (its start: a staircase of LF lines can push the rest
    of it past the right edge; a wrapped line may have it across two
    rows, the blank at the cut lost)."""
    start = END_LINE[:6].replace(" ", "")
    return lambda rows: mark in bottom(rows) and start in "".join(rows[:-1]).replace(" ", "")


def shows_on_top(line):
    """Line number `line` is the window's top line: the first row (less) or
    the one below the title (tolo) starts with its number and a blank."""
    return lambda rows: any(row.startswith(f"{line} ") for row in rows[:2])


class Request:
    """How a program is asked for something on its bottom row: the keys that
    open the prompt, the text typed into it, what the bottom row then shows,
    and the key that carries it out (the one the time runs from)."""

    def __init__(self, opening, typed, shown, final):
        self.opening, self.typed, self.shown, self.final = opening, typed, shown, final


class Program:
    """How one program is started and told to go to the end, and how its
    screen says it is ready; `requests` makes the Request of a find, a go
    to line or a percentage."""

    def __init__(self, name, argv, end_key, end_mark, first_screen, requests=None):
        self.name, self.argv, self.end_key, self.end_mark = name, argv, end_key, end_mark
        self.first_screen = first_screen  # (input) -> predicate over the rows
        self.requests = requests  # (kind, text) -> Request

    def command(self, item):
        extra = []
        if self.name.startswith("less"):
            extra = {"bytes": ["-f"], "coloured": ["-R"]}.get(item.kind, [])
        return self.argv + extra + [item.path.name]


def tolo_program(path, has_total):
    def first_screen(item):
        if has_total:
            return shows_total(item.lines)
        return lambda rows: any(row.strip() for row in rows)

    def first_window(item):
        # The first line under the title and the status line's "1/".
        return lambda rows: rows[1].strip() != "" and re.search(r" 1/", bottom(rows)) is not None

    def requests(kind, text):
        if kind in ("find", "pattern"):
            return Request(["/"], text, "Find: " + text, "Enter")
        return Request(["M-g"], text, "Go to line: " + text, "Enter")

    program = Program("tolo", [str(path)], "End", "(EOF)" if has_total else "", first_screen, requests)
    program.first_window = first_window
    return program


def less_program(with_total):
    less = shutil.which("less")
    if less is None:
        sys.exit("less is missing (bench/run installs it)")

    def first_window(item):
        # The first screen is there when its prompt (the file name) is.
        return lambda rows: rows[0].strip() != "" and bottom(rows).strip() != ""

    def first_screen(item):
        if with_total:
            return shows_total(item.lines)
        return first_window(item)

    def requests(kind, text):
        if kind in ("find", "pattern"):
            return Request(["/"], text, "/" + text, "Enter")
        if kind == "percent":
            return Request([], text.rstrip("%"), ":" + text.rstrip("%"), "%")
        return Request([], text, ":" + text, "g")

    program = Program("less -M" if with_total else "less", [less] + (["-M"] if with_total else []), "G", "(END)",
                      first_screen, requests)
    program.first_window = first_window
    return program


def tolo_shows_total(terminal, tolo, item):
    """Whether this tolo has a status line with the total (the interim
    viewer on the way to it has none)."""
    terminal.start([str(tolo), item.path.name], ENVIRONMENT)
    try:
        terminal.wait_for(shows_total(item.lines), time.perf_counter(), 3)
        return True
    except Timeout:
        return False
    finally:
        terminal.stop()


# ---- The measurements ------------------------------------------------------


class Figures:
    """Every run's figure, by (input, measure, program)."""

    def __init__(self):
        self.runs = {}

    def add(self, item, measure, program, value):
        self.runs.setdefault((item.key, measure, program), []).append(value)

    def median(self, item, measure, program):
        values = self.runs.get((item.key, measure, program))
        return statistics.median(values) if values else None


def open_and_end(terminal, program, item, figures, timeout, with_end=True, cold=False):
    """The first screen (tolo and plain less) and the screen with the total
    (tolo, less -M), then End; cold: the file is read from the disk, and
    only the opening is timed."""
    suffix = "-cold" if cold else ""
    if cold:
        item.evict()
    started = terminal.start(program.command(item), ENVIRONMENT)
    if program.name in ("tolo", "less"):
        seconds, _ = terminal.wait_for(program.first_window(item), started, timeout)
        figures.add(item, "first" + suffix, program.name, seconds)
    if program.name != "less":
        seconds, _ = terminal.wait_for(program.first_screen(item), started, timeout)
        figures.add(item, "open" + suffix, program.name, seconds)
    if cold:
        terminal.stop()
        return
    if with_end:
        pressed = terminal.keys(program.end_key)
        seconds, _ = terminal.wait_for(shows_end(program.end_mark), pressed, timeout)
        figures.add(item, "end", program.name, seconds)
        figures.add(item, "memory", program.name, terminal.peak_resident_kib())
    terminal.stop()


def ask(terminal, program, item, figures, timeout, kind, text, ready):
    """Right after the first screen: opens the prompt, types `text` and
    waits until the bottom row shows it, then times the final key until
    the screen is `ready`."""
    request = program.requests(kind, text)
    started = terminal.start(program.command(item), ENVIRONMENT)
    terminal.wait_for(program.first_screen(item), started, timeout)
    if request.opening:
        terminal.keys(*request.opening)
    terminal.type(request.typed)
    terminal.wait_for(lambda rows: request.shown in bottom(rows), time.perf_counter(), 10)
    pressed = terminal.keys(request.final)
    seconds, _ = terminal.wait_for(ready, pressed, timeout)
    figures.add(item, kind, program.name, seconds)
    terminal.stop()


def find_and_go_to(terminal, program, item, figures, timeout):
    """Find of the last line's text, a line nine tenths in and 50 %."""
    ask(terminal, program, item, figures, timeout, "find", FIND_TEXT, shows_end(program.end_mark))
    line = item.lines * 9 // 10
    ask(terminal, program, item, figures, timeout, "line", str(line), shows_on_top(line))
    middle = item.line_holding(item.path.stat().st_size // 2)
    ask(terminal, program, item, figures, timeout, "percent", "50%", shows_on_top(middle))


def second_name(item):
    """A hard link of the input under another name: a second file of the
    same size and contents, already in the page cache."""
    again = item.path.with_name(item.path.stem + "-again" + item.path.suffix)
    if not again.exists():
        os.link(item.path, again)
    return again


def switch_files(terminal, program, item, figures, timeout):
    """End in the first of two files, :n to the second, :p back."""
    second = second_name(item)
    started = terminal.start(program.command(item) + [second.name], ENVIRONMENT)
    terminal.wait_for(program.first_screen(item), started, timeout)
    pressed = terminal.keys(program.end_key)
    terminal.wait_for(shows_end(program.end_mark), pressed, timeout)
    if program.name == "tolo":
        second_shows = lambda rows: "file 2 of 2" in bottom(rows) and rows[1].startswith("1 ")
        first_shows = lambda rows: "file 1 of 2" in bottom(rows) and shows_end(program.end_mark)(rows)
    else:
        # less's prompt names the file with its whole path, which can push
        # the start of "(file 1 of 2)" past the left edge.
        second_shows = lambda rows: "2 of 2)" in bottom(rows) and rows[0].startswith("1 ")
        first_shows = lambda rows: "1 of 2)" in bottom(rows) and shows_end(program.end_mark)(rows)
    pressed = terminal.keys(":", "n")
    seconds, _ = terminal.wait_for(second_shows, pressed, timeout)
    figures.add(item, "next", program.name, seconds)
    pressed = terminal.keys(":", "p")
    seconds, _ = terminal.wait_for(first_shows, pressed, timeout)
    figures.add(item, "previous", program.name, seconds)
    terminal.stop()


def count_with_wc(terminal, item, figures, timeout, cold=False):
    # Through a shell that stays: tmux can lose what a program that ends at
    # once has written.
    if cold:
        item.evict()
    shell = "wc -l \"$0\" && exec sleep 1000000"
    started = terminal.start(["sh", "-c", shell, item.path.name], ENVIRONMENT)
    seconds, _ = terminal.wait_for(lambda rows: rows[0].startswith(f"{item.lines} "), started, timeout)
    figures.add(item, "open-cold" if cold else "open", "wc -l", seconds)
    terminal.stop()


def page_down(terminal, program, item, figures, timeout, presses, quiet):
    started = terminal.start(program.command(item), ENVIRONMENT)
    terminal.wait_for(program.first_screen(item), started, timeout)
    terminal.wait_settled(started, quiet, timeout)
    pressed = terminal.keys("PgDn", repeat=presses)
    seconds, _ = terminal.wait_settled(pressed, quiet, timeout)
    figures.add(item, "pgdn", program.name, seconds)
    terminal.stop()


def keys_after_end(terminal, program, item, figures, timeout, quiet):
    """On the one long line, wrapped (tolo by default, less as it always
    does): End (less: G) right after the first screen, then Up and PgUp,
    each until the screen stops changing."""
    started = terminal.start(program.command(item), ENVIRONMENT)
    terminal.wait_for(program.first_window(item), started, timeout)
    pressed = terminal.keys(program.end_key)
    seconds, _ = terminal.wait_for(shows_end(program.end_mark), pressed, timeout)
    figures.add(item, "end", program.name, seconds)
    terminal.wait_settled(pressed, quiet, timeout)
    for key, measure in (("Up", "up-after-end"), ("PgUp", "pgup-after-end")):
        pressed = terminal.keys(key)
        seconds, _ = terminal.wait_settled(pressed, quiet, timeout)
        figures.add(item, measure, program.name, seconds)
    figures.add(item, "memory", program.name, terminal.peak_resident_kib())
    terminal.stop()


def idle(terminal, program, item, figures, timeout, idle_seconds, quiet):
    started = terminal.start(program.command(item), ENVIRONMENT)
    terminal.wait_for(program.first_screen(item), started, timeout)
    terminal.wait_settled(started, quiet, timeout)
    before = terminal.cpu_seconds()
    time.sleep(idle_seconds)
    used = terminal.cpu_seconds() - before
    figures.add(item, "idle", program.name, 100 * used / idle_seconds)
    # Until the whole screen shows the step (the window and the status).
    pressed = terminal.keys("Down")
    seconds, _ = terminal.wait_settled(pressed, quiet, timeout)
    figures.add(item, "latency", program.name, seconds)
    terminal.stop()


# ---- The table -------------------------------------------------------------

MEASURES = [
    # key, title, unit, compared with
    ("first", "open to first screen", "s", ["less"]),
    ("open", "open to first screen with total", "s", ["less -M", "wc -l"]),
    ("first-cold", "cold: open to first screen", "s", ["less"]),
    ("open-cold", "cold: open to the total", "s", ["wc -l"]),
    ("end", "End (less: G) right after open", "s", ["less", "wc -l"]),
    ("pgdn", "200 PgDn from the top", "s", ["less"]),
    ("up-after-end", "wrapped: Up after End", "s", ["less"]),
    ("pgup-after-end", "wrapped: PgUp after End", "s", ["less"]),
    ("idle", "CPU while idle (% of a core)", "%", ["less"]),
    ("latency", "a key after idling (Down)", "s", ["less"]),
    ("memory", "peak resident after End", "KiB", ["less"]),
    ("find", "Find the last line's text", "s", ["less", "wc -l"]),
    ("pattern", f"Find {FIND_PATTERN} (the last line)", "s", ["less", "wc -l"]),
    ("line", "go to a line 9/10 in (less: N g)", "s", ["less", "End"]),
    ("percent", "go to 50 % (less: 50 %)", "s", ["less", "End"]),
    ("next", ":n to a second file of 1 GiB", "s", ["less", "End"]),
    ("previous", ":p back to the first one's end", "s", ["less", "End"]),
]
COLUMNS_SHOWN = ["tolo", "less", "less -M", "wc -l"]


def show(value, unit):
    if value is None:
        return "-"
    if unit == "s":
        return f"{value * 1000:.1f} ms" if value < 1 else f"{value:.2f} s"
    if unit == "%":
        return f"{value:.2f} %"
    return f"{value:,.0f} KiB"


def ratio(figures, item, measure, other, other_measure=None):
    """tolo's median of `measure` over `other`'s (of `other_measure`);
    "End" is tolo's own End right after open."""
    mine = figures.median(item, measure, "tolo")
    if other == "End":
        other, other_measure = "tolo", "end"
    theirs = figures.median(item, other_measure or measure, other)
    return mine / theirs if mine is not None and theirs else None


def print_table(items, figures, runs_note):
    for item in items:
        size = item.path.stat().st_size
        print(f"\n{item.title}: {item.path.name}, {size:,} bytes, {item.lines:,} lines")
        print(f"  {'measure':34}" + "".join(f"{name:>12}" for name in COLUMNS_SHOWN) + "   ratios")
        for key, title, unit, compared in MEASURES:
            values = {name: figures.median(item, key, name) for name in COLUMNS_SHOWN}
            if all(value is None for value in values.values()):
                continue
            ratios = []
            for other in compared:
                # wc -l is timed once per file, in the open rows.
                wc_row = "open-cold" if key.endswith("-cold") else "open"
                value = ratio(figures, item, key, other, wc_row if other == "wc -l" else None)
                if value is not None:
                    ratios.append(f"tolo/{other} {value:.3g}")
            row = f"  {title:34}" + "".join(f"{show(values[name], unit):>12}" for name in COLUMNS_SHOWN)
            print(row + "   " + ", ".join(ratios))
    print(f"\nMedians of {runs_note}; ratios of the medians.")


def print_goals(items, figures):
    """The goals, with the figures they rest on (mostly on the 1 GiB file);
    the pattern input, where it was measured, comes last."""
    measured = [item for item in items if item.kind != "pattern"]
    big, medium, long_line, small = measured[0], measured[1], measured[2], measured[-1]

    def verdict(ok):
        return "met" if ok else "MISSED"

    def ms(value):
        return f"{value * 1000:.1f} ms"

    print("\nGoals:")
    for suffix, how in (("first", "warm"), ("first-cold", "cold")):
        pairs = [(item, figures.median(item, suffix, "tolo"), figures.median(item, suffix, "less")) for item in items]
        pairs = [(item, mine, theirs) for item, mine, theirs in pairs if mine is not None and theirs is not None]
        if pairs:
            shown = ", ".join(f"{item.key} {ms(mine)} (less {ms(theirs)})" for item, mine, theirs in pairs)
            ok = all(mine <= theirs + 0.002 for _, mine, theirs in pairs)
            print(f"  first screen within 2 ms of less's, {how}: {shown}: {verdict(ok)}")
    for suffix, how in (("open", "warm"), ("open-cold", "cold")):
        total_wc = ratio(figures, big, suffix, "wc -l")
        if total_wc is not None:
            print(f"  the total on the 1 GiB file <= 0.5 x wc -l, {how}: {total_wc:.3g} x wc -l "
                  f"({ms(figures.median(big, suffix, 'tolo'))} against {ms(figures.median(big, suffix, 'wc -l'))}): "
                  f"{verdict(total_wc <= 0.5)}")
    line_wc = ratio(figures, long_line, "open", "wc -l")
    if line_wc is not None:
        print(f"  one line of 20 MiB open with its total <= 1.5 x wc -l: {line_wc:.3g} x wc -l: "
              f"{verdict(line_wc <= 1.5)}")
    wrapped = [(name, figures.median(long_line, key, "tolo"), figures.median(long_line, key, "less"))
               for name, key in (("End", "end"), ("Up", "up-after-end"), ("PgUp", "pgup-after-end"))]
    if all(mine is not None and theirs is not None for _, mine, theirs in wrapped):
        shown = ", ".join(f"{name} {ms(mine)} (less {ms(theirs)})" for name, mine, theirs in wrapped)
        print(f"  the 20 MiB line wrapped, keys no slower than less's: {shown}: "
              f"{verdict(all(mine <= theirs for _, mine, theirs in wrapped))}")
    for item in (big, medium):
        pgdn = ratio(figures, item, "pgdn", "less")
        if pgdn is not None:
            print(f"  200 PgDn <= 1.0 x less ({item.key}): {pgdn:.3g} x: {verdict(pgdn <= 1.0)}")
    latency = ratio(figures, big, "latency", "less")
    cpu = figures.median(big, "idle", "tolo")
    if latency is not None and cpu is not None:
        print(f"  a key after idling <= 1.0 x less: {latency:.3g} x; idle under 1 % of a core: {cpu:.2f} %: "
              f"{verdict(latency <= 1.0 and cpu < 1)}")
    end_wc, end_less = ratio(figures, big, "end", "wc -l", "open"), ratio(figures, big, "end", "less")
    if end_wc is not None and end_less is not None:
        print(f"  End right after open <= 1/20 of wc -l, >= 100 x faster than less G: {end_wc:.3g} x wc -l, "
              f"{1 / end_less:.3g} x faster than less G: {verdict(end_wc <= 0.05 and end_less <= 0.01)}")
    find_wc, find_less = ratio(figures, big, "find", "wc -l", "open"), ratio(figures, big, "find", "less")
    if find_wc is not None and find_less is not None:
        print(f"  Find of the last line's text <= 2 x wc -l and faster than less's /: {find_wc:.3g} x wc -l, "
              f"{1 / find_less:.3g} x faster than less's /: {verdict(find_wc <= 2 and find_less < 1)}")
    pattern = items[-1] if items[-1].kind == "pattern" else None
    if pattern is not None:
        pattern_wc = ratio(figures, pattern, "pattern", "wc -l", "open")
        pattern_less = ratio(figures, pattern, "pattern", "less")
        if pattern_wc is not None and pattern_less is not None:
            print(f"  Find of {FIND_PATTERN} in the last line <= 3 x wc -l and faster than less's /: "
                  f"{pattern_wc:.3g} x wc -l, {1 / pattern_less:.3g} x faster than less's /: "
                  f"{verdict(pattern_wc <= 3 and pattern_less < 1)}")
    end = figures.median(big, "end", "tolo")
    jumps = [figures.median(big, kind, "tolo") for kind in ("line", "percent")]
    if end is not None and None not in jumps:
        print(f"  go to a line or a percentage as fast as End (within 2 ms of it): line {ms(jumps[0])}, "
              f"50 % {ms(jumps[1])}, End {ms(end)}: {verdict(max(jumps) <= end + 0.002)}")
    steps = [figures.median(big, kind, "tolo") for kind in ("next", "previous")]
    if end is not None and None not in steps:
        print(f"  :n and :p between two files of 1 GiB as fast as End (within 2 ms of it): :n {ms(steps[0])}, "
              f":p {ms(steps[1])}, End {ms(end)}: {verdict(max(steps) <= end + 0.002)}")
    memory = [figures.median(item, "memory", name) for item in (small, big) for name in ("tolo", "less")]
    if None not in memory:
        tolo_small, less_small, tolo_big, less_big = memory
        print(f"  peak resident not above less's: tolo {tolo_small:,.0f} / {tolo_big:,.0f} KiB (1 KiB / 1 GiB), "
              f"less {less_small:,.0f} / {less_big:,.0f} KiB: "
              f"{verdict(tolo_small <= less_small and tolo_big <= less_big)}")


# ---- Running it all --------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tolo", required=True, help="the Linux tolo to measure")
    parser.add_argument("--make-input", required=True, help="the input generator (bench/make_input.cpp)")
    parser.add_argument("--cache", required=True, help="folder for the generated inputs")
    parser.add_argument("--runs", type=int, default=5, help="runs of each figure (the slow less runs: 3)")
    parser.add_argument("--quick", action="store_true", help="tiny inputs, one run, short waits: a smoke test")
    parser.add_argument("--find-only", action="store_true",
                        help="only the searches: the plain text and the pattern, on the 1 GiB inputs, with wc -l")
    parser.add_argument("--steps-only", action="store_true",
                        help="only :n and :p between two files of 1 GiB, with End in the first beside them")
    parser.add_argument("--idle-only", action="store_true",
                        help="only the CPU while idle and a key after idling, on the 1 GiB file")
    parser.add_argument("--memory-only", action="store_true",
                        help="only End and the peak resident after it, on the 1 GiB and the 1 KiB files")
    parser.add_argument("--long-only", action="store_true",
                        help="only the one line of 20 MiB, wrapped: the first screen, End, and Up and PgUp after End")
    parser.add_argument("--cold-only", action="store_true",
                        help="only the cold rows: the first screen and the total with the file's pages dropped from "
                             "the cache before each run, on the 1 GiB and the 100 MiB inputs, with less and wc -l")
    options = parser.parse_args()

    folder = pathlib.Path(options.cache) / ("quick-inputs" if options.quick else "inputs")
    folder.mkdir(parents=True, exist_ok=True)
    items = inputs_for(folder, options.quick)
    pattern = pattern_input(folder, options.quick)
    for item in items + [pattern]:
        item.make(options.make_input)
    for item in items + [pattern]:
        item.warm()
    runs = 1 if options.quick else options.runs
    slow_runs = 1 if options.quick else max(1, min(runs, 3))
    idle_seconds = 0.5 if options.quick else 5.0
    quiet = 0.2 if options.quick else 1.0
    # less's / on the 1 GiB file takes most of a minute; on the tiny inputs a
    # screen that has not come in half a minute never comes (the smoke run
    # then fails with the screen it shows, well before its own time is up).
    timeout = 30 if options.quick else 300
    tolo_path = pathlib.Path(options.tolo).resolve()

    terminal = Terminal(folder)
    figures = Figures()
    if options.steps_only:
        try:
            big = items[0]
            tolo, less = tolo_program(tolo_path, True), less_program(False)
            for _ in range(runs):
                open_and_end(terminal, tolo, big, figures, timeout)
                switch_files(terminal, tolo, big, figures, timeout)
            for _ in range(slow_runs):
                switch_files(terminal, less, big, figures, timeout)
        finally:
            terminal.close()
        print_table([big], figures, f"{runs} runs (less: {slow_runs})")
        if not options.quick:
            print_goals(items, figures)
        return
    if options.idle_only or options.memory_only:
        big, small = items[0], items[-1]
        try:
            tolo, less = tolo_program(tolo_path, True), less_program(False)
            for _ in range(runs):
                for program in (tolo, less):
                    if options.idle_only:
                        idle(terminal, program, big, figures, timeout, idle_seconds, quiet)
                    if options.memory_only:
                        for item in (small, big):
                            open_and_end(terminal, program, item, figures, timeout)
        finally:
            terminal.close()
        print_table([big, small] if options.memory_only else [big], figures, f"{runs} runs")
        if not options.quick:
            print_goals(items, figures)
        return
    if options.long_only:
        try:
            line = next(item for item in items if item.kind == "long")
            tolo, less = tolo_program(tolo_path, True), less_program(False)
            for _ in range(runs):
                open_and_end(terminal, tolo, line, figures, timeout, False)
                keys_after_end(terminal, tolo, line, figures, timeout, quiet)
            for _ in range(slow_runs):
                open_and_end(terminal, less, line, figures, timeout, False)
                keys_after_end(terminal, less, line, figures, timeout, quiet)
        finally:
            terminal.close()
        print_table([line], figures, f"{runs} runs (less: {slow_runs})")
        return
    if options.cold_only:
        try:
            tolo, less = tolo_program(tolo_path, True), less_program(False)
            for item in items[:2]:
                for _ in range(runs):
                    count_with_wc(terminal, item, figures, timeout, cold=True)
                    open_and_end(terminal, tolo, item, figures, timeout, cold=True)
                    open_and_end(terminal, less, item, figures, timeout, cold=True)
        finally:
            terminal.close()
        print_table(items[:2], figures, f"{runs} runs")
        if not options.quick:
            print_goals(items, figures)
        return
    if options.find_only:
        try:
            big = items[0]
            tolo, less = tolo_program(tolo_path, True), less_program(False)
            for _ in range(runs):
                count_with_wc(terminal, big, figures, timeout)
                ask(terminal, tolo, big, figures, timeout, "find", FIND_TEXT, shows_end(tolo.end_mark))
                count_with_wc(terminal, pattern, figures, timeout)
                ask(terminal, tolo, pattern, figures, timeout, "pattern", FIND_PATTERN, shows_end(tolo.end_mark))
            for _ in range(slow_runs):
                ask(terminal, less, big, figures, timeout, "find", FIND_TEXT, shows_end(less.end_mark))
                ask(terminal, less, pattern, figures, timeout, "pattern", FIND_PATTERN, shows_end(less.end_mark))
        finally:
            terminal.close()
        print_table([big, pattern], figures, f"{runs} runs (less: {slow_runs})")
        return
    try:
        big, small = items[0], items[-1]
        has_total = tolo_shows_total(terminal, tolo_path, small)
        tolo = tolo_program(tolo_path, has_total)
        less, less_total = less_program(False), less_program(True)
        if not has_total:
            print("note: this tolo shows no total; its open is timed to its first screen")
        for item in items:
            count_with_wc(terminal, item, figures, timeout)  # warm for wc as well
        for item in items:
            # The one long line: End, Up and PgUp through its wrapped rows
            # (keys_after_end), below.
            with_end = item.kind != "long"
            slow = item.size >= (100 << 20)
            # In turn, run by run: the first screens of tolo and less are
            # taken moments apart, at the same load (the table takes
            # minutes, and the load of a shared machine drifts meanwhile).
            for run in range(runs):
                count_with_wc(terminal, item, figures, timeout)
                open_and_end(terminal, tolo, item, figures, timeout, with_end)
                if run < (slow_runs if slow else runs):
                    open_and_end(terminal, less, item, figures, timeout, with_end)
                    open_and_end(terminal, less_total, item, figures, timeout, with_end)
            if not with_end:
                for program in (tolo, less):
                    for _ in range(runs):
                        keys_after_end(terminal, program, item, figures, timeout, quiet)
            print(f"measured {item.title}", flush=True)
        # The same, cold: wc -l, tolo and plain less each read the file from
        # the disk (less -M, which counts the lines, would take most of a
        # minute a run on the 1 GiB file), as many runs as warm: a cold
        # figure moves more from run to run.
        for item in (big, items[1]):
            for _ in range(runs):
                count_with_wc(terminal, item, figures, timeout, cold=True)
                open_and_end(terminal, tolo, item, figures, timeout, cold=True)
                open_and_end(terminal, less, item, figures, timeout, cold=True)
            print(f"measured {item.title}, cold", flush=True)
        coloured = next(item for item in items if item.kind == "coloured")
        for item in (big, items[1], coloured):
            for _ in range(runs):
                page_down(terminal, tolo, item, figures, timeout, 200, quiet)
                page_down(terminal, less, item, figures, timeout, 200, quiet)
        # less's "/" reads the 1 GiB file for most of a minute, its N g counts
        # the lines as its G does: it runs as often as on open.
        for item in (big, items[1]):
            for _ in range(runs):
                find_and_go_to(terminal, tolo, item, figures, timeout)
            for _ in range(slow_runs):
                find_and_go_to(terminal, less, item, figures, timeout)
            print(f"measured Find and go to line on {item.title}", flush=True)
        # less's G reads the whole file before its :n and :p are timed.
        for program, count in ((tolo, runs), (less, slow_runs)):
            for _ in range(count):
                switch_files(terminal, program, big, figures, timeout)
        print(f"measured :n and :p between two files of {big.title}", flush=True)
        for program, count in ((tolo, runs), (less, slow_runs)):
            for _ in range(count):
                ask(terminal, program, coloured, figures, timeout, "find", FIND_TEXT, shows_end(program.end_mark))
        print(f"measured Find on {coloured.title}", flush=True)
        # The pattern search reads the file once, as the plain one does; less's
        # "/" takes most of a minute or more there.
        pattern.warm()
        count_with_wc(terminal, pattern, figures, timeout)
        for program, count in ((tolo, runs), (less, slow_runs)):
            for _ in range(count):
                if program is tolo:
                    count_with_wc(terminal, pattern, figures, timeout)
                ask(terminal, program, pattern, figures, timeout, "pattern", FIND_PATTERN, shows_end(program.end_mark))
        print(f"measured the pattern search on {pattern.title}", flush=True)
        for _ in range(1 if options.quick else 3):
            idle(terminal, tolo, big, figures, timeout, idle_seconds, quiet)
            idle(terminal, less, big, figures, timeout, idle_seconds, quiet)
    finally:
        terminal.close()
    print_table(items + [pattern], figures, f"{runs} runs (less on the files of 100 MiB and more: {slow_runs})")
    if not options.quick:
        print_goals(items + [pattern], figures)


if __name__ == "__main__":
    main()
