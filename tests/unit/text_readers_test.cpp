// The text readers over bytes in memory: the characters Utf8Text gives for
// each kind of byte sequence, how far it reads ahead, and the row renderer
// over random bytes, whose rows must always be whole and well-formed: each
// right half after its wide character, no half glyph at an edge, and no
// byte read after the end of the data. The fake's widths (fake_screen.h)
// make 中 wide and U+0301 a mark.
#include "viewer/engine/text_readers.h"

#include <gtest/gtest.h>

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

// The characters of `data` as Utf8Text reads them from the start of a
// line: "width:cell" each, the cell written out by describeTextCells().
std::vector<std::string> charactersOf(const std::string& data, MemorySource& source) {
  Utf8Text<MemorySource> text(source);
  text.startLine();
  std::vector<std::string> out;
  for (;;) {
    const TextCharacter<platform::TextCell> c = text.next();
    if (c.byte == kEndOfText) return out;
    if (c.byte == '\n') text.startLine();
    out.push_back(std::to_string(c.width) + ":" + describeTextCells({c.cell}));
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

  static void write(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells) {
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
                                        "\xC2\x85",     "a",        " "};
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
    Utf8Text<MemorySource> text(source);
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

}  // namespace
