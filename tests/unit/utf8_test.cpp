// Well-formed UTF-8: lead bytes, the bytes that may follow them, and the
// characters of complete sequences, against the table of the Unicode
// standard written out here.
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace {

// Length 0 marks a byte that cannot start a sequence: 80-BF only continue one, C0 and C1 could
// only begin overlong forms, and F5-FF would lead past U+10FFFF.
TEST(Utf8, LengthOfTheSequenceEachByteStarts) {
  struct Case {
    uint8_t first, last, length;
  } cases[] = {{0x00, 0x7F, 1}, {0x80, 0xBF, 0}, {0xC0, 0xC1, 0}, {0xC2, 0xDF, 2},
               {0xE0, 0xEF, 3}, {0xF0, 0xF4, 4}, {0xF5, 0xFF, 0}};
  int checked = 0;
  for (const Case& c : cases) {
    // The counter is an int because a uint8_t would wrap from FF to 0 and the last range would
    // never end.
    for (int byte = c.first; byte <= c.last; ++byte, ++checked)
      EXPECT_EQ(utf8Length(static_cast<uint8_t>(byte)), c.length) << std::hex << byte;
  }
  // A sum other than 256 shows that the ranges leave out or repeat some byte value.
  EXPECT_EQ(checked, 256);
}

TEST(Utf8, TheBytesThatMayFollowALead) {
  // Second byte ranges by lead; the third and fourth are always 80-BF.
  struct Case {
    // Four leads narrow the second byte: E0 from A0 and F0 from 90 shut out overlong forms, ED up
    // to 9F the surrogates, F4 up to 8F anything above U+10FFFF.
    uint8_t lead, low, high;
  } cases[] = {{0xC2, 0x80, 0xBF}, {0xDF, 0x80, 0xBF}, {0xE0, 0xA0, 0xBF}, {0xE1, 0x80, 0xBF},
               {0xEC, 0x80, 0xBF}, {0xED, 0x80, 0x9F}, {0xEE, 0x80, 0xBF}, {0xEF, 0x80, 0xBF},
               {0xF0, 0x90, 0xBF}, {0xF1, 0x80, 0xBF}, {0xF3, 0x80, 0xBF}, {0xF4, 0x80, 0x8F}};
  for (const Case& c : cases) {
    for (int byte = 0; byte < 256; ++byte) {
      const bool inRange = byte >= c.low && byte <= c.high;
      EXPECT_EQ(utf8Follows(c.lead, 1, static_cast<uint8_t>(byte)), inRange) << std::hex << int(c.lead) << " " << byte;
      // Indexes count from the lead at 0. Even a two-byte lead such as C2 is asked about 2 and 3,
      // so the answer there must not depend on the sequence's length.
      for (uint8_t index = 2; index <= 3; ++index)
        EXPECT_EQ(utf8Follows(c.lead, index, static_cast<uint8_t>(byte)), byte >= 0x80 && byte <= 0xBF)
            << std::hex << int(c.lead) << " " << byte << " at " << int(index);
    }
  }
}

TEST(Utf8, CharactersOfCompleteSequences) {
  struct Case {
    const char* bytes;
    uint8_t length;
    // For E2 82 AC the payload bits are 2, 02 and 2C: 0x2000 + 0x80 + 0x2C = 0x20AC.
    uint32_t character;
  } cases[] = {{"A", 1, 0x41},
               {"\xC2\x80", 2, 0x80},
               {"\xC3\xA9", 2, 0xE9},
               {"\xDF\xBF", 2, 0x7FF},
               {"\xE0\xA0\x80", 3, 0x800},
               {"\xE2\x82\xAC", 3, 0x20AC},
               {"\xE4\xB8\xAD", 3, 0x4E2D},
               {"\xED\x9F\xBF", 3, 0xD7FF},
               {"\xEE\x80\x80", 3, 0xE000},
               {"\xEF\xBF\xBD", 3, 0xFFFD},
               {"\xF0\x90\x80\x80", 4, 0x10000},
               {"\xF0\x9F\x98\x80", 4, 0x1F600},
               {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF}};
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes);
    EXPECT_EQ(utf8Length(bytes[0]), c.length) << c.bytes;
    for (uint8_t i = 1; i < c.length; ++i) EXPECT_TRUE(utf8Follows(bytes[0], i, bytes[i])) << c.bytes;
    EXPECT_EQ(utf8Character(bytes, c.length), c.character) << std::hex << c.character;
  }
}

}  // namespace

TEST(Utf8Encode, TheEdgesOfEachLengthDecodeAsTheyWere) {
  for (const uint32_t code : {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu, 0xE9u, 0x20ACu}) {
    uint8_t bytes[4] = {};
    const uint8_t length = utf8Encode(code, bytes);
    // Decoding alone would accept an overlong form, so the length is pinned to the shortest: 0x7FF
    // takes two bytes, 0x800 three.
    EXPECT_EQ(length, code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4) << std::hex << code;
    EXPECT_EQ(utf8Length(bytes[0]), length) << std::hex << code;
    EXPECT_EQ(utf8Character(bytes, length), code) << std::hex << code;
  }
}
