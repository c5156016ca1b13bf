// The screen and keyboard services on the fake video and keyboard hardware.
#include "viewer/screen/screen.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/screen/keyboard.h"

using namespace viewer;

namespace {

// Checks drawing, cell access, the cursor, display detection and the start and stop rules by
// setting up fake hardware, calling the service and reading the result back from the fake. The
// fake's state outlives a test, so both fixtures reset it in SetUp. ScreenTest starts the screen
// before each test, while ScreenUseOperationTest leaves it stopped to see that a use outside start
// and stop is reported. PrintAt and FillWindow count rows and columns from 1, but the cell
// functions, the cursor and the fake count from 0, so row 2, column 80 of PrintAt is cell 1,79 in
// a check.
constexpr ScreenCell kMark{'#', 0x1E};

// Each test starts on a colour VGA of 25 x 80 cells, filled with the mark,
// with the screen started.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen();
    fake::fillScreen(kMark);
    StartScreen();
  }
  void TearDown() override {
    // A test may end with the screen already stopped, and the fake reports a stop without a start
    // as a failure.
    if (fake::videoStarted()) StopScreen();
  }
  // The screen started again on a machine that answers as `adapter`.
  static void restartOn(const fake::Adapter& adapter) {
    // The stop has to come first because a second start is reported, and the adapter has to change
    // before the start because the display class is determined there.
    StopScreen();
    fake::setAdapter(adapter);
    StartScreen();
  }
  // Cells that are not the mark, as "row,column" text, for compact checks.
  static std::string changedCells() {
    // Cells come out row by row, each followed by a blank, so an expected text ends in a blank
    // too. A cell rewritten with the mark's own character and attribute counts as unchanged, and
    // only the first 25 rows and 80 columns are looked at.
    std::string changed;
    for (uint16_t row = 0; row < 25; ++row)
      for (uint16_t column = 0; column < 80; ++column) {
        const ScreenCell cell = fake::cellAt(row, column);
        if (cell.character != kMark.character || cell.attr != kMark.attr)
          changed += std::to_string(row) + "," + std::to_string(column) + " ";
      }
    return changed;
  }
};

// Row and column count from 0. The cast matters for bytes from 0x80 up: where char is signed, 0xFF
// would otherwise be compared as -1 with the cell's 255.
void expectCell(uint16_t row, uint16_t column, char character, TextAttr attr) {
  const ScreenCell cell = fake::cellAt(row, column);
  EXPECT_EQ(cell.character, static_cast<uint8_t>(character)) << row << "," << column;
  EXPECT_EQ(cell.attr, attr) << row << "," << column;
}

// ---- PrintAt ---------------------------------------------------------------

TEST_F(ScreenTest, PrintAtWritesBytesWithTheAttributeAndRunsOnIntoTheNextRow) {
  // The start is cell (2-1)*80 + (80-1) = 159, the last of the second row, so y and z go to cells
  // 160 and 161, the first two of the third row.
  PrintAt("xyz", 3, 2, 80, 0x4F);
  EXPECT_EQ(changedCells(), "1,79 2,0 2,1 ");
  expectCell(1, 79, 'x', 0x4F);
  expectCell(2, 0, 'y', 0x4F);
  expectCell(2, 1, 'z', 0x4F);
}

TEST_F(ScreenTest, PrintAtInterpretsNoByte) {
  // The text is an array with its size passed along, since its first byte is 0 and would end a C
  // string at once.
  const char text[] = {0, 7, 8, 9, 10, 13, 24, 27, static_cast<char>(0xFF)};
  PrintAt(text, sizeof text, 1, 1, 0x07);
  for (uint16_t i = 0; i < sizeof text; ++i) expectCell(0, i, text[i], 0x07);
  // The cell after the ninth byte still holds the mark, so none of the control bytes made the
  // output longer.
  EXPECT_EQ(fake::cellAt(0, sizeof text).character, kMark.character);
}

TEST_F(ScreenTest, PrintAtOfAnEmptyTextChangesNothing) {
  // The length alone decides: the text holds three characters, but 0 of them are to be written.
  PrintAt("abc", 0, 1, 1, 0x70);
  EXPECT_EQ(changedCells(), "");
}

TEST_F(ScreenTest, PrintAtInTheLastCellWritesOnlyThatCell) {
  // The start is cell 24*80 + 79 = 1999, the last of 2000, so b to f would fall on cells 2000 to
  // 2004 and are dropped.
  PrintAt("abcdef", 6, 25, 80, 0x70);
  EXPECT_EQ(changedCells(), "24,79 ");
  expectCell(24, 79, 'a', 0x70);
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

TEST_F(ScreenTest, PrintAtDropsCellsOutsideTheScreen) {
  // Each case prints five characters, and clipping works on single cells, not on the whole text.
  // Row 0, column 79 starts at cell (0-1)*80 + 78 = -2: two characters are lost and three land in
  // cells 0 to 2. Row 1, column 0 starts at -1 and loses one.
  struct Case {
    uint16_t row, column;
    std::string expectedChanged;
  } cases[] = {
      {26, 1, ""},                 // the row after the last
      {300, 5, ""},                // far below
      {1000, 65535, ""},           // index far past the end
      {0, 79, "0,0 0,1 0,2 "},     // row 0 lies before the screen: 82 cells early
      {0, 1, ""},                  // wholly before the screen
      {1, 0, "0,0 0,1 0,2 0,3 "},  // column 0: one cell before the first
  };
  const std::string text(5, 'q');
  for (const Case& c : cases) {
    // The cases share one screen, so the mark is put back before each, or the cells of an earlier
    // case would be counted again.
    fake::fillScreen(kMark);
    PrintAt(text.data(), static_cast<uint16_t>(text.size()), c.row, c.column, 0x07);
    EXPECT_EQ(changedCells(), c.expectedChanged) << c.row << "," << c.column;
  }
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

TEST_F(ScreenTest, PrintAtReadsTheColumnCountAtEveryCall) {
  fake::Adapter wide = fake::adapter();
  // The width changes without a new start. With 132 columns the text starts at cell 132 + 131 =
  // 263; a width of 80 remembered from the start would give 80 + 131 = 211, which is column 79 of
  // the same row.
  wide.columns = 132;
  fake::setAdapter(wide);
  PrintAt("ab", 2, 2, 132, 0x07);  // last cell of row 2, then row 3 of 132 columns
  EXPECT_EQ(fake::cellAt(1, 131).character, 'a');
  EXPECT_EQ(fake::cellAt(2, 0).character, 'b');
}

TEST_F(ScreenTest, DrawingLeavesTheCursorAlone) {
  // The start line has its hide bit 0x20 set and the position is not the home position, so
  // showing, reshaping or moving the cursor would each be noticed.
  fake::setCursor(fake::Cursor{0x26, 7, 5, 9});
  PrintAt("hello", 5, 1, 1, 0x07);
  FillWindow(1, 1, 25, 80, 0x17);
  WriteCell(3, 3, kMark);
  FillCells(4, 0, 10, kMark);
  MoveCells(4, 0, 2, 5);
  const fake::Cursor cursor = fake::cursor();
  EXPECT_EQ(cursor.startLine, 0x26);
  EXPECT_EQ(cursor.endLine, 7);
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 9);
}

// ---- FillWindow --------------------------------------------------------------

TEST_F(ScreenTest, FillWindowOfOneCellBlanksExactlyThatCell) {
  FillWindow(1, 1, 1, 1, 0x17);
  EXPECT_EQ(changedCells(), "0,0 ");
  expectCell(0, 0, ' ', 0x17);
}

TEST_F(ScreenTest, FillWindowBlanksTheRectangleBothEndsIncluded) {
  // Rows 2 to 3 and columns 79 to 80 make four cells, at rows 1 and 2, columns 78 and 79 when
  // counted from 0.
  FillWindow(2, 79, 3, 80, 0x70);
  EXPECT_EQ(changedCells(), "1,78 1,79 2,78 2,79 ");
  expectCell(2, 79, ' ', 0x70);
}

TEST_F(ScreenTest, FillWindowOfTheWholeScreen) {
  FillWindow(1, 1, 25, 80, 0x17);
  for (uint16_t row = 0; row < 25; ++row) EXPECT_EQ(fake::rowText(row), std::string(80, ' ')) << row;
  expectCell(24, 79, ' ', 0x17);
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

TEST_F(ScreenTest, FillWindowBeyondTheScreenIsClipped) {
  FillWindow(25, 79, 40, 90, 0x07);
  // Row 25 columns 79..90: two cells of row 25 (the rest would run into the
  // row after the last); rows below are dropped.
  EXPECT_EQ(changedCells(), "24,78 24,79 ");
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

// ---- Cell access ---------------------------------------------------------------

TEST_F(ScreenTest, CellAccessReadsAndWritesWholeCellsOrOneHalf) {
  WriteCell(3, 4, ScreenCell{'A', 0x1F});
  EXPECT_EQ(ReadCell(3, 4).character, 'A');
  EXPECT_EQ(ReadCell(3, 4).attr, 0x1F);
  // Each half is written with a value that differs from the one before, so the next check shows
  // both the new half and that the other half was kept.
  WriteCellChar(3, 4, 'B');
  expectCell(3, 4, 'B', 0x1F);
  WriteCellAttr(3, 4, 0x70);
  expectCell(3, 4, 'B', 0x70);
  EXPECT_EQ(changedCells(), "3,4 ");
}

TEST_F(ScreenTest, CellAccessOutsideTheScreenWritesNothing) {
  WriteCell(25, 0, ScreenCell{'A', 0x1F});
  WriteCellChar(30, 2, 'B');
  // Cell 24*80 + 80 = 2000 is the first one past the end; the column being too large is not what
  // rules it out, as column 80 of an earlier row is a valid cell.
  WriteCellAttr(24, 80, 0x70);  // one past the last cell
  EXPECT_EQ(changedCells(), "");
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
  // A read outside the screen gives a blank in attribute 0x07, whatever the cells on the screen
  // hold.
  EXPECT_EQ(ReadCell(25, 0).character, ' ');
  EXPECT_EQ(ReadCell(25, 0).attr, 0x07);
}

TEST_F(ScreenTest, CellsPastTheEndOfARowAreTheNextRow) {
  // Only the resulting index counts: 0*80 + 80 = 80 is the first cell of the second row.
  WriteCell(0, 80, ScreenCell{'A', 0x1F});
  expectCell(1, 0, 'A', 0x1F);
  EXPECT_EQ(ReadCell(0, 80).character, 'A');
}

TEST_F(ScreenTest, MoveCellsMovesOverlappingRunsIntactBothWays) {
  // The row starts as abcdefghij and then marks. Moving 6 cells from 0 to 2 must give ab, abcdef,
  // ij; a plain copy from left to right would read cells it had just overwritten and repeat ab.
  // Moving from 2 to 0 has the same trap for a copy from right to left.
  struct Case {
    uint16_t from, to, count;
    const char* expected;  // the first 12 cells of the row afterwards
  } cases[] = {
      {0, 2, 6, "ababcdefij##"},  // to the right, overlapping
      {2, 0, 6, "cdefghghij##"},  // to the left, overlapping
      {0, 6, 3, "abcdefabcj##"},  // apart
      {3, 3, 4, "abcdefghij##"},  // onto itself
      {0, 5, 0, "abcdefghij##"},  // nothing
  };
  for (const Case& c : cases) {
    fake::fillScreen(kMark);
    // The attribute equals the column, so a cell that moves whole still satisfies attribute =
    // character - 'a' wherever it ends up.
    for (uint16_t column = 0; column < 10; ++column)
      WriteCell(7, column, ScreenCell{static_cast<uint8_t>('a' + column), static_cast<uint8_t>(column)});
    MoveCells(7, c.from, c.to, c.count);
    EXPECT_EQ(fake::rowText(7).substr(0, 12), c.expected) << c.from << "->" << c.to;
    // Attributes travel with their characters.
    for (uint16_t column = 0; column < 10; ++column)
      EXPECT_EQ(fake::cellAt(7, column).attr, fake::cellAt(7, column).character - 'a') << column;
  }
}

TEST_F(ScreenTest, MoveCellsStopsAtTheEndOfTheScreen) {
  WriteCell(24, 77, ScreenCell{'x', 0x07});
  WriteCell(24, 78, ScreenCell{'y', 0x07});
  // The target run is columns 78 to 82, of which only 78 and 79 exist. They get the old x and y,
  // although y's own cell is overwritten by x in the same move.
  MoveCells(24, 77, 78, 5);
  EXPECT_EQ(fake::rowText(24).substr(76), "#xxy");
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

TEST_F(ScreenTest, FillCellsSetsTheRunToOneCellValue) {
  FillCells(2, 78, 4, ScreenCell{'-', 0x4F});
  EXPECT_EQ(changedCells(), "2,78 2,79 3,0 3,1 ");
  expectCell(3, 1, '-', 0x4F);
  // Nine cells are asked for from the last cell on, so one is written and eight are dropped.
  FillCells(24, 79, 9, ScreenCell{'=', 0x07});
  expectCell(24, 79, '=', 0x07);
  FillCells(5, 5, 0, ScreenCell{'=', 0x07});
  EXPECT_EQ(fake::cellAt(5, 5).character, '#');
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

// ---- Clear and cursor ------------------------------------------------------------

TEST_F(ScreenTest, ClearScreenBlanksEveryCellInTheDefaultAttributeAndHomesTheCursor) {
  // The window is filled in another attribute first, so a clear that kept the attributes found on
  // the screen would fail.
  FillWindow(1, 1, 25, 80, 0x17);
  fake::setCursor(fake::Cursor{0x26, 7, 12, 40});
  ClearScreen();
  for (uint16_t row = 0; row < 25; ++row)
    for (uint16_t column = 0; column < 80; ++column) expectCell(row, column, ' ', 0x07);
  const fake::Cursor cursor = fake::cursor();
  EXPECT_EQ(cursor.row, 0);
  EXPECT_EQ(cursor.column, 0);
  EXPECT_EQ(cursor.startLine, 0x26);  // shape and visibility kept
  EXPECT_EQ(cursor.endLine, 7);
}

TEST_F(ScreenTest, ClearScreenTakesTheRowsFromTheBiosOnlyWhereTheEgaQueryAnswers) {
  // The count is the byte plus one where the query answers, and 25 where egaBl is 0x10. The clear
  // takes a count of 11 as it stands, whereas GetScreenSize turns the same count into 25.
  struct Case {
    uint8_t egaBl, rowsMinusOne;
    int clearedRows;
  } cases[] = {{0x03, 42, 43}, {0x03, 49, 50}, {0x03, 10, 11}, {0x10, 42, 25}, {0x10, 0, 25}};
  for (const Case& c : cases) {
    // A screen of 50 rows leaves room to see a clear that goes too far or stops too early.
    fake::resetScreen(50, 80);
    fake::fillScreen(kMark);
    fake::Adapter adapter = fake::adapter();
    adapter.egaBl = c.egaBl;
    adapter.rowsMinusOne = c.rowsMinusOne;
    fake::setAdapter(adapter);
    StartScreen();
    ClearScreen();
    // Blank rows are counted from the top down to the first one that still shows marks.
    int cleared = 0;
    while (cleared < 50 && fake::rowText(static_cast<uint16_t>(cleared)) == std::string(80, ' ')) ++cleared;
    EXPECT_EQ(cleared, c.clearedRows) << int(c.egaBl) << "," << int(c.rowsMinusOne);
  }
}

TEST_F(ScreenTest, HideTwiceThenShowOnceLeavesTheCursorVisible) {
  fake::setCursor(fake::Cursor{6, 7, 3, 4});
  HideCursor();
  EXPECT_EQ(fake::cursor().startLine, 0x26);
  // Hiding sets bit 0x20 and does not count or toggle: 6 becomes 0x26 and stays 0x26, so a single
  // show is enough.
  HideCursor();
  EXPECT_EQ(fake::cursor().startLine, 0x26);
  ShowCursor();
  EXPECT_EQ(fake::cursor().startLine, 6);
  EXPECT_EQ(fake::cursor().endLine, 7);
  ShowCursor();
  EXPECT_EQ(fake::cursor().startLine, 6);
  EXPECT_EQ(fake::cursor().row, 3);  // position untouched
  EXPECT_EQ(fake::cursor().column, 4);
}

TEST_F(ScreenTest, ShowCursorClearsTheTopThreeBitsOfTheStartLine) {
  // 0xEC is 1110 1100 in binary; without its top three bits 0 1100 is left, which is 0x0C.
  fake::setCursor(fake::Cursor{0xEC, 0x0D, 0, 0});
  ShowCursor();
  EXPECT_EQ(fake::cursor().startLine, 0x0C);
  EXPECT_EQ(fake::cursor().endLine, 0x0D);
}

// INT 10h function 01h gets the current video mode in AL: some BIOSes hang
// otherwise (the fake takes the shape only then, and reports the call).
TEST_F(ScreenTest, CursorShapeCallsCarryTheCurrentVideoMode) {
  // Lambdas without captures convert to plain function pointers, which lets operations with
  // different parameters share one table.
  struct Case {
    const char* what;
    void (*operation)();
    uint8_t startLineBefore, expectedStartLine;
  } operations[] = {
      {"HideCursor", [] { HideCursor(); }, 0x06, 0x26},
      {"ShowCursor", [] { ShowCursor(); }, 0x26, 0x06},
      {"SetCursorShape", [] { SetCursorShape(0x0B, 0x0C); }, 0x06, 0x0B},
  };
  for (uint8_t mode : {2, 3, 7, 0x54}) {
    for (const Case& c : operations) {
      fake::Adapter adapter = fake::adapter();
      adapter.videoMode = mode;
      fake::setAdapter(adapter);
      // The shape is set again for each operation, because the one before has changed it and each
      // expected value depends on the start line found.
      fake::setCursor(fake::Cursor{c.startLineBefore, 7, 0, 0});
      c.operation();
      EXPECT_EQ(fake::lastCursorShapeMode(), mode) << c.what << " in mode " << int(mode);
      EXPECT_EQ(fake::cursor().startLine, c.expectedStartLine) << c.what << " in mode " << int(mode);
    }
  }
}

TEST_F(ScreenTest, CursorShapeAndPositionGoThroughUnchanged) {
  SetCursorShape(3, 7);
  EXPECT_EQ(GetCursorShape().start, 3);
  EXPECT_EQ(GetCursorShape().end, 7);
  SetCursorPos(24, 79);
  EXPECT_EQ(fake::cursor().row, 24);
  EXPECT_EQ(fake::cursor().column, 79);
  // Moving the cursor must leave the shape that was set before it.
  EXPECT_EQ(GetCursorShape().start, 3);
}

// ---- Size and display ------------------------------------------------------------

// The rows byte counts only where the EGA query answers: MDA, CGA and
// Hercules BIOSes keep no row count and may leave anything in that byte.
TEST_F(ScreenTest, ScreenSizeRowsComeFromTheBiosOnlyWhereTheEgaQueryAnswers) {
  // With an answering query the rows are the byte plus one, but 25 where that sum is unusable: 0
  // gives 1, 10 gives 11, and 255 wraps to 0 in eight bits. 254 gives 255 and is accepted. An
  // egaBl of 0x10 means no answer, as the query passes 10h in BL and a BIOS without it leaves BL
  // alone.
  struct Case {
    const char* what;
    uint16_t crtPort;
    uint8_t combinationAl, egaBl, rowsMinusOne;
    uint16_t expectedRows;
  } cases[] = {
      {"VGA, no count kept", 0x3D4, 0x1A, 0x03, 0, 25},
      {"VGA, 25 rows", 0x3D4, 0x1A, 0x03, 24, 25},
      {"EGA, 43 rows", 0x3D4, 0x00, 0x03, 42, 43},
      {"VGA, 50 rows", 0x3D4, 0x1A, 0x03, 49, 50},
      {"VGA reporting 11 rows", 0x3D4, 0x1A, 0x03, 10, 25},
      {"VGA, 255 rows", 0x3D4, 0x1A, 0x03, 254, 255},
      {"VGA, byte FFh wraps to 0", 0x3D4, 0x1A, 0x03, 255, 25},
      {"CGA with 42 in the byte", 0x3D4, 0x00, 0x10, 42, 25},
      {"CGA with FEh in the byte", 0x3D4, 0x00, 0x10, 254, 25},
      {"monochrome adapter with 42 in the byte", 0x3B4, 0x00, 0x10, 42, 25},
  };
  for (const Case& c : cases) {
    fake::Adapter adapter = fake::adapter();
    adapter.crtPort = c.crtPort;
    adapter.combinationAl = c.combinationAl;
    adapter.egaBl = c.egaBl;
    adapter.rowsMinusOne = c.rowsMinusOne;
    // A width other than 80 shows that the columns come from the adapter even where the rows fall
    // back to 25.
    adapter.columns = 132;
    restartOn(adapter);
    uint16_t rows = 0, columns = 0;
    GetScreenSize(rows, columns);
    EXPECT_EQ(rows, c.expectedRows) << c.what;
    EXPECT_EQ(columns, 132) << c.what;
  }
}

TEST_F(ScreenTest, WithoutTheEgaBiosNothingIsDrawnBelowRow25) {
  fake::Adapter cga = fake::adapter();
  cga.combinationAl = 0;
  cga.egaBl = 0x10;
  cga.rowsMinusOne = 42;  // what a CGA BIOS may leave there
  restartOn(cga);
  fake::fillScreen(kMark);
  // Row 30 and the window's rows 26 to 43 are within the 43 rows the byte suggests, so trusting
  // that byte would write past the fake's 25 rows and raise the count checked below.
  PrintAt("below", 5, 30, 1, 0x07);
  FillWindow(1, 1, 43, 80, 0x17);
  WriteCell(40, 0, ScreenCell{'x', 0x07});
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
  for (uint16_t row = 0; row < 25; ++row) EXPECT_EQ(fake::rowText(row), std::string(80, ' ')) << row;
}

TEST_F(ScreenTest, MonochromeControllerUsesSegmentB000AndProbesForHercules) {
  fake::Adapter adapter = fake::adapter();
  adapter.crtPort = 0x3B4;
  adapter.combinationAl = 0;
  adapter.egaBl = 0x10;
  int statusReads = 0;
  // The handler must be in place before restartOn, since the probe runs during the start. Its
  // constant answer means the sync bit never changes, so the probe runs to its limit.
  fake::onPortRead([&](uint16_t port) -> uint8_t {
    if (port == 0x3BA) ++statusReads;
    return 0x00;
  });
  restartOn(adapter);
  EXPECT_EQ(GetDisplayClass(), DisplayClass::Monochrome);
  EXPECT_EQ(statusReads, 32769);  // the first reading and 32,768 more
  EXPECT_EQ(fake::videoSegment(), 0xB000);
  EXPECT_FALSE(fake::retraceWaitOn());
  EXPECT_FALSE(IsColourDisplay());
}

TEST_F(ScreenTest, HerculesIsFoundWhenTheSyncBitChanges) {
  fake::Adapter adapter = fake::adapter();
  adapter.crtPort = 0x3B4;
  adapter.combinationAl = 0;
  adapter.egaBl = 0x10;  // no EGA BIOS, and no row count kept
  adapter.rowsMinusOne = 0;
  int statusReads = 0;
  fake::onPortRead([&](uint16_t port) -> uint8_t {
    if (port != 0x3BA) return 0;
    // Readings 1 to 500 give 0 and the 501st has the sync bit set. The probe must stop at that
    // first difference, which makes the count exactly 501.
    return ++statusReads > 500 ? 0x80 : 0x00;
  });
  restartOn(adapter);
  EXPECT_EQ(GetDisplayClass(), DisplayClass::Hercules);
  EXPECT_EQ(statusReads, 501);
  EXPECT_EQ(fake::videoSegment(), 0xB000);
  EXPECT_FALSE(IsColourDisplay());
  // Without an EGA BIOS the clear blanks 25 rows.
  ClearScreen();
  for (uint16_t row = 0; row < 25; ++row) EXPECT_EQ(fake::rowText(row), std::string(80, ' ')) << row;
}

TEST_F(ScreenTest, ColourControllerIsNeverProbedAndOnlyACgaWaitsForRetrace) {
  int statusReads = 0;
  // The counter covers both starts below and is checked once at the end; it would rise if either
  // colour adapter were probed at the monochrome status port.
  fake::onPortRead([&](uint16_t port) -> uint8_t {
    if (port == 0x3BA) ++statusReads;
    return 0x80;
  });
  restartOn(fake::adapter());
  EXPECT_EQ(GetDisplayClass(), DisplayClass::VgaColour);
  EXPECT_EQ(fake::videoSegment(), 0xB800);
  EXPECT_FALSE(fake::retraceWaitOn());

  fake::Adapter cga = fake::adapter();
  cga.combinationAl = 0;
  cga.egaBl = 0x10;
  restartOn(cga);
  EXPECT_TRUE(fake::retraceWaitOn());
  EXPECT_EQ(fake::videoSegment(), 0xB800);
  EXPECT_EQ(GetDisplayClass(), DisplayClass::Cga);
  EXPECT_TRUE(IsColourDisplay());
  EXPECT_EQ(statusReads, 0);
}

TEST_F(ScreenTest, TheClassIsFoundAtTheStartButTheModeIsReadAtEveryColourTest) {
  EXPECT_TRUE(IsColourDisplay());
  fake::Adapter adapter = fake::adapter();
  adapter.combinationAl = 0;
  adapter.egaBl = 0x10;
  // The adapter is exchanged without a restart, so the class must still be the one found at the
  // first start.
  fake::setAdapter(adapter);
  EXPECT_EQ(GetDisplayClass(), DisplayClass::VgaColour);
  // Both modes count as not colour although the class remains VgaColour, so the class alone does
  // not decide the answer.
  for (uint8_t mode : {2, 7}) {
    adapter.videoMode = mode;
    fake::setAdapter(adapter);
    EXPECT_FALSE(IsColourDisplay()) << int(mode);
  }
  // A new start asks the display again.
  adapter.videoMode = 3;
  restartOn(adapter);
  EXPECT_EQ(GetDisplayClass(), DisplayClass::Cga);
}

// ---- Start and stop ------------------------------------------------------------

TEST_F(ScreenTest, StartAndStopTouchNeitherTheCellsNorTheCursor) {
  // The fixture has already started the screen, so it is stopped first; this allows the cursor to
  // be set up before the start under test.
  StopScreen();
  fake::setCursor(fake::Cursor{0x26, 7, 5, 9});
  StartScreen();
  EXPECT_TRUE(fake::videoStarted());
  StopScreen();
  EXPECT_FALSE(fake::videoStarted());
  EXPECT_EQ(changedCells(), "");
  // A clear through the BIOS scroll call would be counted here.
  EXPECT_EQ(fake::scrollClearCount(), 0);
  const fake::Cursor cursor = fake::cursor();
  EXPECT_EQ(cursor.startLine, 0x26);
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 9);
  EXPECT_EQ(fake::videoStarts(), 2);  // SetUp's and this one
}

// The fake holds the screen services to their start and stop: an operation
// before the start or after the stop is reported, and so are a second start
// and a stop without a start.
struct Operation {
  const char* what;
  void (*run)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Operation's namespace.
// Without it a parameter would be shown as raw bytes.
void PrintTo(const Operation& o, std::ostream* out) { *out << o.what; }

class ScreenUseOperationTest : public ::testing::TestWithParam<Operation> {
 protected:
  // The screen is deliberately not started, as the first check needs it stopped. The test pairs
  // its own start and stop, so no TearDown is needed.
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen();
  }
};

TEST_P(ScreenUseOperationTest, OperationsOutsideStartAndStopAreReported) {
  static void (*operation)();  // EXPECT_NONFATAL_FAILURE reaches no local variables
  // This is an assignment and not an initializer because a static local is initialized only once:
  // later parameters would run the first one's operation again.
  operation = GetParam().run;
  // The macro demands exactly one non-fatal failure containing this text, so an operation that
  // reports twice fails here just as one that reports nothing.
  EXPECT_NONFATAL_FAILURE(operation(), "not started");
  StartScreen();
  StopScreen();
  EXPECT_NONFATAL_FAILURE(operation(), "not started");
}

// ReadKey is in the list because the keyboard service is held to the same start and stop as the
// drawing calls.
INSTANTIATE_TEST_SUITE_P(Operations, ScreenUseOperationTest,
                         ::testing::Values(Operation{"PrintAt", [] { PrintAt("a", 1, 1, 1, 0x07); }},
                                           Operation{"FillWindow", [] { FillWindow(1, 1, 2, 2, 0x07); }},
                                           Operation{"ClearScreen", [] { ClearScreen(); }},
                                           Operation{"HideCursor", [] { HideCursor(); }},
                                           Operation{"SetCursorPos", [] { SetCursorPos(1, 1); }},
                                           Operation{"WriteCell",
                                                     [] {
                                                       WriteCell(0, 0, ScreenCell{'a', 0x07});
                                                     }},
                                           Operation{"MoveCells", [] { MoveCells(0, 0, 1, 2); }},
                                           Operation{"GetScreenSize",
                                                     [] {
                                                       uint16_t rows, columns;
                                                       GetScreenSize(rows, columns);
                                                     }},
                                           Operation{"IsColourDisplay", [] { IsColourDisplay(); }},
                                           Operation{"ReadKey", [] { ReadKey(); }}));

TEST(ScreenUseTest, AStopWithoutAStartAndASecondStartAreReported) {
  fake::resetAll();
  fake::resetScreen();
  EXPECT_NONFATAL_FAILURE(StopScreen(), "stopped while it was not started");
  StartScreen();
  EXPECT_NONFATAL_FAILURE(StartScreen(), "started twice");
  // One stop is enough after the two start calls, so the refused second start leaves nothing more
  // to undo.
  StopScreen();
}

}  // namespace
