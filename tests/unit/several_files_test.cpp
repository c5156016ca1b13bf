// Several files on the command line, the whole viewer on the fakes with
// the Linux ways: :n, :p and :x step through them, each file comes back
// where it was left, "file 2 of 3" shows after a step, a name that cannot
// be shown is said and passed over, and when none can be shown each
// reason goes to standard output and the status is 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/commands/file_steps.h"
#include "viewer/viewer.h"

using namespace viewer;
using namespace pc_keys;

namespace {

constexpr uint16_t kBottom = 24;

std::string lines(const std::string& letter, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += letter + " " + std::to_string(i) + "\n";
  return text;
}

// What one step leaves: the window's top row (its first 8 characters), the
// bottom row's start (12 characters) and its status text.
struct Shown {
  std::string top;
  std::string bottom;
  std::string status;
  bool operator==(const Shown& other) const {
    return top == other.top && bottom == other.bottom && status == other.status;
  }
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << "{\"" << shown.top << "\", \"" << shown.bottom << "\", \"" << shown.status << "\"}";
}

// A row's text with its blank cells as blanks.
std::string textOf(uint16_t row) {
  std::string text = fake::rowText(row);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// The bottom row starts with the position text, or else with the help text.
Shown shownNow() {
  const std::string bottom = textOf(kBottom);
  return Shown{textOf(1).substr(0, 8), bottom.rfind(" file ", 0) == 0 ? bottom.substr(0, 12) : "help",
               bottom.substr(39, 24)};
}

// The status text with `top` at the top of a file of `total` lines.
std::string at(int top, int total, const char* mark = "     ") {
  const std::string line = std::to_string(top);
  const std::string tail = "/" + std::to_string(total) + mark;
  return (std::string(8 - line.size(), ' ') + line + tail + std::string(24, ' ')).substr(0, 24);
}

class SeveralFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::usePagerKeys(true);
    fake::useLinuxViewerWays(true);
    fake::useLinuxLineEnds(true);
    fake::addFile("a.txt", lines("A", 200));
    fake::addFile("b.txt", lines("B", 60));
    fake::addFile("c.txt", lines("C", 90));
    fake::onPause([this](uint32_t) { messages.push_back(std::to_string(shown.size()) + " " + textOf(kBottom)); });
  }

  // Runs the viewer on `arguments`, typing the keys of one step each time
  // the loop idles; the screen is noted before each step and after the
  // last, and the viewer is then ended with q.
  uint8_t run(const std::vector<std::string>& arguments, const std::vector<std::string>& steps) {
    fake::setCommandArguments(arguments);
    size_t next = 0;
    int last = 0;
    fake::onIdlePoll([&](int polls) {
      if (polls - last < 3) return;
      last = polls;
      shown.push_back(shownNow());
      push(typed(next < steps.size() ? steps[next] : "q"));
      ++next;
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    return runViewer(tail, length);
  }

  std::vector<Shown> shown;
  std::vector<std::string> messages;
};

const std::string kHelpStart = "help";

TEST_F(SeveralFilesTest, StepsGoFromFileToFileAndEachComesBackWhereItWasLeft) {
  EXPECT_EQ(
      run({"a.txt", "b.txt", "c.txt"}, {"2f", ":n", "jjjjj", ":n", ":p", ":p", ":x", "G", ":n", ":p", ":n", ":n"}), 0);
  const std::vector<Shown> expected{
      {"A 1     ", " file 1 of 3", at(1, 200, "(TOF)")},
      {"A 47    ", kHelpStart, at(47, 200)},  // a key: the help text is back
      {"B 1     ", " file 2 of 3", at(1, 60, "(TOF)")},
      {"B 6     ", kHelpStart, at(6, 60)},
      {"C 1     ", " file 3 of 3", at(1, 90, "(TOF)")},
      {"B 6     ", " file 2 of 3", at(6, 60)},
      {"A 47    ", " file 1 of 3", at(47, 200)},
      {"A 47    ", kHelpStart, at(47, 200)},  // :x at the first file: nothing
      {"A 179   ", kHelpStart, at(179, 200, "(EOF)")},
      {"B 6     ", " file 2 of 3", at(6, 60)},
      {"A 179   ", " file 1 of 3", at(179, 200, "(EOF)")},
      {"B 6     ", " file 2 of 3", at(6, 60)},
      {"C 1     ", " file 3 of 3", at(1, 90, "(TOF)")},
  };
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SeveralFilesTest, ANameThatCannotBeShownIsSaidAndPassedOverAndTheEndsAreSaid) {
  EXPECT_EQ(run({"gone.txt", "a.txt", "gone2.txt", "c.txt"}, {":p", ":n", ":n", ":p"}), 0);
  const std::vector<Shown> expected{
      {"A 1     ", " file 2 of 4", at(1, 200, "(TOF)")},
      {"A 1     ", kHelpStart, at(1, 200, "(TOF)")},  // gone.txt before it: said again, nothing shown
      {"C 1     ", " file 4 of 4", at(1, 90, "(TOF)")},
      {"C 1     ", kHelpStart, at(1, 90, "(TOF)")},
      {"A 1     ", " file 2 of 4", at(1, 200, "(TOF)")},
  };
  EXPECT_EQ(shown, expected);
  // The message pauses, in their order: each is on the bottom row for its
  // whole pause; each is noted with the number of steps typed before it.
  std::vector<std::string> said;
  for (const std::string& row : messages) {
    const std::string text = row.substr(0, row.find_last_not_of(' ') + 1);
    if (said.empty() || said.back() != text) said.push_back(text);
  }
  EXPECT_EQ(said,
            (std::vector<std::string>{"0 gone.txt: File not found",      // once a.txt shows
                                      "1 gone.txt: File not found",      // :p
                                      "2 gone2.txt: File not found",     // :n, on the way to c.txt
                                      "3 No next file",                  // :n at the last
                                      "4 gone2.txt: File not found"}));  // :p, on the way back  // :p, on the way back
}

TEST_F(SeveralFilesTest, WhenNoNameCanBeShownEachReasonGoesToStandardOutputAndTheStatusIs1) {
  fake::setCommandArguments({"gone.txt", "gone2.txt"});
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  EXPECT_EQ(runViewer(tail, length), 1);
  EXPECT_EQ(fake::standardOutput(), "gone.txt: File not found\ngone2.txt: File not found\n");
  EXPECT_EQ(fake::rowText(0), std::string(80, ' '));  // the screen never taken
}

}  // namespace
