// The viewer's command line: the name and the "/BW" switch, by the DOS rule
// (a switch anywhere) and by the Linux rule (a switch only as an argument
// of its own).
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"

namespace {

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

TEST(CommandLineTest, TheDosRuleTakesTheSwitchAnywhere) {
  const struct {
    std::string tail;
    std::string name;
    uint16_t switchPos;
  } cases[] = {
      {"", "", 0},
      {"   ", "", 0},
      {"readme.txt", "README.TXT", 0},
      {" \t file.txt  ", "FILE.TXT", 0},
      {std::string("file.txt  \0\0", 12), "FILE.TXT", 0},
      {"/BW FILE.TXT", "FILE.TXT", 1},  // the blanks in front of the name go
      {"FILE.TXT /BW", "FILE.TXT", 10},
      {"file.txt /bw", "FILE.TXT", 10},
      {"  /bw", "", 1},
      {"/Bw", "", 1},
      {"a/bwc.txt", "A   C.TXT", 2},  // inside a name, blanks inside stay
      {"x /bw /bw", "X     /BW", 3},  // only the first
      {"\t/BW\tFILE", "FILE", 1},
      {"/B W", "/B W", 0},
      {"C:\\DOCS\\A B.TXT", "C:\\DOCS\\A B.TXT", 0},
      {"\xE9t\xE9.txt", "\xE9T\xE9.TXT", 0},  // only a to z change
  };
  for (const auto& c : cases) {
    fake::resetAll();
    fake::setCommandTail(c.tail);
    const Read read = readTail();
    EXPECT_EQ(read.name, c.name) << testing::PrintToString(c.tail);
    EXPECT_EQ(read.switchPos, c.switchPos) << testing::PrintToString(c.tail);
  }
}

TEST(CommandLineTest, TheLinuxRuleTakesTheSwitchOnlyAsAnArgumentOfItsOwn) {
  const struct {
    std::vector<std::string> arguments;
    std::string name;
    uint16_t switchPos;
  } cases[] = {
      {{}, "", 0},
      {{"/BW", "file.txt"}, "FILE.TXT", 1},
      {{"file.txt", "/BW"}, "FILE.TXT", 10},
      {{"file.txt", "/bw"}, "FILE.TXT", 10},
      {{"/bW"}, "", 1},
      {{"a/bwc.txt"}, "A/BWC.TXT", 0},  // part of a path
      {{"docs/bw/x.txt"}, "DOCS/BW/X.TXT", 0},
      {{"docs/bw", "/BW"}, "DOCS/BW", 9},  // the first that stands alone
      {{"x /bw"}, "X /BW", 0},             // one argument that holds a blank
      {{"/bwx"}, "/BWX", 0},
      {{"/BW", "/BW"}, "/BW", 1},
  };
  for (const auto& c : cases) {
    fake::resetAll();
    fake::setCommandArguments(c.arguments);
    const Read read = readTail();
    EXPECT_EQ(read.name, c.name) << testing::PrintToString(c.arguments);
    EXPECT_EQ(read.switchPos, c.switchPos) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineTest, ANameTooLongForTheStorageStaysTooLong) {
  fake::resetAll();
  fake::setCommandTail(std::string(platform::kLongestFileName + 100, 'a'));
  const Read read = readTail();
  // Longer than the file operations take, so it is refused, not cut into
  // a name that might exist.
  EXPECT_EQ(read.name, std::string(platform::kLongestFileName + 1, 'A'));
}

}  // namespace
