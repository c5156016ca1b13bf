// The command tail as both programs take it, and the bounded length of a
// NUL-terminated text.
#include "common/command_tail.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ascii.h"

namespace {

// Checks trimCommandTail, which copies a tail of a given length into the caller's room, trimmed,
// upper-cased and closed by a NUL, and returns the length of the text; and textLengthUpTo, which
// measures a text without going past a limit. The table test fills its buffer with this guard byte
// first, so that any write outside the result shows up.
constexpr char kGuard = '\x5A';

struct TailCase {
  const char* what;
  std::string tail;
  // Counts the text alone; the closing NUL needs one byte more.
  uint16_t capacity;
  std::string expected;
};

TEST(TrimCommandTail, DropsLeadingAndTrailingBlanksAndTabsAndUpperCases) {
  // Trimming comes before the cut: "ab  cd  " loses its last blanks, then is cut to four as "AB
  // ", and the blanks now at the end stay. Leading blanks use up no room, so "  abcdef" still
  // gives "ABCD".
  const TailCase cases[] = {
      {"empty", "", 127, ""},
      {"blanks and tabs only", " \t \t", 127, ""},
      {"blanks in front", "   paths.lst", 127, "PATHS.LST"},
      {"tabs in front", "\t\tpaths.lst", 127, "PATHS.LST"},
      {"trailing blanks go (FreeCOM's tail of PROG FILE > NUL)", " paths.lst ", 127, "PATHS.LST"},
      {"trailing blanks and tabs go", "paths.lst \t\t  ", 127, "PATHS.LST"},
      {"blanks around a name", " \t paths.lst \t ", 127, "PATHS.LST"},
      {"a NUL ends no blanks in front of it", std::string("a \0", 3), 127, std::string("A \0", 3)},
      {"blanks inside at the cut stay", "ab  cd  ", 4, "AB  "},
      {"blanks and tabs inside stay", "a b\tc", 127, "A B\tC"},
      {"switches as typed", "file.txt /bw", 127, "FILE.TXT /BW"},
      {"only a to z change", "a{z`@[\xE1\x80~", 127, "A{Z`@[\xE1\x80~"},
      {"a NUL is neither a blank nor dropped", std::string("\0a \0", 4), 127, std::string("\0A \0", 4)},
      {"cut at the capacity", "  abcdef", 4, "ABCD"},
      {"exactly the capacity", "abcd", 4, "ABCD"},
      {"no room at all", "abc", 0, ""},
      {"127 of 200", std::string(200, 'x'), 127, std::string(127, 'X')},
  };
  for (const TailCase& c : cases) {
    // Guards around the room show that nothing but the text and its NUL is
    // written.
    std::string out(c.capacity + 3u, kGuard);
    // The text starts at index 1, between a guard in front and at least one behind.
    const uint16_t length = trimCommandTail(c.tail.data(), static_cast<uint16_t>(c.tail.size()), &out[1], c.capacity);
    EXPECT_EQ(std::string(&out[1], length), c.expected) << c.what;
    EXPECT_EQ(out[1 + length], '\0') << c.what;
    EXPECT_EQ(out[0], kGuard) << c.what;
    // Starts right after the NUL, so room left over within the capacity must be untouched too.
    for (size_t i = 2u + length; i < out.size(); ++i) EXPECT_EQ(out[i], kGuard) << c.what << " at " << i;
  }
}

TEST(TrimCommandTail, LooksOnlyAtTheGivenLength) {
  char out[16];
  EXPECT_EQ(trimCommandTail("  ab  cd", 4, out, 15), 2);
  EXPECT_STREQ(out, "AB");
  // The third character is a blank and is trimmed, leaving two.
  EXPECT_EQ(trimCommandTail("ab  cd", 3, out, 15), 2);
  EXPECT_STREQ(out, "AB");
}

TEST(TextLengthUpTo, StopsAtTheNulOrTheLimit) {
  const struct {
    const char* text;
    uint16_t limit;
    uint16_t expected;
  } cases[] = {{"", 10, 0}, {"abc", 10, 3}, {"abc", 3, 3}, {"abcdef", 3, 3}, {"abc", 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(textLengthUpTo(c.text, c.limit), c.expected) << c.text << " " << c.limit;
  // No byte beyond the limit is looked at: none follows here.
  const char unterminated[3] = {'x', 'y', 'z'};
  EXPECT_EQ(textLengthUpTo(unterminated, 3), 3);
}

}  // namespace
