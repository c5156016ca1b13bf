// The help box: what it shows where, that it touches nothing outside the
// window (on a full screen and on one smaller than the box), and in the
// whole viewer: F1 and h open it, the window comes back as it was, cell for
// cell, the key that closes it does nothing else, and a new screen size
// while it is open lays the screen out again.
#include "viewer/commands/help_box.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/screen/screen.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

// A cell different in character and attribute from its neighbours and from
// the box's blank cells.
ScreenCell patternCell(uint16_t row, uint16_t column) {
  return ScreenCell{static_cast<uint8_t>('A' + (row * 7 + column) % 26),
                    static_cast<TextAttr>(1 + (row + column) % 13)};
}

void fillWithPattern(uint16_t rows, uint16_t columns) {
  for (uint16_t r = 0; r < rows; ++r)
    for (uint16_t c = 0; c < columns; ++c) WriteCell(r, c, patternCell(r, c));
}

// The engine's buffer for the window's redraw when the box is taken away
// (no file is open: the window is drawn blank).
uint8_t browseBuffer[kBrowseBufferSize];

ViewerState windowOf(uint16_t rows, uint16_t columns) {
  ViewerState state{};
  state.browseBuffer = &browseBuffer;
  state.colours = kColourScheme;
  state.screenRows = rows;
  state.screenCols = columns;
  state.params.topRow = 2;
  state.params.leftCol = 1;
  state.params.bottomRow = static_cast<uint16_t>(rows - 1);
  state.params.rightCol = columns;
  state.browseKey = Key::F1;
  return state;
}

struct Shown {
  std::vector<std::string> rows;     // the screen's rows while the box is up
  std::vector<std::string> inside;   // cells of the box not in the bars' attribute
  std::vector<std::string> outside;  // cells outside the box not as they were
};

// Shows the box on a patterned screen of `rows` x `columns` and notes it
// when the key that closes it is taken.
Shown showOnPattern(uint16_t rows, uint16_t columns, uint16_t boxTop, uint16_t boxBottom, uint16_t boxLeft,
                    uint16_t boxRight, bool pagerKeys) {
  fake::resetAll();
  resetBrowseEngine();
  fake::usePagerKeys(pagerKeys);
  fake::resetScreen(rows, columns);
  StartScreen();
  fillWithPattern(rows, columns);
  ViewerState state = windowOf(rows, columns);
  Shown shown;
  fake::onKeyTaken([&](int) {
    for (uint16_t r = 0; r < rows; ++r) shown.rows.push_back(fake::rowText(r));
    for (uint16_t r = 0; r < rows; ++r)
      for (uint16_t c = 0; c < columns; ++c) {
        const ScreenCell cell = fake::cellAt(r, c);
        const bool inBox = r >= boxTop && r <= boxBottom && c >= boxLeft && c <= boxRight;
        const ScreenCell want = patternCell(r, c);
        const std::string where = std::to_string(r) + "," + std::to_string(c);
        if (inBox && cell.attr != kColourScheme.barAttr) shown.inside.push_back(where);
        if (!inBox && (cell.character != want.character || cell.attr != want.attr)) shown.outside.push_back(where);
      }
  });
  fake::pushKey('x', 0x2D);
  showHelpBox(state);
  EXPECT_EQ(state.browseKey, Key::None);
  EXPECT_EQ(fake::keysQueued(), 0);
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
  return shown;
}

TEST(HelpBox, ShowsTheKeysOverTheWindowAndTouchesNothingOutsideIt) {
  // Each line as its box row shows it: a blank column, the text, blanks.
  const auto boxRow = [](const std::string& text, size_t width) {
    return (" " + text).append(width - 1 - text.size(), ' ');
  };
  const struct {
    bool pagerKeys;
    uint16_t lastRow;  // the blank row below the last line
    uint16_t left;
    uint16_t width;
    std::vector<std::pair<uint16_t, std::string>> lines;  // a row, and the text it shows
  } cases[] = {
      {false,
       11,
       18,
       44,
       {{2, "Up Down      one line"},
        {7, "F3 Shift+F3  next, previous match"},
        {8, "Alt+G        go to line, or N%"},
        {10, "Esc          quit"}}},
      {true,
       22,
       11,
       58,
       {{2, "j k  Down Up        a row down, up"},
        {4, "d u  ^D ^U          half a window down, up"},
        {8, "g < Home  G > End   the first line, the last line"},
        {9, "N g  N %  N p       line N, N per cent of the file"},
        {10, "N j k f b n N       N rows, windows, matches"},
        {11, "m x  ' x            mark the top row as x, back to x"},
        {12, "''                  back to where the last jump began"},
        {13, "/ Alt+F  ?          find a text forward, backward"},
        {14, "n N  F3 Shift+F3    the next match that way, the other"},
        {16, "- S  - i  - I       cut lines; find ignores case"},
        {17, "= ^G :f             name, lines, bytes and per cent"},
        {18, "r ^L                the screen drawn anew"},
        {19, "F                   follow the end as it grows"},
        {21, "q Q :q Esc          quit"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pagerKeys ? "pager keys" : "PC keys only");
    const Shown shown =
        showOnPattern(25, 80, 1, c.lastRow, c.left, static_cast<uint16_t>(c.left + c.width - 1), c.pagerKeys);
    ASSERT_EQ(shown.rows.size(), 25u);
    EXPECT_EQ(shown.inside, std::vector<std::string>{});
    EXPECT_EQ(shown.outside, std::vector<std::string>{});
    const std::string blank(c.width, ' ');
    EXPECT_EQ(shown.rows[1].substr(c.left, c.width), blank);
    for (const auto& [row, text] : c.lines) EXPECT_EQ(shown.rows[row].substr(c.left, c.width), boxRow(text, c.width));
    EXPECT_EQ(shown.rows[c.lastRow].substr(c.left, c.width), blank);
  }
}

TEST(HelpBox, OnAScreenSmallerThanTheBoxItIsCutToTheWindow) {
  // 8 rows: the window is rows 1 to 6 (0-based); 30 columns, all of them.
  const Shown shown = showOnPattern(8, 30, 1, 6, 0, 29, false);
  ASSERT_EQ(shown.rows.size(), 8u);
  EXPECT_EQ(shown.inside, std::vector<std::string>{});
  EXPECT_EQ(shown.outside, std::vector<std::string>{});
  EXPECT_EQ(shown.rows[2], " Up Down      one line        ");
  EXPECT_EQ(shown.rows[5], " Home End     first, last lin ");
}

// "Line N" CR LF for N from 1 to `count`.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// The whole viewer on LINES.TXT (120 lines): once the loop idles, `open` is
// pressed; the screen is noted when the key after it is about to be taken
// (the box is up then) and again once the loop idles after that key.
struct ViewerRun {
  std::vector<std::string> before;
  std::vector<std::string> boxUp;
  std::vector<std::string> after;
  std::vector<std::string> attrsBefore;
  std::vector<std::string> attrsAfter;
};

std::vector<std::string> screenRows(uint16_t rows) {
  std::vector<std::string> all;
  for (uint16_t r = 0; r < rows; ++r) all.push_back(fake::rowText(r));
  return all;
}

// Each row's attributes, one character a cell.
std::vector<std::string> screenAttrs(uint16_t rows, uint16_t columns) {
  std::vector<std::string> all;
  for (uint16_t r = 0; r < rows; ++r) {
    std::string row;
    for (uint16_t c = 0; c < columns; ++c) row += static_cast<char>(fake::cellAt(r, c).attr);
    all.push_back(row);
  }
  return all;
}

// `moves` are pressed first, and the screen noted once they are done.
ViewerRun runWithBox(Press open, Press close, bool resize, const std::vector<Press>& moves = {},
                     const char* name = "lines.txt") {
  fake::setCommandTail(name);
  ViewerRun run;
  int step = moves.empty() ? 0 : -1;
  int lastPush = 0;
  fake::onIdlePoll([&](int polls) {
    if (polls - lastPush < 3) return;
    lastPush = polls;
    if (step == -1) {
      for (const Press& move : moves) push(move);
    } else if (step == 0) {
      run.before = screenRows(25);
      run.attrsBefore = screenAttrs(25, 80);
      push(open);
      if (resize) {
        fake::resizeScreen(30, 100);
      } else {
        push(close);
      }
    } else if (step == 1) {
      run.after = screenRows(resize ? 30 : 25);
      run.attrsAfter = screenAttrs(resize ? 30 : 25, resize ? 100 : 80);
      push(kEsc);
    }
    ++step;
  });
  const int boxKey = static_cast<int>(moves.size()) + 1;
  fake::onKeyTaken([&](int taken) {
    if (taken == boxKey) run.boxUp = screenRows(25);
  });
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  EXPECT_EQ(runViewer(tail, length), 0);
  return run;
}

class HelpBoxInViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::addFile("LINES.TXT", numberedLines(120));
  }
};

struct OpenCase {
  const char* what;
  bool pagerKeys;
  Press open;
  bool opens;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.what; }

class HelpBoxOpenInViewer : public HelpBoxInViewer, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(HelpBoxOpenInViewer, F1AndHOpenItAndTheKeyThatClosesItIsNotActedOn) {
  const OpenCase& c = GetParam();
  fake::usePagerKeys(c.pagerKeys);
  const ViewerRun run = runWithBox(c.open, kPgDn, false);
  ASSERT_EQ(run.before.size(), 25u);
  ASSERT_EQ(run.boxUp.size(), 25u);
  EXPECT_EQ(run.before[3].substr(0, 7), std::string("Line 3\0", 7));
  if (c.opens) {
    if (c.pagerKeys) {
      EXPECT_EQ(run.boxUp[2].substr(11, 36), " j k  Down Up        a row down, up ");
    } else {
      EXPECT_EQ(run.boxUp[2].substr(18, 44), " Up Down      one line                      ");
    }
    EXPECT_EQ(run.after, run.before) << "PgDn closed the box and did nothing else";
    EXPECT_EQ(run.attrsAfter, run.attrsBefore);
  } else {
    EXPECT_EQ(run.boxUp, run.before);
    EXPECT_NE(run.after, run.before) << "PgDn paged";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpBoxOpenInViewer,
                         ::testing::Values(OpenCase{"F1 without the pager keys", false, kF1, true},
                                           OpenCase{"F1 with the pager keys", true, kF1, true},
                                           OpenCase{"h with the pager keys", true, kH, true},
                                           // no letter is a command on DOS
                                           OpenCase{"h without the pager keys", false, kH, false}));

TEST_F(HelpBoxInViewer, AWrappedLineShownFromARowInsideItComesBackFromThatRow) {
  fake::useLinuxViewerWays(true);  // long lines wrapped; names as given
  fake::useResizableScreen(true);  // as the Linux terminal
  std::string longLine;            // rows of 80 a, 80 b, ... 80 g
  for (char c = 'a'; c <= 'g'; ++c) longLine += std::string(80, c);
  fake::addFile("LONG.TXT", "short\n" + longLine + "\n" + numberedLines(40));
  const ViewerRun run = runWithBox(kF1, kPgDn, false, {kDown, kDown}, "LONG.TXT");
  ASSERT_EQ(run.before.size(), 25u);
  EXPECT_EQ(run.before[1].substr(0, 80), std::string(80, 'b')) << "the top row is inside the long line";
  EXPECT_EQ(run.boxUp[2].find("one line") != std::string::npos, true);
  EXPECT_EQ(run.after, run.before);
  EXPECT_EQ(run.attrsAfter, run.attrsBefore);
}

TEST_F(HelpBoxInViewer, ANewScreenSizeClosesItAndLaysTheScreenOutAgain) {
  fake::useResizableScreen(true);
  const ViewerRun run = runWithBox(kF1, kF1, true);
  ASSERT_EQ(run.boxUp.size(), 25u);
  EXPECT_EQ(run.boxUp[2].substr(18, 44), " Up Down      one line                      ");
  ASSERT_EQ(run.after.size(), 30u);
  EXPECT_EQ(fake::sizeAdoptions(), 1);
  EXPECT_EQ(run.after[0].size(), 100u);
  for (uint16_t r = 1; r <= 28; ++r) {
    const std::string label = "Line " + std::to_string(r);
    EXPECT_EQ(run.after[r].substr(0, label.size() + 1), label + '\0') << r;
  }
  EXPECT_EQ(run.after[1].find("one line"), std::string::npos);
}

}  // namespace
