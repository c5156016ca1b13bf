"""Shared pieces of the ROUTEL.COM tests under DOSBox: the drive's
directories, the repository's path files, and batch steps that keep a
program's output, its exit status (through ERRORLEVEL) and the shell's PATH
and SET output afterwards."""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent
PATH_FILES = HERE / "routel"

# Directories the path files name. A placeholder file makes each exist.
DIRECTORIES = ["DOS", "UTIL", "BIN", "TOOLS"]

USAGE = (b"\r\n"
         b"Routel - correct syntax is:\r\n"
         b"\r\n"
         b"ROUTEL [D:\\PATH\\]FILENAME.EXT\r\n"
         b"\r\n"
         b"FILENAME.EXT is the name of the ASCII file which\r\n"
         b"contains the DOS PATH specifications (one path\r\n"
         b"per line).  These specifications will override the\r\n"
         b"current DOS PATH specification.\r\n")


def drive_files(routel, *path_files, subfolder=""):
    """ROUTEL.COM, the directories and the named path files of the repo."""
    files = {"ROUTEL.COM": routel}
    for directory in DIRECTORIES:
        files[f"{directory}/KEEP.TXT"] = b"x"
    for name in path_files:
        files[subfolder + name] = PATH_FILES / name
    return files


def step(tag, command):
    """Batch lines that run `command` with its output in TAG.OUT, its exit
    status (0 or 1) in TAG.ERL, and the shell's PATH and SET output behind
    it in TAG.PTH and TAG.SET. Redirections stay off the IF lines, which
    DOSBox's shell opens even when the condition is false."""
    return [
        f"{command} > {tag}.OUT",
        f"IF ERRORLEVEL 1 GOTO {tag}F",
        f"ECHO 0 > {tag}.ERL",
        f"GOTO {tag}E",
        f":{tag}F",
        f"ECHO 1 > {tag}.ERL",
        f":{tag}E",
        f"PATH > {tag}.PTH",
        f"SET > {tag}.SET",
    ]


def status(out, tag):
    return int(out[f"{tag}.ERL"].strip())


def path(out, tag):
    """What the shell's PATH command showed, without its line end."""
    return out[f"{tag}.PTH"].rstrip(b"\r\n")


def variables(out, tag):
    """The shell's SET output as a list of NAME=value lines."""
    return [line for line in out[f"{tag}.SET"].split(b"\r\n") if line]


def success(count, new_path):
    """The success report, which follows the run's initial empty line."""
    return (b"\r\nRoutel - New DOS PATH created, total entries: " + str(count).encode() + b" \r\n\r\n" +
            new_path + b"\r\n")


def report(record, number):
    return (b"Routel - invalid drive specification: " + record + b"\r\nPath file record #" +
            str(number).encode() + b" \r\nContinuing with next record\r\n")
