"""Formatted text in the Linux tolo in a real terminal (tmux), as a pager
shows it: a man page through MANPAGER (its headings bold, no backspace
shown anywhere), the coloured output of git log -p through PAGER (the commit
line yellow), Find over the visible text of the man page and of a UTF-8
text typed at the prompt."""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parent.parent))
from build_dirs import parse_dirs  # noqa: E402
from tmux_session import TmuxSession  # noqa: E402

DIRS = parse_dirs()

# An SGR sequence as tmux writes the attributes of a cell.
SGR = r"(?:\x1b\[[0-9;:]*m)"
# Signs that would show a formatting byte as a glyph: the PC signs of
# backspace and escape, and the escape's mark.
BYTE_SIGNS = ("\u25d8", "\u2190")


def text_rows(screen):
    """The rows of the text window: all but the title and the bottom row."""
    return "\n".join(screen.split("\n")[1:-2])


def attributes_before(row, text):
    """The SGR sequences tmux put in front of the first `text` in `row`
    since the last plain character."""
    match = re.search(f"((?:{SGR})+){re.escape(text)}", row)
    return match.group(1) if match else ""


class FormattingOnLinux(unittest.TestCase):
    def setUp(self):
        self.program = pathlib.Path(DIRS.host_dir) / "tolo"
        self.assertTrue(self.program.is_file(), f"{self.program} is missing: build it first")
        self.work = tempfile.TemporaryDirectory(prefix="tolo-formatting-")
        self.folder = pathlib.Path(self.work.name)

    def tearDown(self):
        self.work.cleanup()

    def session(self, command, rows=30, locale="C.UTF-8"):
        environment = f"TERM=xterm-256color LANG={locale} LC_ALL={locale}"
        return TmuxSession(f"cd {shlex.quote(str(self.folder))} && {environment} {command}; echo STATUS=$?",
                           columns=100, rows=rows)

    def man_page(self):
        """The repository's own man page of tolo, as the build writes it."""
        page = pathlib.Path(DIRS.host_dir) / "man" / "tolo.1"
        if shutil.which("man") is None:
            self.skipTest("man (man-db) is not installed: scripts/install-packages all installs it")
        self.assertTrue(page.is_file(), f"{page} is missing: build it first")
        return page

    def test_a_man_page_shows_its_headings_bold_and_no_backspace(self):
        page = self.man_page()
        command = f"MANPAGER={shlex.quote(str(self.program))} MANWIDTH=80 man -l {shlex.quote(str(page))}"
        with self.session(command) as session:
            screen = session.wait_until(lambda s: "NAME" in s and "SYNOPSIS" in s, "the man page")
            coloured = session.capture(escapes=True)
            self.assertNotIn("\x08", screen)
            for sign in BYTE_SIGNS:
                self.assertNotIn(sign, text_rows(screen))
            self.assertNotIn("^[", screen)
            heading = next(row for row in coloured.split("\n") if "NAME" in row)
            self.assertRegex(attributes_before(heading, "NAME"), r"\[(?:[0-9;]*;)?1[;m]")
            # The heading's letters are text, one cell each.
            plain = next(row for row in screen.split("\n") if "NAME" in row)
            self.assertEqual(plain.strip(), "NAME")

    def test_find_matches_a_bold_heading_as_it_reads(self):
        self.man_page()
        # A page of the test's own, whose words come only in its heading.
        page = self.folder / "shell.1"
        filler = "".join(f"Line {i} of the text.\n.br\n" for i in range(60))
        page.write_text(".TH SHELL 1\n.SH NAME\nshell \\- a test\n.SH DESCRIPTION\n" + filler +
                        ".SH SHELL BUILTIN COMMANDS\nThe commands.\n")
        command = f"MANPAGER={shlex.quote(str(self.program))} MANWIDTH=80 man -l shell.1"
        with self.session(command) as session:
            session.wait_until(lambda s: "DESCRIPTION" in s, "the man page")
            session.send("/")
            session.wait_for("Find: ")
            session.send("-l", "SHELL BUILTIN COMMANDS")
            session.send("Enter")
            screen = session.wait_until(lambda s: s.split("\n")[1].strip() == "SHELL BUILTIN COMMANDS",
                                        "the heading at the top")
            self.assertNotIn("Text not found", screen)
            coloured = session.capture(escapes=True).split("\n")[1]
            # The match is marked over the bold heading: drawn reversed, the
            # window's blue its foreground.
            self.assertRegex(attributes_before(coloured, "SHELL"), r"\[(?:[0-9;]*;)?(?:47|7|34)[;m]")
            self.assertNotRegex(attributes_before(coloured, "SHELL"), r"\[(?:[0-9;]*;)?44[;m]")

    def test_git_log_in_colour_shows_its_commit_line_yellow(self):
        if shutil.which("git") is None:
            self.skipTest("git is not installed: scripts/install-packages all installs it")
        repository = self.folder / "repository"
        repository.mkdir()
        environment = dict(os.environ, GIT_AUTHOR_NAME="T", GIT_AUTHOR_EMAIL="t@example.org",
                           GIT_COMMITTER_NAME="T", GIT_COMMITTER_EMAIL="t@example.org", HOME=str(self.folder))

        def git(*args):
            subprocess.run(["git", "-C", str(repository), *args], check=True, env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        git("init", "-q")
        (repository / "a.txt").write_text("one\n")
        git("add", "a.txt")
        git("commit", "-q", "-m", "first")
        (repository / "a.txt").write_text("one\ntwo\n")
        git("commit", "-q", "-a", "-m", "second")
        command = (f"cd repository && HOME={shlex.quote(str(self.folder))} PAGER={shlex.quote(str(self.program))} "
                   "git -c color.ui=always log -p")
        with self.session(command) as session:
            screen = session.wait_until(lambda s: "+two" in s and "first" in s, "the log")
            for sign in BYTE_SIGNS:
                self.assertNotIn(sign, text_rows(screen))
            self.assertNotIn("[33m", screen)
            coloured = session.capture(escapes=True).split("\n")
            commit = next(row for row in coloured if "commit " in row)
            self.assertRegex(attributes_before(commit, "commit "), r"\[(?:[0-9;]*;)?33[;m]")
            added = next(row for row in coloured if "+two" in row)
            self.assertRegex(attributes_before(added, "+two"), r"\[(?:[0-9;]*;)?32[;m]")

    def test_a_utf8_text_typed_at_the_prompt_is_found(self):
        self.find_typed_text("utf-8")

    def test_a_utf8_text_typed_at_the_prompt_finds_a_pc_file_too(self):
        self.find_typed_text("cp437")

    def find_typed_text(self, encoding):
        """"café" typed at the prompt finds the word in a file of the
        encoding and marks it."""
        lines = [f"line {i}\n" for i in range(1, 200)]
        lines[150] = "un caf\u00e9 cr\u00e8me\n"
        (self.folder / "menu.txt").write_bytes("".join(lines).encode(encoding))
        with self.session(f"{shlex.quote(str(self.program))} menu.txt") as session:
            session.wait_for("line 1")
            session.send("/")
            session.wait_for("Find: ")
            session.send("-l", "caf\u00e9")
            session.wait_for("Find: caf\u00e9")
            session.send("Enter")
            screen = session.wait_until(lambda s: s.split("\n")[1].startswith("un caf\u00e9 cr\u00e8me"),
                                        "the line of the match at the top")
            self.assertNotIn("Text not found", screen)
            coloured = session.capture(escapes=True).split("\n")[1]
            self.assertRegex(attributes_before(coloured, "caf\u00e9"), r"\[(?:[0-9;]*;)?(?:47|7)[;m]")


    def test_formatting_is_drawn_in_a_locale_without_utf8_too(self):
        (self.folder / "coloured.txt").write_bytes(
            b"plain \x1b[31mred\x1b[m and \x1b[1mbold\x1b[0m, B\x08Bo\x08ol\x08ld\x08d by overstrike\n"
            b"a move \x1b[2J here\n")
        with self.session(f"{shlex.quote(str(self.program))} coloured.txt", locale="C") as session:
            screen = session.wait_until(lambda s: "plain red and bold" in s, "the file")
            self.assertNotIn("[31m", screen)
            self.assertNotIn("[1m", screen)
            self.assertIn("Bold by overstrike", screen)
            self.assertIn("a move ^[[2J here", screen)
            coloured = session.capture(escapes=True).split("\n")[1]
            self.assertRegex(attributes_before(coloured, "red"), r"\[(?:[0-9;]*;)?31[;m]")
            self.assertRegex(attributes_before(coloured, "bold"), r"\[(?:[0-9;]*;)?1[;m]")
            self.assertRegex(attributes_before(coloured, "Bold"), r"\[(?:[0-9;]*;)?1[;m]")

    def test_escapes_that_command_a_terminal_never_reach_it(self):
        parameters = ";".join(["1"] * 10000)
        lines = [
            "\x1b]0;TAKEN\x07\x1b]2;TAKEN\x1b\\title",  # window titles
            "\x1b]52;c;VEVTVA==\x07clipboard",  # a clipboard write
            "\x1bP1$qm\x1b\\device",  # a device control string
            "\x1b[2J\x1b[H\x1b[10;10Hmoves\x1b[?1049l\x1b[?25l\x1bc",  # clears, moves, modes, reset
            f"\x1b[{parameters}mmany",  # 10,000 parameters
            "\x1b[\x1b]\x1b[38;5\x1b[38;2;1;2\x1b]8;;\x1b[1;\x1b",  # nested and unfinished
            "_\b\x1b[1m\b\b\x1b[0m\x1b[",  # overstrike into escapes, cut at the line's end
        ] * 40
        (self.folder / "hostile.txt").write_bytes(("\n".join(lines) + "\n\x1b[38;2;").encode())
        # Cut lines (-S), so that Right shifts them (half a window: +50).
        with self.session(f"{shlex.quote(str(self.program))} -S hostile.txt") as session:
            screen = session.wait_until(lambda s: "(TOF)" in s and "title" in s, "the file")
            self.assertIn("TOLO 1.0 Text Viewer", screen.split("\n")[0])
            self.assertIn("^[", screen)
            for key, shows in [("End", "(EOF)"), ("Home", "(TOF)"), ("Right", "+50"), ("End", "(EOF)")]:
                started = time.monotonic()
                session.send(key)
                screen = session.wait_until(lambda s, shows=shows: shows in s, f"the bar after {key}")
                self.assertLess(time.monotonic() - started, 2.0, f"{key} took long")
                self.assertIn("TOLO 1.0 Text Viewer", screen.split("\n")[0], f"after {key} the title row is gone")
            title = session.tmux("display-message", "-p", "-t", "t", "#{pane_title}").stdout
            self.assertNotIn("TAKEN", title)
            buffers = session.tmux("list-buffers", check=False).stdout
            self.assertNotIn("TEST", buffers)
            session.send("Escape")
            session.wait_for("STATUS=0")


if __name__ == "__main__":
    unittest.main()
