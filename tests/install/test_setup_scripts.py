"""The set-up scripts. scripts/install-packages installs exactly the missing
packages of the list asked for (through sudo when not root), against
stand-ins for dpkg-query, apt-get, id and sudo, so nothing is installed
for real. scripts/run-tolo, in tmux with a build folder of its own, builds
the Linux tolo without the tests or the DOS programs (what a fresh machine
has the packages for) and shows the shipped guide. A build without the
tests makes the DOS programs without the DOSBox tests' programs.

    python3 test_setup_scripts.py"""

import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent / "terminal"))
from tmux_session import TmuxSession  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
INSTALL = ROOT / "scripts" / "install-packages"

BUILD_PACKAGES = ["cmake", "g++", "make", "libncurses-dev",
                  "zlib1g-dev", "libbz2-dev", "liblzma-dev", "libzstd-dev"]
BENCH_PACKAGES = ["python3", "tmux", "less", "dosbox"]
# Beside the build's and the benchmarks' (python3, tmux and dosbox are named
# there).
TEST_PACKAGES = ["git", "googletest", "libgtest-dev", "libgmock-dev", "libbenchmark-dev", "clang-format", "mandoc",
                 "man-db",
                 "zsh", "fish", "tcsh",
                 "clang", "libclang-rt-14-dev", "qemu-system-x86", "mtools", "dosfstools"]

DPKG_QUERY = """#!/bin/bash
# dpkg-query -W -f='${Status}' PACKAGE
for installed in $INSTALLED; do
  [[ $installed == "$3" ]] && { printf 'install ok installed'; exit 0; }
done
echo "dpkg-query: no packages found matching $3" >&2
exit 1
"""
APT_GET = """#!/bin/bash
echo "apt-get $* [${DEBIAN_FRONTEND:-}]" >> "$LOG"
"""
SUDO = """#!/bin/bash
echo "sudo $1" >> "$LOG"
exec "$@"
"""
ID = """#!/bin/bash
echo "$UID_SHOWN"
"""


class InstallPackages(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="packages-")
        self.bin = pathlib.Path(self.work.name) / "bin"
        self.bin.mkdir()
        self.log = pathlib.Path(self.work.name) / "log"
        # Only these commands are found: the stand-ins and what the script
        # needs besides them.
        for tool in ("bash", "grep", "env"):
            (self.bin / tool).symlink_to(shutil.which(tool))
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("id", ID)):
            self.stand_in(name, text)

    def tearDown(self):
        self.work.cleanup()

    def stand_in(self, name, text):
        (self.bin / name).write_text(text)
        (self.bin / name).chmod(0o755)

    def run_script(self, argument, installed, uid=0):
        self.log.write_text("")
        env = {"PATH": str(self.bin), "INSTALLED": " ".join(installed), "LOG": str(self.log), "UID_SHOWN": str(uid)}
        done = subprocess.run([str(self.bin / "bash"), str(INSTALL), *([argument] if argument else [])], env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=60)
        return done, self.log.read_text().splitlines()

    def test_installs_exactly_what_is_missing_of_the_list_asked_for(self):
        everything = BUILD_PACKAGES + BENCH_PACKAGES + TEST_PACKAGES
        cases = [
            ("build", BUILD_PACKAGES, []),
            ("all", everything, []),
            ("build", TEST_PACKAGES, BUILD_PACKAGES),  # the test tools do not make a build
            ("build", ["cmake", "g++"] + BUILD_PACKAGES[4:], ["make", "libncurses-dev"]),
            ("bench", BUILD_PACKAGES, BENCH_PACKAGES),
            ("all", [p for p in everything if p not in ("tmux", "mandoc")], ["tmux", "mandoc"]),  # each once
            ("all", [], everything),
        ]
        for argument, installed, missing in cases:
            with self.subTest(argument=argument, missing=missing):
                done, log = self.run_script(argument, installed)
                self.assertEqual(done.returncode, 0, done.stderr)
                if not missing:
                    self.assertEqual((done.stdout, log), ("", []))
                    continue
                self.assertEqual(done.stdout.splitlines()[0], "Installing: " + " ".join(missing))
                self.assertEqual(log, ["apt-get update -qq []",
                                       "apt-get install -y -qq " + " ".join(missing) + " [noninteractive]"])

    def test_a_user_other_than_root_installs_through_sudo_or_is_told_why_not(self):
        done, log = self.run_script("build", [p for p in BUILD_PACKAGES if p != "libncurses-dev"], uid=1000)
        self.assertEqual(done.returncode, 1)
        self.assertIn("Need root or sudo to install: libncurses-dev", done.stderr)
        self.assertEqual(log, [])
        self.stand_in("sudo", SUDO)
        done, log = self.run_script("build", [p for p in BUILD_PACKAGES if p != "libncurses-dev"], uid=1000)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(log, ["sudo apt-get", "apt-get update -qq []", "sudo env",
                               "apt-get install -y -qq libncurses-dev [noninteractive]"])

    def test_without_a_list_it_says_how_it_is_used(self):
        for argument in ("", "everything", "tests"):
            with self.subTest(argument):
                done, log = self.run_script(argument, [])
                self.assertEqual(done.returncode, 2)
                self.assertIn("usage:", done.stderr)
                self.assertEqual(log, [])


class RunTolo(unittest.TestCase):
    def test_builds_tolo_in_a_folder_of_its_own_and_shows_the_guide(self):
        with tempfile.TemporaryDirectory(prefix="run-tolo-") as work:
            build = pathlib.Path(work) / ("b" * 70) / ("c" * 70) / "build"
            command = (f"cd {shlex.quote(work)} && TERM=xterm-256color LANG=C.UTF-8 "
                       f"BUILD_DIR={shlex.quote(str(build))} {shlex.quote(str(ROOT / 'scripts' / 'run-tolo'))}; "
                       f"echo STATUS=$?")
            with TmuxSession(command, columns=80, rows=25) as session:
                session.wait_for("TOLO and ROUTEL - a short guide", timeout=240)
                screen = session.wait_for("GUIDE.TXT")
                self.assertIn("TOLO 1.0 Text Viewer", screen)
                session.send("q")
                screen = session.wait_for("STATUS=0")
                self.assertNotIn("TOLO 1.0 Text Viewer", screen)
            # Only what the viewer needs was configured and built.
            cache = (build / "CMakeCache.txt").read_text()
            self.assertIn("BUILD_TESTING:BOOL=OFF", cache)
            self.assertIn("BUILD_DOS_PROGRAMS:BOOL=OFF", cache)
            self.assertTrue((build / "tolo").is_file())
            self.assertFalse((build / "routel").exists())
            self.assertFalse((build / "tests").exists())



class BuildWithoutTests(unittest.TestCase):
    def test_without_the_tests_the_dos_build_makes_the_programs_alone(self):
        with tempfile.TemporaryDirectory(prefix="no-tests-") as work:
            build = pathlib.Path(work) / "build"
            for step in (["cmake", "-S", str(ROOT), "-B", str(build), "-DBUILD_TESTING=OFF", "-DBUILD_DOS_PROGRAMS=ON"],
                         ["cmake", "--build", str(build), "-j", str(os.cpu_count() or 2), "--target", "dos_programs"]):
                done = subprocess.run(step, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      text=True, timeout=540)
                self.assertEqual(done.returncode, 0, done.stdout[-3000:])
            made = sorted(path.name for path in (build / "dos").glob("*.COM"))
            # The programs, and what the DOS benchmark (bench/run) runs:
            # TOLO.COM without its index and the key feed; none of the
            # other programs of the DOSBox tests.
            self.assertEqual(made, ["KEYFEED.COM", "ROUTEL.COM", "TOLO.COM", "TOLONIX.COM"])


if __name__ == "__main__":
    unittest.main()
