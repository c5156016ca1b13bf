"""Shared pieces of the FreeDOS tests of ROUTEL.COM: the drive's directories,
batch steps that keep a program's output, its exit status (through IF
ERRORLEVEL) and the shell's PATH and SET output behind it, and the
environment dumps of ENVDUMP.COM taken apart."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "dosbox"))
from routel_batch import success  # noqa: E402,F401  (the test scripts take it from here)

# Directories the path files name. A placeholder file makes each exist.
DIRECTORIES = ["DOS", "UTIL", "BIN"]


def step(tag, command, *, blank_before_redirection=False):
    """Batch lines that run `command` with its output in TAG.OUT, its exit
    status (0 or 1) in TAG.ERL and the shell's PATH and SET output in TAG.PTH
    and TAG.SET. FreeCOM opens a redirection on an IF line even when the
    condition is false, so the branches go through GOTO. FreeCOM hands a
    program the blank in front of a redirection as part of its command
    tail; the redirection follows the command without one unless asked."""
    redirection = f" > {tag}.OUT" if blank_before_redirection else f">{tag}.OUT"
    return [
        command + redirection,
        f"IF ERRORLEVEL 1 GOTO {tag}F",
        f"ECHO 0>{tag}.ERL",
        f"GOTO {tag}E",
        f":{tag}F",
        f"ECHO 1>{tag}.ERL",
        f":{tag}E",
        f"PATH>{tag}.PTH",
        f"SET>{tag}.SET",
    ]


def status(out, tag):
    return int(out[f"{tag}.ERL"].strip())


def path_line(out, tag):
    """What the shell's PATH command showed, without its line end."""
    return out[f"{tag}.PTH"].rstrip(b"\r\n")


def environment_variables(dump):
    """The NAME=value strings of an environment block as ENVDUMP.COM wrote
    it (the 16-byte memory control block, then the block)."""
    block = dump[16:]
    end = block.find(b"\0\0")
    if end < 0:
        raise AssertionError(f"no end of the environment in {block!r}")
    return block[:end].split(b"\0") if end > 0 else []
