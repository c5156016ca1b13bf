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

// ---- The Linux viewer's ways: names as given, and the options ------------------

struct OptionsCase {
  const char* what;
  std::vector<std::string> arguments;
  viewer::OptionsRead result;
  std::string nameOrRefused;  // the name, or the refused argument
  uint8_t tabWidth;
  bool chop;
};

void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.what; }

class LinuxOptionsTest : public ::testing::TestWithParam<OptionsCase> {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::useLinuxViewerWays(true);
  }
};

TEST_P(LinuxOptionsTest, TakesTheOptionsAndKeepsTheNameAsGiven) {
  const OptionsCase& c = GetParam();
  fake::setCommandArguments(c.arguments);
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  viewer::ViewerState state{};
  const viewer::OptionsOutcome outcome = viewer::readCommandLine(tail, length, state);
  ASSERT_EQ(outcome.result, c.result);
  if (c.result != viewer::OptionsRead::Taken) {
    EXPECT_EQ(std::string(outcome.argument), c.nameOrRefused);
    return;
  }
  EXPECT_EQ(std::string(state.fileName), c.nameOrRefused);
  EXPECT_EQ(state.options.tabWidth, c.tabWidth);
  EXPECT_EQ(state.options.chopLongLines, c.chop);
}

using viewer::OptionsRead;
INSTANTIATE_TEST_SUITE_P(
    Arguments, LinuxOptionsTest,
    ::testing::Values(
        OptionsCase{"no arguments: tabs of 8, lines wrapped", {}, OptionsRead::Taken, "", 8, false},
        OptionsCase{"a name keeps its case", {"Docs/ReadMe.txt"}, OptionsRead::Taken, "Docs/ReadMe.txt", 8, false},
        OptionsCase{"-S", {"-S", "a.txt"}, OptionsRead::Taken, "a.txt", 8, true},
        OptionsCase{"-S behind the name", {"a.txt", "-S"}, OptionsRead::Taken, "a.txt", 8, true},
        OptionsCase{"-x and its value apart", {"-x", "4", "a.txt"}, OptionsRead::Taken, "a.txt", 4, false},
        OptionsCase{"-x and its value together", {"-x12", "a.txt"}, OptionsRead::Taken, "a.txt", 12, false},
        OptionsCase{"-S and -x in one argument", {"-Sx3"}, OptionsRead::Taken, "", 3, true},
        OptionsCase{"the last -x counts", {"-x2", "-x", "255"}, OptionsRead::Taken, "", 255, false},
        OptionsCase{"with /BW in small letters", {"/bw", "-S", "Notes"}, OptionsRead::Taken, "Notes", 8, true},
        OptionsCase{"- alone is a name", {"-S", "-"}, OptionsRead::Taken, "-", 8, true},
        OptionsCase{"-- ends the options", {"--", "-S"}, OptionsRead::Taken, "-S", 8, false},
        OptionsCase{"an option before --", {"-x", "5", "--", "-x"}, OptionsRead::Taken, "-x", 5, false},
        OptionsCase{"one argument with a blank is a name", {"my -S file"}, OptionsRead::Taken, "my -S file", 8, false},
        OptionsCase{"an unknown letter", {"-q", "a.txt"}, OptionsRead::UnknownOption, "-q", 8, false},
        OptionsCase{"an unknown letter after a known one", {"-Sq"}, OptionsRead::UnknownOption, "-Sq", 8, false},
        OptionsCase{"a long option", {"--help", "a"}, OptionsRead::UnknownOption, "--help", 8, false},
        OptionsCase{"-x last", {"a.txt", "-x"}, OptionsRead::MissingValue, "-x", 8, false},
        OptionsCase{"-x 0", {"-x", "0"}, OptionsRead::BadTabWidth, "0", 8, false},
        OptionsCase{"-x 256", {"-x256"}, OptionsRead::BadTabWidth, "256", 8, false},
        OptionsCase{"-x and a word", {"-x", "a.txt"}, OptionsRead::BadTabWidth, "a.txt", 8, false},
        OptionsCase{"a refused argument is cut for its message",
                    {"-q" + letters(100)},
                    OptionsRead::UnknownOption,
                    "-q" + letters(viewer::kShownArgument - 2),
                    8,
                    false}));

// On DOS the tail holds a name and /BW alone: "-S" is a name, upper-cased,
// and the tabs stay at 4.
TEST(DosOptionsTest, DashesAreNamesThere) {
  fake::resetAll();
  fake::setCommandTail("-s -x 3");
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  viewer::ViewerState state{};
  EXPECT_EQ(viewer::readCommandLine(tail, length, state).result, viewer::OptionsRead::Taken);
  EXPECT_EQ(std::string(state.fileName), "-S -X 3");
  EXPECT_EQ(state.options.tabWidth, 4);
  EXPECT_FALSE(state.options.chopLongLines);
}
