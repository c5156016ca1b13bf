"""cmake --install into a fresh prefix: tolo and routel in bin/, a manual page
for each in share/man/man1/, the DOS programs in share/tolo-routel/ where
they are built, and nothing else. Each manual page passes mandoc's and
groff's checks without a warning, has its sections, and names the version
the program reports.

    python3 test_install.py --build-dir BUILD --dos-programs ON|OFF"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

parser = argparse.ArgumentParser()
parser.add_argument("--build-dir", required=True)
parser.add_argument("--dos-programs", default="OFF")
ARGS, rest = parser.parse_known_args()
sys.argv[1:] = rest
BUILD = pathlib.Path(ARGS.build_dir)
WITH_DOS = ARGS.dos_programs.upper() in ("ON", "TRUE", "1", "YES")

PAGES = {
    "tolo": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "NAMES", "EXIT STATUS", "ENVIRONMENT",
             "FILES", "EXAMPLES", "SEE ALSO"],
    "routel": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "PATH FILE", "EXIT STATUS", "ENVIRONMENT", "ON DOS",
               "FILES", "EXAMPLES", "SEE ALSO"],
}


def run(*command, **options):
    return subprocess.run(list(command), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120, **options)


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="install-")
        # A prefix as long as users' folders can be.
        cls.prefix = pathlib.Path(cls.work.name) / ("p" * 60) / ("q" * 60) / "usr"
        cls.done = run("cmake", "--install", str(BUILD), "--prefix", str(cls.prefix))

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_the_programs_pages_and_dos_programs_are_installed_and_nothing_else(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr.decode())
        installed = sorted(str(path.relative_to(self.prefix)) for path in self.prefix.rglob("*") if path.is_file())
        expected = ["bin/routel", "bin/tolo", "share/man/man1/routel.1", "share/man/man1/tolo.1"]
        if WITH_DOS:
            expected += ["share/tolo-routel/ROUTEL.COM", "share/tolo-routel/TOLO.COM"]
        self.assertEqual(installed, sorted(expected))
        for program in ("tolo", "routel"):
            path = self.prefix / "bin" / program
            self.assertTrue(os.access(path, os.X_OK), path)
            # The installed program runs from there.
            version = run(str(path), "--version")
            self.assertEqual((version.returncode, version.stdout), (0, f"{program} 1.0\n".encode()))
        if WITH_DOS:
            for name in ("TOLO.COM", "ROUTEL.COM"):
                self.assertEqual((self.prefix / "share/tolo-routel" / name).read_bytes(),
                                 (BUILD / "dos" / name).read_bytes(), name)

    def test_each_manual_page_passes_the_checkers_without_a_warning(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr.decode())
        mandoc = shutil.which("mandoc")
        groff = shutil.which("groff")
        self.assertIsNotNone(mandoc, "mandoc is missing (scripts/install-packages all installs it)")
        self.assertIsNotNone(groff, "groff is missing")
        for program in PAGES:
            page = self.prefix / "share/man/man1" / f"{program}.1"
            with self.subTest(program):
                lint = run(mandoc, "-T", "lint", "-W", "warning", str(page))
                self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, b""))
                checked = run(groff, "-ww", "-man", "-z", "-Tutf8", str(page), env={**os.environ, "LC_ALL": "C.UTF-8"})
                self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, b""))

    def test_each_manual_page_has_its_sections_and_the_programs_version(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr.decode())
        for program, sections in PAGES.items():
            page = self.prefix / "share/man/man1" / f"{program}.1"
            with self.subTest(program):
                source = page.read_text()
                title = re.match(r'\.TH (\S+) 1 \S+ "(\S+) (\S+)"', source)
                self.assertIsNotNone(title, source[:80])
                self.assertEqual(title.group(1), program.upper())
                reported = run(str(self.prefix / "bin" / program), "--version").stdout.decode().split()
                self.assertEqual([title.group(2), title.group(3)], reported)
                found = re.findall(r'^\.SH "?([^"\n]+)"?$', source, re.MULTILINE)
                self.assertEqual(found, sections)
        # What tolo's page must tell: the pager keys and the standard options.
        shown = run("mandoc", "-T", "ascii", str(self.prefix / "share/man/man1/tolo.1")).stdout.decode()
        text = re.sub(r".\x08", "", shown)  # no overstrike
        for words in ("b, PgUp", "f, PgDn, Space", "g, <, Home", "m x", "=, ^G, :f", "Esc, q, Q, :q", "--help, -h",
                      "--version", "/ both separate directories",
                      "command | tolo [/BW] [-]", "TMPDIR"):
            self.assertIn(words, text)
        # routel's: the Linux use first, its options and the reasons of a
        # rejection.
        shown = run("mandoc", "-T", "ascii", str(self.prefix / "share/man/man1/routel.1")).stdout.decode()
        text = re.sub(r".\x08", "", shown)
        self.assertLess(text.index('eval "$(routel ~/.config/paths.lst)"'), text.index("ROUTEL.COM"))
        for words in ("--shell shell", "--prepend", "--append", "directory not found", "not a directory",
                      "permission denied", "contains ':'", "setenv PATH", "set -gx PATH"):
            self.assertIn(words, text)


if __name__ == "__main__":
    unittest.main()
