// The browse engine's call protocol, keys and positioning: opening and its
// failures, Esc and the keys passed back, seeks, the end of the file, the
// buffer's 16 KiB boundaries, small and wide windows, long lines, read
// errors and files of 4 GiB and more.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/unit/browse_driver.h"
#include "tests/unit/browse_model.h"
#include "tests/unit/pc_keys.h"

using namespace viewer;

namespace {

using namespace pc_keys;

using namespace std::string_literals;

// Lines "L1" to "Ln", each ended by CR LF unless `finalLineEnd` is false
// for the last one.
std::string numberedLines(int count, bool finalLineEnd = true) {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    data += "L" + std::to_string(i);
    if (i < count || finalLineEnd) data += "\r\n";
  }
  return data;
}

// Lines of exactly 16 bytes: 14 digits of the line number, CR, LF. Line n
// starts at offset 16 (n - 1), so every 1,024th line starts on a 16 KiB
// boundary of the file.
std::string sixteenByteLines(int count) {
  std::string data;
  char line[17];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "%014d\r\n", i);
    data += line;
  }
  return data;
}

std::string digits14(int n) {
  char text[15];
  std::snprintf(text, sizeof text, "%014d", n);
  return text;
}

class BrowseEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.reset(2, 1, 5, 20, 4); }

  std::vector<std::string> rows(const std::vector<std::string>& texts) const {
    std::vector<std::string> result;
    for (const std::string& text : texts) result.push_back(rowOf(text, driver.width));
    return result;
  }
  // Every cell of the screen still holds the marker: nothing was drawn.
  bool screenUntouched() const {
    const uint16_t screenRows = static_cast<uint16_t>(fake::adapter().rowsMinusOne + 1);
    for (uint16_t r = 0; r < screenRows; ++r) {
      for (uint16_t c = 0; c < fake::adapter().columns; ++c) {
        const ScreenCell cell = fake::cellAt(r, c);
        if (cell.character != kMarkerCell.character || cell.attr != kMarkerCell.attr) return false;
      }
    }
    return true;
  }
  // The top line the record names is the line lineNumber counts.
  bool positionConsistent(const BrowseModel& model) const {
    const platform::LineNumber line =
        driver.params.lineNumber < 0 ? -driver.params.lineNumber : driver.params.lineNumber;
    return line >= 1 && line <= model.lineCount() && model.lineStart(line) == driver.topOffset();
  }

  BrowseDriver driver;
};

// ---- Opening -------------------------------------------------------------------

TEST_F(BrowseEngineTest, OpenDrawsTheFirstLinesAtLineOne) {
  driver.open(numberedLines(9));
  EXPECT_EQ(driver.action, BrowseAction::Continue);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.windowRows(), rows({"L1", "L2", "L3", "L4", "L5"}));
  EXPECT_TRUE(driver.onlyWindowDrawn());
  EXPECT_EQ(driver.params.fileHandle, 5);
  EXPECT_EQ(driver.params.bufferFilePos, 0u);
  EXPECT_EQ(driver.params.bufferEnd, 36);  // the whole file arrived: 9 lines of 4 bytes
}

TEST_F(BrowseEngineTest, OpenOfAFileThatFitsSetsTheEndMark) {
  driver.open(numberedLines(3));
  EXPECT_EQ(driver.params.lineNumber, -1);
  EXPECT_EQ(driver.windowRows(), rows({"L1", "L2", "L3", "", ""}));
}

TEST_F(BrowseEngineTest, OpenTakesThePendingKeyAndPollsOnce) {
  fake::addFile("FILE.TXT", numberedLines(20));
  push(kDown);                               // Down, waiting
  driver.call(BrowseAction::Open, Key::F2);  // the F2 that led to the prompt is ignored
  EXPECT_EQ(driver.key, Key::Down);
  EXPECT_EQ(driver.params.lineNumber, 1);
  driver.press(driver.key);
  EXPECT_EQ(driver.params.lineNumber, 2);
  EXPECT_EQ(driver.key, 0);
}

struct OpenFailure {
  const char* what;
  std::string name;
  void (*arrange)();
  uint16_t errorNumber;  // 0: nothing recorded
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.what; }

class BrowseOpenFailureTest : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(BrowseOpenFailureTest, ReturnsAtOnceWithTheActionAndKeyUnchanged) {
  const OpenFailure& c = GetParam();
  BrowseDriver driver;
  driver.reset(2, 1, 5, 20, 4);
  fake::addFile("FILE.TXT", numberedLines(9));
  fake::addDirectory("SUB");
  c.arrange();
  push(kQ);
  driver.name = c.name;
  driver.call(BrowseAction::Open, 'x');
  EXPECT_EQ(driver.action, BrowseAction::Open);
  EXPECT_EQ(driver.key, 'x');
  EXPECT_EQ(fake::keysQueued(), 1) << "no key may be polled";
  EXPECT_EQ(dosErrorNumber(), c.errorNumber);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
  EXPECT_EQ(fake::handlerInstallCount(), fake::handlerRestoreCount());
  EXPECT_EQ(fake::openHandleCount(), 0);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.params.fileHandle, 65535);
  EXPECT_EQ(driver.params.bufferFilePos, ~platform::FileOffset{0}) << "all ones: nothing loaded";
  EXPECT_EQ(driver.params.bufferEnd, 65535);
  EXPECT_EQ(driver.params.topPos, 0);
  EXPECT_EQ(driver.params.colOffset, 0);
  for (uint16_t r = 0; r < 25; ++r) {
    EXPECT_EQ(fake::rowText(r), std::string(320, '#')) << "row " << r << " was drawn on";
  }
  // The next Continue has no file to read.
  const int reads = fake::callCount(fake::Call::Read);
  driver.press(Key::Down);
  EXPECT_EQ(fake::callCount(fake::Call::Read), reads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseOpenFailureTest,
    ::testing::Values(OpenFailure{"an empty name is a bad file name", "", [] {}, 64},
                      OpenFailure{"one character more than the longest name is a bad file name",
                                  std::string(platform::kLongestFileName - 3, 'A') + ".TXT", [] {}, 64},
                      OpenFailure{"a name that is not found records nothing", "NOFILE.TXT", [] {}, 0},
                      OpenFailure{"a directory is not a file", "SUB", [] {}, 0},
                      OpenFailure{"another search error is recorded", "FILE.TXT",
                                  [] { fake::failCall(fake::Call::FindFirst, 1, 3); }, 76},
                      OpenFailure{"DOSBox's answer for a missing file", "FILE.TXT",
                                  [] { fake::failCall(fake::Call::FindFirst, 1, 18); }, 53},
                      OpenFailure{"a drive that is not ready is recorded, never asked", "FILE.TXT",
                                  [] { fake::raiseCriticalError(fake::Call::FindFirst, 1, 2); }, 71},
                      OpenFailure{"an open that fails records nothing", "FILE.TXT",
                                  [] { fake::failCall(fake::Call::Open, 1, 4); }, 0}));

TEST_F(BrowseEngineTest, ANameOf64CharactersIsAccepted) {
  driver.name = std::string(60, 'A') + ".TXT";
  fake::addFile(driver.name, numberedLines(2));
  driver.call(BrowseAction::Open);
  EXPECT_EQ(driver.action, BrowseAction::Continue);
  EXPECT_FALSE(dosErrorOccurred());
  EXPECT_EQ(fake::osPromptsShown(), 0);
}

TEST_F(BrowseEngineTest, ModalBrowsesUntilEscAndClosesTheFile) {
  fake::addFile("FILE.TXT", numberedLines(20));
  push(kDown);
  push(kDown);
  push(kQ);
  push(kEsc);
  driver.call(BrowseAction::Modal);
  EXPECT_EQ(driver.action, BrowseAction::Quit);
  EXPECT_EQ(driver.key, Key::Esc);
  EXPECT_EQ(driver.params.lineNumber, 3);
  EXPECT_EQ(driver.windowRows(), rows({"L3", "L4", "L5", "L6", "L7"}));
  EXPECT_EQ(fake::openHandleCount(), 0);
}

TEST_F(BrowseEngineTest, CloseBeforeTheNextOpenLeavesOneFileOpen) {
  fake::addFile("OTHER.TXT", "other\r\n");
  driver.open(numberedLines(9));
  driver.call(BrowseAction::Close);
  EXPECT_EQ(driver.action, BrowseAction::Close);
  EXPECT_EQ(fake::openHandleCount(), 0);
  driver.call(static_cast<BrowseAction>(9));  // above Close: Close too, with nothing open
  EXPECT_EQ(fake::callCount(fake::Call::Close), 1);
  driver.name = "OTHER.TXT";
  driver.call(BrowseAction::Open);
  EXPECT_EQ(fake::openHandleCount(), 1);
  EXPECT_EQ(driver.windowRows(), rows({"other", "", "", "", ""}));
}

// ---- Esc and the keys passed back ------------------------------------------------

TEST_F(BrowseEngineTest, EscQuitsAtOnceWithoutPollingAndClosesTheFile) {
  driver.open(numberedLines(20));
  driver.press(Key::Down);
  const BrowseParams before = driver.params;
  push(kDown);
  driver.markWindow();
  driver.press(Key::Esc);
  EXPECT_EQ(driver.action, BrowseAction::Quit);
  EXPECT_EQ(driver.key, Key::Esc);
  EXPECT_EQ(fake::keysQueued(), 1);
  EXPECT_EQ(fake::openHandleCount(), 0);
  EXPECT_EQ(driver.windowRows()[0], std::string(20, '#')) << "Esc draws nothing";
  EXPECT_EQ(driver.params.lineNumber, before.lineNumber);
  // Passing Quit back only turns the word into Continue.
  driver.call(BrowseAction::Quit, 'z');
  EXPECT_EQ(driver.action, BrowseAction::Continue);
  EXPECT_EQ(driver.key, 'z');
  EXPECT_EQ(fake::keysQueued(), 1);
  EXPECT_EQ(driver.params.lineNumber, before.lineNumber);
}

TEST_F(BrowseEngineTest, UnhandledKeysComeBackInTheKeyWordOfThePollingCall) {
  driver.open(numberedLines(20));
  driver.markWindow();
  push(kF2);  // F2
  driver.press(0);
  EXPECT_EQ(driver.key, Key::F2);
  for (KeyCode key : {Key::F2, KeyCode{'a'}, Key::Ins, Key::Del, Key::Enter, KeyCode{-59}, KeyCode{-82}}) {
    driver.press(key);
    EXPECT_EQ(driver.key, 0) << "key " << key;
  }
  EXPECT_EQ(driver.windowRows()[0], std::string(20, '#')) << "unhandled keys draw nothing";
  EXPECT_EQ(driver.params.lineNumber, 1);
}

TEST_F(BrowseEngineTest, AContinueWithNoKeyWritesNothing) {
  driver.open(numberedLines(20));
  driver.press(Key::Down);
  driver.markWindow();
  const int reads = fake::callCount(fake::Call::Read);
  driver.press(0);
  EXPECT_EQ(driver.windowRows(), std::vector<std::string>(5, std::string(20, '#')));
  EXPECT_EQ(fake::callCount(fake::Call::Read), reads);
  EXPECT_EQ(driver.params.lineNumber, 2);
}

TEST_F(BrowseEngineTest, KeysThatMoveNothingStillRedraw) {
  driver.open(numberedLines(20));
  for (KeyCode key : {Key::KeypadMinus, Key::Keypad5, Key::KeypadPlus}) {
    driver.markWindow();
    driver.press(key);
    EXPECT_EQ(driver.windowRows(), rows({"L1", "L2", "L3", "L4", "L5"})) << "key " << key;
  }
}

TEST_F(BrowseEngineTest, RedrawDrawsFromTheTopLineAndTakesANewWindow) {
  driver.open(numberedLines(20));
  driver.press(Key::PgDn);
  fake::fillScreen(kMarkerCell);
  driver.setWindow(10, 30, 3, 8);
  driver.call(BrowseAction::Redraw, Key::Down);
  EXPECT_EQ(driver.action, BrowseAction::Continue);
  EXPECT_EQ(driver.params.lineNumber, 7);
  EXPECT_EQ(driver.windowRows(), rows({"L7", "L8", "L9"}));
  EXPECT_TRUE(driver.onlyWindowDrawn());
}

struct NewWindowCase {
  const char* what;
  uint16_t rowsBefore;
  KeyCode key;  // pressed `presses` times before the window changes
  int presses;
  int32_t lineBefore;
  uint16_t rowsAfter;
  int32_t lineAfter;      // negative: the end mark
  int32_t lineAfterDown;  // Down still moves where the end no longer shows
};

void PrintTo(const NewWindowCase& c, std::ostream* out) { *out << c.what; }

class BrowseEngineNewWindowTest : public BrowseEngineTest, public ::testing::WithParamInterface<NewWindowCase> {};

TEST_P(BrowseEngineNewWindowTest, ARedrawForANewWindowSizeFindsTheEndAnewAndTakesNoKey) {
  const NewWindowCase& c = GetParam();
  fake::useResizableScreen(true);
  driver.setWindow(2, 1, c.rowsBefore, 20);
  driver.open(numberedLines(20));
  for (int i = 0; i < c.presses; ++i) driver.press(c.key);
  ASSERT_EQ(driver.params.lineNumber, c.lineBefore);
  fake::fillScreen(kMarkerCell);
  driver.setWindow(2, 1, c.rowsAfter, 20);
  push(kUp);  // Up, waiting: the redraw must leave it
  driver.call(BrowseAction::Redraw, Key::ScreenSizeChanged);
  EXPECT_EQ(driver.params.lineNumber, c.lineAfter);
  EXPECT_EQ(driver.key, Key::None);
  EXPECT_EQ(driver.action, BrowseAction::Continue);
  EXPECT_EQ(fake::keysQueued(), 1);
  const int first = c.lineAfter < 0 ? -c.lineAfter : c.lineAfter;
  std::vector<std::string> expected;
  for (int line = first; line < first + c.rowsAfter; ++line)
    expected.push_back(line <= 20 ? "L" + std::to_string(line) : "");
  EXPECT_EQ(driver.windowRows(), rows(expected));
  EXPECT_TRUE(driver.onlyWindowDrawn());
  driver.press(Key::None);  // takes the Up from the queue
  EXPECT_EQ(driver.key, Key::Up);
  driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, c.lineAfterDown);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BrowseEngineNewWindowTest,
    ::testing::Values(NewWindowCase{"a shorter window no longer reaches the end", 10, Key::End, 1, -12, 5, 12, 13},
                      NewWindowCase{"a taller window reaches it", 5, Key::Down, 14, 15, 10, -15, -15},
                      NewWindowCase{"the same height keeps the mark", 5, Key::End, 1, -17, 5, -17, -17}));

TEST_F(BrowseEngineTest, ARedrawForANewWindowSizeWithNoFileOpenDrawsNothingAndTakesNoKey) {
  fake::useResizableScreen(true);
  driver.open(numberedLines(20));
  driver.call(BrowseAction::Close);
  fake::fillScreen(kMarkerCell);
  push(kUp);
  driver.setWindow(2, 1, 8, 30);
  driver.call(BrowseAction::Redraw, Key::ScreenSizeChanged);
  EXPECT_EQ(driver.key, Key::None);
  EXPECT_EQ(fake::keysQueued(), 1);
  EXPECT_TRUE(screenUntouched());
}

TEST_F(BrowseEngineTest, APositionChangedInTheRecordIsNotTakenFromTheCaller) {
  driver.open(sixteenByteLines(5000));
  driver.press(Key::PgDn);
  driver.params.topPos = 60000;
  driver.params.bufferEnd = 40000;
  driver.params.bufferFilePos = 12345;
  driver.params.lineNumber = 77;
  driver.params.fileHandle = 3;
  driver.call(BrowseAction::Redraw);
  EXPECT_EQ(driver.params.lineNumber, 6);
  EXPECT_EQ(driver.params.topPos, 80);
  EXPECT_EQ(driver.params.fileHandle, 5);
  EXPECT_EQ(driver.windowRows()[0], rowOf(digits14(6), 20));
}

// ---- No file open ------------------------------------------------------------------

TEST_F(BrowseEngineTest, WithNoFileOpenRedrawAndContinueReadAndDrawNothing) {
  driver.open(numberedLines(20));
  driver.call(BrowseAction::Close);
  fake::fillScreen(kMarkerCell);
  const int reads = fake::callCount(fake::Call::Read);
  const int seeks = fake::callCount(fake::Call::Seek);
  push(kUp);
  driver.call(BrowseAction::Redraw, Key::Down);
  EXPECT_EQ(driver.action, BrowseAction::Continue);
  EXPECT_EQ(driver.key, Key::Up) << "the keyboard is still polled once";
  driver.params.seekPos = 40;
  driver.call(BrowseAction::Continue, Key::End);
  EXPECT_EQ(driver.params.seekPos, 0u);
  EXPECT_EQ(fake::callCount(fake::Call::Read), reads);
  EXPECT_EQ(fake::callCount(fake::Call::Seek), seeks);
  EXPECT_TRUE(screenUntouched());
  driver.press(Key::Esc);
  EXPECT_EQ(driver.action, BrowseAction::Quit);
  EXPECT_EQ(fake::callCount(fake::Call::Close), 1);
}

// ---- Up, Down, pages and the end mark -----------------------------------------------

TEST_F(BrowseEngineTest, UpAtTheFirstLineAndPgUpNearTheStartStopAtLineOne) {
  driver.open(numberedLines(20));
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 1);
  driver.press(Key::Down);
  driver.press(Key::Down);
  driver.press(Key::PgUp);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.windowRows(), rows({"L1", "L2", "L3", "L4", "L5"}));
}

TEST_F(BrowseEngineTest, PgDnAndPgUpMoveOneWindowHeight) {
  driver.open(numberedLines(40));
  driver.press(Key::PgDn);
  EXPECT_EQ(driver.params.lineNumber, 6);
  driver.press(Key::PgDn);
  EXPECT_EQ(driver.params.lineNumber, 11);
  driver.press(Key::PgUp);
  EXPECT_EQ(driver.params.lineNumber, 6);
  EXPECT_EQ(driver.windowRows(), rows({"L6", "L7", "L8", "L9", "L10"}));
}

TEST_F(BrowseEngineTest, WhileTheEndShowsDownPgDnAndEndMoveNothingAndUpBringsTheMarkBack) {
  driver.open(numberedLines(7, false));
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -4);
  EXPECT_EQ(driver.windowRows(), rows({"L4", "L5", "L6", "L7", ""}));
  for (KeyCode key : {Key::Down, Key::PgDn, Key::End}) {
    driver.press(key);
    EXPECT_EQ(driver.params.lineNumber, -4) << "key " << key;
  }
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, -3) << "the end still shows on the last row";
  EXPECT_EQ(driver.windowRows(), rows({"L3", "L4", "L5", "L6", "L7"}));
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 2);
}

struct EndCase {
  const char* what;
  std::string tail;                   // what follows 3,000 lines "L1" to "L3000" with CR LF
  std::vector<std::string> lastRows;  // the window's rows after End
  int32_t lineNumber;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class BrowseEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(BrowseEndTest, EndPutsTheLastLineOnTheSecondToLastRow) {
  const EndCase& c = GetParam();
  BrowseDriver driver;
  driver.reset(2, 1, 5, 20, 4);
  driver.open(numberedLines(3000) + c.tail);
  driver.press(Key::End);
  std::vector<std::string> expected;
  for (const std::string& text : c.lastRows) expected.push_back(rowOf(text, 20));
  EXPECT_EQ(driver.windowRows(), expected) << describeRows(driver.windowRows());
  EXPECT_EQ(driver.params.lineNumber, c.lineNumber);
  // PgDn near the end lands where End does.
  driver.press(Key::Home);
  for (int i = 0; i < 3000 && driver.params.lineNumber > 0; ++i) driver.press(Key::PgDn);
  EXPECT_EQ(driver.windowRows(), expected);
  EXPECT_EQ(driver.params.lineNumber, c.lineNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseEndTest,
    ::testing::Values(
        EndCase{"a file ending in CR LF", "", {"L2997", "L2998", "L2999", "L3000", ""}, -2997},
        EndCase{"a last line without a line feed", "last", {"L2998", "L2999", "L3000", "last", ""}, -2998},
        EndCase{"an end-of-file character alone", "\x1A", {"L2998", "L2999", "L3000", "\x1A", ""}, -2998}));

TEST_F(BrowseEngineTest, LinesEndedByALineFeedAloneCountOneLinePerLineFeed) {
  driver.reset(2, 1, 1, 20, 4);
  driver.open("ab\ncd\n\nef\n");
  const std::vector<std::string> shown[] = {{"ab"}, {"cd"}, {""}, {"ef"}, {""}};
  for (int line = 1; line <= 5; ++line) {
    EXPECT_EQ(driver.windowRows(), rows(shown[line - 1])) << "line " << line;
    EXPECT_EQ(driver.params.lineNumber, line == 5 ? -5 : line);
    driver.press(Key::Down);
  }
  EXPECT_EQ(driver.params.lineNumber, -5);
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 4);
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 3);
}

TEST_F(BrowseEngineTest, RightRevealsAColumnLeftStopsAtZeroHomeResets) {
  driver.reset(2, 1, 2, 10, 4);
  driver.open("0123456789ABCDEFGHIJ\r\nsecond\r\nthird\r\n");
  driver.press(Key::Left);
  EXPECT_EQ(driver.params.colOffset, 0);
  driver.press(Key::Right);
  driver.press(Key::Right);
  EXPECT_EQ(driver.params.colOffset, 2);
  EXPECT_EQ(driver.windowRows(), rows({"23456789AB", "cond"}));
  driver.press(Key::Down);
  driver.press(Key::Home);
  EXPECT_EQ(driver.params.colOffset, 0);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.windowRows(), rows({"0123456789", "second"}));
}

TEST_F(BrowseEngineTest, TheColumnOffsetStopsAt32767) {
  driver.reset(2, 1, 1, 1, 4);
  driver.open("x");
  for (int i = 0; i < 32770; ++i) driver.press(Key::Right);
  EXPECT_EQ(driver.params.colOffset, 32767);
  driver.press(Key::Left);
  EXPECT_EQ(driver.params.colOffset, 32766);
}

// ---- The buffer's halves --------------------------------------------------------------

struct ExactSizeCase {
  const char* what;
  int lines;  // of 16 bytes
};

void PrintTo(const ExactSizeCase& c, std::ostream* out) { *out << c.what; }

class BrowseExactSizeTest : public BrowseEngineTest, public ::testing::WithParamInterface<ExactSizeCase> {};

TEST_P(BrowseExactSizeTest, FilesOfExactly32KAnd48KShowNothingAfterTheirLastByte) {
  const int lines = GetParam().lines;
  driver.open(sixteenByteLines(lines));
  int presses = 0;
  while (driver.params.lineNumber > 0 && presses++ < lines) driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, -(lines - 3));
  EXPECT_EQ(driver.windowRows(),
            rows({digits14(lines - 3), digits14(lines - 2), digits14(lines - 1), digits14(lines), ""}));
  driver.press(Key::Home);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -(lines - 3));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BrowseExactSizeTest,
                         ::testing::Values(ExactSizeCase{"32 KiB", 2048}, ExactSizeCase{"48 KiB", 3072}));

TEST_F(BrowseEngineTest, UpFromATopLineOnA16KBoundaryMovesExactlyOneLine) {
  driver.open(sixteenByteLines(5000));
  // Down to line 3,073 (file offset 49,152): the buffer slides on the way.
  for (int i = 1; i < 3073; ++i) driver.press(Key::Down);
  ASSERT_EQ(driver.params.lineNumber, 3073);
  EXPECT_EQ(driver.topOffset(), 49152u);
  EXPECT_NE(driver.params.bufferFilePos, 0u);
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 3072);
  EXPECT_EQ(driver.windowRows()[0], rowOf(digits14(3072), 20));
  // And back up across the boundaries at 32 and 16 KiB, one line at a time.
  for (int line = 3071; line >= 1020; --line) {
    driver.press(Key::Up);
    ASSERT_EQ(driver.params.lineNumber, line);
    ASSERT_EQ(driver.windowRows()[0], rowOf(digits14(line), 20)) << "line " << line;
  }
  EXPECT_EQ(driver.params.bufferFilePos, 0u);
}

// ---- Seeks --------------------------------------------------------------------------

TEST_F(BrowseEngineTest, ASeekMakesTheLineHoldingTheOffsetTheTopLine) {
  const std::string data = sixteenByteLines(5000);
  driver.open(data);
  driver.seek(16 * 3999 + 5);  // inside line 4,000
  EXPECT_EQ(driver.params.lineNumber, 4000);
  EXPECT_EQ(driver.params.seekPos, 0u);
  driver.seek(16 * 2000);  // the first byte of line 2,001, backward
  EXPECT_EQ(driver.params.lineNumber, 2001);
  EXPECT_EQ(driver.windowRows()[0], rowOf(digits14(2001), 20));
  driver.seek(1);
  EXPECT_EQ(driver.params.lineNumber, 1);
}

TEST_F(BrowseEngineTest, ASeekInsideTheTopLineRedrawsInPlace) {
  driver.open(numberedLines(20));
  driver.press(Key::Down);
  driver.markWindow();
  driver.seek(5);  // "L2\r\n" spans offsets 4 to 7
  EXPECT_EQ(driver.params.lineNumber, 2);
  EXPECT_EQ(driver.windowRows(), rows({"L2", "L3", "L4", "L5", "L6"}));
}

TEST_F(BrowseEngineTest, ASeekBeyondTheEndShowsTheLastLineUnlessTheEndShowsAlready) {
  driver.open(numberedLines(20));
  driver.seek(100000);
  EXPECT_EQ(driver.params.lineNumber, -20);
  EXPECT_EQ(driver.windowRows(), rows({"L20", "", "", "", ""}));
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -20) << "End with the mark set moves nothing";
  driver.press(Key::Up);
  driver.press(Key::Up);
  driver.press(Key::Up);
  ASSERT_EQ(driver.params.lineNumber, -17);
  driver.seek(100000);
  EXPECT_EQ(driver.params.lineNumber, -17);
  EXPECT_EQ(driver.params.seekPos, 0u);
  // A backward seek clears the mark.
  driver.seek(10);
  EXPECT_EQ(driver.params.lineNumber, 3);
}

// ---- Window sizes ------------------------------------------------------------------------

struct SmallWindowCase {
  uint16_t rows;
  KeyCode key;
  int32_t lineNumber;  // after the key, from line 1 of "L1" to "L10" (CR LF)
};

class BrowseSmallWindowTest : public ::testing::TestWithParam<SmallWindowCase> {};

TEST_P(BrowseSmallWindowTest, EndAndPgDnStayInRange) {
  const SmallWindowCase& c = GetParam();
  BrowseDriver driver;
  driver.reset(2, 1, c.rows, 20, 4);  // 0 rows: the bottom row above the top row
  driver.open(numberedLines(10));
  driver.press(c.key);
  EXPECT_EQ(driver.params.lineNumber, c.lineNumber) << c.rows << " rows, key " << c.key;
  driver.press(c.key);
  driver.press(Key::Up);
  driver.press(Key::Home);
  EXPECT_EQ(driver.params.lineNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowseSmallWindowTest,
                         ::testing::Values(SmallWindowCase{1, Key::End, -10},  // the last line on the only row
                                           SmallWindowCase{2, Key::End, -10},  // the last line, then the end
                                           SmallWindowCase{3, Key::End, -9},
                                           SmallWindowCase{1, Key::PgDn, 2},  // one window height
                                           SmallWindowCase{2, Key::PgDn, 3},
                                           SmallWindowCase{0, Key::End, -10},  // no rows: nothing drawn
                                           SmallWindowCase{0, Key::PgDn, 1}));

TEST_F(BrowseEngineTest, AWindowWiderThan80ColumnsUsesItsWholeWidth) {
  std::string line;
  for (int i = 0; i < 700; ++i) line.push_back(static_cast<char>('a' + i % 26));
  driver.reset(1, 1, 2, 255, 4, 25, 255);
  driver.open(line + "\r\nshort\r\n");
  EXPECT_EQ(driver.windowRows(), rows({line.substr(0, 255), "short"}));
  driver.press(Key::Right);
  EXPECT_EQ(driver.windowRows()[0], line.substr(1, 255));
  // Beyond the row's 256 cells nothing is drawn.
  driver.reset(1, 1, 2, 300, 4, 25, 700);
  driver.open(line + "\r\nshort\r\n");
  const std::vector<std::string> shown = driver.windowRows();
  EXPECT_EQ(shown[0], line.substr(0, 256) + std::string(44, '#'));
  EXPECT_EQ(shown[1], rowOf("short", 256) + std::string(44, '#'));
}

// ---- Long lines ---------------------------------------------------------------------------

struct LongLineCase {
  const char* what;
  size_t length;
};

void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.what; }

class BrowseLongLineTest : public BrowseEngineTest, public ::testing::WithParamInterface<LongLineCase> {};

// Lines of 20 KiB to several MiB push their own start out of the buffer;
// the engine finds its place again and counts every line.
TEST_P(BrowseLongLineTest, LinesLongerThan16KKeepTheirPlaceAndCount) {
  const size_t length = GetParam().length;
  std::string data = "first\r\n";
  for (int i = 0; i < 3; ++i) data += std::string(length, static_cast<char>('a' + i)) + "|end\r\n";
  data += "\tshort\r\n" + std::string(length, 'z') + "\r\nlast";
  driver.reset(2, 1, 4, 30, 4);
  driver.open(data);
  BrowseModel model(data, ModelWindow{4, 30, 4});
  model.open();
  const KeyCode keys[] = {Key::Down, Key::Down, Key::PgDn, Key::Up,   Key::Up,   Key::End,  Key::Up,
                          Key::PgUp, Key::Down, Key::Home, Key::PgDn, Key::PgDn, Key::PgUp, Key::End};
  for (KeyCode key : keys) {
    driver.press(key);
    model.press(key);
    ASSERT_EQ(driver.params.lineNumber, model.lineNumber()) << "key " << key;
    ASSERT_EQ(driver.windowRows(), model.rows()) << "key " << key;
    ASSERT_TRUE(positionConsistent(model)) << "key " << key;
  }
  for (uint32_t offset : {uint32_t(length * 2 + 20), uint32_t(10), uint32_t(data.size() - 3)}) {
    driver.seek(offset);
    model.seek(offset);
    ASSERT_EQ(driver.params.lineNumber, model.lineNumber()) << "seek " << offset;
    ASSERT_EQ(driver.windowRows(), model.rows()) << "seek " << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, BrowseLongLineTest,
                         ::testing::Values(LongLineCase{"20 KiB", size_t{20 * 1024}},
                                           LongLineCase{"100 KiB", size_t{100 * 1024}},
                                           LongLineCase{"3 MiB", size_t{3 * 1024 * 1024}}));

TEST_F(BrowseEngineTest, AFileOfOneLineOfSeveralMegabytes) {
  std::string data(5 * 1024 * 1024, 'q');
  data[data.size() - 1] = '!';
  driver.open(data);
  EXPECT_EQ(driver.params.lineNumber, -1);
  EXPECT_EQ(driver.windowRows()[0], rowOf(std::string(20, 'q'), 20));
  driver.press(Key::End);
  driver.press(Key::Down);
  driver.press(Key::PgDn);
  EXPECT_EQ(driver.params.lineNumber, -1);
  EXPECT_EQ(driver.topOffset(), 0u);
}

// ---- Reads ---------------------------------------------------------------------------------

TEST_F(BrowseEngineTest, ReadsThatDeliverLessThanAskedAreNotTheEndOfTheFile) {
  const std::string data = sixteenByteLines(5000);
  fake::limitReadSize(1000);
  driver.open(data);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -4997);
  EXPECT_EQ(driver.windowRows()[3], rowOf(digits14(5000), 20));
}

// A read error ends the data where it struck, for the drawing that met it;
// the next scan that reaches that point reads again, so the rest of the
// file comes back and nothing before it is lost.
TEST_F(BrowseEngineTest, AReadErrorAheadEndsTheDataUntilAReadSucceeds) {
  const std::string data = sixteenByteLines(5000);
  BrowseModel model(data, ModelWindow{5, 20, 4});
  driver.open(data);
  for (int i = 0; i < 200; ++i) driver.press(Key::PgDn);  // line 1,001, next to the 16 KiB mark
  ASSERT_EQ(driver.params.lineNumber, 1001);
  fake::failCall(fake::Call::Read, 1, 30);
  bool cut = false;
  for (int i = 0; i < 400 && !cut; ++i) {
    driver.press(Key::PgDn);
    cut = driver.params.lineNumber < 0;
    ASSERT_TRUE(positionConsistent(model));
  }
  ASSERT_TRUE(cut) << "the failed read showed as the end of the data";
  const platform::LineNumber line = -driver.params.lineNumber;
  EXPECT_LT(line, 4000);
  driver.press(Key::Up);
  model.showLine(line - 1);
  EXPECT_EQ(driver.params.lineNumber, line - 1);
  EXPECT_EQ(driver.windowRows(), model.rows()) << "the data comes back once a read succeeds";
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -4997);
  EXPECT_EQ(driver.windowRows()[3], rowOf(digits14(5000), 20));
}

TEST_F(BrowseEngineTest, AReadErrorBehindLeavesTheWindowWhereItWas) {
  const std::string data = sixteenByteLines(5000);
  BrowseModel model(data, ModelWindow{5, 20, 4});
  driver.open(data);
  driver.press(Key::End);
  fake::failCall(fake::Call::Read, 1, 30);
  platform::LineNumber before = driver.params.lineNumber;
  bool blocked = false;
  for (int i = 0; i < 3000 && !blocked; ++i) {
    before = driver.params.lineNumber < 0 ? -driver.params.lineNumber : driver.params.lineNumber;
    driver.press(Key::Up);
    blocked = driver.params.lineNumber == before;
    ASSERT_TRUE(positionConsistent(model)) << "Up " << i;
  }
  ASSERT_TRUE(blocked) << "the failed backward read stopped Up";
  model.showLine(before);
  EXPECT_EQ(driver.windowRows(), model.rows());
  driver.press(Key::Up);
  model.showLine(before - 1);
  EXPECT_EQ(driver.params.lineNumber, before - 1);
  EXPECT_EQ(driver.windowRows(), model.rows());
}

// Up from the line after a 100 KiB line scans back through it, sliding the
// buffer back again and again; a read that fails on the way leaves the top
// line where it was, though the buffer has moved far from it.
TEST_F(BrowseEngineTest, AReadErrorBehindALongLineLeavesTheTopLineWhereItWas) {
  const std::string data = "top\r\n" + std::string(100 * 1024, 'x') + "\r\n" + numberedLines(20);
  BrowseModel model(data, ModelWindow{5, 20, 4});
  driver.open(data);
  driver.press(Key::Down);
  driver.press(Key::Down);
  ASSERT_EQ(driver.params.lineNumber, 3);
  fake::failCall(fake::Call::Read, 3, 30);  // the third slide back fails
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 3);
  model.showLine(3);
  EXPECT_EQ(driver.windowRows(), model.rows());
  EXPECT_TRUE(positionConsistent(model));
  driver.press(Key::Up);
  model.showLine(2);
  EXPECT_EQ(driver.params.lineNumber, 2);
  EXPECT_EQ(driver.windowRows(), model.rows());
}

// A read error can leave the buffer's data ending inside its lower half
// while the buffer lies far into the file; sliding back then must keep that
// end (the driver fills the positions beyond it with other bytes).
TEST_F(BrowseEngineTest, ASlideBackKeepsAnEndThatAReadErrorLeftInTheLowerHalf) {
  const std::string data = sixteenByteLines(5000);
  BrowseModel model(data, ModelWindow{5, 20, 4});
  fake::limitReadSize(4000);
  driver.open(data);
  driver.press(Key::End);
  // Up until the top line is the buffer's second line: the next Up slides.
  for (int i = 0; i < 5000 && (driver.params.topPos != 16 || driver.params.bufferFilePos == 0); ++i) {
    driver.press(Key::Up);
  }
  ASSERT_EQ(driver.params.topPos, 16);
  ASSERT_NE(driver.params.bufferFilePos, 0u);
  const platform::LineNumber line = driver.params.lineNumber;
  // The slide back fails, and reading the buffer again stops after 4,000 bytes.
  fake::failCall(fake::Call::Read, 1, 30);
  fake::failCall(fake::Call::Read, 2, 30);
  driver.press(Key::Up);
  ASSERT_EQ(driver.params.lineNumber, line);
  ASSERT_EQ(driver.params.bufferEnd, 4000);
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, line - 1);
  for (int n = line; n < line + 500; ++n) {
    driver.press(Key::Down);
    ASSERT_EQ(driver.params.lineNumber, n);
    ASSERT_EQ(driver.windowRows()[4], rowOf(digits14(n + 4), 20)) << "line " << n;
  }
}

TEST_F(BrowseEngineTest, ASeekThatFailsReadsNothingWrong) {
  fake::addFile("FILE.TXT", numberedLines(20));
  // The first read, and the read the drawing tries again, both fail.
  fake::failCall(fake::Call::Seek, 1, 6);
  fake::failCall(fake::Call::Seek, 1, 6);
  driver.call(BrowseAction::Open);
  EXPECT_EQ(driver.params.lineNumber, -1);
  EXPECT_EQ(driver.windowRows(), rows({"", "", "", "", ""}));
  driver.press(Key::Home);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.windowRows(), rows({"L1", "L2", "L3", "L4", "L5"}));
}

// Random moves with reads failing now and then: the line number always
// names the top line shown, and once the failures are over End and Home
// land where they would have.
TEST_F(BrowseEngineTest, PassingReadErrorsNeverCorruptThePosition) {
  std::mt19937 rng(77);
  for (int round = 0; round < 40; ++round) {
    std::string data;
    const int lines = std::uniform_int_distribution<int>(1000, 9000)(rng);
    for (int i = 0; i < lines; ++i) {
      data += std::string(static_cast<size_t>(std::uniform_int_distribution<int>(0, 40)(rng)), 'k') + "\r\n";
    }
    BrowseModel model(data, ModelWindow{6, 30, 4});
    driver.reset(2, 1, 6, 30, 4);
    driver.open(data);
    const KeyCode keys[] = {Key::Down, Key::Up, Key::PgDn, Key::PgUp, Key::End, Key::Home};
    for (int step = 0; step < 150; ++step) {
      if (step % 7 == 0) fake::failCall(fake::Call::Read, std::uniform_int_distribution<int>(1, 3)(rng), 30);
      const KeyCode key = keys[std::uniform_int_distribution<int>(0, 5)(rng)];
      driver.press(key);
      ASSERT_TRUE(positionConsistent(model)) << "round " << round << " step " << step << " key " << key;
      const platform::LineNumber line =
          driver.params.lineNumber < 0 ? -driver.params.lineNumber : driver.params.lineNumber;
      if (driver.params.lineNumber > 0) {
        // Without the end mark the whole window was read: it must be right.
        model.showLine(line);
        ASSERT_EQ(driver.windowRows(), model.rows()) << "round " << round << " step " << step;
      }
    }
    fake::resetAll();
    fake::addFile("FILE.TXT", data);
    // The file is gone from the fake's table of open files; open it again.
    driver.call(BrowseAction::Open);
    model.open();
    for (KeyCode key : {Key::End, Key::PgUp, Key::Home, Key::End}) {
      driver.press(key);
      model.press(key);
      ASSERT_EQ(driver.params.lineNumber, model.lineNumber());
      ASSERT_EQ(driver.windowRows(), model.rows());
    }
  }
}

// ---- Files of 4 GiB and more ---------------------------------------------------------------

// Lines of 100 bytes ("Lnn" and fill, CR LF), 41 different ones repeated.
std::string hundredByteLinesPattern() {
  std::string pattern;
  for (int i = 0; i < 41; ++i) {
    const std::string number = std::to_string(100 + i).substr(1);  // two digits
    pattern += "L" + number + std::string(95, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  return pattern;
}

// With 32-bit offsets and line numbers (TOLO.COM; unit_tests_dos_widths):
// the data ends one byte short of 4 GiB, the line number stops at
// 2,147,483,647.
constexpr bool kOffsets32 = sizeof(platform::FileOffset) == 4;
constexpr bool kLineNumbers32 = sizeof(platform::LineNumber) == 4;

TEST_F(BrowseEngineTest, AFileOf5GiBEndsOneByteShortOf4GiB) {
  if (!kOffsets32) GTEST_SKIP() << "32-bit file offsets only";
  const std::string pattern = hundredByteLinesPattern();
  driver.reset(2, 1, 5, 100, 4);
  fake::addRepeatingFile("FILE.TXT", pattern, 5ull << 30);
  driver.call(BrowseAction::Open);
  ASSERT_EQ(driver.action, BrowseAction::Continue);
  driver.press(Key::End);
  // 0xFFFFFFFF bytes: 42,949,672 whole lines and 95 bytes of one more.
  const int32_t lastLine = 42949673;
  EXPECT_EQ(driver.params.lineNumber, -(lastLine - 3));
  const auto lineText = [&](int64_t line) { return pattern.substr(static_cast<size_t>((line - 1) % 41) * 100, 98); };
  const std::vector<std::string> shown = driver.windowRows();
  EXPECT_EQ(shown[0], rowOf(lineText(lastLine - 3), 100));
  EXPECT_EQ(shown[2], rowOf(lineText(lastLine - 1), 100));
  EXPECT_EQ(shown[3], rowOf(lineText(lastLine).substr(0, 95), 100)) << "the data ends at 0xFFFFFFFF";
  EXPECT_EQ(shown[4], rowOf("", 100));
  driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, -(lastLine - 3));
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, -(lastLine - 4));
  driver.seek(static_cast<platform::FileOffset>(0xFFFFFFF0u));  // forward, with the end mark set: no movement
  EXPECT_EQ(driver.params.lineNumber, -(lastLine - 4));
  driver.seek(static_cast<platform::FileOffset>(100u * (lastLine - 11) + 5));  // backward, into line lastLine - 10
  EXPECT_EQ(driver.params.lineNumber, lastLine - 10);
  EXPECT_EQ(driver.windowRows()[0], rowOf(lineText(lastLine - 10), 100));
}

TEST_F(BrowseEngineTest, TheLineNumberStopsAtItsLargestValue) {
  if (!kLineNumbers32) GTEST_SKIP() << "32-bit line numbers only";
  // 2^31 + 1,000 line feeds: more lines than a 32-bit count can number.
  fake::addRepeatingFile("FILE.TXT", std::string(4096, '\n'), (1ull << 31) + 1000);
  driver.call(BrowseAction::Open);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -2147483644);
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 2147483643);
  for (int i = 0; i < 4; ++i) driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, 2147483647);
  driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, -2147483647);
}

// With 64-bit offsets and line numbers (the Linux target): every byte of a
// file of any size is browsed, the line numbers run on past 32 bits.
struct BigFileCase {
  const char* what;
  uint64_t size;
  int64_t lastLine;       // the line holding the last byte
  size_t lastLineLength;  // its bytes without a line end
};

void PrintTo(const BigFileCase& c, std::ostream* out) { *out << c.what; }

class BrowseBigFileTest : public ::testing::TestWithParam<BigFileCase> {};

// A line just past 4 GiB, then End: the last lines as the file holds them,
// with their numbers, and the window moving there as anywhere else.
TEST_P(BrowseBigFileTest, EveryLineIsReachedWithItsNumber) {
  if (kOffsets32) GTEST_SKIP() << "64-bit file offsets only";
  const BigFileCase& c = GetParam();
  const std::string pattern = hundredByteLinesPattern();
  const auto lineText = [&](int64_t line) { return pattern.substr(static_cast<size_t>((line - 1) % 41) * 100, 98); };
  BrowseDriver driver;
  driver.reset(2, 1, 5, 100, 4);
  fake::addRepeatingFile("FILE.TXT", pattern, c.size);
  driver.call(BrowseAction::Open);
  ASSERT_EQ(driver.action, BrowseAction::Continue);

  // 4 GiB lies in line 42,949,673 (it starts at 4,294,967,200); the next
  // line starts 4 bytes past 4 GiB.
  const uint64_t fourGiB = uint64_t{1} << 32;
  driver.seek(static_cast<platform::FileOffset>(fourGiB + 4));
  EXPECT_EQ(driver.params.lineNumber, 42949674);
  EXPECT_EQ(driver.topOffset(), fourGiB + 4);
  EXPECT_EQ(driver.windowRows()[0], rowOf(lineText(42949674), 100));
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 42949673);
  EXPECT_EQ(driver.topOffset(), fourGiB - 96);
  EXPECT_EQ(driver.windowRows()[0], rowOf(lineText(42949673), 100));

  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -(c.lastLine - 3));
  const std::vector<std::string> shown = driver.windowRows();
  EXPECT_EQ(shown[0], rowOf(lineText(c.lastLine - 3), 100));
  EXPECT_EQ(shown[2], rowOf(lineText(c.lastLine - 1), 100));
  EXPECT_EQ(shown[3], rowOf(lineText(c.lastLine).substr(0, c.lastLineLength), 100)) << "the last bytes of the file";
  EXPECT_EQ(shown[4], rowOf("", 100));
  EXPECT_EQ(driver.topOffset(), static_cast<uint64_t>(c.lastLine - 4) * 100);
  driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, -(c.lastLine - 3));
  driver.press(Key::PgUp);
  EXPECT_EQ(driver.params.lineNumber, c.lastLine - 8);
  EXPECT_EQ(driver.windowRows()[0], rowOf(lineText(c.lastLine - 8), 100));
  driver.seek(static_cast<uint64_t>(c.lastLine - 11) * 100 + 5);  // backward, into line lastLine - 10
  EXPECT_EQ(driver.params.lineNumber, c.lastLine - 10);
  driver.press(Key::Home);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.windowRows()[0], rowOf(lineText(1), 100));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BrowseBigFileTest,
                         // 5 GiB: 53,687,091 lines of 100 bytes and 20 bytes of one more; 20 GiB:
                         // 214,748,364 lines and 80 bytes.
                         ::testing::Values(BigFileCase{"5 GiB", 5ull << 30, 53687092, 20},
                                           BigFileCase{"20 GiB", 20ull << 30, 214748365, 80}));

TEST_F(BrowseEngineTest, LineNumbersRunOnPast32Bits) {
  if (kLineNumbers32) GTEST_SKIP() << "64-bit line numbers only";
  // 5 GiB of line feeds: 5,368,709,120 lines, more than 32 bits number.
  fake::addRepeatingFile("FILE.TXT", std::string(4096, '\n'), 5ull << 30);
  driver.call(BrowseAction::Open);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -5368709117);
  EXPECT_EQ(driver.topOffset(), 5368709116u);
  driver.press(Key::Up);
  EXPECT_EQ(driver.params.lineNumber, 5368709116);
  for (int i = 0; i < 4; ++i) driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, -5368709117) << "Down stops where End stood";
  driver.press(Key::Home);
  driver.seek(static_cast<platform::FileOffset>(4294967296u));  // the line that starts at 4 GiB
  EXPECT_EQ(driver.params.lineNumber, 4294967297);
  EXPECT_EQ(driver.topOffset(), 4294967296u);
}

}  // namespace
