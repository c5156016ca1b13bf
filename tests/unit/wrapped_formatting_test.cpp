// Long lines wrapped in formatted UTF-8 text (the Linux viewer's text):
// however the window comes to a row (Down and Up a row at a time, PgDn,
// PgUp, End, a seek), it shows the rows exactly as one tall window drawn
// from the file's start shows them, styles included: an SGR style left
// open in a line goes on into every later row of the line, also into a top
// row that starts within it; and an escape's mark is never cut in two at a
// row's edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/browse_driver.h"
#include "tests/unit/pc_keys.h"

using namespace viewer;

namespace {

constexpr platform::TextConventions kLinuxText{platform::LineEnd::NewLine, true, true};

// A cell written out with its style: its text as describeTextCells()
// gives it, then "{flags fg bg}" when it has a style.
std::string describeCell(const platform::TextCell& cell) {
  std::string out = describeTextCells({cell});
  const platform::CellStyle& s = cell.style;
  if (s.flags != 0 || s.foreground != platform::kDefaultColour || s.background != platform::kDefaultColour) {
    char text[48];
    snprintf(text, sizeof text, "{%x %x %x}", s.flags, s.foreground, s.background);
    out += text;
  }
  return out;
}

// The window's rows, cell by cell with their styles.
std::vector<std::string> styledRows(const BrowseDriver& driver) {
  std::vector<std::string> rows;
  for (uint16_t r = 0; r < driver.rows; ++r) {
    std::string row;
    for (uint16_t c = 0; c < driver.width; ++c)
      row += describeCell(
          fake::textCellAt(static_cast<uint16_t>(driver.top - 1 + r), static_cast<uint16_t>(driver.left - 1 + c)));
    rows.push_back(row);
  }
  return rows;
}

void startDriver(BrowseDriver& driver, uint16_t rows, uint16_t width, uint16_t screenRows) {
  driver.reset(1, 1, rows, width, 8, screenRows, static_cast<uint16_t>(width + 2));
  fake::setTextConventions(kLinuxText);
  fake::useLinuxViewerWays(true);
  driver.params.wrapLongLines = 1;
}

// Every row of the file as a window tall enough for all of them shows it,
// drawn once from the first line; the rows after the data's end left out,
// and one of them in `blank`.
std::vector<std::string> allRows(const std::string& data, uint16_t width, std::string& blank) {
  constexpr uint16_t kTall = 240;
  BrowseDriver driver;
  startDriver(driver, kTall, width, kTall + 1);
  driver.open(data);
  EXPECT_LT(driver.params.lineNumber, 0) << "the whole file fits the tall window";
  std::vector<std::string> rows = styledRows(driver);
  blank = rows.back();
  while (!rows.empty() && rows.back() == blank) rows.pop_back();
  return rows;
}

// Pieces of formatted text: words, styles opened and closed, overstrike,
// marks, two-byte and wide characters, a combining mark, tabs. Each line
// starts with a letter, so that no row of the file is blank.
std::string randomText(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "lorem ",     "ipsum ", "dolor",          " ",           "\t",   "\x1b[1m", "\x1b[31m",    "\x1b[0m",
      "\x1b[4;44m", "\x1b[m", "\x1b[2J",        "\x1b(B",      "B\bB", "_\bu",    "caf\xC3\xA9", "\xE4\xB8\xAD",
      "e\xCC\x81",  "x",      "\x1b[38;5;200m", "\x1b[22;24m",
  };
  std::string text;
  const int lines = std::uniform_int_distribution<int>(1, 4)(rng);
  for (int line = 0; line < lines; ++line) {
    text += 'x';
    const int pieces = std::uniform_int_distribution<int>(0, 160)(rng);
    for (int i = 0; i < pieces; ++i)
      text += kPieces[std::uniform_int_distribution<size_t>(0, sizeof kPieces / sizeof kPieces[0] - 1)(rng)];
    text += '\n';
  }
  return text;
}

// The window from its top row: rows [first, first + height) of `rows`,
// blank ones past the end.
std::vector<std::string> expectedWindow(const std::vector<std::string>& rows, size_t first, uint16_t height,
                                        const std::string& blank) {
  std::vector<std::string> window;
  for (size_t r = first; r < first + height; ++r) window.push_back(r < rows.size() ? rows[r] : blank);
  return window;
}

TEST(WrappedFormattingTest, EveryWayToARowShowsItAsTheWholeDrawing) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 60; ++round) {
    const std::string data = randomText(rng);
    const uint16_t width = static_cast<uint16_t>(std::uniform_int_distribution<int>(12, 40)(rng));
    const uint16_t height = static_cast<uint16_t>(std::uniform_int_distribution<int>(3, 6)(rng));
    std::string blankRow;
    const std::vector<std::string> rows = allRows(data, width, blankRow);
    if (rows.size() > 230) continue;
    BrowseDriver driver;
    startDriver(driver, height, width, 60);
    driver.open(data);
    const std::string where = "round " + std::to_string(round) + ", width " + std::to_string(width);

    // Down a row at a time to the end, then Up back to the top.
    size_t row = 0;
    for (; row + 1 < rows.size(); ++row) {
      ASSERT_EQ(styledRows(driver), expectedWindow(rows, row, height, blankRow)) << where << ", Down to row " << row;
      if (driver.params.lineNumber < 0) break;
      driver.press(Key::Down);
    }
    while (row > 0) {
      driver.press(Key::Up);
      --row;
      ASSERT_EQ(styledRows(driver), expectedWindow(rows, row, height, blankRow)) << where << ", Up to row " << row;
    }

    // End, then PgUp to the top: each window as the drawing shows it.
    driver.press(Key::End);
    const size_t last = rows.size() > static_cast<size_t>(height - 1) ? rows.size() - (height - 1) : 0;
    ASSERT_EQ(styledRows(driver), expectedWindow(rows, last, height, blankRow)) << where << ", End";
    for (size_t top = last; top > 0;) {
      driver.press(Key::PgUp);
      top = top > height ? top - height : 0;
      ASSERT_EQ(styledRows(driver), expectedWindow(rows, top, height, blankRow)) << where << ", PgUp to row " << top;
    }

    // A seek to every tenth byte: the window then shows some row of the
    // drawing from its top.
    for (size_t offset = 1; offset < data.size(); offset += 10) {
      driver.press(Key::Home);
      driver.seek(offset);
      const std::vector<std::string> shown = styledRows(driver);
      bool found = false;
      for (size_t r = 0; r < rows.size() && !found; ++r) found = shown == expectedWindow(rows, r, height, blankRow);
      ASSERT_TRUE(found) << where << ", a seek to " << offset;
    }
  }
}

// An escape's mark at a row's edge: where only one cell is left, the mark
// goes whole to the next row (wrapped) or is not shown (cut), as a wide
// character does.
TEST(WrappedFormattingTest, AnEscapeMarkIsNeverCutAtARowsEdge) {
  struct Case {
    const char* what;
    bool wrap;
    std::vector<std::string> rows;
  } cases[] = {
      {"wrapped: the mark starts the next row", true, {"1234567.", "^[Zend.."}},
      {"cut: the last cell stays blank", false, {"1234567.", "next...."}},
  };
  for (const Case& c : cases) {
    BrowseDriver driver;
    startDriver(driver, 2, 8, 10);
    driver.params.wrapLongLines = c.wrap ? 1 : 0;
    driver.open(c.wrap ? "1234567\x1bZend\n" : "1234567\x1bZend\nnext\n");
    EXPECT_EQ(driver.windowText(), c.rows) << c.what;
  }
}

}  // namespace
