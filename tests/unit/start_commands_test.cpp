// The start commands of the Linux command line (+/text and the others) on
// the whole viewer with the fakes: their keys go to the window before the
// keyboard's, once the first file shows, and only there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/screen/keyboard.h"
#include "viewer/viewer.h"

namespace {

using namespace pc_keys;

constexpr uint16_t kBottom = 24;

std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\n";
  return text;
}

// The status text from column 40: line field, "/", total, and the marks.
std::string status() { return fake::rowText(kBottom).substr(39, 24); }

class StartCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::useLinuxViewerWays(true);
    fake::usePagerKeys(true);
    fake::useLinuxLineEnds(true);
    fake::addFile("lines.txt", numberedLines(120));
  }

  // Runs the viewer on the arguments; at the third quiet poll of the
  // window once every fed key is taken, the status text and the top row
  // are noted and q ends it.
  uint8_t run(const std::vector<std::string>& arguments) {
    fake::setCommandArguments(arguments);
    int quiet = 0;
    fake::onIdlePoll([&](int) {
      if (viewer::fedKeysWaiting() > 0 || ++quiet < 3 || quit) return;
      quit = true;
      shownStatus = status();
      shownTop = fake::rowText(1).substr(0, 7);
      push(kQ);
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    return viewer::runViewer(tail, length);
  }

  bool quit = false;
  std::string shownStatus;
  std::string shownTop;
};

TEST_F(StartCommandsTest, ASearchRunsAsItsKeysTypedIntoTheWindow) {
  EXPECT_EQ(run({"+/Line 77", "lines.txt"}), 0);
  EXPECT_EQ(shownStatus, "      77/120            ");
  EXPECT_EQ(shownTop, "Line 77");
}

// A text's bytes are typed as the terminal's keyboard gives them: in UTF-8
// text "é" is the PC character it shows as, "ő" a character beyond the PC
// set; both are found as typing them at the prompt finds them.
TEST_F(StartCommandsTest, ATextIsTypedAsTheTerminalsKeyboardGivesItsCharacters) {
  if (!platform::kTextMayBeUtf8) GTEST_SKIP() << "only where text may be UTF-8";
  std::string text = numberedLines(120);
  text.insert(text.find("Line 40\n") + 7, " caf\xC3\xA9");
  text.insert(text.find("Line 80\n") + 7, " Erd\xC5\x91s");
  for (const auto& [command, expected] :
       {std::pair<std::string, std::string>{"+/caf\xC3\xA9", "      40/120"}, {"+/Erd\xC5\x91s", "      80/120"}}) {
    SCOPED_TRACE(command);
    SetUp();
    quit = false;
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true});
    fake::addFile("utf8.txt", text);
    EXPECT_EQ(run({command, "utf8.txt"}), 0);
    EXPECT_EQ(shownStatus.substr(0, 12), expected);
  }
}

// The pause of "Text not found" takes no fed key: the next command runs.
TEST_F(StartCommandsTest, AMessagePauseLeavesTheNextCommandItsKeys) {
  EXPECT_EQ(run({"+/nowhere", "+/Line 9", "lines.txt"}), 0);
  EXPECT_EQ(shownStatus, "       9/120            ");
}

// TOLO's commands come before the command line's (its words end at
// blanks).
TEST_F(StartCommandsTest, CommandsFromTheVariableComeFirst) {
  fake::setEnvironmentVariable("TOLO", "+/50");
  EXPECT_EQ(run({"+/Line 6", "lines.txt"}), 0);
  EXPECT_EQ(shownStatus, "      60/120            ");
}

// A prompt before the first file shows types what the keyboard gives, not
// the fed keys: they wait for the window.
TEST_F(StartCommandsTest, ThePromptBeforeTheFirstFileTakesNoneOfThem) {
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 1) field = fake::rowText(kBottom).substr(0, 30);  // Alt+C is next
  });
  push(kEsc);  // ends the pause of "File not found"
  push(kAltC);
  for (const char c : std::string("lines.txt\r")) fake::pushKey(static_cast<uint8_t>(c), 0);
  EXPECT_EQ(run({"+/Line 33", "missing.txt"}), 0);
  EXPECT_EQ(field, "File to browse: missing.txt   ");
  EXPECT_EQ(shownStatus, "      33/120            ");
}

}  // namespace
