"""Runs DOS programs on FreeDOS under qemu, headless, for the end-to-end tests.

The machine boots a copy of the FreeDOS boot floppy of ../shared/freedos/
(relative to the checkout; never copied into the repository) with a second
disk, drive C:, that the test fills: a FAT16 partition on a hard disk image
made with mkfs.fat and filled with mtools. qemu runs with TCG, the standard
VGA and no display; the test talks to it through QMP on a UNIX socket in a
short temporary folder of its own (socket paths have a limit of about 108
bytes, and CI's checkout lies deep).

- Machine(files, ...) boots it; the test then types commands at FreeCOM's
  prompt and presses keys (QMP send-key), reads the text screen of the
  active display page with the BIOS's cursor (QMP pmemsave of the video
  memory and of the BIOS data area) and waits for what it expects to show.
- The machine ends by itself: QEXIT.COM writes to qemu's isa-debug-exit
  port, which ends qemu at once with a status of its own (the batch runs end
  with it); anything else is bounded in time and then killed. Afterwards
  files() gives every file of drive C: as DOS left it.
- run_batch(files, batch) does all that for a batch file: AUTOEXEC.BAT calls
  C:\\RUN.BAT and then QEXIT.

Waits are for what the screen shows, never for a fixed time, so the tests
hold when the machine is loaded: each wait has a generous bound, and only a
machine that never gets there fails. A boot that stalls before the command
interpreter starts (the kernel's disk set-up does, rarely, on a loaded
host) is tried afresh.
"""

import json
import os
import pathlib
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "dosbox"))
from build_dirs import parse_dirs  # noqa: E402,F401  (the test scripts take it from here)
from text_screen import TextScreen  # noqa: E402

REPOSITORY = pathlib.Path(__file__).resolve().parent.parent.parent
# ../shared/freedos/ beside the checkout; FREEDOS_DIR names another folder
# (a worktree that lies elsewhere).
FREEDOS_DIR = pathlib.Path(os.environ.get("FREEDOS_DIR") or REPOSITORY.parent / "shared" / "freedos")
BOOT_FLOPPY = FREEDOS_DIR / "freedos-boot-1440k.img"
QEMU = shutil.which("qemu-system-i386") or "/usr/bin/qemu-system-i386"

# qemu's isa-debug-exit device: a byte v written to this port ends qemu with
# status 2 * v + 1.
DEBUG_EXIT_PORT = 0xF4
QEXIT_STATUS = 2 * 0x51 + 1

# The hard disk: 16 heads and 63 sectors a track, as qemu's BIOS presents a
# small disk; one partition from the second track to the end.
DISK_MB = 32
HEADS, SECTORS = 16, 63
PARTITION_START = SECTORS
PARTITION_OFFSET = PARTITION_START * 512

CONFIG_SYS = ("SWITCHES=/N\r\nDOS=HIGH\r\nFILES=20\r\nBUFFERS=20\r\n"
              "SHELL=A:\\COMMAND.COM /E:{env} /MSG /P\r\n")

PROMPT = "C:\\>"

# A boot takes about a second; a try that has not reached the command
# interpreter by this time is given up and the machine booted afresh.
BOOT_TRY_TIMEOUT = 40
BOOT_ATTEMPTS = 3


class FreeDosError(Exception):
    pass


def skip_reason():
    """Why the FreeDOS tests cannot run here, or None."""
    if not BOOT_FLOPPY.is_file():
        return f"no FreeDOS boot floppy at {BOOT_FLOPPY}"
    for tool in ("qemu-system-i386", "mkfs.fat", "mcopy"):
        if shutil.which(tool) is None:
            return f"{tool} is not installed"
    return None


def qexit_program():
    """QEXIT.COM: writes 51h to the isa-debug-exit port (qemu ends with
    status 163), and ends with status 0 where there is no such device:
        mov al, 51h / out 0F4h, al / mov ax, 4C00h / int 21h"""
    return bytes([0xB0, 0x51, 0xE6, DEBUG_EXIT_PORT, 0xB8, 0x00, 0x4C, 0xCD, 0x21])


def _chs(lba):
    cylinder, rest = divmod(lba, HEADS * SECTORS)
    head, sector = divmod(rest, SECTORS)
    cylinder = min(cylinder, 1023)
    return bytes([head, ((cylinder >> 2) & 0xC0) | (sector + 1), cylinder & 0xFF])


def _make_disk(path, files):
    """A hard disk image with one FAT16 partition holding `files`."""
    total = DISK_MB * 1024 * 1024 // 512
    cylinders = total // (HEADS * SECTORS)
    total = cylinders * HEADS * SECTORS
    count = total - PARTITION_START
    mbr = bytearray(512)
    entry = (bytes([0x80]) + _chs(PARTITION_START) + bytes([0x06]) + _chs(total - 1) +
             struct.pack("<II", PARTITION_START, count))
    mbr[446:462] = entry
    mbr[510:512] = b"\x55\xaa"
    with open(path, "wb") as disk:
        disk.write(mbr)
        disk.truncate(total * 512)
    subprocess.run(["mkfs.fat", "-F", "16", "-n", "TESTS", "-h", str(PARTITION_START), "--offset",
                    str(PARTITION_START), "-g", f"{HEADS}/{SECTORS}", str(path), str(count // 2)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    image = f"{path}@@{PARTITION_OFFSET}"
    folders = set()
    with tempfile.TemporaryDirectory(prefix="fdfiles-") as staging:
        for name, content in files.items():
            parts = name.split("/")
            for depth in range(1, len(parts)):
                folder = "/".join(parts[:depth])
                if folder not in folders:
                    folders.add(folder)
                    _mtools("mmd", "-i", image, "::" + folder)
            source = pathlib.Path(staging) / "file"
            if isinstance(content, pathlib.Path):
                shutil.copyfile(content, source)
            else:
                source.write_bytes(content)
            _mtools("mcopy", "-o", "-i", image, str(source), "::" + name)


def _mtools(*command):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")
    completed = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if completed.returncode != 0:
        raise FreeDosError(f"{command[0]} failed: {completed.stderr.decode(errors='replace')}")
    return completed.stdout


class Screen(TextScreen):
    """The text screen of the active display page and the BIOS's cursor,
    from the BIOS data area and the page's cells."""

    def __init__(self, bios, cells):
        self.mode = bios[0x49]
        self.columns = struct.unpack_from("<H", bios, 0x4A)[0]
        self.page_start = struct.unpack_from("<H", bios, 0x4E)[0]
        self.page = bios[0x62]
        self.cursor_column, self.cursor_row = bios[0x50 + 2 * self.page], bios[0x51 + 2 * self.page]
        self.cursor_end, self.cursor_start = bios[0x60], bios[0x61]
        self.rows = max(bios[0x84] + 1, 25)
        self.cells = cells[:self.rows * self.columns * 2]

    def dump_heading(self):
        return f"mode {self.mode:02X}h page {self.page} {self.rows}x{self.columns}"


# Keys by name, as QMP's send-key names them; characters are typed with
# their own key and Shift where the US layout needs it.
_NAMED_KEYS = {
    "Enter": ["ret"], "Esc": ["esc"], "Backspace": ["backspace"], "Tab": ["tab"],
    "F1": ["f1"], "F2": ["f2"], "F3": ["f3"],
    "Home": ["home"], "End": ["end"], "Up": ["up"], "Down": ["down"], "Left": ["left"], "Right": ["right"],
    "PgUp": ["pgup"], "PgDn": ["pgdn"], "Ins": ["insert"], "Del": ["delete"],
    "Alt+F": ["alt", "f"], "Alt+C": ["alt", "c"], "Alt+R": ["alt", "r"],
    "Ctrl+Break": ["ctrl", "pause"], "Ctrl+C": ["ctrl", "c"],
}
_SYMBOLS = {
    " ": ("spc", False), "\\": ("backslash", False), ".": ("dot", False), ":": ("semicolon", True),
    ";": ("semicolon", False), ",": ("comma", False), "/": ("slash", False), "-": ("minus", False),
    "=": ("equal", False), ">": ("dot", True), "<": ("comma", True), "*": ("8", True), "?": ("slash", True),
    "_": ("minus", True), "%": ("5", True), "\"": ("apostrophe", True), "'": ("apostrophe", False),
    "!": ("1", True), "$": ("4", True), "|": ("backslash", True), "+": ("equal", True),
    "\t": ("tab", False),
}


def _key_codes(character):
    if character.isdigit():
        return [character]
    if "a" <= character <= "z":
        return [character]
    if "A" <= character <= "Z":
        return ["shift", character.lower()]
    if character in _SYMBOLS:
        code, shifted = _SYMBOLS[character]
        return (["shift"] if shifted else []) + [code]
    raise ValueError(f"no key for {character!r}")


class Machine:
    """One FreeDOS machine under qemu. Use as a context manager; the qemu
    process is always ended on the way out."""

    def __init__(self, files, *, autoexec="", env_size=512, boot_timeout=180, wait_timeout=60, run_timeout=240,
                 empty_floppy_b=False):
        self.files = dict(files)
        # A second floppy drive without a disk: B: fails with a critical error.
        self.empty_floppy_b = empty_floppy_b
        self.files.setdefault("QEXIT.COM", qexit_program())
        self.autoexec = autoexec
        self.env_size = env_size
        self.boot_timeout = boot_timeout
        self.wait_timeout = wait_timeout
        self.run_timeout = run_timeout
        self.exit_status = None
        self._process = None
        self._qmp = None

    # ---- Start and end ---------------------------------------------------

    def __enter__(self):
        reason = skip_reason()
        if reason:
            raise FreeDosError(reason)
        # The socket's folder in /tmp itself: a short path, whatever TMPDIR is.
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="fd", dir="/tmp"))
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _start(self):
        self._prepare_disks()
        # Now and then the kernel stalls for minutes in its disk set-up
        # ("InitDisk") on a host that is heavily loaded; a fresh boot of the
        # same disks goes through. Nothing has been written to them by then.
        for attempt in range(BOOT_ATTEMPTS):
            self._launch()
            if self._wait_booted():
                return
            self._process.kill()
            self._process.wait()
            self._qmp.close()
            self._qmp = None
        raise FreeDosError(f"FreeDOS did not boot in {BOOT_ATTEMPTS} tries of {BOOT_TRY_TIMEOUT} s")

    def _wait_booted(self):
        """Waits until the command interpreter has started (its banner
        shows, or the kernel's messages have gone from the screen) or qemu
        has ended; False when that takes longer than a try may."""
        deadline = time.monotonic() + BOOT_TRY_TIMEOUT
        kernel_seen = False
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                return True
            try:
                screen = self.screen()
            except (FreeDosError, OSError):
                return True  # qemu ended meanwhile: the caller's wait tells
            if screen.columns:  # else no text mode yet
                text = "\n".join(screen.lines())
                if "FreeCom version" in text or (kernel_seen and "FreeDOS kernel" not in text):
                    return True
                kernel_seen = kernel_seen or "FreeDOS kernel" in text
            time.sleep(0.02)
        return False

    def _prepare_disks(self):
        floppy = self.work / "a.img"
        shutil.copyfile(BOOT_FLOPPY, floppy)
        floppy.chmod(0o644)
        staging = self.work / "boot"
        staging.mkdir()
        (staging / "CONFIG.SYS").write_bytes(CONFIG_SYS.format(env=self.env_size).encode("ascii"))
        autoexec = "@ECHO OFF\r\nPROMPT $P$G\r\nPATH A:\\\r\nC:\r\n" + self.autoexec.replace("\r\n", "\n").replace("\n", "\r\n")
        (staging / "AUTOEXEC.BAT").write_bytes(autoexec.encode("ascii"))
        for name in ("CONFIG.SYS", "AUTOEXEC.BAT"):
            _mtools("mcopy", "-o", "-i", str(floppy), str(staging / name), "::" + name)
        self.disk = self.work / "c.img"
        _make_disk(self.disk, self.files)

    def _launch(self):
        floppy = self.work / "a.img"
        self.socket_path = self.work / "q"
        if self.socket_path.exists():
            self.socket_path.unlink()
        command = [
            QEMU, "-accel", "tcg", "-m", "16", "-vga", "std", "-display", "none",
            "-drive", f"file={floppy},if=floppy,index=0,format=raw",
            "-drive", f"file={self.disk},if=ide,index=0,format=raw",
            "-boot", "a", "-no-reboot", "-monitor", "none", "-serial", "none", "-parallel", "none",
            "-device", f"isa-debug-exit,iobase={DEBUG_EXIT_PORT:#x},iosize=1",
            "-qmp", f"unix:{self.socket_path},server=on,wait=off",
        ]
        if self.empty_floppy_b:
            command += ["-drive", "if=floppy,index=1"]
        if getattr(self, "_log", None):
            self._log.close()
        self._log = open(self.work / "qemu.log", "wb")
        self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self._log,
                                         stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            if self._process.poll() is not None:
                raise FreeDosError(f"qemu ended at once: {self._log_text()}")
            try:
                self._qmp = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self._qmp.connect(str(self.socket_path))
                break
            except OSError:
                self._qmp.close()
                self._qmp = None
                if time.monotonic() > deadline:
                    raise FreeDosError("qemu's QMP socket never answered")
                time.sleep(0.05)
        # A qemu that stops answering fails the test instead of hanging it.
        self._qmp.settimeout(90)
        self._qmp_file = self._qmp.makefile("rb")
        self._read_reply()  # the greeting
        self._command("qmp_capabilities")

    def _stop(self):
        if self._qmp is not None:
            self._qmp.close()
            self._qmp = None
        if self._process is not None and self._process.poll() is None:
            self._process.kill()
            self._process.wait()
        if self._process is not None and self.exit_status is None:
            self.exit_status = self._process.returncode
        if getattr(self, "_log", None):
            self._log.close()
            self._log = None
        if getattr(self, "work", None) and self.work.exists():
            disk = getattr(self, "disk", None)
            self._files_cache = self._read_files() if disk is not None and disk.exists() else {}
            if os.environ.get("FREEDOS_KEEP"):
                print(f"kept {self.work}", file=sys.stderr)
            else:
                shutil.rmtree(self.work, ignore_errors=True)

    def _log_text(self):
        try:
            return (self.work / "qemu.log").read_text(errors="replace")[-2000:]
        except OSError:
            return ""

    # ---- QMP --------------------------------------------------------------

    def _read_reply(self):
        while True:
            try:
                line = self._qmp_file.readline()
            except socket.timeout as error:
                raise FreeDosError("qemu did not answer on its QMP socket for 90 s") from error
            if not line:
                raise FreeDosError("qemu closed its QMP socket")
            message = json.loads(line)
            if "event" in message:
                continue
            return message

    def _command(self, name, **arguments):
        request = {"execute": name}
        if arguments:
            request["arguments"] = arguments
        self._qmp.sendall(json.dumps(request).encode() + b"\n")
        reply = self._read_reply()
        if "error" in reply:
            raise FreeDosError(f"QMP {name}: {reply['error']}")
        return reply.get("return")

    def _memory(self, address, size):
        target = self.work / "mem"
        self._command("pmemsave", val=address, size=size, filename=str(target))
        return target.read_bytes()

    # ---- Screen and keys --------------------------------------------------

    def screen(self):
        bios = self._memory(0x400, 0x100)
        page_start = struct.unpack_from("<H", bios, 0x4E)[0]
        segment = 0xB000 if bios[0x63] == 0xB4 else 0xB800
        cells = self._memory(segment * 16 + page_start, 80 * 50 * 2)
        return Screen(bios, cells)

    def wait_for(self, predicate, what, timeout=None):
        """Polls the screen until predicate(screen) holds; returns the screen."""
        deadline = time.monotonic() + (timeout or self.wait_timeout)
        while True:
            if self._process.poll() is not None:
                raise FreeDosError(f"qemu ended (status {self._process.returncode}) while waiting for {what}")
            screen = self.screen()
            # No text mode yet while the BIOS starts: nothing to look at.
            if screen.columns and predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise FreeDosError(f"timed out waiting for {what}\n{screen.dump()}")
            time.sleep(0.05)

    def _key_buffer_tail(self):
        return self._memory(0x41C, 2)

    def press(self, *names):
        """Presses keys by name (see _NAMED_KEYS) or single characters.
        After each, waits (up to a few seconds) until the BIOS has stored
        it in its key buffer, so that a busy host cannot make keys pile up
        in the emulated keyboard, whose queue is short, and be lost."""
        for name in names:
            codes = _NAMED_KEYS[name] if name in _NAMED_KEYS else _key_codes(name)
            tail = self._key_buffer_tail()
            self._command("send-key", keys=[{"type": "qcode", "data": code} for code in codes], **{"hold-time": 10})
            deadline = time.monotonic() + 3
            while self._key_buffer_tail() == tail and time.monotonic() < deadline:
                time.sleep(0.005)

    def type(self, text):
        for character in text:
            self.press(character)

    def at_prompt(self, screen):
        if not 1 <= screen.columns <= 80 or screen.cursor_row >= screen.rows:
            return False  # the BIOS has not set the text mode up yet
        row = screen.text(screen.cursor_row + 1).rstrip()
        return row == PROMPT and screen.cursor_column == len(PROMPT)

    def wait_prompt(self, timeout=None):
        return self.wait_for(self.at_prompt, "FreeCOM's prompt", timeout or self.boot_timeout)

    def enter(self, command, *, wait=True):
        """Types a command at the prompt, waits until the line shows all of
        it, presses Enter and (unless told not to) waits for the next
        prompt. Returns the screen at that prompt and the lines that
        appeared between the command line and it."""
        self.wait_prompt()
        self.type(command)
        line = PROMPT + command
        self.wait_for(lambda s: s.text(s.cursor_row + 1).rstrip() == line.rstrip(), f"the typed line {line!r}")
        before = self.screen()
        self.press("Enter")
        if not wait:
            return None
        screen = self.wait_for(lambda s: self.at_prompt(s) and s.cells != before.cells, f"the prompt after {command!r}")
        return screen

    def output_of(self, command):
        """Enters a command and returns the lines it wrote to the screen
        (those between its command line and the next prompt, without their
        trailing blanks; empty lines left out)."""
        screen = self.enter(command)
        rows = screen.lines()
        line = PROMPT + command
        for row in range(screen.cursor_row - 1, -1, -1):
            if rows[row] == line:
                return [text for text in rows[row + 1:screen.cursor_row] if text]
        raise FreeDosError(f"the line {line!r} is not on the screen\n{screen.dump()}")

    def quit(self):
        """Runs QEXIT and waits until qemu has ended."""
        self.wait_prompt()
        self.type("QEXIT")
        self.press("Enter")
        self.wait_end()

    def wait_end(self, timeout=None):
        try:
            self._process.wait(timeout=timeout or self.run_timeout)
        except subprocess.TimeoutExpired as error:
            raise FreeDosError(f"FreeDOS did not end within {timeout or self.run_timeout} s\n"
                               f"{self.screen().dump()}") from error
        self.exit_status = self._process.returncode
        if self.exit_status != QEXIT_STATUS:
            raise FreeDosError(f"qemu ended with status {self.exit_status}: {self._log_text()}")

    # ---- Files ------------------------------------------------------------

    def _read_files(self):
        out = self.work / "out"
        out.mkdir(exist_ok=True)
        _mtools("mcopy", "-s", "-n", "-i", f"{self.disk}@@{PARTITION_OFFSET}", "::*", str(out))
        result = {}
        for path in out.rglob("*"):
            if path.is_file():
                result[str(path.relative_to(out)).upper()] = path.read_bytes()
        return result

    def files_after(self):
        """Every file of drive C: (upper-cased names) after the machine ended."""
        return self._files_cache


def run_batch(files, batch, *, timeout=240, **options):
    """Runs `batch` (the text of C:\\RUN.BAT) and returns the files of C:
    after it (a dict of upper-cased DOS names to bytes)."""
    files = dict(files)
    files["RUN.BAT"] = batch.replace("\r\n", "\n").replace("\n", "\r\n").encode("ascii")
    with Machine(files, autoexec="CALL RUN.BAT\nQEXIT\n", run_timeout=timeout, **options) as machine:
        machine.wait_end(timeout)
    return machine.files_after()


def skip_or_run():
    """Runs the test script's tests, or ends with status 77 (CTest's
    "skipped") and says why when FreeDOS cannot run here."""
    reason = skip_reason()
    if reason:
        print(f"FreeDOS tests skipped: {reason}")
        sys.exit(77)
    import unittest
    unittest.main()


def dos_program(dos_dir, name):
    path = pathlib.Path(dos_dir) / name
    if not path.is_file():
        raise FreeDosError(f"{path} is missing: build the DOS programs first")
    return path
