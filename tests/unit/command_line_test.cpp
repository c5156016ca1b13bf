// The viewer's command line: the name and the "/BW" switch, by the DOS rule
// (a switch anywhere) and by the Linux rule (a switch only as an argument
// of its own), on tails up to the longest the platform gives.
#include "viewer/commands/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"

namespace {

using platform::kLongestCommandTail;
using platform::kLongestFileName;

struct Read {
  std::string name;
  uint16_t switchPos;
};

Read readTail() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  viewer::ViewerState state{};
  viewer::readCommandLine(tail, length, state);
  return Read{state.fileName, state.monoSwitchPos};
}

std::string letters(size_t count, char letter = 'a') { return std::string(count, letter); }

// ---- The DOS rule: one tail, a switch anywhere ---------------------------------

struct TailCase {
  const char* what;
  std::string tail;
  std::string name;
  uint16_t switchPos;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.what; }

class DosRuleTest : public ::testing::TestWithParam<TailCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(DosRuleTest, TakesTheSwitchAnywhereAndTheRestAsTheName) {
  fake::setCommandTail(GetParam().tail);
  const Read read = readTail();
  EXPECT_EQ(read.name, GetParam().name);
  EXPECT_EQ(read.switchPos, GetParam().switchPos);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, DosRuleTest,
    ::testing::Values(TailCase{"empty", "", "", 0}, TailCase{"blanks only", "   ", "", 0},
                      TailCase{"a name is upper-cased", "readme.txt", "README.TXT", 0},
                      TailCase{"blanks and tabs around the name go", " \t file.txt  ", "FILE.TXT", 0},
                      TailCase{"trailing NULs go", std::string("file.txt  \0\0", 12), "FILE.TXT", 0},
                      TailCase{"trailing tabs go", "file.txt\t \t", "FILE.TXT", 0},
                      TailCase{"blanks, tabs and NULs at the end go", std::string("file.txt \t\0 \t\0", 15), "FILE.TXT",
                               0},
                      TailCase{"the switch behind a tab", "file.txt\t/bw\t", "FILE.TXT", 10},
                      // The blanks in front of the name go.
                      TailCase{"the switch in front", "/BW FILE.TXT", "FILE.TXT", 1},
                      TailCase{"the switch behind", "FILE.TXT /BW", "FILE.TXT", 10},
                      TailCase{"the switch in small letters", "file.txt /bw", "FILE.TXT", 10},
                      TailCase{"the switch alone after blanks", "  /bw", "", 1},
                      TailCase{"the switch in mixed case", "/Bw", "", 1},
                      // Positions count from the first character after the blanks.
                      TailCase{"blanks in front of a name with the switch", "   x/bw", "X", 2},
                      // Inside a name it counts too; the blanks it leaves stay.
                      TailCase{"the switch inside a name", "a/bwc.txt", "A   C.TXT", 2},
                      TailCase{"only the first switch", "x /bw /bw", "X     /BW", 3},
                      TailCase{"tabs around the switch", "\t/BW\tFILE", "FILE", 1},
                      TailCase{"a blank inside is no switch", "/B W", "/B W", 0},
                      TailCase{"a path with a blank", "C:\\DOCS\\A B.TXT", "C:\\DOCS\\A B.TXT", 0},
                      TailCase{"only a to z change", "\xE9t\xE9.txt", "\xE9T\xE9.TXT", 0},
                      // Longer than the file operations take, so it is refused, not cut
                      // into a name that might exist.
                      TailCase{"a name too long for the storage stays too long", letters(kLongestFileName + 100),
                               letters(kLongestFileName + 1, 'A'), 0},
                      TailCase{"the switch at the end of the longest tail", letters(kLongestCommandTail - 3) + "/BW",
                               letters(kLongestFileName + 1, 'A'), kLongestCommandTail - 2},
                      TailCase{"the switch behind the longest tail is cut off", letters(kLongestCommandTail) + "/BW",
                               letters(kLongestFileName + 1, 'A'), 0},
                      TailCase{"blanks in front of the longest tail", "   " + letters(kLongestCommandTail - 6) + "/bw",
                               letters(kLongestFileName + 1, 'A'), kLongestCommandTail - 5}));

// ---- The Linux rule: arguments, a switch only as one of its own ----------------

struct ArgumentsCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string name;
  uint16_t switchPos;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.what; }

class LinuxRuleTest : public ::testing::TestWithParam<ArgumentsCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(LinuxRuleTest, TakesTheSwitchOnlyAsAnArgumentOfItsOwn) {
  fake::setCommandArguments(GetParam().arguments);
  const Read read = readTail();
  EXPECT_EQ(read.name, GetParam().name);
  EXPECT_EQ(read.switchPos, GetParam().switchPos);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LinuxRuleTest,
    ::testing::Values(
        ArgumentsCase{"no arguments", {}, "", 0}, ArgumentsCase{"the switch first", {"/BW", "file.txt"}, "FILE.TXT", 1},
        ArgumentsCase{"the switch last", {"file.txt", "/BW"}, "FILE.TXT", 10},
        ArgumentsCase{"the switch in small letters", {"file.txt", "/bw"}, "FILE.TXT", 10},
        ArgumentsCase{"the switch alone", {"/bW"}, "", 1},
        ArgumentsCase{"part of a path", {"a/bwc.txt"}, "A/BWC.TXT", 0},
        ArgumentsCase{"a directory named bw", {"docs/bw/x.txt"}, "DOCS/BW/X.TXT", 0},
        ArgumentsCase{"the first that stands alone", {"docs/bw", "/BW"}, "DOCS/BW", 9},
        ArgumentsCase{"one argument that holds a blank", {"x /bw"}, "X /BW", 0},
        ArgumentsCase{"a longer argument", {"/bwx"}, "/BWX", 0},
        ArgumentsCase{"twice: the second is the name", {"/BW", "/BW"}, "/BW", 1},
        // The blanks in front go from the text, not from where the
        // arguments stand.
        ArgumentsCase{"an argument with blanks in front", {" x", "/BW"}, "X", 3},
        ArgumentsCase{"a tab as the first argument", {"\t", "/bw", "f"}, "F", 1},
        ArgumentsCase{"the longest name, then the switch",
                      {letters(kLongestFileName), "/BW"},
                      letters(kLongestFileName, 'A'),
                      kLongestFileName + 2},
        ArgumentsCase{
            "the switch, then the longest name", {"/BW", letters(kLongestFileName)}, letters(kLongestFileName, 'A'), 1},
        ArgumentsCase{"a name too long, then the switch",
                      {letters(kLongestFileName + 1), "/bw"},
                      letters(kLongestFileName + 1, 'A'),
                      kLongestFileName + 3}));

}  // namespace
