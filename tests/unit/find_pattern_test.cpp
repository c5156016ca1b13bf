// Find with a pattern and with the case rules, over the fake files and the
// fake pattern search (fake_platform.h: "." any byte, "^" and "$" anchors,
// the other bytes themselves): the lines the search gives the pattern and
// how (whole lines, a long line in runs, the visible text), both
// directions, and the run of text every match holds looked for first.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/pattern_search.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/find_driver.h"
#include "viewer/engine/find_rules.h"
#include "viewer/engine/find_text.h"

using namespace viewer;

namespace {

using platform::FileOffset;

// The tests fill this by position, so the order of the members matters. Left at their defaults,
// the last four ask for a pattern matched on the file's bytes, with case kept. withLiteral counts
// only while pattern is true.
struct Search {
  std::string text;
  FileOffset lineStart;
  bool backward;
  bool pattern = true;
  bool ignoreCase = false;
  bool visibleText = false;
  bool withLiteral = true;  // the run every match holds is looked for first
};

// The match's offset; -1 not found, -3 failed, -4 the file got shorter.
int64_t find(const Search& s) {
  // requiredLiteral is told no room, so the buffer is as long as the pattern: one of plain
  // characters gives back all of itself. The request points into this buffer, which must therefore
  // outlive the search.
  std::string literal(s.text.size(), '\0');
  uint16_t literalLength = 0;
  const char* text = s.text.data();
  uint16_t length = static_cast<uint16_t>(s.text.size());
  // A pattern reaches the search by two ways: compilePattern takes the pattern itself beforehand,
  // and the request's text carries only the run to look for first. Plain text goes into the
  // request as it is.
  if (s.pattern) {
    char message[platform::kPatternMessageRoom];
    EXPECT_TRUE(platform::compilePattern(s.text.data(), length, s.ignoreCase, message)) << message;
    // With the length left at 0 no run is looked for first, as with a pattern like ^$ that
    // promises none.
    if (s.withLiteral) literalLength = requiredLiteral(s.text.data(), length, s.ignoreCase, literal.data());
    text = literal.data();
    length = literalLength;
  }
  FindRequest request{text, length, s.lineStart, s.backward, s.visibleText};
  request.ignoreCase = s.ignoreCase;
  request.pattern = s.pattern;
  return find_driver::findInTestFile(request);
}

class FindPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::useLinuxPatterns(true);
  }
};

// expected is the offset of the match, not of its line: in "top\nxabc\n" abc is at 5 though its
// line starts at 4. Forward, the line at lineStart is passed over; backward, only lines before it
// count.
struct PatternCase {
  const char* what;
  std::string file;
  std::string pattern;
  uint32_t lineStart;
  bool backward;
  int64_t expected;
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.what; }

const std::string kRun(kFindBlock, 'x');  // a block of a long line

// The long lines are cut to put abc where it matters. Forward, "top\n" and kRun.substr(5) take 4 +
// kFindBlock - 5 bytes, so abc starts at kFindBlock - 1 and lies across offset kFindBlock;
// substr(4) makes it start exactly there and substr(7) makes it end there, where neither ^ nor $
// may match. Backward, substr(1) puts abc kFindBlock - 1 bytes into its line. Going backward still
// takes the first match within a line: "xabc abc" gives 1, not 5.
std::vector<PatternCase> patternCases() {
  std::string manyLines = "top\n";
  for (int i = 0; i < 40; ++i) manyLines += "ab\n";
  // Taken before the matching line is added, so it is that line's offset: 4 + 40 * 3 = 124. The 40
  // lines before it hold the a of a.c but are too short to match.
  const auto denseMatch = static_cast<int64_t>(manyLines.size());
  manyLines += "abc\n";
  // The same for the way back: the match is at 0, and the search starts at 124, where the test's z
  // line begins, with 40 near misses between.
  std::string manyBefore = "abc\n";
  for (int i = 0; i < 40; ++i) manyBefore += "ab\n";
  return {
      {"the next line", "top\nxabc\n", "abc", 0, false, 5},
      {"not in the top line", "abc\nz\n", "abc", 0, false, -1},
      {"^ at a line start only", "top\nxabc\nabcx\n", "^abc", 0, false, 9},
      {"$ at a line end only", "top\nabcx\nxabc\n", "abc$", 0, false, 10},
      {"^$: an empty line", "top\nx\n\nabc\n", "^$", 0, false, 6},
      {"^$: no empty line after the last line feed", "top\nabc\n", "^$", 0, false, -1},
      {"the last line without a line feed", "top\nabc", "abc$", 0, false, 4},
      {"a top line longer than a block", kRun + kRun + "\nabc\n", "^abc", 0, false, 2 * kFindBlock + 1},
      {"in a long line's run", "top\n" + kRun + "abc" + kRun + "\n", "abc", 0, false, 4 + kFindBlock},
      {"across a run's cut", "top\n" + kRun.substr(5) + "abc" + kRun + "\n", "abc", 0, false, kFindBlock - 1},
      {"^ not at a run's cut", "top\n" + kRun.substr(4) + "abc\n", "^abc", 0, false, -1},
      {"$ not at a run's cut", "top\n" + kRun.substr(7) + "abc" + kRun + "\n", "abc$", 0, false, -1},
      {"many lines hold the run, few match", manyLines, "a.c", 0, false, denseMatch},
      {"backward: the line before", "abc\nabc\nz\n", "abc", 8, true, 4},
      {"backward: the first match of the last line", "xabc abc\nz\n", "abc", 9, true, 1},
      {"backward: $ at a line end", "xabc\nabcx\nz\n", "abc$", 10, true, 1},
      {"backward: never the top line", "abc\nabc\n", "abc", 4, true, 0},
      {"backward: from the first line", "abc\nabc\n", "abc", 0, true, -1},
      {"backward: from past the end", "abc\nabc", "abc", 100, true, 4},
      {"backward: ^$ on an empty line", "\nabc\nz\n", "^$", 5, true, 0},
      {"backward: across a run's cut", "top\n" + kRun.substr(1) + "abc" + kRun.substr(2) + "\nz\n", "abc",
       2 * kFindBlock + 5, true, kFindBlock + 3},
      {"backward: blocks away", "abc\n" + kRun + kRun + "\nz\n", "^abc", 2 * kFindBlock + 5, true, 0},
      {"backward: many lines hold the run, few match", manyBefore + "z\n", "a.c",
       static_cast<uint32_t>(manyBefore.size()), true, 0},
  };
}

class FindPatternTest : public FindPattern, public ::testing::WithParamInterface<PatternCase> {};

// Looking for the run first may save work but must not change the answer, so each case is searched
// both ways and has one expected offset.
TEST_P(FindPatternTest, FindsTheLineThePatternMatchesWithTheRunLookedForFirstOrNot) {
  const PatternCase& c = GetParam();
  fake::addFile("F.TXT", c.file);
  Search search{c.pattern, c.lineStart, c.backward};
  EXPECT_EQ(find(search), c.expected);
  search.withLiteral = false;
  EXPECT_EQ(find(search), c.expected) << "(with no run looked for first)";
}

INSTANTIATE_TEST_SUITE_P(Patterns, FindPatternTest, ::testing::ValuesIn(patternCases()));

TEST_F(FindPattern, GivesThePatternOnlyTheLinesThatHoldTheRunEveryMatchHolds) {
  std::string file = "top\n";
  for (int i = 0; i < 20000; ++i) file += "a line without the letter\n";
  // 4 + 20000 * 26 = 520004, the start of the last line. The run X is 7 bytes further on, so the
  // offset must come from the pattern's match and not from where the run was found.
  const auto expected = static_cast<int64_t>(file.size());
  file += "1234567X\n";
  fake::addFile("F.TXT", file);
  EXPECT_EQ(find(Search{".......X", 0, false}), expected);
  EXPECT_EQ(fake::patternRecord().searches, 1);
  EXPECT_EQ(fake::patternRecord().bytesSearched, 8u) << "the one line that holds X";
  // file.size() is just past the last line feed, so the last line is the first one looked at. The
  // record adds up over both searches, hence 2 below.
  EXPECT_EQ(find(Search{".......X", file.size(), true}), expected);
  EXPECT_EQ(fake::patternRecord().searches, 2);
}

// Offsets count the file's bytes, not the visible characters: the style takes 4 to 7, so the a is
// at 8. The overstruck line starts at 15, and its match begins at the first h, the one struck
// over. The start of 30 lies past the end of the 26 bytes.
TEST_F(FindPattern, MatchesTheVisibleTextWhereTheRequestAsksForIt) {
  if (!platform::kTextMayBeUtf8) GTEST_SKIP() << "only where the text may be UTF-8";
  fake::addFile("F.TXT", "top\n\x1b[1mab\x1b[mc\nh\bhe\bel\blp\n");
  EXPECT_EQ(find(Search{"^abc$", 0, false, true, false, true}), 8) << "the a after the style";
  EXPECT_EQ(find(Search{"^abc$", 0, false}), -1) << "the bytes";
  EXPECT_EQ(find(Search{"^help$", 0, false, true, false, true}), 15) << "overstrike";
  EXPECT_EQ(find(Search{"^help$", 30, true, true, false, true}), 15);
}

// ABC is at 4 and abc at 8, so the offset tells which rule was used. In the last search only the
// lines before 8 count, so abc can match nothing but ABC.
TEST_F(FindPattern, CaseIsIgnoredOnlyWhereTheRequestSays) {
  fake::addFile("F.TXT", "top\nABC\nabc\n");
  EXPECT_EQ(find(Search{"abc", 0, false, false, false}), 8) << "plain text, case kept";
  EXPECT_EQ(find(Search{"abc", 0, false, false, true}), 4) << "plain text, case ignored";
  EXPECT_EQ(find(Search{"a.c", 0, false, true, false}), 8) << "a pattern, case kept";
  EXPECT_TRUE(!fake::patternRecord().ignoreCase);
  EXPECT_EQ(find(Search{"a.c", 0, false, true, true}), 4) << "a pattern, case ignored";
  EXPECT_TRUE(fake::patternRecord().ignoreCase);
  EXPECT_EQ(find(Search{"ABC", 12, true, false, false}), 4) << "backward, case kept";
  EXPECT_EQ(find(Search{"abc", 8, true, false, true}), 4) << "backward, case ignored";
}

// The offset alone would not tell the two apart, since a.c as a pattern matches at 4 as well; the
// count of pattern searches, still 0, does.
TEST_F(FindPattern, WithoutPatternSearchTheTextIsPlainText) {
  fake::useLinuxPatterns(false);
  fake::addFile("F.TXT", "top\na.c\nabc\n");
  // Built here and not by find(), which would compile the pattern first and put only its run into
  // the request.
  FindRequest request{"a.c", 3, 0, false};
  request.pattern = true;
  EXPECT_EQ(find_driver::findInTestFile(request), 4);
  EXPECT_EQ(fake::patternRecord().searches, 0);
}

}  // namespace
