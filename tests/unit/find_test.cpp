// Find: the search over the fake files (both directions, block edges, long
// lines, case rules, short reads, read errors, stopping) against a plain
// model, and the whole viewer with Alt+F, F3 and Shift+F3 on the fakes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/find_driver.h"
#include "tests/unit/pc_keys.h"
#include "viewer/engine/find_text.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

using platform::FileOffset;

using find_driver::keepGoing;

// -1: not found, -2: stopped, -3: failed, -4: the file got shorter.
int64_t find(const std::string& text, FileOffset lineStart, bool backward, FindProgress progress = keepGoing,
             bool visibleText = false) {
  const FindRequest request{text.data(), static_cast<uint16_t>(text.size()), lineStart, backward, visibleText};
  return find_driver::findInTestFile(request, progress);
}

// The search of the bytes, and where the text may be UTF-8 the search of
// the visible text too, which must find the same in text without
// formatting; -5 when the two differ.
int64_t findBothWays(const std::string& text, FileOffset lineStart, bool backward) {
  const int64_t bytes = find(text, lineStart, backward);
  if (!platform::kTextMayBeUtf8) return bytes;
  const int64_t visible = find(text, lineStart, backward, keepGoing, true);
  return visible == bytes ? bytes : -5;
}

// The rules written out plainly: a to z match A to Z, nothing else folds.
bool sameByte(char a, char b) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return fold(a) == fold(b);
}
bool matchAt(const std::string& file, size_t at, const std::string& text) {
  if (at + text.size() > file.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (!sameByte(file[at + i], text[i])) return false;
  return true;
}
int64_t modelFind(const std::string& file, const std::string& text, uint32_t lineStart, bool backward) {
  if (backward) {
    for (int64_t at = static_cast<int64_t>(lineStart) - static_cast<int64_t>(text.size()); at >= 0; --at)
      if (matchAt(file, static_cast<size_t>(at), text)) return at;
    return -1;
  }
  const size_t lineFeed = file.find('\n', lineStart);
  if (lineFeed == std::string::npos) return -1;
  for (size_t at = lineFeed + 1; at < file.size(); ++at)
    if (matchAt(file, at, text)) return static_cast<int64_t>(at);
  return -1;
}

class FindText : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }
};

struct PlainCase {
  const char* what;
  std::string file;
  std::string text;
  uint32_t lineStart;
  bool backward;
  int64_t expected;
};

void PrintTo(const PlainCase& c, std::ostream* out) { *out << c.what; }

const std::string kBlockOfDots(kFindBlock, '.');
const std::string kLongLine(3 * kFindBlock + 17, 'x');

const PlainCase kPlainCases[] = {
    {"the next line", "one\ntwo\nthree\n", "three", 0, false, 8},
    {"a match in the top line is passed over", "abc x\nabc\n", "abc", 0, false, 6},
    {"only in the top line", "abc abc\nxyz\n", "abc", 0, false, -1},
    {"the top line is the last one", "abc\nxyz", "xyz", 4, false, -1},
    {"at the very end, no line feed", "a\nb\nend", "end", 0, false, 4},
    {"small letters find capitals", "a\nHello World\n", "hello wORLD", 0, false, 2},
    {"only a to z fold", "a\n\x84 [x\n\x8E {X\n", "\x8E {x", 0, false, 7},
    {"@ is not `", "a\n`b @b\n", "@B", 0, false, 5},
    {"overlapping prefixes", "a\naaab aab\n", "aab", 0, false, 3},
    {"a repeated prefix", "z\nabababac\n", "ababac", 0, false, 4},
    {"across a block edge", "a\n" + kBlockOfDots.substr(4) + "NEEDLE\n", "needle", 0, false, kFindBlock - 2},
    {"ending at a block edge", "a\n" + kBlockOfDots.substr(8) + "NEEDLE\n", "needle", 0, false, kFindBlock - 6},
    {"a line longer than the block", "a\n" + kLongLine + "needle\n", "needle", 0, false, 2 + 3 * kFindBlock + 17},
    {"a top line longer than the block", kLongLine + "needle\nneedle\n", "needle", 0, false, 3 * kFindBlock + 17 + 7},
    {"the one-byte text", "ab\ncd\n", "D", 0, false, 4},
    {"backward: the line before", "one\ntwo\nthree\n", "one", 8, true, 0},
    {"backward: the last match before", "ab\nab\nab\nab\n", "AB", 9, true, 6},
    {"backward: never the top line", "ab\nab\n", "ab", 3, true, 0},
    {"backward: from the first line", "ab\nab\n", "ab", 0, true, -1},
    {"backward: across a block edge", kBlockOfDots.substr(3) + "needle\n" + kBlockOfDots + "\n", "needle",
     kFindBlock * 2 + 5, true, kFindBlock - 3},
    {"backward: ending at a block edge", kBlockOfDots.substr(0, 10) + "needle" + kBlockOfDots + "\n", "needle",
     kFindBlock + 16, true, 10},
    {"backward: overlapping prefixes", "aab aaab\nz\n", "aab", 9, true, 5},
    {"backward: the last of overlapping matches", "aaaa\nz\n", "aa", 5, true, 2},
    {"backward: a repeated prefix", "ababac abababa\nz\n", "ababac", 15, true, 0},
    {"backward: a match ending at the top line's start", "ab\ncd\n", "b\n", 3, true, 1},
    {"backward: a match running into the top line is passed over", "ab\ncd\nab\n", "b\nc", 3, true, -1},
    {"backward: a match in the top line is passed over", "abc\nx abc\n", "abc", 4, true, 0},
    {"backward: at the file's very start, blocks away", "Needle" + kLongLine + "\nneedle\n", "nEEDLE",
     3 * kFindBlock + 24, true, 0},
    {"backward: the file's first bytes, the top line next", "ab\ncd\n", "ab\n", 3, true, 0},
    {"backward: the one-byte text", "ab\ncd\n", "A", 6, true, 0},
    {"backward: small letters find capitals", "Hello World\nz\n", "hello wORLD", 12, true, 0},
    {"backward: only a to z fold", "{X\n[x\nz\n", "{x", 6, true, 0},
    {"backward: @ is not `", "@b\n`B\nz\n", "@B", 6, true, 0},
    {"backward: from past the end", "ab\nab", "ab", 100, true, 3},
    // z, the last letter, folds as a to y do, also where the places are
    // found by the text's first and last byte (past the first 16 places).
    {"z finds Z as the text's first byte", "a\n" + kBlockOfDots.substr(0, 40) + "Zap\n", "zap", 0, false, 42},
    {"Z finds z as the text's first byte", "a\n" + kBlockOfDots.substr(0, 40) + "zap\n", "ZAP", 0, false, 42},
    {"z finds Z as the text's last byte", "a\n" + kBlockOfDots.substr(0, 40) + "QUIZ\n", "quiz", 0, false, 42},
    {"Z finds z as the text's last byte", "a\n" + kBlockOfDots.substr(0, 40) + "quiz\n", "QUIZ", 0, false, 42},
    {"backward: z finds Z at both ends", "ZIZ " + kBlockOfDots.substr(0, 40) + "\nz\n", "ziz", 46, true, 0},
    // A match that ends at the file's very last byte, found past the first
    // places, in the middle of a block and at a block's end.
    {"ending at the file's last byte", "a\n" + kBlockOfDots.substr(0, 40) + "needle", "needle", 0, false, 42},
    {"ending at the file's last byte, a block's last", "a\n" + kBlockOfDots.substr(8) + "NEEDLE", "needle", 0, false,
     kFindBlock - 6},
    {"backward: ending at the file's last byte", "a\n" + kBlockOfDots.substr(0, 40) + "needle", "needle", 1000, true,
     42},
};

class FindTextPlainTest : public FindText, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(FindTextPlainTest, FindsWhatThePlainRulesFind) {
  const PlainCase& c = GetParam();
  fake::addFile("F.TXT", c.file);
  EXPECT_EQ(findBothWays(c.text, c.lineStart, c.backward), c.expected);
  EXPECT_EQ(modelFind(c.file, c.text, c.lineStart, c.backward), c.expected) << "(the model)";
}

INSTANTIATE_TEST_SUITE_P(Texts, FindTextPlainTest, ::testing::ValuesIn(kPlainCases));

// Random files of a, A, b, B and line feeds up to two blocks long, random
// texts of up to 6 letters, each read in pieces of a random size and
// searched from four random places, forward and backward in turn. The
// rounds are drawn from one seed before the tests run, so each is the same
// from run to run.
struct RandomCase {
  int round;
  uint16_t readSize;
  std::string file;
  std::string text;
  uint32_t starts[4];  // the even ones forward, the odd ones backward
};

void PrintTo(const RandomCase& c, std::ostream* out) { *out << "round " << c.round; }

std::vector<RandomCase> randomCases() {
  std::mt19937 random(7);
  const char letters[] = "aAbB\n";
  std::vector<RandomCase> cases;
  for (int round = 0; round < 40; ++round) {
    RandomCase c{round, static_cast<uint16_t>(1 + random() % 300), "", "", {}};
    c.file.assign(random() % (2 * kFindBlock + 100), ' ');
    for (char& ch : c.file) ch = letters[random() % 5];
    c.text.assign(1 + random() % 6, ' ');
    for (char& ch : c.text) ch = letters[random() % 4];
    for (uint32_t& start : c.starts) start = c.file.empty() ? 0 : static_cast<uint32_t>(random() % c.file.size());
    cases.push_back(c);
  }
  return cases;
}

class FindTextRandomTest : public FindText, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(FindTextRandomTest, AgreesWithTheModelOnRandomTextInShortReads) {
  const RandomCase& c = GetParam();
  fake::limitReadSize(c.readSize);
  fake::addFile("F.TXT", c.file);
  for (int probe = 0; probe < 4; ++probe) {
    const uint32_t start = c.starts[probe];
    const bool backward = probe % 2 == 1;
    EXPECT_EQ(findBothWays(c.text, start, backward), modelFind(c.file, c.text, start, backward))
        << "from " << start << (backward ? " backward" : " forward");
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, FindTextRandomTest, ::testing::ValuesIn(randomCases()));

// Places where only the first or only the last byte of the text matches
// lie all around the one match, which comes at every place of a 16-byte
// vector and of a machine word in turn, counted from where the search
// starts: forward, the line after the top line; backward, the top line
// (a match in the top line too is passed over).
struct NearMissCase {
  std::string text;
  size_t place;  // bytes between where the search starts and the match
  bool backward;
  std::string file;
  uint32_t lineStart;
  int64_t expected;
};

void PrintTo(const NearMissCase& c, std::ostream* out) {
  *out << c.text << (c.backward ? " backward, " : " forward, ") << c.place;
}

std::vector<NearMissCase> nearMissCases() {
  const struct {
    std::string text;
    std::string shown;   // the match as the file holds it
    std::string misses;  // near misses, repeated around it
  } texts[] = {
      {"needle", "NeEdLe", "needlxxeedleneedlNEEDL"},
      {"e", "E", "abcdfgh"},
      {"ab", "aB", "aaxbbAAx"},
      {"[x]", "[X]", "[x[x}[[x}x)"},
      {"Ab1", "aB1", "ab2Ab"},
  };
  std::vector<NearMissCase> cases;
  for (const auto& t : texts) {
    std::string misses;
    while (misses.size() < 96) misses += t.misses;
    for (size_t place = 0; place < 40; ++place) {
      const std::string between = misses.substr(0, place);
      cases.push_back(
          {t.text, place, false, "top\n" + between + t.shown + misses + "\n", 0, static_cast<int64_t>(4 + place)});
      const std::string before = misses + t.shown + between + "\n";
      cases.push_back({t.text, place, true, before + t.shown + "\n", static_cast<uint32_t>(before.size()),
                       static_cast<int64_t>(misses.size())});
    }
  }
  return cases;
}

class FindTextNearMissTest : public FindText, public ::testing::WithParamInterface<NearMissCase> {};

TEST_P(FindTextNearMissTest, FindsTheMatchAtEveryPlaceAmongNearMisses) {
  const NearMissCase& c = GetParam();
  fake::addFile("F.TXT", c.file);
  ASSERT_EQ(modelFind(c.file, c.text, c.lineStart, c.backward), c.expected) << "(the model)";
  EXPECT_EQ(findBothWays(c.text, c.lineStart, c.backward), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Places, FindTextNearMissTest, ::testing::ValuesIn(nearMissCases()));

// A match split by the edge between two blocks at every place of the
// text (from wholly after the edge to wholly before it), in the order the
// blocks are read, with a second match further on that must not be taken
// first: forward one in the block after, backward one at the file's start.
struct BlockEdgeCase {
  size_t beforeEdge;  // bytes of the match before the edge
  bool backward;
};

void PrintTo(const BlockEdgeCase& c, std::ostream* out) {
  *out << (c.backward ? "backward, " : "forward, ") << c.beforeEdge << " bytes before the edge";
}

class FindTextBlockEdgeTest : public FindText, public ::testing::WithParamInterface<BlockEdgeCase> {};

TEST_P(FindTextBlockEdgeTest, FindsTheMatchNearestTheStartWhereverTheEdgeSplitsIt) {
  const BlockEdgeCase& c = GetParam();
  // Forward, the blocks are read from the top line on: an edge at one
  // block. Backward, from the top line's start back: an edge two blocks
  // before it.
  const size_t lineStart = c.backward ? 3 * kFindBlock : 0;
  const size_t edge = c.backward ? lineStart - 2 * kFindBlock : kFindBlock;
  const size_t place = edge - c.beforeEdge;
  std::string file(c.backward ? lineStart + 7 : 2 * kFindBlock + 100, 'n');
  if (c.backward) {
    file.replace(0, 6, "needle");
    file.replace(lineStart - 1, 8, "\nneedle");
  } else {
    file.replace(0, 4, "top\n");
    file.replace(place + 60, 6, "needle");
  }
  file.replace(place, 6, "NEEDLE");
  ASSERT_EQ(modelFind(file, "needle", static_cast<uint32_t>(lineStart), c.backward), static_cast<int64_t>(place))
      << "(the model)";
  fake::addFile("F.TXT", file);
  EXPECT_EQ(findBothWays("needle", lineStart, c.backward), static_cast<int64_t>(place));
}

std::vector<BlockEdgeCase> blockEdgeCases() {
  std::vector<BlockEdgeCase> cases;
  for (const bool backward : {false, true})
    for (size_t before = 0; before <= 6; ++before) cases.push_back({before, backward});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Splits, FindTextBlockEdgeTest, ::testing::ValuesIn(blockEdgeCases()));

// The visible text: formatting taken out as the window takes it, so that
// the text is found as it reads (where the text may be UTF-8).
struct VisibleCase {
  const char* what;
  std::string file;
  std::string text;
  uint32_t lineStart;
  bool backward;
  int64_t expected;
};

void PrintTo(const VisibleCase& c, std::ostream* out) { *out << c.what; }

std::string overstruck(const std::string& text) {
  std::string out;
  for (const char c : text) out += std::string(1, c) + "\b" + c;
  return out;
}

std::vector<VisibleCase> visibleCases() {
  if (!platform::kTextMayBeUtf8) return {{"only where the text may be UTF-8", "", "x", 0, false, -1}};
  const std::string kVisibleDots(kVisibleBlock, '.');
  std::string manyParameters = "top\n\x1b[";
  for (int i = 0; i < 10000; ++i) manyParameters += "1;";
  manyParameters += "mX\n";
  const std::string edge = "\x1b[1mne\x1b[0m\x1b[33medle\x1b[m";
  return {
      {"a bold heading by overstrike", "top\n" + overstruck("SHELL BUILTIN COMMANDS") + "\n", "shell builtin commands",
       0, false, 4},
      {"underlined by overstrike", "top\n_\bw_\bo_\br_\bd\n", "word", 0, false, 6},
      {"bold UTF-8 by overstrike", "top\n\xC3\xA9\b\xC3\xA9t\n", "\xC3\xA9t", 0, false, 4},
      {"colours inside the text", "top\nx\x1b[31my\x1b[38;5;196;1mz\x1b[0m\n", "xyz", 0, false, 4},
      {"a link's text, not its address", "top\n\x1b]8;;http://x/\x1b\\link\x1b]8;;\x07\n", "link", 0, false, 20},
      {"not a link's address", "top\n\x1b]8;;http://x/\x1b\\link\x1b]8;;\x07\n", "http", 0, false, -1},
      {"not the bytes of a style", "top\n\x1b[1mm\n", "1m", 0, false, -1},
      {"a mark's text after its ESC", "top\n\x1b[2Jab\n", "[2Jab", 0, false, 5},
      {"10,000 parameters are text", manyParameters, "1;1;1", 0, false, 6},
      {"backward: a bold heading", overstruck("NAME") + "\nz\n", "name", 10, true, 0},
      {"backward: colours inside", "a\x1b[1mb\x1b[0mc\nz\n", "ABC", 14, true, 0},
      {"across a block's edge", "top\n" + kVisibleDots.substr(9) + edge + "\n", "needle", 0, false,
       static_cast<int64_t>(kVisibleBlock) - 1},
      {"backward: across a block's edge", kVisibleDots.substr(4) + edge + "\n" + kVisibleDots + "\n", "needle",
       static_cast<uint32_t>(2 * kVisibleBlock + 1), true, static_cast<int64_t>(kVisibleBlock)},
  };
}

class FindTextVisibleTest : public FindText, public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(FindTextVisibleTest, FindsTheTextAsTheWindowShowsIt) {
  if (!platform::kTextMayBeUtf8) GTEST_SKIP() << "only where the text may be UTF-8";
  const VisibleCase& c = GetParam();
  fake::addFile("F.TXT", c.file);
  EXPECT_EQ(find(c.text, c.lineStart, c.backward, keepGoing, true), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, FindTextVisibleTest, ::testing::ValuesIn(visibleCases()));

// A text typed in a UTF-8 terminal is looked for as UTF-8 and, in the
// lines shown in the PC character set, as its PC codes: "café" finds the
// é of a CP437 file (82h), but "é" alone not the byte 82h inside a UTF-8
// character.
TEST_F(FindText, ThePcFormOfATextIsFoundInLinesShownInThePcSet) {
  if (!platform::kTextMayBeUtf8) GTEST_SKIP() << "only where the text may be UTF-8";
  struct Case {
    const char* what;
    std::string file;
    std::string utf8;
    std::string pc;
    bool backward;
    int64_t expected;
  } cases[] = {
      {"a PC line", "top\nun caf\x82 noir\n", "caf\xC3\xA9", "caf\x82", false, 7},
      {"not inside a UTF-8 character", "top\nH\xE2\x82\x82O\nx\x82\n", "\xC3\xA9", "\x82", false, 11},
      {"the UTF-8 form in a UTF-8 line", "top\ncaf\xC3\xA9\ncaf\x82\n", "caf\xC3\xA9", "caf\x82", false, 4},
      {"the nearer of the two", "top\ncaf\x82\ncaf\xC3\xA9\n", "caf\xC3\xA9", "caf\x82", false, 4},
      {"backward: the nearer of the two", "caf\x82\ncaf\xC3\xA9\nend\n", "caf\xC3\xA9", "caf\x82", true, 5},
      {"backward: a PC line", "caf\x82 x\nend\n", "caf\xC3\xA9", "caf\x82", true, 0},
      {"backward: not inside a UTF-8 character", "x\x82\nH\xE2\x82\x82O\nend\n", "\xC3\xA9", "\x82", true, 1},
  };
  for (const Case& c : cases) {
    fake::resetAll();
    fake::addFile("F.TXT", c.file);
    FindRequest request{c.utf8.data(), static_cast<uint16_t>(c.utf8.size()),
                        static_cast<FileOffset>(c.backward ? c.file.size() : 0), c.backward, true};
    request.pcText = c.pc.data();
    request.pcLength = static_cast<uint16_t>(c.pc.size());
    std::vector<uint8_t> work(kFindWorkSize);
    uint16_t handle = 0;
    ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
    FileOffset match = 0;
    const FindOutcome outcome = findText(handle, request, keepGoing, work.data(), match);
    platform::closeFile(handle);
    EXPECT_EQ(outcome == FindOutcome::Found ? static_cast<int64_t>(match) : -1, c.expected) << c.what;
  }
}

// One overstruck word anywhere in a block of plain text: the block is
// found to hold formatting wherever its backspaces lie (a vector of the
// test, or the bytes after the last whole one).
TEST_F(FindText, FormattingIsSeenAtEveryPlaceOfABlock) {
  if (!platform::kTextMayBeUtf8) GTEST_SKIP() << "only where the text may be UTF-8";
  for (size_t dots = 0; dots < 200; ++dots) {
    const std::string file = "top\n" + std::string(dots, '.') + overstruck("WORD") + std::string(300, '.') + "\n";
    fake::resetAll();
    fake::addFile("F.TXT", file);
    EXPECT_EQ(find("word", 0, false, keepGoing, true), static_cast<int64_t>(4 + dots)) << dots << " dots";
  }
}

TEST_F(FindText, ReadsInBlocksThroughTheHandleItIsGivenAndStopsWhenAsked) {
  const std::string file = "top\n" + std::string(10 * kFindBlock, 'x') + "end\n";
  fake::addFile("F.TXT", file);
  EXPECT_EQ(find("END", 0, false), static_cast<int64_t>(file.size() - 4));
  EXPECT_EQ(fake::largestReadRequest(), kFindBlock);

  static int calls;
  calls = 0;
  auto stopAtThird = [](FileOffset, FileOffset) { return ++calls < 3; };
  EXPECT_EQ(find("end", 0, false, stopAtThird), -2);
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(find("top", file.size(), true, stopAtThird), -2);
}

// A 5 GiB file of 100-byte lines, "MARK" at the start of every 41st line
// (at 4,000 + 4,100 k): matches past 4 GiB, found at their own offsets.
struct HugeCase {
  const char* what;
  uint64_t lineStart;
  bool backward;
  int64_t expected;
};

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.what; }

class FindTextHugeTest : public FindText, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(FindTextHugeTest, FindsMatchesPast4GiB) {
  if (sizeof(FileOffset) == 4) GTEST_SKIP() << "64-bit file offsets only";
  std::string pattern;
  for (int line = 0; line < 41; ++line)
    pattern += (line == 40 ? "MARK" + std::string(94, '.') : std::string(98, '.')) + "\r\n";
  fake::addRepeatingFile("F.TXT", pattern, 5ull << 30);
  EXPECT_EQ(find("mark", GetParam().lineStart, GetParam().backward), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Places, FindTextHugeTest,
                         ::testing::Values(
                             // The line feed at or after 4 GiB is at 4,294,967,299.
                             HugeCase{"forward from 4 GiB", 4294967296, false, 4294971300},
                             HugeCase{"backward from the end", 5368709120, true, 5368708000},
                             HugeCase{"backward from just past 4 GiB: the match below it", 4294967396, true,
                                      4294967200}));

TEST_F(FindText, AReadErrorOrAClosedHandleFailsWithTheErrorRecorded) {
  fake::addFile("F.TXT", "a\n" + std::string(3 * kFindBlock, 'x') + "end\n");
  fake::failCall(fake::Call::Read, 2, 5);
  EXPECT_EQ(find("end", 0, false), -3);
  EXPECT_EQ(dosErrorNumber(), 75);  // the table's row for "access denied"
  const FindRequest request{"end", 3, 0, false, false};
  std::vector<uint8_t> work(kFindWorkSize);
  FileOffset match = 0;
  EXPECT_EQ(findText(5, request, keepGoing, work.data(), match), FindOutcome::Failed);  // no file open
  EXPECT_TRUE(dosErrorOccurred());
}

// A file cut shorter while a search still has blocks of it to read (a
// backward search, and the search of the visible text either way, which
// reads up to the size it began with): the search says so rather than
// fail with an error, whichever block the cut reaches.
TEST_F(FindText, AFileThatGetsShorterDuringTheSearchSaysSo) {
  const std::string file = "a\n" + std::string(5 * kFindBlock, 'x') + "end\n";
  const struct {
    bool backward;
    bool visible;
  } kSearches[] = {{true, false}, {true, true}, {false, true}};
  for (const auto& search : kSearches) {
    if (search.visible && !platform::kTextMayBeUtf8) continue;
    for (int cutAfter = 1; cutAfter <= 4; ++cutAfter) {
      SCOPED_TRACE(std::to_string(cutAfter) + (search.backward ? " backward" : " forward") +
                   (search.visible ? ", visible text" : ""));
      fake::resetAll();
      fake::addFile("F.TXT", file);
      static int blocks;
      static int cutAt;
      blocks = 0;
      cutAt = cutAfter;
      auto cutShort = [](FileOffset, FileOffset) {
        if (++blocks == cutAt + 1) fake::changeFile("F.TXT", "a\n");
        return true;
      };
      EXPECT_EQ(find("zzz", search.backward ? file.size() : 0, search.backward, cutShort, search.visible), -4);
      EXPECT_FALSE(dosErrorOccurred());
    }
  }
}

// ---- The viewer --------------------------------------------------------------

constexpr uint16_t kBottom = 24;

// 300 lines "Line n"; every 50th also holds "Target".
std::string targetFile() {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "Line " + std::to_string(i) + (i % 50 == 0 ? " Target here" : "") + "\r\n";
  return text;
}

std::string status() { return fake::rowText(kBottom).substr(39, 24); }
std::string rowStart(uint16_t row, size_t length) { return fake::rowText(row).substr(0, length); }

// Runs the viewer on T.TXT. Each step's keys, then its typed text, then
// its keys after it are pressed once the loop has polled three times with
// nothing waiting; before each step, and once after the last (then Esc
// ends the viewer), the status text, the first window row and its
// attributes are noted in `seen`.
struct Step {
  std::vector<Press> keys;
  std::string typed = "";
  std::vector<Press> after = {};
};
const std::vector<Press> kThenEnter{kEnter};

class FindInViewer : public ::testing::Test {
 protected:
  struct Seen {
    std::string status;
    std::string topRow;
    std::string topAttrs;  // of the whole row
  };
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::addFile("T.TXT", targetFile());
  }
  void run(const std::vector<Step>& steps, const std::string& name = "t.txt") {
    fake::setCommandTail(name);
    size_t next = 0;
    int lastPush = 0;
    fake::onIdlePoll([&](int polls) {
      if (polls - lastPush < 3) return;
      lastPush = polls;
      std::string attrs;
      for (uint16_t c = 0; c < 80; ++c) attrs.push_back(static_cast<char>(fake::cellAt(1, c).attr));
      seen.push_back({status(), rowStart(1, 20), attrs});
      if (next < steps.size()) {
        for (const Press& p : steps[next].keys) push(p);
        fake::pushText(steps[next].typed);
        for (const Press& p : steps[next].after) push(p);
        ++next;
      } else {
        push(kEsc);
      }
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    runViewer(tail, length);
  }
  std::vector<Seen> seen;
};

std::string line(const std::string& number) { return std::string(8 - number.size(), ' ') + number + "/300"; }

TEST_F(FindInViewer, FindBringsTheMatchToTheTopAndF3AndShiftF3WalkTheMatches) {
  // Alt+F "target" Enter; F3 twice; Shift+F3; Down, then F3 from line 101.
  run({{{kAltF}, "target", kThenEnter}, {{kF3}}, {{kF3}}, {{kShiftF3}}, {{kDown}}, {{kF3}}});
  ASSERT_EQ(seen.size(), 7u);
  const char* tops[] = {"1", "50", "100", "150", "100", "101", "150"};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].status.substr(0, 12), line(tops[i]).substr(0, 12)) << i;
  EXPECT_EQ(seen[1].topRow, std::string("Line 50 Target here") + '\0');
  // The match shows in the reverse of the window's attribute.
  EXPECT_EQ(seen[1].topAttrs.substr(0, 20), std::string(8, '\x17') + std::string(6, '\x71') + std::string(6, '\x17'));
  EXPECT_EQ(seen[5].topAttrs, std::string(80, '\x17'));  // line 101 holds no match
}

// A match is marked when it shows whole, up to the window's last column;
// one that runs past the right edge is not.
TEST_F(FindInViewer, AMatchEndingInTheWindowsLastColumnIsMarkedAndOneRunningPastItIsNot) {
  std::string edge = "first\r\n" + std::string(74, '.') + "Target\r\n" + std::string(75, '.') + "Target\r\n";
  for (int i = 0; i < 30; ++i) edge += "more\r\n";
  fake::addFile("EDGE.TXT", edge);
  run({{{kAltF}, "target", kThenEnter}, {{kDown}}}, "edge.txt");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].status.substr(0, 8), "       2");
  EXPECT_EQ(seen[1].topAttrs, std::string(74, '\x17') + std::string(6, '\x71'));
  EXPECT_EQ(seen[2].status.substr(0, 8), "       3");
  EXPECT_EQ(seen[2].topAttrs, std::string(80, '\x17'));
}

// A file of 40,000 lines, counted when the viewer took its name, with the
// text in lines 3 and 39,999 only: the jumps to the far match and back
// start from the line index or the first line, with the numbers exact.
TEST_F(FindInViewer, MatchesFarApartAreReachedWithTheirExactNumbers) {
  std::string big;
  for (int i = 1; i <= 40000; ++i)
    big += "Line " + std::to_string(i) + (i == 3 || i == 39999 ? " Target" : "") + "\r\n";
  fake::addFile("BIG.TXT", big);
  run({{{kAltF}, "target", kThenEnter}, {{kF3}}, {{kShiftF3}}, {{kF3}}}, "big.txt");
  ASSERT_EQ(seen.size(), 5u);
  const char* statuses[] = {"       1/40000(TOF)", "       3/40000     ", "   39999/40000(EOF)", "       3/40000     ",
                            "   39999/40000(EOF)"};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].status.substr(0, 19), statuses[i]) << i;
  EXPECT_EQ(seen[2].topRow.substr(0, 17), "Line 39999 Target");
}

TEST_F(FindInViewer, AMissShowsTextNotFoundAndLeavesTheWindowAsItWas) {
  std::string message;
  uint8_t messageAttr = 0;
  fake::onPause([&](uint32_t) {
    if (!message.empty()) return;
    message = fake::rowText(kBottom).substr(0, 16);
    messageAttr = fake::cellAt(kBottom, 0).attr;
  });
  run({{{kDown, kDown}}, {{kAltF}, "nowhere", kThenEnter}});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(message, "Text not found  ");
  EXPECT_EQ(messageAttr, 0x4F);
  EXPECT_EQ(seen[1].status.substr(0, 8), "       3");
  EXPECT_EQ(seen[2].status, seen[1].status);
  EXPECT_EQ(seen[2].topRow, seen[1].topRow);
}

// Esc pressed while "Text not found" shows ends the message's pause and is
// not taken as a command: the viewer goes on, the window as it was.
TEST_F(FindInViewer, EscDuringTextNotFoundEndsThePauseAndDoesNotQuit) {
  run({{{kDown, kDown}}, {{kAltF}, "nowhere", {kEnter, kEsc}}, {{kDown}}});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].status, seen[1].status);
  EXPECT_EQ(seen[3].status.substr(0, 8), "       4");
  EXPECT_LT(fake::elapsedTicks(), 36u) << "the key ended the pause";
}

TEST_F(FindInViewer, TheFieldHoldsTheLastTextAsTypedAndEscThereSearchesNothing) {
  std::vector<std::string> fields;
  fake::onKeyTaken([&](int) { fields.push_back(fake::rowText(kBottom).substr(0, 16)); });
  // F3 with no text yet opens the prompt; the second prompt is left with Esc.
  run({{{kF3}, "Target", kThenEnter}, {{kAltF}, "", {kEsc}}, {{kAltF, kAltC}, "", {kEnter}}});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].status.substr(0, 8), "      50");
  EXPECT_EQ(seen[2].status.substr(0, 8), "      50");
  EXPECT_EQ(seen[3].status.substr(0, 8), "      50");  // a blank field searches nothing
  bool shown = false;
  for (const std::string& f : fields) shown = shown || f == "Find: Target    ";
  EXPECT_TRUE(shown) << "the second prompt did not show the text as typed";
}

// A search over 40 lines of a block each, in either direction: its
// progress shows, the Esc typed behind Enter stops it with the window left
// where it was, and the same search again (F3, Shift+F3) without Esc finds
// the match.
struct LongSearchCase {
  const char* what;
  std::string file;
  Press move;     // brings the top line to where the searches start
  Press findKey;  // opens the prompt
  Press again;
  const char* startLine;  // the status's line number then
  const char* foundLine;
};

void PrintTo(const LongSearchCase& c, std::ostream* out) { *out << c.what; }

std::string blockLines() {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += std::string(kFindBlock, 'x') + "\r\n";
  return lines;
}

std::string shortLines() {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "short\r\n";
  return lines;
}

class FindInViewerLongSearchTest : public FindInViewer, public ::testing::WithParamInterface<LongSearchCase> {};

TEST_P(FindInViewerLongSearchTest, ShowsItsProgressAndEscStopsItWithTheWindowLeftAsItWas) {
  const LongSearchCase& c = GetParam();
  fake::addFile("BIG.TXT", c.file);
  fake::advanceTickOnEveryRead(true);
  std::string progress;
  fake::onKeyTaken([&](int) {
    if (progress.empty() && fake::rowText(kBottom).substr(0, 9) == "Searching") {
      progress = fake::rowText(kBottom);
      // The clock stands still again, so the search again takes no keys.
      fake::advanceTickOnEveryRead(false);
    }
  });
  // The Esc behind Enter is taken by the search.
  run({{{c.move}}, {{c.findKey}, "needle", {kEnter, kEsc}}, {{c.again}}}, "big.txt");
  ASSERT_EQ(seen.size(), 4u);
  ASSERT_FALSE(progress.empty()) << "no progress shown";
  EXPECT_NE(progress.find("% (Esc stops)"), std::string::npos) << progress;
  EXPECT_EQ(seen[1].status.substr(0, 8), c.startLine);
  EXPECT_EQ(seen[2].status, seen[1].status);  // stopped: where it was
  EXPECT_EQ(seen[3].status.substr(0, 8), c.foundLine);
}

INSTANTIATE_TEST_SUITE_P(Directions, FindInViewerLongSearchTest,
                         ::testing::Values(LongSearchCase{"forward", "first\r\n" + blockLines() + "needle\r\n", kDown,
                                                          kAltF, kF3, "       2", "      42"},
                                           // Shift+F3 with no text yet opens the prompt; the top
                                           // line after End is one of the short lines at the end.
                                           LongSearchCase{"backward", "needle\r\n" + blockLines() + shortLines(), kEnd,
                                                          kShiftF3, kShiftF3, "      50", "       1"}));

// ---- The viewer with a pager's keys and patterns (Linux) ---------------------

constexpr Press kQuestionMark{'?', 0x35};
constexpr Press kSmallN{'n', 0x31};
constexpr Press kCapitalN{'N', 0x31};

class FindPatternsInViewer : public FindInViewer {
 protected:
  void SetUp() override {
    FindInViewer::SetUp();
    fake::usePagerKeys(true);
    fake::useLinuxPatterns(true);
  }
};

// "/" with a pattern finds its line and marks each match in the rows; "?"
// goes backward and n keeps that way, N turns it; a text without a
// pattern's characters is searched as plain text, its case kept.
TEST_F(FindPatternsInViewer, SlashAndQuestionMarkTakePatternsAndNKeepsTheWayNTurnsIt) {
  std::string message;
  fake::onPause([&](uint32_t) {
    if (message.empty()) message = fake::rowText(kBottom).substr(0, 14);
  });
  run({{{kSlash}, "Line 1.0 T", kThenEnter},
       {{kSmallN}},
       {{kEnd}},
       {{kQuestionMark}, "Line 1.0 T", kThenEnter},
       {{kSmallN}},
       {{kCapitalN}},
       {{kSlash, kAltC}, "target", kThenEnter}});
  ASSERT_EQ(seen.size(), 8u);
  const char* tops[] = {"1", "100", "150", "279", "150", "100", "150", "150"};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].status.substr(0, 8), line(tops[i]).substr(0, 8)) << i;
  EXPECT_EQ(seen[1].topAttrs.substr(0, 20), std::string(10, '\x71') + std::string(10, '\x17'));
  EXPECT_EQ(fake::patternRecord().compiled, "Line 1.0 T");
  EXPECT_FALSE(fake::patternRecord().ignoreCase) << "letters keep their case";
  EXPECT_EQ(message, "Text not found") << "the small target is no Target";
}

TEST_F(FindPatternsInViewer, ABadPatternShowsTheLibrarysWordsAndSearchesNothing) {
  std::string message;
  fake::onPause([&](uint32_t) {
    if (message.empty()) message = fake::rowText(kBottom).substr(0, sizeof fake::kFakePatternMessage - 1);
  });
  run({{{kDown, kDown}}, {{kSlash}, "Line (1", kThenEnter}});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(message, fake::kFakePatternMessage);
  EXPECT_EQ(seen[2].status, seen[1].status);
  EXPECT_EQ(fake::patternRecord().searches, 0);
}

// On DOS "?", n and N are no Find keys and the text is plain, a to z
// matching A to Z.
TEST_F(FindInViewer, OnDosTheTextIsPlainAndItsLettersMatchEitherCase) {
  run({{{kAltF}, "line 1.0 t", kThenEnter}, {{kAltF, kAltC}, "line 100 t", kThenEnter}, {{kSmallN}}});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].status.substr(0, 8), "       1") << "no line holds the dot";
  EXPECT_EQ(seen[2].status.substr(0, 8), "     100");
  EXPECT_EQ(seen[3].status.substr(0, 8), "     100");
}

}  // namespace
