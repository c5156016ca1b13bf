// The Linux pattern search: the C library's extended regular expressions
// as the viewer's Find uses them, line by line in a UTF-8 locale.
#include "platform/pattern_search.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>

namespace {

// One search and its result. The text is a std::string so that a row can hold a NUL byte, as
// "a\0b" does with its explicit length of 3.
struct MatchCase {
  const char* pattern;
  bool ignoreCase;
  std::string text;
  // Whether ^ may match at the very beginning of the text, and below, $ at its very end; line
  // breaks inside the text count either way.
  bool startsLine;
  bool endsLine;
  // The search begins here, yet the bytes before still count as context: ^b from 1 matches in
  // "a\nb" but not in "ab".
  uint32_t from;
  // Offsets are in bytes and the end is exclusive: "caf\xC3\xA9" is four characters, but its match
  // ends at 5.
  int start;  // -1: no match
  int end;
};

class HostPatternSearch : public ::testing::Test {
 protected:
  // The locale belongs to the whole process and decides how bytes form characters, so it is set
  // before any pattern is compiled and put back afterwards.
  void SetUp() override { ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing"; }
  void TearDown() override { setlocale(LC_CTYPE, "C"); }
};

TEST_F(HostPatternSearch, MatchesExtendedExpressionsLineByLine) {
  const MatchCase cases[] = {
      {"[0-9]{7}X", false, "line 123456X 1234567X", true, true, 0, 13, 21},
      {"[0-9]{7}X", false, "line 1234567x", true, true, 0, -1, -1},
      {"[0-9]{7}X", true, "line 1234567x", true, true, 0, 5, 13},
      {"colou?r", false, "the color", true, true, 0, 4, 9},
      {"(cat|dog)s", false, "hot dogs", true, true, 0, 4, 8},
      {"^ab", false, "xab\nab", true, true, 0, 4, 6},
      {"ab$", false, "abx\nab", true, true, 0, 4, 6},
      {"^ab", false, "ab", false, true, 0, -1, -1},
      {"ab$", false, "ab", true, false, 0, -1, -1},
      {"a.c", false, "a\nc abc", true, true, 0, 4, 7},
      {"a[^x]c", false, "a\nc", true, true, 0, -1, -1},
      {"b", false, "ab ab", true, true, 2, 4, 5},
      {"^b", false, "a\nb", true, true, 1, 2, 3},
      {"^b", false, "ab", true, true, 1, -1, -1},
      {"x*", false, "abc", true, true, 0, 0, 0},
      {"b", false, std::string("a\0b", 3), true, true, 0, 2, 3},
      {"caf\xC3\xA9", true, "CAF\xC3\x89", true, true, 0, 0, 5},
      {"^.{4}$", false, "caf\xC3\xA9", true, true, 0, 0, 5},
      {"\\bword\\b", false, "a sword, a word", true, true, 0, 11, 15},
  };
  for (const MatchCase& c : cases) {
    const std::string pattern = c.pattern;
    char message[platform::kPatternMessageRoom];
    // findPattern takes no pattern and uses the one compiled last, so going on after a failure
    // here would search with the previous row's pattern.
    ASSERT_TRUE(platform::compilePattern(pattern.data(), static_cast<uint16_t>(pattern.size()), c.ignoreCase, message))
        << pattern << ": " << message;
    uint32_t start = 0;
    uint32_t end = 0;
    const platform::PatternText text{c.text.data(), static_cast<uint32_t>(c.text.size()), c.startsLine, c.endsLine};
    const bool found = platform::findPattern(text, c.from, start, end);
    EXPECT_EQ(found, c.start >= 0) << pattern << " in " << c.text;
    // An empty match is still a match: x* in "abc" is found with start and end both 0.
    if (found && c.start >= 0) {
      EXPECT_EQ(static_cast<int>(start), c.start) << pattern << " in " << c.text;
      EXPECT_EQ(static_cast<int>(end), c.end) << pattern << " in " << c.text;
    }
  }
}

TEST_F(HostPatternSearch, ABadPatternGivesTheLibrarysWordsAndKeepsThePatternBefore) {
  char message[platform::kPatternMessageRoom];
  ASSERT_TRUE(platform::compilePattern("ab", 2, false, message));
  for (const char* bad : {"a(", "[a", "a{1", "*a(", "a\\"}) {
    // Emptied each time, so that the words left by the previous bad pattern cannot pass for this
    // one's.
    message[0] = '\0';
    EXPECT_FALSE(platform::compilePattern(bad, static_cast<uint16_t>(std::string(bad).size()), false, message)) << bad;
    EXPECT_NE(std::string(message), "") << bad;
  }
  EXPECT_FALSE(platform::compilePattern("[[:nope:]]", 10, false, message));
  EXPECT_EQ(std::string(message), "Invalid character class name");
  uint32_t start = 0;
  uint32_t end = 0;
  // After six refused patterns "ab" is still the one searched for, found at offset 1 of "xab".
  EXPECT_TRUE(platform::findPattern(platform::PatternText{"xab", 3, true, true}, 0, start, end))
      << "the pattern that compiled last is in force";
  EXPECT_EQ(start, 1u);
}

TEST_F(HostPatternSearch, APatternIsTakenUpToItsLengthOrANul) {
  char message[platform::kPatternMessageRoom];
  // Only the first two of the five characters are passed as the pattern, so "ab" matches in "zab"
  // from 1 to 3; with XYZ included nothing would.
  ASSERT_TRUE(platform::compilePattern("abXYZ", 2, false, message));
  uint32_t start = 0;
  uint32_t end = 0;
  EXPECT_TRUE(platform::findPattern(platform::PatternText{"zab", 3, true, true}, 0, start, end));
  EXPECT_EQ(end, 3u);
  EXPECT_TRUE(platform::patternsSearched());
}

}  // namespace
