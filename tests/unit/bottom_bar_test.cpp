// The bottom bar (help bar, status line, DOS error notice) on the fake screen.
#include "viewer/bottom_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/screen.h"

using namespace viewer;

namespace {

// One blank, the arrows left, up, down, right, then the keys: 44 characters.
const std::string kHelp = std::string(" \x1B\x18\x19\x1A") + "   F2=Load New File     <Esc>=Quit TOLO";
constexpr TextAttr kBar = 0x70;
constexpr ScreenCell kMark{'#', 0x1E};

class BottomBarTest : public ::testing::Test {
 protected:
  void SetUp() override { start(25, 80); }

  void TearDown() override {
    if (fake::videoStarted()) StopScreen();
  }

  void start(uint16_t rows, uint16_t columns) {
    if (fake::videoStarted()) StopScreen();
    fake::resetAll();
    fake::resetScreen(rows, columns);
    fake::fillScreen(kMark);
    StartScreen();
    state = ViewerState{};
    state.screenRows = rows;
    state.screenCols = columns;
    state.colors = viewer::kColourScheme;
    state.helpText = kHelp.c_str();
  }

  void setDisplayName(const std::string& name) {
    ASSERT_LT(name.size(), sizeof state.displayName);
    std::memcpy(state.displayName, name.c_str(), name.size() + 1);
  }

  std::string bottomRow() const { return fake::rowText(state.screenRows - 1); }

  // The bottom row's cells from `column` (1-based) on that are in the bar
  // attribute, as text; stops at the first cell that is not.
  std::string barCellsFrom(uint16_t column) const {
    std::string text;
    for (uint16_t c = column - 1; c < state.screenCols; ++c) {
      const ScreenCell cell = fake::cellAt(state.screenRows - 1, c);
      if (cell.attr != kBar) break;
      text.push_back(static_cast<char>(cell.character));
    }
    return text;
  }

  // Every row above the bottom row still holds the mark.
  bool rowsAboveUntouched() const {
    for (uint16_t row = 0; row + 1 < state.screenRows; ++row)
      for (uint16_t c = 0; c < state.screenCols; ++c)
        if (fake::cellAt(row, c).character != kMark.character || fake::cellAt(row, c).attr != kMark.attr) return false;
    return true;
  }

  ViewerState state{};
};

// ---- Help bar ----------------------------------------------------------------

TEST_F(BottomBarTest, TheHelpBarShowsTheHelpTextAndTheDisplayNameAtTheFarEnd) {
  std::string longName;  // 64 characters, on a bar of 60
  for (int i = 0; i < 6; ++i) longName += "0123456789";
  longName += "abcd";
  const struct {
    const char* what;
    uint16_t columns;
    std::string name;
    std::string expected;
  } cases[] = {
      {"no name yet", 80, "", kHelp + std::string(36, ' ')},
      {"a name", 80, "README.TXT", kHelp + std::string(26, ' ') + "README.TXT"},
      {"a name of 36 fills the gap", 80, std::string(36, 'a'), kHelp + std::string(36, 'a')},
      {"the help text wins over a long name", 80, "0123456789" + std::string(30, 'b'),
       kHelp + "456789" + std::string(30, 'b')},
      {"a name longer than the bar: its first characters", 60, longName, kHelp + longName.substr(44, 16)},
      {"40 columns: the help text cut", 40, "NAME", kHelp.substr(0, 40)},
      {"132 columns", 132, "A.B", kHelp + std::string(85, ' ') + "A.B"},
  };
  for (const auto& c : cases) {
    start(25, c.columns);
    setDisplayName(c.name);
    viewer::drawHelpBar(state);
    EXPECT_EQ(bottomRow(), c.expected) << c.what;
    EXPECT_EQ(barCellsFrom(1), c.expected) << c.what;  // every cell in the bar attribute
    EXPECT_TRUE(rowsAboveUntouched()) << c.what;
  }
}

TEST_F(BottomBarTest, TheHelpBarGoesToTheBottomRowOfATallScreen) {
  start(50, 80);
  setDisplayName("X");
  viewer::drawHelpBar(state);
  EXPECT_EQ(fake::rowText(49), kHelp + std::string(35, ' ') + "X");
  EXPECT_TRUE(rowsAboveUntouched());
}

// ---- Status line -------------------------------------------------------------

TEST_F(BottomBarTest, TheStatusLineShowsLineTotalMarkAndOffset) {
  const struct {
    int32_t lineNumber;
    int32_t total;
    int16_t colOffset;
    std::string expected;
  } cases[] = {
      {1, 120, 0, "       1/120(TOF)       "},
      {37, 120, 8, "      37/120       +8   "},
      {-101, 120, 0, "     101/120(EOF)       "},
      {-1, 5, 0, "       1/5(TOF)       "},  // the first line and the end at once
      {-1, 0, 0, "       1/0(TOF)       "},  // an empty file
      {2, 3, 0, "       2/3            "},
      {12345678, 99999999, 0, "12345678/99999999            "},
      {123456789, 100000, 0, "23456789/100000            "},  // only the last 8 digits
      {-2147483647 - 1, 1, 0, "47483648/1(EOF)       "},
      {99, 120, 12345, "      99/120       +1234"},  // the first 5 of the sign and the digits
      {99, 120, 32767, "      99/120       +3276"},
      {99, 120, 1, "      99/120       +1   "},
      {-99, 120, 1234, "      99/120(EOF)  +1234"},
      {5, -1, 0, "       5/-1            "},  // the count failed
      {5, 100000, -3, "       5/100000            "},
  };
  for (const auto& c : cases) {
    SetUp();
    state.params.lineNumber = c.lineNumber;
    state.totalLines = c.total;
    state.params.colOffset = c.colOffset;
    viewer::drawStatusLine(state);
    EXPECT_EQ(barCellsFrom(40), c.expected) << c.lineNumber << " " << c.total << " " << c.colOffset;
    // Nothing before column 40 and nothing after the text is touched.
    const std::string row = bottomRow();
    EXPECT_EQ(row.substr(0, 39), std::string(39, '#')) << c.lineNumber;
    EXPECT_EQ(row.substr(39 + c.expected.size()), std::string(41 - c.expected.size(), '#')) << c.lineNumber;
    EXPECT_TRUE(rowsAboveUntouched());
  }
}

// Line numbers and totals of 64 bits (Linux): the fields keep their widths
// and rules, the total takes the room it needs.
TEST_F(BottomBarTest, TheStatusLineShowsNumbersBeyond32Bits) {
  if (sizeof(platform::LineNumber) == 4) GTEST_SKIP() << "64-bit line numbers only";
  const int64_t largest = 9223372036854775807;
  const struct {
    int64_t lineNumber;
    int64_t total;
    int16_t colOffset;
    std::string expected;
  } cases[] = {
      {-5368709117, 5368709120, 0, "68709117/5368709120(EOF)       "},
      {4294967297, 5368709120, 3, "94967297/5368709120       +3   "},
      {2147483648, 2147483648, 0, "47483648/2147483648            "},
      {1, 21474836480, 0, "       1/21474836480(TOF)       "},
      {largest, largest, 32767, "54775807/9223372036854775807       +3276"},  // 40 characters, to the last column
      {-largest - 1, 1, 0, "54775808/1(EOF)       "},
      {100000001, -1, 0, "00000001/-1            "},
  };
  for (const auto& c : cases) {
    SetUp();
    state.params.lineNumber = static_cast<platform::LineNumber>(c.lineNumber);
    state.totalLines = static_cast<platform::LineNumber>(c.total);
    state.params.colOffset = c.colOffset;
    viewer::drawStatusLine(state);
    EXPECT_EQ(barCellsFrom(40), c.expected) << c.lineNumber << " " << c.total;
    EXPECT_EQ(bottomRow().substr(0, 39), std::string(39, '#')) << c.lineNumber;
    EXPECT_EQ(bottomRow().substr(39 + c.expected.size()), std::string(41 - c.expected.size(), '#')) << c.lineNumber;
  }
  // On a screen of 60 columns the text is cut at the last column.
  start(25, 60);
  state.params.lineNumber = static_cast<platform::LineNumber>(largest);
  state.totalLines = static_cast<platform::LineNumber>(largest);
  viewer::drawStatusLine(state);
  EXPECT_EQ(bottomRow().substr(39), "54775807/922337203685");
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

TEST_F(BottomBarTest, TheStatusTextCoversTheEndOfTheHelpTextAndIsCutAtTheLastColumn) {
  setDisplayName("GUIDE.TXT");
  state.params.lineNumber = 1;
  state.totalLines = 120;
  viewer::drawHelpBar(state);
  viewer::drawStatusLine(state);
  EXPECT_EQ(bottomRow(), kHelp.substr(0, 39) + "       1/120(TOF)       " + std::string(8, ' ') + "GUIDE.TXT");

  const struct {
    uint16_t columns;
    std::string expected;
  } narrow[] = {{50, "       1/12"}, {40, " "}, {39, ""}};
  for (const auto& c : narrow) {
    start(25, c.columns);
    state.params.lineNumber = 1;
    state.totalLines = 120;
    viewer::drawStatusLine(state);
    const std::string row = bottomRow();
    EXPECT_EQ(row.substr(c.columns < 39 ? c.columns : 39), c.expected) << c.columns;
    EXPECT_TRUE(rowsAboveUntouched()) << c.columns;
    EXPECT_EQ(fake::writesOutsideScreen(), 0);
  }
}

// ---- DOS error notice --------------------------------------------------------

TEST_F(BottomBarTest, TheDosErrorNoticeShowsTheMessageWaitsForAKeyAndBringsBackTheHelpBar) {
  setDisplayName("GUIDE.TXT");
  const struct {
    uint16_t code;  // recorded with recordDosError
    uint16_t columns;
    std::string shown;
  } cases[] = {
      {31, 80, "DOS Error: Sharing conflict (press any key...)" + std::string(34, ' ')},
      {19, 80, "DOS Error: Bad filename (press any key...)" + std::string(38, ' ')},
      {3, 40, "DOS Error: Path not found (press any key"},
  };
  for (const auto& c : cases) {
    start(25, c.columns);
    setDisplayName("GUIDE.TXT");
    recordDosError(c.code);
    std::string seen;
    fake::onIdlePoll([&](int polls) {
      if (polls == 3) {
        seen = bottomRow();
        EXPECT_EQ(barCellsFrom(1), seen);
        fake::pushKey(27, 1);  // Esc only dismisses the notice
      }
    });
    viewer::showDosErrorNotice(state);
    EXPECT_EQ(seen, c.shown) << c.code;
    EXPECT_EQ(fake::keysQueued(), 0);
    const std::string help = c.columns == 80 ? kHelp + std::string(27, ' ') + "GUIDE.TXT" : kHelp.substr(0, 40);
    EXPECT_EQ(bottomRow(), help) << c.code;
    EXPECT_TRUE(dosErrorOccurred());  // the notice does not clear the error
    EXPECT_TRUE(rowsAboveUntouched());
  }
}

TEST_F(BottomBarTest, CtrlBreakDoesNotDismissTheNoticeTheNextKeyDoes) {
  recordDosError(2);
  fake::pushKey(0, 0);   // Ctrl-Break reads as no key
  fake::pushKey(0, 60);  // F2
  fake::pushKey('x', 45);
  viewer::showDosErrorNotice(state);
  EXPECT_EQ(fake::keysQueued(), 1);  // F2 dismissed it; the x waits
  EXPECT_EQ(bottomRow(), kHelp + std::string(36, ' '));
}

}  // namespace
