// Drawing UTF-8 text in the browse window (the Linux conventions: a line
// feed starts its line at the first column, the screen shows Unicode):
// characters of two to four bytes, wide characters at the column offset and
// the right edge, tab stops after them, combining marks, bytes that are not
// UTF-8, lines in the PC character set. The rows are written out as
// describeTextCells() does: '.' a blank, "[B3]" a PC character by its code,
// '~' the right half of a wide character. The fake's widths: U+4E2D and
// U+6587 (中, 文) and U+1F600 are wide, U+0300-036F and U+FEFF take no cell,
// U+0085 cannot be shown.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/unit/browse_driver.h"

using namespace viewer;

namespace {

struct Utf8Case {
  const char* what;
  std::string file;
  uint16_t width;
  uint8_t tabWidth;
  int rightPresses;                   // the column offset
  std::vector<std::string> expected;  // every row of the window, written out
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.what; }

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += "  |" + row + "|\n";
  return out;
}

class Utf8WindowTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8WindowTest, CellsHoldTheCharactersOfTheText) {
  const Utf8Case& c = GetParam();
  BrowseDriver driver;
  driver.reset(3, 5, static_cast<uint16_t>(c.expected.size()), c.width, c.tabWidth);
  fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true});
  driver.open(c.file);
  for (int i = 0; i < c.rightPresses; ++i) driver.press(Key::Right);
  EXPECT_EQ(driver.windowText(), c.expected) << c.what << "\n" << joined(driver.windowText());
  EXPECT_TRUE(driver.onlyWindowDrawn()) << c.what;
}

const Utf8Case kMultiByteCases[] = {
    {"accented letters take one cell each", "caf\xC3\xA9 na\xC3\xAFve\n", 12, 4, 0, {"café naïve.."}},
    {"sequences of two, three and four bytes", "\xC2\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!\n", 8, 4, 0, {"©€😀~!..."}},
    {"a wide character takes two cells",
     "\xE4\xB8\xAD\xE6\x96\x87"
     "ab\n",
     8,
     4,
     0,
     {"中~文~ab.."}},
    {"lines of UTF-8 one below the other",
     "\xC3\xA9t\xC3\xA9\n\xE4\xB8\xAD\nx",
     6,
     4,
     0,
     {"été...", "中~....", "x....."}},
    {"Right scrolls by cells: the offset hides an accented letter as one cell",
     "\xC3\xA9t\xC3\xA9\n",
     4,
     4,
     1,
     {"té.."}},
    {"control codes keep their PC signs", "a\x01\x1A\x7F\n", 6, 4, 0, {"a[01][1A][7F].."}},
    {"a line feed inside a sequence cuts it: its bytes show as PC signs, the next line is UTF-8",
     "\xE4\xB8\n\xC3\xA9\n",
     4,
     4,
     0,
     {"[E4][B8]..", "é..."}},
};
INSTANTIATE_TEST_SUITE_P(MultiByte, Utf8WindowTest, ::testing::ValuesIn(kMultiByteCases));

// 中文x: 中 in cells 0-1, 文 in 2-3, x in 4.
const Utf8Case kWideCases[] = {
    {"offset 1 cuts 中: its visible half is a blank", "\xE4\xB8\xAD\xE6\x96\x87x\n", 6, 4, 1, {".文~x.."}},
    {"offset 2 hides 中 whole", "\xE4\xB8\xAD\xE6\x96\x87x\n", 6, 4, 2, {"文~x..."}},
    {"offset 3 cuts 文", "\xE4\xB8\xAD\xE6\x96\x87x\n", 6, 4, 3, {".x...."}},
    {"offset 4 leaves x", "\xE4\xB8\xAD\xE6\x96\x87x\n", 6, 4, 4, {"x....."}},
    {"offset 5 hides the line", "\xE4\xB8\xAD\xE6\x96\x87x\n", 6, 4, 5, {"......"}},
    {"a wide character that the right edge cuts is a blank, and the rest of the line is not shown",
     "abcd\xE4\xB8\xADx\nnext\n",
     5,
     4,
     0,
     {"abcd.", "next."}},
    {"a wide character that ends at the right edge is shown",
     "abcd\xE4\xB8\xADx\nnext\n",
     6,
     4,
     0,
     {"abcd中~", "next.."}},
    {"a wide character in a one-cell window is a blank", "\xE4\xB8\xAD\nb\n", 1, 4, 0, {".", "b"}},
    {"a tab after a wide character goes to the next stop", "\xE4\xB8\xAD\tx\n", 8, 4, 0, {"中~..x..."}},
    {"a tab after two wide characters starts a new interval",
     "\xE4\xB8\xAD\xE6\x96\x87\tx\n",
     10,
     4,
     0,
     {"中~文~....x."}},
    {"a tab after a letter and a wide character", "a\xE4\xB8\xAD\tx\n", 8, 4, 0, {"a中~.x..."}},
    {"a cut wide character still counts two cells for the tab", "\xE4\xB8\xAD\tx\n", 6, 4, 1, {"...x.."}},
    {"a carriage return's overwriting blanks the rest of a wide character it splits",
     "x\xE4\xB8\xAD\r\xE4\xB8\xAD\n\xE4\xB8\xAD\ra\n",
     4,
     4,
     0,
     {"中~..", "a..."}},
    {"with tab width 0 a tab shows its PC sign after a wide character", "\xE4\xB8\xAD\tx\n", 6, 0, 0, {"中~[09]x.."}},
};
INSTANTIATE_TEST_SUITE_P(Wide, Utf8WindowTest, ::testing::ValuesIn(kWideCases));

const Utf8Case kMarkCases[] = {
    {"a combining mark is drawn over the letter before it", "e\xCC\x81!\n", 4, 4, 0, {"e\xCC\x81!.."}},
    {"and over a wide character", "\xE4\xB8\xAD\xCC\x81x\n", 4, 4, 0, {"中\xCC\x81~x."}},
    {"two marks are kept, a third is dropped",
     "a\xCC\x81\xCC\x82\xCC\x83"
     "b\n",
     4,
     4,
     0,
     {"a\xCC\x81\xCC\x82"
      "b.."}},
    {"a mark at the start of a line is dropped", "\xCC\x81x\n", 4, 4, 0, {"x..."}},
    {"a byte order mark does not show",
     "\xEF\xBB\xBF"
     "abc\n",
     4,
     4,
     0,
     {"abc."}},
    {"a mark after a tab is dropped", "\t\xCC\x81x\n", 6, 4, 0, {"....x."}},
    {"a mark goes with its hidden letter", "e\xCC\x81xy\n", 4, 4, 1, {"xy.."}},
};
INSTANTIATE_TEST_SUITE_P(Marks, Utf8WindowTest, ::testing::ValuesIn(kMarkCases));

// A line holding a byte that is not part of a well-formed sequence shows
// every byte with its PC sign.
const Utf8Case kNotUtf8Cases[] = {
    {"a lead byte without its continuation", "\xC3(\n", 4, 4, 0, {"[C3](.."}},
    {"a sequence cut by the end of the file", "ab\xE4\xB8", 4, 4, 0, {"ab[E4][B8]"}},
    {"a continuation byte alone", "\x80z\n", 4, 4, 0, {"[80]z.."}},
    {"overlong forms", "\xC0\x80\xE0\x80\x80\n", 6, 4, 0, {"[C0][80][E0][80][80]."}},
    {"a surrogate", "\xED\xA0\x80\n", 4, 4, 0, {"[ED][A0][80]."}},
    {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\n", 6, 4, 0, {"[F4][90][80][80][F5]."}},
    {"one byte that is not UTF-8 makes the whole line PC text",
     "\xC3\xA9\xFF\n\xC3\xA9\n",
     4,
     4,
     0,
     {"[C3][A9][FF].", "é..."}},
    {"a character that cannot be shown shows its bytes", "\xC2\x85x\n", 4, 4, 0, {"[C2][85]x."}},
};
INSTANTIATE_TEST_SUITE_P(NotUtf8, Utf8WindowTest, ::testing::ValuesIn(kNotUtf8Cases));

// Box drawing in the PC character set: its corners are byte pairs that
// UTF-8 would read as one letter (CD BB as U+037B, C4 BF as U+013F), but
// every line of a box holds bytes that are not UTF-8.
const Utf8Case kBoxCases[] = {
    {"a double box",
     "\xC9\xCD\xCD\xBB\n\xBA\x41\x42\xBA\n\xC8\xCD\xCD\xBC\n",
     4,
     4,
     0,
     {"[C9][CD][CD][BB]", "[BA]AB[BA]", "[C8][CD][CD][BC]"}},
    {"a single box",
     "\xDA\xC4\xC4\xBF\n\xB3\x20\x20\xB3\n\xC0\xC4\xC4\xD9\n",
     4,
     4,
     0,
     {"[DA][C4][C4][BF]", "[B3]  [B3]", "[C0][C4][C4][D9]"}},
    {"a line that is well-formed UTF-8 reads as UTF-8, PC bytes or not", "\xC4\xBF\n", 2, 4, 0, {"Ŀ."}},
};
INSTANTIATE_TEST_SUITE_P(Boxes, Utf8WindowTest, ::testing::ValuesIn(kBoxCases));

// The line is an é, `fill` letters and the byte FF, which is not UTF-8.
struct JudgedCase {
  const char* what;
  size_t fill;  // letters between the é and the byte FF
  const char* expected;
};

void PrintTo(const JudgedCase& c, std::ostream* out) { *out << c.what; }

class Utf8JudgedTest : public ::testing::TestWithParam<JudgedCase> {};

TEST_P(Utf8JudgedTest, ALineIsJudgedOnItsFirst4096Bytes) {
  const JudgedCase& c = GetParam();
  BrowseDriver driver;
  driver.reset(1, 1, 1, 4, 4);
  fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true});
  driver.open("\xC3\xA9" + std::string(c.fill, 'x') + "\xFF\n");
  EXPECT_EQ(driver.windowText(), std::vector<std::string>{c.expected});
}

INSTANTIATE_TEST_SUITE_P(Lengths, Utf8JudgedTest,
                         ::testing::Values(JudgedCase{"FF as byte 4,003", 4000, "[C3][A9]xx"},
                                           JudgedCase{"FF as byte 4,096", 4093, "[C3][A9]xx"},
                                           JudgedCase{"FF as byte 4,097", 4094, "éxxx"},
                                           JudgedCase{"FF as byte 6,003", 6000, "éxxx"}));

TEST(Utf8Window, WithoutUtf8EveryByteIsAPcCharacter) {
  BrowseDriver driver;
  driver.reset(1, 1, 2, 8, 4);
  fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, false});
  driver.open("caf\xC3\xA9\n\xE4\xB8\xAD\n");
  EXPECT_EQ(driver.windowText(), (std::vector<std::string>{"caf[C3][A9]...", "[E4][B8][AD]....."}));
}

struct HalvesCase {
  const char* what;
  size_t at;  // the file offset of the 中
};

void PrintTo(const HalvesCase& c, std::ostream* out) { *out << c.what; }

class Utf8HalvesTest : public ::testing::TestWithParam<HalvesCase> {};

// A character whose bytes lie across the end of the buffer, where the
// reading slides it, or across the end of its first half.
TEST_P(Utf8HalvesTest, CharactersAcrossTheBufferHalves) {
  const size_t at = GetParam().at;
  // Lines of 63 letters and a line feed up to the line holding `at`,
  // whose 中 starts at `at`.
  const size_t lineStart = at - 10;
  std::string data;
  while (data.size() + 64 <= lineStart) data += std::string(63, 'a') + "\n";
  data += std::string(lineStart - data.size() - 1, 'b') + "\n";
  data += std::string(10, 'c') +
          "\xE4\xB8\xAD\xCC\x81"
          "d\n" +
          std::string(40000, 'e') + "\n";
  BrowseDriver driver;
  driver.reset(1, 1, 3, 14, 4);
  fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true});
  driver.open(data);
  driver.seek(static_cast<uint32_t>(lineStart));
  ASSERT_EQ(driver.topOffset(), lineStart);
  EXPECT_EQ(driver.windowText(),
            (std::vector<std::string>{"cccccccccc中\xCC\x81~d.", "eeeeeeeeeeeeee", ".............."}))
      << "\n"
      << joined(driver.windowText());
  EXPECT_LT(driver.params.lineNumber, 0);
  driver.press(Key::Up);
  EXPECT_EQ(driver.windowText()[1], "cccccccccc中\xCC\x81~d.");
}

INSTANTIATE_TEST_SUITE_P(Offsets, Utf8HalvesTest,
                         ::testing::Values(HalvesCase{"a wide character at offset 16,383", 16383},
                                           HalvesCase{"a wide character at offset 32,767", 32767},
                                           HalvesCase{"a wide character at offset 32,766", 32766},
                                           HalvesCase{"a wide character at offset 49,151", 49151}));

}  // namespace
