"""Runs DOS programs under DOSBox, headless, for the end-to-end tests.

run_dosbox() lays out a temporary folder with the given files, mounts it as
drive C:, runs a batch script there and returns every file of the folder as
it stands afterwards (DOS writes redirected output into it). DOSBox runs with
no window and no sound, and each run is bounded in time.

The test scripts read their build folders with parse_dirs(), which this
module passes on from tests/build_dirs.py.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402,F401  (the test scripts take it from here)

DOSBOX = shutil.which("dosbox") or "/usr/bin/dosbox"


class DosboxError(Exception):
    pass


def _config(folder, cycles, extra):
    return f"""[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=386
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[dos]
keyboardlayout=none
{extra}
[autoexec]
mount c "{folder}"
c:
call RUN.BAT
exit
"""


def run_dosbox(files, batch, *, cycles="max", timeout=120, extra_config=""):
    """Runs `batch` (the text of RUN.BAT, LF line ends are fine) on drive C:.

    `files` maps DOS file names (8.3, upper case) to bytes, or to a
    pathlib.Path whose contents are copied. Returns a dict of the folder's
    files (upper-cased names) to their bytes after the run.
    """
    with tempfile.TemporaryDirectory(prefix="dosbox-") as work:
        work = pathlib.Path(work)
        drive = work / "c"
        drive.mkdir()
        for name, content in files.items():
            target = drive / name
            target.parent.mkdir(parents=True, exist_ok=True)
            if isinstance(content, pathlib.Path):
                shutil.copyfile(content, target)
            else:
                target.write_bytes(content)
        (drive / "RUN.BAT").write_bytes(batch.replace("\r\n", "\n").replace("\n", "\r\n").encode("ascii"))
        config = work / "dosbox.conf"
        config.write_text(_config(drive, cycles, extra_config))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(work))
        try:
            completed = subprocess.run(
                [DOSBOX, "-conf", str(config), "-exit"],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                env=env, timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise DosboxError(f"DOSBox did not finish within {timeout} s") from error
        if completed.returncode != 0:
            raise DosboxError(f"DOSBox exited with {completed.returncode}: {completed.stdout[-2000:]!r}")
        result = {}
        for path in drive.rglob("*"):
            if path.is_file():
                result[str(path.relative_to(drive)).upper()] = path.read_bytes()
        return result


def dos_program(dos_dir, name):
    """The path of a built .COM program, or a clear failure."""
    path = pathlib.Path(dos_dir) / name
    if not path.is_file():
        raise DosboxError(f"{path} is missing: build the DOS programs first")
    return path


def symbol_address(elf, name):
    """The value of a symbol of a linked program (NAME.elf), from nm."""
    listing = subprocess.run(["nm", str(elf)], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == name:
            return int(fields[0], 16)
    raise AssertionError(f"{name} not found in {elf}")
