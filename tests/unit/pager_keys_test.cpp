// The pager keys: what each stands for, and the whole viewer on the fakes
// with them taken (the Linux habit) and not taken (DOS): q ends browsing,
// the space bar and b page, and at the file prompt they are typed.
#include "viewer/commands/pager_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

TEST(PagerKeyMeaning, PagerKeysStandForPcKeysAndEveryOtherKeyStaysAsItIs) {
  const struct {
    KeyCode key;
    KeyCode meaning;
  } cases[] = {
      {'q', Key::Esc},
      {'Q', Key::Esc},
      {' ', Key::PgDn},
      {'b', Key::PgUp},
      {'g', Key::AltG},
      {'h', Key::F1},
      {'H', 'H'},
      {'G', 'G'},
      {'B', 'B'},
      {'x', 'x'},
      {Key::Esc, Key::Esc},
      {Key::PgDn, Key::PgDn},
      {Key::PgUp, Key::PgUp},
      {Key::F2, Key::F2},
      {Key::None, Key::None},
      {Key::Enter, Key::Enter},
      {-16, -16},  // Alt+Q
      {-48, -48},  // Alt+B
  };
  for (const auto& c : cases) EXPECT_EQ(pagerKeyMeaning(c.key), c.meaning) << c.key;
}

constexpr uint16_t kBottom = 24;

std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// The status text from column 40: line field, "/", total, and the marks.
std::string status() { return fake::rowText(kBottom).substr(39, 24); }

// Runs the viewer on LINES.TXT (120 lines) and presses the keys of one step
// at a time, each step once the loop has polled three times with nothing
// waiting (keys for the prompt go with the step that opens it, since the
// prompt waits for its keys). Before each step, and once after the last,
// the status text is noted. A viewer still running when the steps are used
// up is ended with Esc, and that is noted.
class PagerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::addFile("LINES.TXT", numberedLines(120));
  }

  uint8_t run(const std::vector<std::vector<Press>>& steps) {
    fake::setCommandTail("lines.txt");
    size_t next = 0;
    int lastPush = 0;
    fake::onIdlePoll([&](int polls) {
      if (polls - lastPush < 3) return;
      lastPush = polls;
      statuses.push_back(status());
      if (next < steps.size()) {
        for (const Press& press : steps[next]) push(press);
        ++next;
      } else {
        endedWithEsc = true;
        push(kEsc);
      }
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    return runViewer(tail, length);
  }

  std::vector<std::string> statuses;
  bool endedWithEsc = false;
};

TEST_F(PagerKeysTest, WhereTakenQuitsLikeEscAndSpaceAndBPageLikePgDnAndPgUp) {
  fake::usePagerKeys(true);
  EXPECT_EQ(run({{kSpaceBar}, {kSpaceBar}, {kB}, {kQ}}), 0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"       1/120(TOF)       ", "      24/120            ",
                                                "      47/120            ", "      24/120            "}));
  EXPECT_FALSE(endedWithEsc) << "q ended the viewer";
  EXPECT_EQ(fake::rowText(0), std::string(80, ' '));  // cleared at the end, as after Esc
}

TEST_F(PagerKeysTest, WhereNotTakenTheyDoNothingWhileAFileIsShown) {
  EXPECT_EQ(run({{kSpaceBar}, {kB}, {kQ}}), 0);
  EXPECT_EQ(statuses, std::vector<std::string>(4, "       1/120(TOF)       "));
  EXPECT_TRUE(endedWithEsc) << "q did not end the viewer";
}

TEST_F(PagerKeysTest, AtTheFilePromptTheyAreTypedAsCharacters) {
  fake::usePagerKeys(true);
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 7) field = fake::rowText(kBottom).substr(0, 22);  // Esc is next
  });
  // Space pages; at the prompt F2 opened: Alt+C, q, space, b, q, then Esc
  // back to the file, shown again from its first line, where q ends the
  // viewer.
  EXPECT_EQ(run({{kSpaceBar}, {kF2, kAltC, kQ, kSpaceBar, kB, kQ, kEsc}, {kQ}}), 0);
  EXPECT_EQ(field, "File to browse: Q BQ  ");  // the field upper-cases what is typed
  EXPECT_EQ(statuses, (std::vector<std::string>{"       1/120(TOF)       ", "      24/120            ",
                                                "       1/120(TOF)       "}));
  EXPECT_FALSE(endedWithEsc);
}

}  // namespace
