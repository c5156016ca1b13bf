// The text readers over bytes in memory: the characters Utf8Text gives for
// each kind of byte sequence, how far it reads ahead, and the row renderer
// over random bytes, whose rows must always be whole and well-formed: each
// right half after its wide character, no half glyph at an edge, and no
// byte read after the end of the data. The fake's widths (fake_screen.h)
// make 中 wide and U+0301 a mark.
#include "viewer/engine/text_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/browse_driver.h"
#include "viewer/engine/row_renderer.h"

using namespace viewer;

namespace {

// Bytes in memory as a text source. Reading on after the end has been
// reported is counted: a reader must never do it.
struct MemorySource {
  const std::string& data;
  size_t at = 0;
  int readsAfterEnd = 0;
  bool endSeen = false;

  int16_t nextByte() {
    if (at >= data.size()) {
      if (endSeen) ++readsAfterEnd;
      endSeen = true;
      return kEndOfText;
    }
    return static_cast<unsigned char>(data[at++]);
  }
  bool skipPastLineFeed() {
    const size_t lineFeed = data.find('\n', at);
    at = lineFeed == std::string::npos ? data.size() : lineFeed + 1;
    if (lineFeed == std::string::npos) endSeen = true;
    return lineFeed != std::string::npos;
  }
  size_t place() const { return at; }
  void returnTo(size_t offset) {
    at = offset;
    endSeen = false;
  }
};

// A cell's style: "" for none, else "{...}": b bold, d dim, i italic, u
// underlined, k blinking, r reverse, f= and g= the foreground and the
// background (p and a palette number, or # and the red, green and blue).
std::string describeStyle(const platform::CellStyle& style) {
  if (style.flags == 0 && style.foreground == 0 && style.background == 0) return "";
  std::string out = "{";
  const char kFlags[] = "bdiukr";
  for (int bit = 0; bit < 6; ++bit)
    if (style.flags & (1u << bit)) out += kFlags[bit];
  const auto colour = [&](const char* name, uint32_t value) {
    if (value == platform::kDefaultColour) return;
    char text[16];
    if (value & platform::kDirectColour) {
      snprintf(text, sizeof text, "#%06x", value & 0xFFFFFF);
    } else {
      snprintf(text, sizeof text, "p%u", value & 0xFF);
    }
    out += std::string(out.size() > 1 ? " " : "") + name + "=" + text;
  };
  colour("f", style.foreground);
  colour("g", style.background);
  return out + "}";
}

// The characters of `data` as Utf8Text reads them from the start of a
// line: "width:cell" each, the cell written out by describeTextCells(),
// with its style (describeStyle) when the formatting is taken.
std::vector<std::string> charactersOf(const std::string& data, MemorySource& source, bool formatting = false) {
  Utf8Text<MemorySource> text(source, formatting);
  text.startLine();
  std::vector<std::string> out;
  for (;;) {
    const TextCharacter<platform::TextCell> c = text.next();
    if (c.byte == kEndOfText) return out;
    if (c.byte == '\n') text.startLine();
    out.push_back(std::to_string(c.width) + ":" + describeTextCells({c.cell}) + describeStyle(c.cell.style));
    if (out.size() > data.size()) return out;  // a reader that gives more characters than bytes
  }
}

class TextReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetScreen();
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true});
  }
};

TEST_F(TextReaderTest, CharactersOfEachKindOfSequence) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> characters;
  } cases[] = {
      {"ASCII", "ab", {"1:a", "1:b"}},
      {"two bytes", "\xC3\xA9", {"1:é"}},
      {"a wide character", "\xE4\xB8\xAD", {"2:中"}},
      {"four bytes", "\xF0\x90\x8D\x88", {"1:𐍈"}},
      {"a mark goes with the letter before it", "e\xCC\x81x", {"1:e\xCC\x81", "1:x"}},
      {"a mark with nothing before it", "\xCC\x81", {"0:."}},
      {"a mark after a line feed", "a\n\xCC\x81", {"1:a", "1:[0A]", "0:."}},
      {"a cut sequence: each byte, the line is not UTF-8", "\xE4\xB8!", {"1:[E4]", "1:[B8]", "1:!"}},
      {"a character that cannot be shown: its bytes", "\xC2\x85", {"1:[C2]", "1:[85]"}},
      {"each line is judged apart", "\xFF\xC3\xA9\n\xC3\xA9", {"1:[FF]", "1:[C3]", "1:[A9]", "1:[0A]", "1:é"}},
      {"control codes", "\x01\t\r", {"1:[01]", "1:[09]", "1:[0D]"}},
  };
  for (const Case& c : cases) {
    MemorySource source{c.data};
    EXPECT_EQ(charactersOf(c.data, source), c.characters) << c.what;
    EXPECT_EQ(source.readsAfterEnd, 0) << c.what;
  }
}

// The formatting a pager takes: overstrike, SGR styles, hyperlinks, and
// marks for everything else, also cut short or too long.
TEST_F(TextReaderTest, FormattingGivesStylesAndMarks) {
  const std::string tooMany = "\x1b[" + [] {
    std::string p;
    for (int i = 0; i < 10000; ++i) p += "1;";
    return p;
  }() + "m";
  // An escape's mark: one character of two cells, "^" and "[" in reverse.
  const std::string mark = "2:^{r}";
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> characters;
  } cases[] = {
      {"bold by overstrike", "A\bAb", {"1:A{b}", "1:b"}},
      {"underlined by overstrike, either way", "_\bAB\b_", {"1:A{u}", "1:B{u}"}},
      {"a different character overstruck shows the second", "o\b+", {"1:+"}},
      {"bold and underlined", "_\bA\bA", {"1:A{bu}"}},
      {"bold UTF-8", "\xC3\xA9\b\xC3\xA9", {"1:é{b}"}},
      {"underlined UTF-8", "_\b\xC3\xA9", {"1:é{u}"}},
      {"a wide character in bold", "\xE4\xB8\xAD\b\xE4\xB8\xAD", {"2:中{b}"}},
      {"a backspace before a line feed shows", "A\b\n", {"1:A", "1:[08]", "1:[0A]"}},
      {"a backspace at the start shows", "\bA", {"1:[08]", "1:A"}},
      {"bold colour", "\x1b[1;31mR\x1b[0mx", {"1:R{b f=p1}", "1:x"}},
      {"no parameter resets", "\x1b[4mU\x1b[mx", {"1:U{u}", "1:x"}},
      {"each attribute and its end", "\x1b[1;2;3;4;5;7mA\x1b[22;23;24;25;27mB", {"1:A{bdiukr}", "1:B"}},
      {"bright and background colours", "\x1b[93;104mA\x1b[39mB\x1b[49mC", {"1:A{f=p11 g=p12}", "1:B{g=p12}", "1:C"}},
      {"256 colours", "\x1b[38;5;196;48;5;21mA", {"1:A{f=p196 g=p21}"}},
      {"24-bit colours", "\x1b[38;2;1;2;3;48;2;255;128;0mA", {"1:A{f=#010203 g=#ff8000}"}},
      {"24-bit colours with colons and a colour space",
       "\x1b[38:2::10:20:30mA\x1b[38:2:10:20:30mB",
       {"1:A{f=#0a141e}", "1:B{f=#0a141e}"}},
      {"a curly underline and its end", "\x1b[4:3mA\x1b[4:0mB", {"1:A{u}", "1:B"}},
      {"the style ends with the line", "\x1b[1mA\nB", {"1:A{b}", "1:[0A]{b}", "1:B"}},
      {"a hyperlink shows its text", "\x1b]8;;http://x/\x1b\\link\x1b]8;;\x07.", {"1:l", "1:i", "1:n", "1:k", "1:."}},
      {"a cursor move is a mark", "\x1b[2J", {mark, "1:[", "1:2", "1:J"}},
      {"a title is a mark", "\x1b]0;t\x07", {mark, "1:]", "1:0", "1:;", "1:t", "1:[07]"}},
      {"a device control string is a mark", "\x1bPq", {mark, "1:P", "1:q"}},
      {"an escape alone at the end", "\x1b", {mark}},
      {"an SGR cut by the line's end", "\x1b[1\nA", {mark, "1:[", "1:1", "1:[0A]", "1:A"}},
      {"an SGR cut by the data's end", "\x1b[38;5", {mark, "1:[", "1:3", "1:8", "1:;", "1:5"}},
      {"an escape inside an SGR", "\x1b[\x1b[1mA", {mark, "1:[", "1:A{b}"}},
      {"a link cut by a line feed", "\x1b]8;;x\n", {mark, "1:]", "1:8", "1:;", "1:;", "1:x", "1:[0A]"}},
  };
  for (const Case& c : cases) {
    MemorySource source{c.data};
    EXPECT_EQ(charactersOf(c.data, source, true), c.characters) << c.what;
    EXPECT_EQ(source.readsAfterEnd, 0) << c.what;
  }
  // 10,000 parameters: a mark, then the text, quickly.
  MemorySource source{tooMany};
  const std::vector<std::string> characters = charactersOf(tooMany, source, true);
  ASSERT_EQ(characters.size(), tooMany.size());
  EXPECT_EQ(characters[0], mark);
  EXPECT_EQ(characters[1], "1:[");
  EXPECT_EQ(characters.back(), "1:m");
}

TEST_F(TextReaderTest, WithoutFormattingEscapesAndBackspacesAreSigns) {
  const std::string data = "\x1b[1mA\bA";
  MemorySource source{data};
  EXPECT_EQ(charactersOf(data, source),
            (std::vector<std::string>{"1:[1B]", "1:[", "1:1", "1:m", "1:A", "1:[08]", "1:A"}));
}

TEST_F(TextReaderTest, SkippingALineTakesWhatWasReadAhead) {
  // After "a" the line feed is read ahead (looking for marks); after C2 the
  // 85 of U+0085, which cannot be shown; after "c" all of 中.
  const std::string data = "a\n\xC2\x85\nc\xE4\xB8\xAD";
  MemorySource source{data};
  Utf8Text<MemorySource> text(source);
  text.startLine();
  EXPECT_EQ(text.next().byte, 'a');
  EXPECT_TRUE(text.skipPastLineFeed());
  text.startLine();
  EXPECT_EQ(text.next().byte, 0xC2);
  EXPECT_TRUE(text.skipPastLineFeed());
  text.startLine();
  EXPECT_EQ(text.next().byte, 'c');
  EXPECT_FALSE(text.skipPastLineFeed());
  EXPECT_EQ(text.next().byte, kEndOfText);
  EXPECT_FALSE(text.skipPastLineFeed());
  EXPECT_EQ(text.next().byte, kEndOfText);
  EXPECT_EQ(source.readsAfterEnd, 0);
}

// ---- The renderer over random bytes -------------------------------------------

struct CheckedRows {
  static std::vector<std::vector<platform::TextCell>> rows;
  static std::vector<std::string> faults;

  static void write(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells, bool) {
    if (row != rows.size()) faults.push_back("row " + std::to_string(row) + " out of turn");
    rows.emplace_back(cells, cells + window.width);
  }
};
std::vector<std::vector<platform::TextCell>> CheckedRows::rows;
std::vector<std::string> CheckedRows::faults;

RowRenderer<Utf8Text<MemorySource>, CheckedRows> renderer;

std::string randomBytes(std::mt19937& rng, size_t size) {
  static const char* const kPieces[] = {"\xE4\xB8\xAD", "\xCC\x81", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                        "\n",           "\r",       "\t",       "\xEF\xBB\xBF",
                                        "\xC2\x85",     "a",        " ",        "\x1b[",
                                        "1;",           "m",        "\b",       "_",
                                        "\x1b]8;;",     "\x1b\\",   "\x1b"};
  std::string data;
  while (data.size() < size) {
    const int pick = std::uniform_int_distribution<int>(0, 2)(rng);
    if (pick == 0) {
      data.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)));
    } else {
      data += kPieces[std::uniform_int_distribution<int>(0, sizeof kPieces / sizeof kPieces[0] - 1)(rng)];
    }
  }
  return data;
}

TEST_F(TextReaderTest, RowsOverRandomBytesAreAlwaysWhole) {
  std::mt19937 rng(20240);
  for (int i = 0; i < 3000; ++i) {
    const std::string data = randomBytes(rng, std::uniform_int_distribution<size_t>(0, 600)(rng));
    BrowseWindow window{};
    window.width = static_cast<uint16_t>(std::uniform_int_distribution<int>(1, 12)(rng));
    window.height = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 30)(rng));
    window.tabWidth = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 5)(rng));
    const uint16_t offset = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 7)(rng));
    const platform::LineEnd lineEnd = i % 2 ? platform::LineEnd::NewLine : platform::LineEnd::Teletype;
    CheckedRows::rows.clear();
    CheckedRows::faults.clear();
    MemorySource source{data};
    Utf8Text<MemorySource> text(source, i % 3 == 0);
    const bool reachedEnd = renderer.draw(text, window, offset, lineEnd);

    const std::string where = "case " + std::to_string(i) + ", width " + std::to_string(window.width);
    ASSERT_EQ(CheckedRows::faults, std::vector<std::string>{}) << where;
    ASSERT_EQ(CheckedRows::rows.size(), window.height) << where;
    ASSERT_EQ(source.readsAfterEnd, 0) << where;
    if (reachedEnd) {
      ASSERT_EQ(source.at, data.size()) << where << " |" << data << "| offset " << offset;
    }
    for (const std::vector<platform::TextCell>& row : CheckedRows::rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        const bool rightHalf = row[c].unicode == platform::kRightHalf;
        const bool wide = row[c].unicode != 0 && !rightHalf && platform::characterWidth(row[c].unicode) == 2;
        ASSERT_EQ(rightHalf, c > 0 && row[c - 1].unicode != 0 && row[c - 1].unicode != platform::kRightHalf &&
                                 platform::characterWidth(row[c - 1].unicode) == 2)
            << where << ": cell " << c << " of |" << describeTextCells(row) << "|";
        if (wide) {
          ASSERT_LT(c + 1, row.size()) << where << ": half a glyph at the edge";
        }
      }
    }
  }
}

// Formatting takes no cells: the column offset, the tab stops and the
// right edge count the characters shown.
TEST_F(TextReaderTest, RowsCountTheVisibleColumns) {
  struct Case {
    const char* what;
    std::string data;
    uint16_t offset;
    std::string row;
    std::string firstStyle;
  } cases[] = {
      {"overstruck heading", "N\bNA\bAM\bME\bE\n", 0, "NAME....", "{b}"},
      {"colours and a tab", "\x1b[1mab\x1b[0m\tc", 0, "ab..c...", "{b}"},
      {"the offset hides visible columns", "\x1b[1mab\x1b[0m\tc", 1, "b..c....", "{b}"},
      {"underlined past the offset", "_\ba_\bb_\bc", 2, "c.......", "{u}"},
      {"a cut row ends at the visible edge", "\x1b[31m0123456789", 0, "01234567", "{f=p1}"},
      {"a mark takes two cells", "\x1b[2Jx", 0, "^[[2Jx..", "{r}"},
  };
  for (const Case& c : cases) {
    BrowseWindow window{};
    window.width = 8;
    window.height = 1;
    window.tabWidth = 4;
    CheckedRows::rows.clear();
    MemorySource source{c.data};
    Utf8Text<MemorySource> text(source, true);
    renderer.draw(text, window, c.offset, platform::LineEnd::NewLine);
    ASSERT_EQ(CheckedRows::rows.size(), 1u) << c.what;
    EXPECT_EQ(describeTextCells(CheckedRows::rows[0]), c.row) << c.what;
    EXPECT_EQ(describeStyle(CheckedRows::rows[0][0].style), c.firstStyle) << c.what;
  }
}

// ---- Walking rows: in bulk as in single characters ---------------------------

// A stretch is all printable only without any other byte, wherever it
// lies (in the 64-byte rounds of vectors, or in the bytes after them).
TEST(PrintableRunTest, AStretchIsAllPrintableWithoutAnyOtherByte) {
  for (uint16_t length : {0, 1, 15, 63, 64, 65, 130, 200}) {
    std::vector<uint8_t> bytes(length, '~');
    ASSERT_TRUE(allPrintable(bytes.data(), length)) << length;
    for (uint16_t at = 0; at < length; ++at) {
      for (uint8_t other : {uint8_t{0x1F}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}, uint8_t{'\t'}, uint8_t{'\n'}}) {
        bytes[at] = other;
        ASSERT_FALSE(allPrintable(bytes.data(), length)) << length << ", " << int{other} << " at " << at;
        bytes[at] = ' ';
        ASSERT_TRUE(allPrintable(bytes.data(), length)) << length << ", a blank at " << at;
      }
    }
  }
}

// A run of printable ASCII ends at the first byte that is not, whatever
// the byte and wherever it lies in the machine words looked at, and
// whatever bytes come after it.
TEST(PrintableRunTest, EndsAtTheFirstByteThatIsNotPrintableAscii) {
  for (int value = 0; value < 256; ++value) {
    const bool printable = value >= 0x20 && value < 0x7F;
    for (uint16_t at = 0; at < 20; ++at) {
      for (uint8_t after : {uint8_t{0x00}, uint8_t{'a'}, uint8_t{0xFF}, uint8_t{0x1F}}) {
        std::vector<uint8_t> bytes(24, 'a');
        bytes[at] = static_cast<uint8_t>(value);
        for (size_t i = at + 1u; i < bytes.size(); i += 3) bytes[i] = after;
        uint16_t expected = at;
        if (printable) {
          expected = static_cast<uint16_t>(at + 1);
          while (expected < bytes.size() && bytes[expected] >= 0x20 && bytes[expected] < 0x7F) ++expected;
        }
        ASSERT_EQ(printableRun(bytes.data(), static_cast<uint16_t>(bytes.size())), expected)
            << "byte " << value << " at " << at << ", then " << int{after};
        ASSERT_EQ(printableRun(bytes.data(), at), at);  // the count ends the run
      }
    }
  }
}

// Bytes in memory handed out in bulk as the browse buffer hands them: up to
// the next multiple of `chunk` (the buffer's end), or none at all (0): the
// walk then takes every character one by one, the way to compare with.
struct BulkMemorySource : MemorySource {
  size_t chunk = 0;
  uint16_t bytesAhead(const uint8_t*& bytes) const {
    bytes = reinterpret_cast<const uint8_t*>(data.data()) + at;
    if (chunk == 0 || at >= data.size()) return 0;
    const size_t end = std::min(data.size(), (at / chunk + 1) * chunk);
    return static_cast<uint16_t>(end - at);
  }
  void pass(uint16_t count) { at += count; }
};

// The same that also knows the plain text ahead without reading it, as the
// line index's plain runs tell it: the printable ASCII from the place on,
// less `shortBy` bytes (what is known may end before the text does).
struct PlainKnowingSource : BulkMemorySource {
  size_t shortBy = 0;
  size_t plainAhead() const {
    size_t end = at;
    while (end < data.size() && data[end] >= 0x20 && data[end] < 0x7F) ++end;
    return end - at > shortBy ? end - at - shortBy : 0;
  }
  void skip(size_t count) { at += count; }
};

// Where each row starts, as a walk tells it: "place", "place L" for a row
// that starts a line, and the style carried into it. The walk stops after
// `most` rows.
struct RowStartsSeen {
  size_t most = ~size_t{0};
  std::vector<std::string> starts;
  bool rowStarts(size_t place, bool lineStart, const platform::CellStyle& style) {
    starts.push_back(std::to_string(place) + (lineStart ? " L" : "") + describeStyle(style));
    return starts.size() < most;
  }
  // Rows of plain text, told at once: as one by one.
  size_t rowsStart(size_t first, size_t step, size_t count, const platform::CellStyle& style, bool& goOn) {
    for (size_t i = 0; i < count; ++i) {
      if (!rowStarts(first + i * step, false, style)) {
        goOn = false;
        return i + 1;
      }
    }
    goOn = true;
    return count;
  }
};

RowRenderer<Utf8Text<BulkMemorySource>, CheckedRows> walker;
RowRenderer<Utf8Text<PlainKnowingSource>, CheckedRows> plainWalker;

// The row starts of a walk over `data`: with `chunk` 0 a character at a
// time, else in bulk, and with `plainShortBy` (not -1) over the plain text
// known ahead as well.
std::vector<std::string> rowStartsOf(const std::string& data, const BrowseWindow& window, bool formatting, size_t chunk,
                                     int plainShortBy = -1, size_t most = ~size_t{0}) {
  RowStartsSeen seen;
  seen.most = most;
  if (plainShortBy >= 0) {
    PlainKnowingSource source{{{data}}};
    source.chunk = chunk;
    source.shortBy = static_cast<size_t>(plainShortBy);
    Utf8Text<PlainKnowingSource> text(source, formatting);
    plainWalker.walk(text, window, platform::LineEnd::NewLine, seen, false);
    EXPECT_EQ(source.readsAfterEnd, 0);
    return seen.starts;
  }
  BulkMemorySource source{{data}};
  source.chunk = chunk;
  Utf8Text<BulkMemorySource> text(source, formatting);
  walker.walk(text, window, platform::LineEnd::NewLine, seen, false);
  EXPECT_EQ(source.readsAfterEnd, 0);
  return seen.starts;
}

// The rows of plain ASCII pass a run at a time (a row of `width` bytes at
// once), and plain text known ahead (the line index's plain runs) passes
// unread, its rows told at once: the rows are the ones the walk of single
// characters finds, byte for byte, wherever a character that is not plain
// breaks the run: at every column of the rows around it, across the ends
// of the bytes handed out in bulk, and where the walk stops.
TEST_F(TextReaderTest, WalkingRowsInBulkFindsTheRowsOfSingleCharacters) {
  const struct {
    const char* what;
    std::string breaker;
  } breakers[] = {
      {"a tab", "\t"},
      {"two tabs", "\t\t"},
      {"a UTF-8 letter of two bytes", "caf\xC3\xA9"},
      {"a wide character", "\xE4\xB8\xAD"},
      {"a wide character after a letter of two bytes", "\xC3\xA9\xE4\xB8\xAD"},
      {"a combining mark", "e\xCC\x81"},
      {"an SGR sequence", "\x1b[1;31m"},
      {"an escape shown as a mark", "\x1b(B"},
      {"a backspace overstrike", "N\bN"},
      {"an underline overstrike", "_\bx"},
      {"a carriage return", "\r"},
      {"a line feed", "\n"},
      {"a control character", "\x01"},
      {"a DEL", "\x7f"},
      {"a byte that is not UTF-8", "\xff"},
      {"the end of the data", ""},
  };
  const std::string plain = "The quick brown fox jumps over the lazy dog; 0123456789 ~!@#$%^&*()_+{}|:<>? ";
  for (const auto& b : breakers) {
    for (uint16_t width : {1, 2, 7, 8, 13, 80}) {
      for (uint8_t tabWidth : {0, 4, 8}) {
        BrowseWindow window{};
        window.width = width;
        window.tabWidth = tabWidth;
        for (size_t before = 0; before <= 2u * width + 2; ++before) {
          std::string data;
          while (data.size() < before) data += plain;
          data.resize(before);
          data += b.breaker + plain + plain + b.breaker;
          data.resize(data.size() - (before % 5));  // the data ends at any column
          const std::string where = std::string(b.what) + ", width " + std::to_string(width) + ", tabs " +
                                    std::to_string(tabWidth) + ", after " + std::to_string(before);
          for (bool formatting : {false, true}) {
            const std::vector<std::string> oneByOne = rowStartsOf(data, window, formatting, 0);
            ASSERT_FALSE(oneByOne.empty()) << where;
            for (size_t chunk : {size_t{5}, size_t{64}, size_t{4096}})
              ASSERT_EQ(rowStartsOf(data, window, formatting, chunk), oneByOne) << where << ", chunk " << chunk;
            // Passing the plain text known ahead, all of it or less.
            for (int shortBy : {0, 1, 3})
              ASSERT_EQ(rowStartsOf(data, window, formatting, 64, shortBy), oneByOne)
                  << where << ", short by " << shortBy;
            // A walk stopped at a row of plain text is told the same rows.
            const size_t most = 1 + before % oneByOne.size();
            ASSERT_EQ(rowStartsOf(data, window, formatting, 64, 0, most),
                      rowStartsOf(data, window, formatting, 0, -1, most))
                << where << ", stopped after " << most;
          }
        }
      }
    }
  }
}

// The same over random bytes of every kind, formatting among them.
TEST_F(TextReaderTest, WalkingRowsInBulkOverRandomBytesFindsTheSameRows) {
  std::mt19937 rng(777);
  for (int i = 0; i < 2000; ++i) {
    std::string data = randomBytes(rng, std::uniform_int_distribution<size_t>(0, 400)(rng));
    // Long plain runs among them, so that whole rows pass at once.
    data.insert(std::uniform_int_distribution<size_t>(0, data.size())(rng),
                std::string(std::uniform_int_distribution<size_t>(0, 300)(rng), 'p'));
    BrowseWindow window{};
    window.width = static_cast<uint16_t>(std::uniform_int_distribution<int>(1, 40)(rng));
    window.tabWidth = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 8)(rng));
    const bool formatting = i % 2 == 0;
    const size_t chunk = std::uniform_int_distribution<size_t>(1, 200)(rng);
    const std::vector<std::string> oneByOne = rowStartsOf(data, window, formatting, 0);
    ASSERT_EQ(rowStartsOf(data, window, formatting, chunk), oneByOne)
        << "case " << i << ", width " << window.width << ", chunk " << chunk;
    ASSERT_EQ(rowStartsOf(data, window, formatting, chunk, i % 3), oneByOne)
        << "case " << i << ", width " << window.width << ", chunk " << chunk << ", plain known";
  }
}

}  // namespace
