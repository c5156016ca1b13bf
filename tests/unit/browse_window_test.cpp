// Drawing the browse window: carriage returns, line feeds, tabs, the column
// offset and the right edge, checked on small files against rows written
// out here, with each rule of the line feed: the teletype's (DOS) and the
// new line's (Linux).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/unit/browse_driver.h"

using namespace viewer;

namespace platform {
// Stands in platform because gtest finds a PrintTo by argument-dependent lookup, in the namespace
// of the printed type. Without it the rule would show in test listings as a bare value.
void PrintTo(LineEnd rule, std::ostream* out) { *out << (rule == LineEnd::NewLine ? "new line" : "teletype"); }
}  // namespace platform

namespace {

using namespace std::string_literals;

// One file drawn in one window. Each case runs under both line feed rules, so its rows must hold
// for both unless newLineExpected gives a second set.
struct DrawCase {
  const char* what;
  std::string file;
  uint16_t rows;
  uint16_t width;
  // Counted in cells from the start of the line: with 4, the c of "ab\tc" lands in column 4. With
  // 0 a tab takes one cell and shows as a character.
  uint8_t tabWidth;
  // Each press hides one more column, so 1 turns "ab\tc" into b, two blanks and c.
  int rightPresses;                   // the column offset to draw with
  // One entry per window row. A blank cell before or between characters is written \0, and such
  // literals need the s suffix: a plain char pointer would end the string at the first \0.
  std::vector<std::string> expected;  // each row's text; the rest of the row blank
  // Negative once the drawing has met the end of the data. "one\r\ntwo" in two rows gives -1,
  // while "a\n\nb\n" in three rows stays at 1, because its last line feed completes the last row.
  // The value is the same under both rules.
  int32_t lineNumber;
  // The rows where a line feed starts its line at the first column, when
  // they differ from `expected`.
  std::vector<std::string> newLineExpected = {};
};

// Makes gtest name a case by its description instead of dumping the bytes of the struct.
void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.what; }

using platform::LineEnd;

class BrowseWindowTest : public ::testing::TestWithParam<std::tuple<DrawCase, LineEnd>> {};

// Opens the file under one rule, scrolls right by key presses, then compares the window's cells,
// the signed line number and the screen around the window. The checks are EXPECTs, so one failure
// does not hide the others.
TEST_P(BrowseWindowTest, RowsAreDrawnByTheRulesOfTheLineEnd) {
  const DrawCase& c = std::get<0>(GetParam());
  const LineEnd lineEnd = std::get<1>(GetParam());
  const bool newLine = lineEnd == LineEnd::NewLine;
  BrowseDriver driver;
  driver.reset(3, 5, c.rows, c.width, c.tabWidth);
  // Set before the file is opened, so that its first drawing already follows the rule. The false
  // turns UTF-8 off: every byte is then one PC character, which the case with high bytes relies
  // on.
  fake::setTextConventions(platform::TextConventions{lineEnd, false});
  driver.open(c.file);
  for (int i = 0; i < c.rightPresses; ++i) driver.press(Key::Right);
  std::vector<std::string> expected;
  // An empty newLineExpected means that both rules draw the same rows, so the teletype rows serve
  // for the new line too.
  for (const std::string& text : newLine && !c.newLineExpected.empty() ? c.newLineExpected : c.expected)
    expected.push_back(rowOf(text, c.width));
  const char* rule = newLine ? " (new line)" : " (teletype)";
  EXPECT_EQ(driver.windowRows(), expected) << c.what << rule << "\n" << describeRows(driver.windowRows());
  EXPECT_EQ(driver.params.lineNumber, c.lineNumber) << c.what << rule;
  // The row comparison covers only the cells inside the window; this covers the rest of the
  // screen, which matters for the cases cut at the right edge.
  EXPECT_TRUE(driver.onlyWindowDrawn()) << c.what << rule;
}

// Must stay above kDrawCases: objects at namespace scope in one source file are initialized in the
// order of their definitions, and the table copies this one.
const std::string kBlank;

// CR LF and the end of the data blank the row from the current column, a line feed alone does not:
// "abc\rXY\r\n" leaves XY, but "abcdef\rXY\nz" leaves XYcdef. The teletype's line feed then keeps
// column 2 for the z, the new line's goes back to column 0. Tabs count from where the line starts:
// in "ab\n\tc\n" the teletype's second line starts at column 2, so c lands in column 2 + 4 = 6.
// Among hidden columns a carriage return is just one cell: with offset 4, "abc\rXY" hides a, b, c
// and the return.
const DrawCase kDrawCases[] = {
    DrawCase{"CR LF lines, one per row", "one\r\ntwo\r\nthree\r\n", 4, 10, 4, 0, {"one", "two", "three", kBlank}, -1},
    DrawCase{
        "a carriage return overwrites from the left", "abc\rXY\r\nnext\r\n", 3, 10, 4, 0, {"XY", "next", kBlank}, -1},
    DrawCase{"a line feed alone keeps what the carriage return left",
             "abcdef\rXY\nz",
             2,
             10,
             4,
             0,
             {"XYcdef", "\0\0z"s},
             -1,
             {"XYcdef", "z"}},
    DrawCase{"the end of the data blanks the row from the column", "abcdef\rXY", 2, 10, 4, 0, {"XY", kBlank}, -1},
    DrawCase{"line feeds alone draw a staircase",
             "ab\ncd\n\nef\n",
             5,
             10,
             4,
             0,
             {"ab", "\0\0cd"s, kBlank, "\0\0\0\0ef"s, kBlank},
             -1,
             {"ab", "cd", kBlank, "ef", kBlank}},
    DrawCase{"a stair that reaches the edge is cut, the next line starts at the left",
             "abc\ndefg\ngh",
             3,
             5,
             4,
             0,
             {"abc", "\0\0\0de"s, "gh"},
             -1,
             {"abc", "defg", "gh"}},
    DrawCase{"a tab goes to the next stop", "ab\tc", 1, 10, 4, 0, {"ab\0\0c"s}, -1},
    DrawCase{"offset 1 hides one column of the tab", "ab\tc", 1, 10, 4, 1, {"b\0\0c"s}, -1},
    DrawCase{"offset 2", "ab\tc", 1, 10, 4, 2, {"\0\0c"s}, -1},
    DrawCase{"offset 3", "ab\tc", 1, 10, 4, 3, {"\0c"s}, -1},
    DrawCase{"offset 4", "ab\tc", 1, 10, 4, 4, {"c"}, -1},
    DrawCase{"offset 5 hides the whole line", "ab\tc", 1, 10, 4, 5, {kBlank}, -1},
    DrawCase{"a tab that reaches the edge fills the row; the rest of the line is not shown",
             "abcde\tZ\r\nnext\r\n",
             2,
             6,
             4,
             0,
             {"abcde", "next"},
             1},
    DrawCase{"with tab width 0 a tab is the glyph of code 9", "a\tb", 1, 10, 0, 0, {"a\tb"}, -1},
    DrawCase{"a line longer than the window is cut at the edge",
             "0123456789abcdef\r\nx\r\n",
             2,
             8,
             4,
             0,
             {"01234567", "x"},
             1},
    DrawCase{"an offset at least the line's length blanks its row",
             "0123\r\n0123456789\r\n",
             2,
             8,
             4,
             4,
             {kBlank, "456789"},
             1},
    DrawCase{"the last line without a line feed on the last row sets the end mark",
             "one\r\ntwo",
             2,
             10,
             4,
             0,
             {"one", "two"},
             -1},
    DrawCase{"a window the file fills exactly does not", "one\r\ntwo\r\nmore", 2, 10, 4, 0, {"one", "two"}, 1},
    DrawCase{
        "a hidden tail running to the end of the file sets it", "one\r\n0123456789", 2, 5, 4, 0, {"one", "01234"}, -1},
    DrawCase{"Ctrl-Z, control codes and high bytes show as their codes",
             "\x1A\x01\xB3\xFF|\r\n",
             1,
             10,
             4,
             0,
             {"\x1A\x01\xB3\xFF|"},
             1},
    DrawCase{"a carriage return among the hidden columns only counts as one", "abc\rXY\r\n", 1, 10, 4, 4, {"XY"}, 1},
    DrawCase{"an empty file leaves every row blank", "", 3, 10, 4, 0, {kBlank, kBlank, kBlank}, -1},
    DrawCase{"the column offset hides the start of every line after a line feed",
             "abcdef\nghijkl\n",
             2,
             10,
             4,
             2,
             {"cdef", "\0\0\0\0ijkl"s},
             1,
             {"cdef", "ijkl"}},
    DrawCase{"tab stops count the cells of the line, not of the row",
             "ab\n\tc\n",
             2,
             10,
             4,
             0,
             {"ab", "\0\0\0\0\0\0c"s},
             1,
             {"ab", "\0\0\0\0c"s}},
    DrawCase{"CR LF and LF lines mixed: one line per row with either ending",
             "one\r\ntwo\nthree\r\n",
             3,
             10,
             4,
             0,
             {"one", "two", "\0\0\0three"s},
             1,
             {"one", "two", "three"}},
    DrawCase{"a carriage return alone stays on its row with either rule",
             "abc\rX\ndef\n",
             2,
             10,
             4,
             0,
             {"Xbc", "\0def"s},
             1,
             {"Xbc", "def"}},
    DrawCase{"an empty line after a line feed is an empty row",
             "a\n\nb\n",
             3,
             10,
             4,
             0,
             {"a", kBlank, "\0b"s},
             1,
             {"a", kBlank, "b"}}};

// Combine pairs every case with both rules, so a case added to the table is tested under each
// without further code.
INSTANTIATE_TEST_SUITE_P(Cases, BrowseWindowTest,
                         ::testing::Combine(::testing::ValuesIn(kDrawCases),
                                            ::testing::Values(LineEnd::Teletype, LineEnd::NewLine)));

}  // namespace
