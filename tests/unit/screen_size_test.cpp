// The whole viewer (runViewer) on the fakes when the screen changes its
// size under it, as a resized Linux terminal does: the layout for each new
// size while a file is shown, the end mark of a window of another size, the
// file prompt, the Find prompt and the go-to prompt resumed in place, and
// the DOS error notice.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/engine/find_text.h"
#include "viewer/screen/screen.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

const std::string kTitle = "TOLO 1.0 Text Viewer";
const std::string kHelp = std::string(" \x1B\x18\x19\x1A") + "   F2=Load New File     <Esc>=Quit TOLO";

// `count` lines "Line 1" ... with CR LF.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

uint16_t screenRows() { return static_cast<uint16_t>(fake::adapter().rowsMinusOne + 1); }
uint16_t screenColumns() { return fake::adapter().columns; }

// A row as the screen shows it: a cell holding character 0 shows as a blank.
std::string shownRow(uint16_t row) {
  std::string text = fake::rowText(row);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

std::string attrsOfRow(uint16_t row) {
  std::string attrs;
  for (uint16_t c = 0; c < screenColumns(); ++c) attrs.push_back(static_cast<char>(fake::cellAt(row, c).attr));
  return attrs;
}

std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

std::string bottomRow() { return shownRow(static_cast<uint16_t>(screenRows() - 1)); }
// The status text from column 40, as long as `expected`.
std::string statusAs(const std::string& expected) { return bottomRow().substr(39, expected.size()); }

// The title bar with the title from the 0-based `titleColumn`, the window
// from `firstLine` on (of a file with at least as many lines as it shows),
// in their attributes.
void expectTitleAndWindow(uint16_t titleColumn, int firstLine, const std::string& what) {
  const uint16_t columns = screenColumns();
  EXPECT_EQ(fake::rowText(0), std::string(titleColumn, ' ') + padded(kTitle, columns - titleColumn)) << what;
  EXPECT_EQ(attrsOfRow(0), std::string(columns, '\x70')) << what;
  for (uint16_t row = 1; row + 1 < screenRows(); ++row) {
    const std::string line = "Line " + std::to_string(firstLine + row - 1);
    ASSERT_EQ(shownRow(row), padded(line, columns)) << what << ", row " << row;
    ASSERT_EQ(attrsOfRow(row), std::string(columns, '\x17')) << what << ", row " << row;
  }
}

// Runs the viewer on the command tail. Each step runs when the main loop has
// polled three times with nothing waiting (a key was handled, or a file
// opened, and the status line drawn after it): it may look at the screen
// and queue keys and resizes. Keys for a prompt or a notice that comes
// first are queued by `before`.
class ScreenSizeTest : public ::testing::Test {
 protected:
  static constexpr int kRunaway = 1000;  // idle polls after the last step

  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::useResizableScreen(true);
  }

  void run(const std::string& tail, std::vector<std::function<void()>> steps,
           const std::function<void()>& before = nullptr) {
    fake::setCommandTail(tail);
    if (before) before();
    size_t next = 0;
    int lastStep = 0;
    fake::onIdlePoll([&](int polls) {
      if (next >= steps.size() && polls - lastStep > kRunaway) {
        // The steps are done and the viewer is still polling: it did not
        // end where the test expected. Esc ends it, so that the test fails
        // rather than waits for ever.
        if (polls - lastStep == kRunaway + 1) ADD_FAILURE() << "the viewer went on after its last step";
        push({kEsc});
      }
      if (polls - lastStep < 3 || next >= steps.size()) return;
      lastStep = polls;
      steps[next++]();
    });
    uint16_t length = 0;
    const char* commandTail = platform::commandTail(length);
    EXPECT_EQ(viewer::runViewer(commandTail, length), 0);
    EXPECT_EQ(next, steps.size()) << "steps left over";
    EXPECT_EQ(fake::writesOutsideScreen(), 0);
  }
};

TEST_F(ScreenSizeTest, EachNewSizeLaysTheScreenOutAnewFromTheSameTopLine) {
  fake::addFile("GUIDE.TXT", numberedLines(300));
  const struct {
    uint16_t rows;
    uint16_t columns;
    uint16_t titleColumn;  // 0-based: (columns - 20) / 2, from 1
  } sizes[] = {
      {40, 120, 49}, {255, 255, 116}, {26, 81, 29},
      {60, 200, 89}, {25, 80, 29},    {25, 80, 29},  // a notice that brings the size the screen has
  };
  std::vector<std::function<void()>> steps = {[] { push({kPgDn}); },
                                              [&] { fake::resizeScreen(sizes[0].rows, sizes[0].columns); }};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    steps.push_back([&, i] {
      const auto& size = sizes[i];
      const std::string what = std::to_string(size.columns) + " x " + std::to_string(size.rows);
      ASSERT_EQ(screenRows(), size.rows) << what;
      ASSERT_EQ(screenColumns(), size.columns) << what;
      expectTitleAndWindow(size.titleColumn, 24, what);
      // Help text, the status from column 40 (the top line, the total, no
      // mark, no offset) and the name at the far end.
      EXPECT_EQ(bottomRow(), kHelp.substr(0, 39) + "      24/300" + std::string(size.columns - 60, ' ') + "GUIDE.TXT")
          << what;
      EXPECT_EQ(attrsOfRow(static_cast<uint16_t>(size.rows - 1)), std::string(size.columns, '\x70')) << what;
      if (i + 1 < std::size(sizes)) {
        fake::resizeScreen(sizes[i + 1].rows, sizes[i + 1].columns);
      } else {
        push({kDown});  // browsing goes on
      }
    });
  }
  steps.push_back([] {
    EXPECT_EQ(statusAs("      25/300     "), "      25/300     ");
    push({kEsc});
  });
  run("GUIDE.TXT", steps);
  EXPECT_EQ(fake::sizeAdoptions(), 6);
}

struct EndMarkCase {
  const char* what;
  int lines;
  uint16_t rows, columns;  // at the start
  Press key;               // before the resize
  std::string before;      // the status text then
  uint16_t newRows, newColumns;
  std::string after;      // the status text after the resize
  std::string afterDown;  // and after Down
};

void PrintTo(const EndMarkCase& c, std::ostream* out) { *out << c.what; }

class ScreenSizeEndMarkTest : public ScreenSizeTest, public ::testing::WithParamInterface<EndMarkCase> {};

TEST_P(ScreenSizeEndMarkTest, AWindowOfAnotherSizeFindsTheEndMarkAnew) {
  const EndMarkCase& c = GetParam();
  fake::resetScreen(c.rows, c.columns);
  fake::useResizableScreen(true);
  fake::addFile("F.TXT", numberedLines(c.lines));
  run("F.TXT", {
                   [&] { push({c.key}); },
                   [&] {
                     EXPECT_EQ(statusAs(c.before), c.before);
                     fake::resizeScreen(c.newRows, c.newColumns);
                   },
                   [&] {
                     EXPECT_EQ(screenRows(), c.newRows);
                     EXPECT_EQ(statusAs(c.after), c.after);
                     push({kDown});
                   },
                   [&] {
                     EXPECT_EQ(statusAs(c.afterDown), c.afterDown);
                     push({kEsc});
                   },
               });
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenSizeEndMarkTest,
    ::testing::Values(EndMarkCase{"a shorter window no longer reaches the end", 100, 40, 120, kEnd, "      64/100(EOF)",
                                  25, 80, "      64/100     ", "      65/100     "},
                      EndMarkCase{"a taller window reaches it", 30, 25, 80, kDown, "       2/30     ", 40, 120,
                                  "       2/30(EOF)", "       2/30(EOF)"}));

TEST_F(ScreenSizeTest, AnOpenPromptIsLaidOutAnewAndItsEditGoesOn) {
  fake::addFile("GUIDE.TXT", numberedLines(120));
  fake::addFile("AXB", numberedLines(3));
  // The key taken after each notice (keys 8 and 10, counting from the PgDn
  // as 0) finds the screen laid out for the new size, the field as typed and
  // the cursor where it was.
  struct Seen {
    std::string bottom;
    fake::Cursor cursor;
  };
  std::vector<Seen> seen;
  fake::onKeyTaken([&](int taken) {
    if (taken != 8 && taken != 10) return;
    expectTitleAndWindow(screenColumns() == 120 ? 49 : 29, 24, "at the prompt");
    seen.push_back(Seen{bottomRow(), fake::cursor()});
  });
  run("GUIDE.TXT", {
                       [] { push({kPgDn}); },
                       [&] {
                         // F2, a new name, insert mode, the cursor on the B;
                         // then the screen grows, an x is inserted, it shrinks.
                         push({kF2, kAltC, {'a', 0}, {'b', 0}, kIns, kLeft});
                         fake::resizeScreen(40, 120);
                         push({{'x', 0}});
                         fake::resizeScreen(25, 80);
                         push({kEnd, kEnter});
                       },
                       [] {
                         EXPECT_EQ(statusAs("       1/3(TOF)"), "       1/3(TOF)");
                         EXPECT_EQ(bottomRow().substr(77), "AXB");
                         push({kEsc});
                       },
                   });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].bottom, padded("File to browse: AB", 120));
  EXPECT_EQ(seen[0].cursor.row, 39);
  EXPECT_EQ(seen[0].cursor.column, 17);    // on the B
  EXPECT_EQ(seen[0].cursor.startLine, 3);  // the insert shape of a colour display
  EXPECT_EQ(seen[1].bottom, padded("File to browse: AXB", 80));
  EXPECT_EQ(seen[1].cursor.row, 24);
  EXPECT_EQ(seen[1].cursor.column, 18);  // after the x, on the B
  EXPECT_EQ(seen[1].cursor.startLine, 3);
}

TEST_F(ScreenSizeTest, AltRAfterANewSizeBringsBackTheNameAsThePromptShowedIt) {
  fake::addFile("GUIDE.TXT", numberedLines(120));
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 5) field = bottomRow();  // the Enter after Alt+R
  });
  run("GUIDE.TXT", {
                       [] {
                         push({kF2, kAltC, {'z', 0}});
                         fake::resizeScreen(30, 100);
                         push({kAltR, kEnter});
                       },
                       [] {
                         // Enter on the field as shown keeps the file, opened
                         // anew from its first line.
                         EXPECT_EQ(screenRows(), 30);
                         EXPECT_EQ(statusAs("       1/120(TOF)"), "       1/120(TOF)");
                         EXPECT_EQ(bottomRow().substr(91), "GUIDE.TXT");
                         push({kEsc});
                       },
                   });
  EXPECT_EQ(field, padded("File to browse: GUIDE.TXT", 100));
}

TEST_F(ScreenSizeTest, TheDosErrorNoticeIsLaidOutAnewAndStillWaitsForAKey) {
  fake::addFile("A.TXT", numberedLines(3));
  fake::failCall(fake::Call::Read, 1, 5);  // the line count's first read
  std::string notice;
  fake::onKeyTaken([&](int taken) {
    if (taken == 1) notice = bottomRow();  // the x after the notice of the new size
  });
  run("A.TXT", {[] {
        EXPECT_EQ(fake::rowText(0), std::string(49, ' ') + padded(kTitle, 71));
        EXPECT_EQ(statusAs("       1/-1(TOF)"), "       1/-1(TOF)");
        EXPECT_EQ(shownRow(3).substr(0, 7), "Line 3 ");
        push({kEsc});
      }},
      [] {
        fake::resizeScreen(40, 120);
        push({{'x', 0}});
      });
  EXPECT_EQ(notice, padded("DOS Error: Access denied (press any key...)", 120));
}

TEST_F(ScreenSizeTest, TheFindPromptFollowsANewSizeAndItsSearchGoesOn) {
  fake::addFile("GUIDE.TXT", numberedLines(300));
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken != 9) return;  // the 0 after the notice
    field = bottomRow();
    EXPECT_EQ(fake::rowText(0), std::string(49, ' ') + padded(kTitle, 71));
    EXPECT_EQ(fake::cursor().row, 39);
    EXPECT_EQ(fake::cursor().column, 13);
  });
  run("GUIDE.TXT", {
                       [] {
                         push({kAltF});
                         fake::pushText("Line 25");
                         fake::resizeScreen(40, 120);
                         push({{'0', 0}, kEnter});
                       },
                       [] {
                         // The match on top, marked, in the window of the new size.
                         EXPECT_EQ(statusAs("     250/300"), "     250/300");
                         EXPECT_EQ(shownRow(1).substr(0, 9), "Line 250 ");
                         EXPECT_EQ(attrsOfRow(1).substr(0, 9), std::string(8, '\x71') + '\x17');
                         EXPECT_EQ(shownRow(38).substr(0, 9), "Line 287 ");
                         push({kEsc});
                       },
                   });
  EXPECT_EQ(field, padded("Find: Line 25", 120));
}

TEST_F(ScreenSizeTest, TheGoToPromptFollowsANewSizeAndItsJumpGoesOn) {
  fake::addFile("GUIDE.TXT", numberedLines(300));
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken != 3) return;  // the second 7, after the notice
    field = bottomRow();
    EXPECT_EQ(fake::rowText(0), std::string(49, ' ') + padded(kTitle, 71));
    EXPECT_EQ(fake::cursor().row, 39);
    EXPECT_EQ(fake::cursor().column, 13);
  });
  run("GUIDE.TXT", {
                       [] {
                         push({kAltG, {'7', 0}});
                         fake::resizeScreen(40, 120);
                         push({{'7', 0}, kEnter});
                       },
                       [] {
                         // Line 77 on top, in the window of the new size.
                         EXPECT_EQ(statusAs("      77/300"), "      77/300");
                         EXPECT_EQ(shownRow(1).substr(0, 8), "Line 77 ");
                         EXPECT_EQ(shownRow(38).substr(0, 9), "Line 114 ");
                         EXPECT_EQ(bottomRow().substr(0, 10), kHelp.substr(0, 10));
                         push({kEsc});
                       },
                   });
  EXPECT_EQ(field, padded("Go to line: 7", 120));
}

TEST_F(ScreenSizeTest, ANewSizeDuringALongSearchIsFollowedWhenItEnds) {
  std::string big = "first\r\n";
  for (int i = 0; i < 40; ++i) big += std::string(kFindBlock, 'x') + "\r\n";
  big += "needle\r\n";
  for (int i = 0; i < 60; ++i) big += "after\r\n";
  fake::addFile("BIG.TXT", big);
  // The search reads keys at every tick while the clock runs: the notice
  // behind Enter (key 8) reaches it. Then the clock stands still, so the
  // search goes on to its end without polling.
  std::string bottomWhenTaken;
  fake::onKeyTaken([&](int taken) {
    if (taken != 8) return;
    bottomWhenTaken = bottomRow();
    fake::advanceTickOnEveryRead(false);
  });
  run("BIG.TXT", {
                     [] {
                       fake::advanceTickOnEveryRead(true);
                       push({kAltF});
                       fake::pushText("needle");
                       push({kEnter});
                       fake::resizeScreen(40, 120);
                     },
                     [] {},  // the search polled too: the main loop goes round once more
                     [] {
                       EXPECT_EQ(screenRows(), 40);
                       EXPECT_EQ(fake::rowText(0), std::string(49, ' ') + padded(kTitle, 71));
                       EXPECT_EQ(statusAs("      42/102"), "      42/102");
                       EXPECT_EQ(shownRow(1).substr(0, 7), "needle ");
                       EXPECT_EQ(shownRow(38).substr(0, 6), "after ");
                       push({kEsc});
                     },
                 });
  EXPECT_EQ(bottomWhenTaken.substr(0, 9), "Searching");
}

TEST_F(ScreenSizeTest, WhereTheScreenKeepsItsSizeTheNoticesKeyIsAnOrdinaryExtendedKey) {
  fake::useResizableScreen(false);  // as on DOS
  fake::addFile("GUIDE.TXT", numberedLines(120));
  fake::addFile("OTHER", numberedLines(5));
  const Press notice{0, platform::kScreenSizeChangedScanCode};
  run("GUIDE.TXT", {
                       [&] {
                         push({kPgDn, notice});
                       },
                       [&] {
                         // Browsing passes over it like any key it does not use.
                         EXPECT_EQ(statusAs("      24/120     "), "      24/120     ");
                         // At the prompt it ends the edit, and the name is taken.
                         push({kF2, kAltC, {'o', 0}, {'t', 0}, {'h', 0}, {'e', 0}, {'r', 0}, notice});
                       },
                       [] {
                         EXPECT_EQ(statusAs("       1/5(TOF)"), "       1/5(TOF)");
                         push({kEsc});
                       },
                   });
  EXPECT_EQ(fake::sizeAdoptions(), 0);
}

}  // namespace
