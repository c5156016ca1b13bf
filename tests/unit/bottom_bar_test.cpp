// The bottom bar (help bar, status line, DOS error notice) on the fake screen.
#include "viewer/commands/bottom_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/commands/dos_error_notice.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

using namespace pc_keys;

// One blank, the arrows left, up, down, right, then the keys: 44 characters.
const std::string kHelp = std::string(" \x1B\x18\x19\x1A") + "   F2=Load New File     <Esc>=Quit TOLO";
constexpr TextAttr kBar = 0x70;
// Neither the character nor the attribute occurs in a text these tests expect, so a cell that
// still holds the mark was not drawn on. The attribute differs from kBar, which is what ends
// barCellsFrom() at the first untouched cell.
constexpr ScreenCell kMark{'#', 0x1E};

class BottomBarTest : public ::testing::Test {
 protected:
  void SetUp() override { start(25, 80); }

  void TearDown() override {
    if (fake::videoStarted()) StopScreen();
  }

  // SetUp() has already started a screen of 25 x 80; a test that needs another size calls this
  // again. The running screen is stopped before the fake is reset, and the marks are laid before
  // StartScreen(). The state is built anew, so a display name or line number must be set after
  // this call, not before it.
  void start(uint16_t rows, uint16_t columns) {
    if (fake::videoStarted()) StopScreen();
    fake::resetAll();
    fake::resetScreen(rows, columns);
    fake::fillScreen(kMark);
    StartScreen();
    state = ViewerState{};
    state.screenRows = rows;
    state.screenCols = columns;
    state.colours = viewer::kColourScheme;
    // The state keeps only a pointer into kHelp, which works because kHelp is a constant of the
    // namespace and outlives every test.
    state.helpText = kHelp.c_str();
  }

  void setDisplayName(const std::string& name) {
    // Strictly less, because the copy below takes the terminating zero too. A failed ASSERT leaves
    // only this helper; the calling test goes on with the name unset.
    ASSERT_LT(name.size(), sizeof state.displayName);
    std::memcpy(state.displayName, name.c_str(), name.size() + 1);
  }

  std::string bottomRow() const { return fake::rowText(state.screenRows - 1); }

  // The bottom row's cells from `column` (1-based) on that are in the bar
  // attribute, as text; stops at the first cell that is not.
  std::string barCellsFrom(uint16_t column) const {
    std::string text;
    // Columns count from 1 in the viewer and from 0 in the fake: column 40 is cell 39.
    for (uint16_t c = column - 1; c < state.screenCols; ++c) {
      const ScreenCell cell = fake::cellAt(state.screenRows - 1, c);
      // The attribute decides, not the character, so the blanks that belong to a bar are part of
      // the returned text.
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

std::string longName() {  // 64 characters, on a bar of 60
  std::string name;
  for (int i = 0; i < 6; ++i) name += "0123456789";
  return name + "abcd";
}

// `expected` is compared with the whole bottom row, so it must be exactly `columns` characters
// long, padding included.
struct HelpBarCase {
  const char* what;
  uint16_t columns;
  std::string name;
  std::string expected;
};

// GoogleTest finds this overload through the type's namespace and prints the case's description
// with a failure, instead of the bytes of the struct.
void PrintTo(const HelpBarCase& c, std::ostream* out) { *out << c.what; }

class HelpBarTest : public BottomBarTest, public ::testing::WithParamInterface<HelpBarCase> {};

TEST_P(HelpBarTest, TheHelpBarShowsTheHelpTextAndTheDisplayNameAtTheFarEnd) {
  const HelpBarCase& c = GetParam();
  start(25, c.columns);
  setDisplayName(c.name);
  viewer::drawHelpBar(state);
  EXPECT_EQ(bottomRow(), c.expected);
  EXPECT_EQ(barCellsFrom(1), c.expected);  // every cell in the bar attribute
  EXPECT_TRUE(rowsAboveUntouched());
}

// The name is set against the right edge and the help text lies over it. On 80 columns the 44
// characters of help leave 36: a name of 40 starts at column 41 and loses its first four, "0123".
// On 60 columns only the first 60 of the 64 characters count, and the help hides 44 of them, which
// leaves the 16 from index 44 on.
INSTANTIATE_TEST_SUITE_P(
    Names, HelpBarTest,
    ::testing::Values(HelpBarCase{"no name yet", 80, "", kHelp + std::string(36, ' ')},
                      HelpBarCase{"a name", 80, "README.TXT", kHelp + std::string(26, ' ') + "README.TXT"},
                      HelpBarCase{"a name of 36 fills the gap", 80, std::string(36, 'a'), kHelp + std::string(36, 'a')},
                      HelpBarCase{"the help text wins over a long name", 80, "0123456789" + std::string(30, 'b'),
                                  kHelp + "456789" + std::string(30, 'b')},
                      HelpBarCase{"a name longer than the bar: its first characters", 60, longName(),
                                  kHelp + longName().substr(44, 16)},
                      HelpBarCase{"40 columns: the help text cut", 40, "NAME", kHelp.substr(0, 40)},
                      HelpBarCase{"132 columns", 132, "A.B", kHelp + std::string(85, ' ') + "A.B"}));

TEST_F(BottomBarTest, TheHelpBarGoesToTheBottomRowOfATallScreen) {
  start(50, 80);
  setDisplayName("X");
  viewer::drawHelpBar(state);
  EXPECT_EQ(fake::rowText(49), kHelp + std::string(35, ' ') + "X");
  EXPECT_TRUE(rowsAboveUntouched());
}

// ---- Status line -------------------------------------------------------------

// The window's line number (negative: the end mark is set), the total and
// the sideways shift, and the status text they give from column 40.
struct StatusCase {
  const char* what;
  int64_t lineNumber;
  int64_t total;
  int16_t colOffset;
  std::string expected;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.what; }

class StatusLineTest : public BottomBarTest, public ::testing::WithParamInterface<StatusCase> {
 protected:
  // Draws the status line of the case; checks that nothing before column
  // 40 and nothing after the text is touched.
  void drawAndCheck() {
    const StatusCase& c = GetParam();
    // The cases hold 64 bits whatever the size of LineNumber, so that one struct serves both
    // suites. A value that does not fit would be changed by this cast, which is why the wide cases
    // are skipped where LineNumber has 4 bytes.
    state.params.lineNumber = static_cast<platform::LineNumber>(c.lineNumber);
    state.totalLines = static_cast<platform::LineNumber>(c.total);
    state.params.colOffset = c.colOffset;
    viewer::drawStatusLine(state);
    EXPECT_EQ(barCellsFrom(40), c.expected);
    const std::string row = bottomRow();
    EXPECT_EQ(row.substr(0, 39), std::string(39, '#'));
    // Columns 40 to 80 are 41 cells. An expected text longer than that would make the unsigned
    // subtraction wrap around.
    EXPECT_EQ(row.substr(39 + c.expected.size()), std::string(41 - c.expected.size(), '#'));
  }
};

TEST_P(StatusLineTest, TheStatusLineShowsLineTotalMarkAndOffset) {
  drawAndCheck();
  EXPECT_TRUE(rowsAboveUntouched());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, StatusLineTest,
    ::testing::Values(StatusCase{"the first line", 1, 120, 0, "       1/120(TOF)       "},
                      StatusCase{"shifted by 8", 37, 120, 8, "      37/120       +8   "},
                      StatusCase{"the end shows", -101, 120, 0, "     101/120(EOF)       "},
                      StatusCase{"the first line and the end at once", -1, 5, 0, "       1/5(TOF)       "},
                      StatusCase{"an empty file", -1, 0, 0, "       1/0(TOF)       "},
                      StatusCase{"neither end", 2, 3, 0, "       2/3            "},
                      StatusCase{"eight digits", 12345678, 99999999, 0, "12345678/99999999            "},
                      StatusCase{"only the last 8 digits", 123456789, 100000, 0, "23456789/100000            "},
                      StatusCase{"the lowest line number", -2147483647 - 1, 1, 0, "47483648/1(EOF)       "},
                      StatusCase{"the first 5 of the sign and the digits of the shift", 99, 120, 12345,
                                 "      99/120       +1234"},
                      StatusCase{"the largest shift", 99, 120, 32767, "      99/120       +3276"},
                      StatusCase{"shifted by 1", 99, 120, 1, "      99/120       +1   "},
                      StatusCase{"shifted at the end", -99, 120, 1234, "      99/120(EOF)  +1234"},
                      StatusCase{"the count failed", 5, -1, 0, "       5/-1            "},
                      StatusCase{"a negative shift shows none", 5, 100000, -3, "       5/100000            "}));

// Line numbers and totals of 64 bits (Linux): the fields keep their widths
// and rules, the total takes the room it needs.
class WideStatusLineTest : public StatusLineTest {};

constexpr int64_t kLargest = 9223372036854775807;

// The suite has a name of its own, so it runs only the cases instantiated for it below and not
// those of StatusLineTest.
TEST_P(WideStatusLineTest, TheStatusLineShowsNumbersBeyond32Bits) {
  if (sizeof(platform::LineNumber) == 4) GTEST_SKIP() << "64-bit line numbers only";
  drawAndCheck();
}

// The line number keeps its last 8 digits, zeros included: 100000001 gives "00000001", while a
// plain 1 is padded with blanks. The lowest number has no positive counterpart in 64 bits; its
// magnitude 9223372036854775808 must still end in 54775808.
INSTANTIATE_TEST_SUITE_P(
    Numbers, WideStatusLineTest,
    ::testing::Values(
        StatusCase{"the end of a file of 5 Gi lines", -5368709117, 5368709120, 0, "68709117/5368709120(EOF)       "},
        StatusCase{"past 4 Gi lines", 4294967297, 5368709120, 3, "94967297/5368709120       +3   "},
        StatusCase{"2 Gi lines", 2147483648, 2147483648, 0, "47483648/2147483648            "},
        StatusCase{"the first of 20 Gi lines", 1, 21474836480, 0, "       1/21474836480(TOF)       "},
        // 40 characters, to the last column
        StatusCase{"the largest numbers", kLargest, kLargest, 32767, "54775807/9223372036854775807       +3276"},
        StatusCase{"the lowest line number", -kLargest - 1, 1, 0, "54775808/1(EOF)       "},
        StatusCase{"the count failed", 100000001, -1, 0, "00000001/-1            "}));

TEST_F(BottomBarTest, TheLargestNumbersAreCutAtTheLastColumnOfANarrowScreen) {
  if (sizeof(platform::LineNumber) == 4) GTEST_SKIP() << "64-bit line numbers only";
  start(25, 60);
  state.params.lineNumber = static_cast<platform::LineNumber>(kLargest);
  state.totalLines = static_cast<platform::LineNumber>(kLargest);
  viewer::drawStatusLine(state);
  // From column 40 to column 60 there are 21 cells: 8 digits, the "/" and the first 12 of the
  // total's 19 digits.
  EXPECT_EQ(bottomRow().substr(39), "54775807/922337203685");
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

TEST_F(BottomBarTest, TheStatusTextCoversTheEndOfTheHelpText) {
  setDisplayName("GUIDE.TXT");
  state.params.lineNumber = 1;
  state.totalLines = 120;
  // The order matters: the help bar fills the whole row and would wipe out a status text drawn
  // before it. The status text takes columns 40 to 63, over the last 5 characters of the help; 8
  // blanks then remain before the name at column 72.
  viewer::drawHelpBar(state);
  viewer::drawStatusLine(state);
  EXPECT_EQ(bottomRow(), kHelp.substr(0, 39) + "       1/120(TOF)       " + std::string(8, ' ') + "GUIDE.TXT");
}

struct NarrowCase {
  uint16_t columns;
  std::string expected;
};

void PrintTo(const NarrowCase& c, std::ostream* out) { *out << c.columns << " columns"; }

class NarrowStatusLineTest : public BottomBarTest, public ::testing::WithParamInterface<NarrowCase> {};

TEST_P(NarrowStatusLineTest, TheStatusTextIsCutAtTheLastColumn) {
  const NarrowCase& c = GetParam();
  start(25, c.columns);
  state.params.lineNumber = 1;
  state.totalLines = 120;
  viewer::drawStatusLine(state);
  const std::string row = bottomRow();
  // substr() throws when the start lies beyond the end of the string, hence the smaller of the
  // two. At 39 columns the start equals the length, which is allowed and gives an empty string.
  EXPECT_EQ(row.substr(c.columns < 39 ? c.columns : 39), c.expected);
  EXPECT_TRUE(rowsAboveUntouched());
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

// A width of 50 leaves 11 cells from column 40 on, 40 leaves one, the first padding blank, and 39
// leaves none, so nothing at all may be drawn.
INSTANTIATE_TEST_SUITE_P(Widths, NarrowStatusLineTest,
                         ::testing::Values(NarrowCase{50, "       1/12"}, NarrowCase{40, " "}, NarrowCase{39, ""}));

// ---- DOS error notice --------------------------------------------------------

struct NoticeCase {
  const char* what;
  uint16_t code;  // recorded with recordDosError
  uint16_t columns;
  std::string shown;
};

void PrintTo(const NoticeCase& c, std::ostream* out) { *out << c.what; }

class DosErrorNoticeTest : public BottomBarTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(DosErrorNoticeTest, TheDosErrorNoticeShowsTheMessageWaitsForAKeyAndBringsBackTheHelpBar) {
  const NoticeCase& c = GetParam();
  start(25, c.columns);
  setDisplayName("GUIDE.TXT");
  recordDosError(c.code);
  std::string seen;
  // showDosErrorNotice() returns only after a key, so the notice can be looked at only from inside
  // its wait. No key is queued beforehand; the third poll records the row and then supplies the
  // key that ends the wait.
  fake::onIdlePoll([&](int polls) {
    if (polls == 3) {
      seen = bottomRow();
      EXPECT_EQ(barCellsFrom(1), seen);
      push(kEsc);  // Esc only dismisses the notice
    }
  });
  viewer::showDosErrorNotice(state);
  EXPECT_EQ(seen, c.shown);
  EXPECT_EQ(fake::keysQueued(), 0);
  // On 80 columns, 44 of help, 27 blanks and the 9 characters of the name. On 40 columns the name
  // would lie in columns 32 to 40, wholly under the help text.
  const std::string help = c.columns == 80 ? kHelp + std::string(27, ' ') + "GUIDE.TXT" : kHelp.substr(0, 40);
  EXPECT_EQ(bottomRow(), help);
  EXPECT_TRUE(dosErrorOccurred());  // the notice does not clear the error
  EXPECT_TRUE(rowsAboveUntouched());
}

// The message is padded with blanks to the full width, 46 + 34 for the first case, so that nothing
// of the help bar shows behind it. The last message has 44 characters and loses its final "...)"
// at 40 columns.
INSTANTIATE_TEST_SUITE_P(
    Errors, DosErrorNoticeTest,
    ::testing::Values(NoticeCase{"a sharing conflict", 31, 80,
                                 "DOS Error: Sharing conflict (press any key...)" + std::string(34, ' ')},
                      NoticeCase{"a bad file name", 19, 80,
                                 "DOS Error: Bad filename (press any key...)" + std::string(38, ' ')},
                      NoticeCase{"cut at 40 columns", 3, 40, "DOS Error: Path not found (press any key"}));

// All three keys are queued before the call, so the notice finds them at once and must take
// exactly two: the 0, 0 pair, which it passes over, and F2.
TEST_F(BottomBarTest, CtrlBreakDoesNotDismissTheNoticeTheNextKeyDoes) {
  recordDosError(2);
  fake::pushKey(0, 0);  // Ctrl-Break reads as no key
  push(kF2);            // F2
  fake::pushKey('x', 45);
  viewer::showDosErrorNotice(state);
  EXPECT_EQ(fake::keysQueued(), 1);  // F2 dismissed it; the x waits
  EXPECT_EQ(bottomRow(), kHelp + std::string(36, ' '));
}

}  // namespace
