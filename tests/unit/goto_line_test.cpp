// Go to line: reading the field, the percentage arithmetic, the jump worked
// out on files of every shape, and the whole viewer going to lines and
// percentages with the status line exact.
#include "viewer/commands/goto_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

using Kind = GotoRequest::Kind;

TEST(ReadGotoField, NumbersAndPercentagesWithBlanksAroundThem) {
  const struct {
    const char* field;
    Kind kind;
    int64_t number;
  } cases[] = {
      {"77         ", Kind::Line, 77},
      {"   77      ", Kind::Line, 77},
      {"0          ", Kind::Line, 0},
      {"50%        ", Kind::Percent, 50},
      {"100%       ", Kind::Percent, 100},
      {"250%       ", Kind::Percent, 250},
      {"2147483647 ", Kind::Line, 2147483647},
      // Saturates at the largest line number: 32 bits on DOS, 64 on Linux.
      {"99999999999", Kind::Line, sizeof(platform::LineNumber) == 4 ? 2147483647 : 99999999999},
      {"5368709117 ", Kind::Line, sizeof(platform::LineNumber) == 4 ? 2147483647 : 5368709117},
      {"           ", Kind::None, 0},
      {"%          ", Kind::None, 0},
      {"1%2        ", Kind::None, 0},
      {"12 3       ", Kind::None, 0},
      {"5%%        ", Kind::None, 0},
  };
  for (const auto& c : cases) {
    const GotoRequest request = readGotoField(c.field, kGotoFieldWidth);
    EXPECT_EQ(request.kind, c.kind) << c.field;
    if (c.kind != Kind::None) {
      EXPECT_EQ(request.number, c.number) << c.field;
    }
  }
}

TEST(PercentOfSize, RoundsDownAndNeverOverflows) {
  const struct {
    uint32_t size;
    uint32_t percent;
    uint32_t offset;
  } cases[] = {
      {1000, 0, 0},
      {1000, 50, 500},
      {1000, 99, 990},
      {1000, 100, 1000},
      {1000, 150, 1000},
      {7, 50, 3},
      {199, 1, 1},
      {99, 99, 98},
      {4294967295u, 50, 2147483647u},
      {4294967295u, 99, 4252017622u},
  };
  for (const auto& c : cases) EXPECT_EQ(percentOfSize(c.size, c.percent), c.offset) << c.size << " " << c.percent;
  if (sizeof(FileOffset) == 8) {
    const struct {
      uint64_t size;
      uint32_t percent;
      uint64_t offset;
    } wide[] = {
        {20ull << 30, 50, 10ull << 30},
        {5368709120, 90, 4831838208},
        {18446744073709551615u, 99, 18262276632972456098u},
    };
    for (const auto& c : wide)
      EXPECT_EQ(percentOfSize(static_cast<FileOffset>(c.size), c.percent), c.offset) << c.size << " " << c.percent;
  }
}

// planJump on the file `name`, open as the engine holds the file it shows:
// the plan reads through that handle, leaves it open and opens no other.
Jump planJumpOn(const char* name, GotoRequest request, uint8_t* block, uint16_t blockLength) {
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading(name, handle), 0) << name;
  const int openBefore = fake::openHandleCount();
  const Jump jump = planJump(handle, request, block, blockLength);
  EXPECT_EQ(fake::openHandleCount(), openBefore);
  EXPECT_EQ(platform::closeFile(handle), 0) << "the handle stays open";
  return jump;
}

// "Line N" CR LF for N from 1 to `count`.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// 300-byte lines, so that a small read block splits them.
const std::string kLongLines = std::string(299, 'a') + "\n" + std::string(299, 'b') + "\n" + "c\n";

struct ShapeCase {
  const char* what;
  std::string contents;
  const char* field;
  Jump::Kind kind;
  uint32_t offset;  // where the kind is Offset
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.what; }

class PlanJumpShapeTest : public ::testing::TestWithParam<ShapeCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(PlanJumpShapeTest, LinesAndPercentagesOnFilesOfEveryShape) {
  const ShapeCase& c = GetParam();
  fake::addFile("F.TXT", c.contents);
  uint8_t block[256];
  const GotoRequest request = readGotoField(c.field, static_cast<uint16_t>(std::string(c.field).size()));
  const Jump jump = planJumpOn("F.TXT", request, block, sizeof block);
  EXPECT_EQ(jump.kind, c.kind);
  if (c.kind == Jump::Kind::Offset) {
    EXPECT_EQ(jump.offset, c.offset);
  }
  EXPECT_FALSE(dosErrorOccurred());
}

using J = Jump::Kind;

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlanJumpShapeTest,
    ::testing::Values(ShapeCase{"line 2 of three lines", "a\nb\nc\n", "2", J::Offset, 2},
                      ShapeCase{"line 3 of three lines", "a\nb\nc\n", "3", J::Offset, 4},
                      ShapeCase{"line 4, the empty line after the last line feed", "a\nb\nc\n", "4", J::LastLine, 0},
                      ShapeCase{"line 9 of three lines", "a\nb\nc\n", "9", J::LastLine, 0},
                      ShapeCase{"line 3 of three, the last without a line feed", "a\nb\nc", "3", J::Offset, 4},
                      ShapeCase{"line 4 of three, the last without a line feed", "a\nb\nc", "4", J::LastLine, 0},
                      ShapeCase{"line 1", "a\nb\nc\n", "1", J::FirstLine, 0},
                      ShapeCase{"line 0", "a\nb\nc\n", "0", J::FirstLine, 0},
                      ShapeCase{"0 %", "a\nb\nc\n", "0%", J::FirstLine, 0},
                      ShapeCase{"100 %", "a\nb\nc\n", "100%", J::LastLine, 0},
                      ShapeCase{"50 %", "a\nb\nc\n", "50%", J::Offset, 3},
                      ShapeCase{"10 %, 0.6 bytes in", "a\nb\nc\n", "10%", J::FirstLine, 0},
                      ShapeCase{"line 5 of an empty file", "", "5", J::FirstLine, 0},
                      ShapeCase{"50 % of an empty file", "", "50%", J::FirstLine, 0},
                      ShapeCase{"100 % of an empty file", "", "100%", J::FirstLine, 0},
                      ShapeCase{"line 3 of line feeds alone", "\n\n\n", "3", J::Offset, 2},
                      ShapeCase{"line 2 of 300-byte lines", kLongLines, "2", J::Offset, 300},
                      ShapeCase{"line 3 of 300-byte lines", kLongLines, "3", J::Offset, 600},
                      ShapeCase{"line 4 of 300-byte lines", kLongLines, "4", J::LastLine, 0},
                      ShapeCase{"an empty field", "a\nb\n", "", J::Stay, 0}));

// A file of 5 GiB (100-byte lines): lines and shares of it past 4 GiB.
struct Past4GiBCase {
  const char* what;
  const char* field;
  uint64_t offset;
};

void PrintTo(const Past4GiBCase& c, std::ostream* out) { *out << c.what; }

class PlanJumpPast4GiBTest : public ::testing::TestWithParam<Past4GiBCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(PlanJumpPast4GiBTest, LinesAndPercentagesPast4GiB) {
  if (sizeof(FileOffset) == 4) GTEST_SKIP() << "64-bit file offsets only";
  const Past4GiBCase& c = GetParam();
  fake::addRepeatingFile("F.TXT", std::string(98, 'x') + "\r\n", 5ull << 30);
  std::vector<uint8_t> block(kLineCountBlock);
  const Jump jump = planJumpOn("F.TXT", readGotoField(c.field, static_cast<uint16_t>(std::string(c.field).size())),
                               block.data(), kLineCountBlock);
  EXPECT_EQ(jump.kind, Jump::Kind::Offset);
  EXPECT_EQ(jump.offset, c.offset);
  EXPECT_FALSE(dosErrorOccurred());
}

INSTANTIATE_TEST_SUITE_P(Lines, PlanJumpPast4GiBTest,
                         ::testing::Values(Past4GiBCase{"the first line that starts past 4 GiB", "42949674",
                                                        4294967300},
                                           Past4GiBCase{"line 50,000,000", "50000000", 4999999900},
                                           Past4GiBCase{"90 %", "90%", 4831838208}));

// 40,000 lines of 100 bytes ("L<number>", dots, CR LF): 4,000,000 bytes.
std::string hundredByteLines() {
  std::string data;
  for (int i = 1; i <= 40000; ++i) {
    std::string line = "L" + std::to_string(i);
    line.resize(98, '.');
    data += line + "\r\n";
  }
  return data;
}

// What the file went through before the jump.
enum class Before { Nothing, Counted, CountedThenChanged, OtherFileCounted };

void PrintTo(Before before, std::ostream* out) {
  switch (before) {
    case Before::Nothing:
      *out << "no count";
      return;
    case Before::Counted:
      *out << "counted";
      return;
    case Before::CountedThenChanged:
      *out << "changed after the count";
      return;
    case Before::OtherFileCounted:
      *out << "another file counted";
      return;
  }
}

struct IndexedLine {
  const char* field;
  int64_t line;
};

void PrintTo(const IndexedLine& l, std::ostream* out) { *out << "line " << l.field; }

// The 40,000 lines, and the same with line 2 made two lines (the size stays).
const std::string& indexedData(bool changed) {
  static const std::string data = hundredByteLines();
  static const std::string changedData = [] {
    std::string text = data;
    text[150] = '\n';
    return text;
  }();
  return changed ? changedData : data;
}

class PlanJumpIndexTest : public ::testing::TestWithParam<std::tuple<Before, IndexedLine>> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

// A line of a counted file is found from the line index's checkpoint
// before it: a block or two are read instead of the file up to the line,
// and the offset is the one a scan from the start gives. Without a usable
// index (no count, the file changed after it, another file counted) the
// search reads from the start and finds the line of the file as it is.
TEST_P(PlanJumpIndexTest, ALineOfACountedFileIsFoundFromTheCheckpointBeforeIt) {
  const Before before = std::get<0>(GetParam());
  const IndexedLine& l = std::get<1>(GetParam());
  // Where line n starts (-1: past the last line, where the jump is End's).
  const auto lineStart = [](int64_t n, bool inChanged) -> int64_t {
    if (!inChanged) return n <= 40000 ? (n - 1) * 100 : -1;
    if (n <= 3) return n == 3 ? 151 : (n - 1) * 100;
    return n <= 40001 ? (n - 2) * 100 : -1;
  };
  std::vector<uint8_t> block(kLineCountBlock);
  const auto countLinesOf = [&](const char* name) { countLines(name, block.data(), kLineCountBlock); };
  fake::addFile("F.TXT", indexedData(false));
  fake::addFile("G.TXT", indexedData(false));
  if (before == Before::Counted || before == Before::CountedThenChanged) countLinesOf("F.TXT");
  if (before == Before::OtherFileCounted) countLinesOf("G.TXT");
  if (before == Before::CountedThenChanged) fake::changeFile("F.TXT", indexedData(true));
  keepLineIndexFor("F.TXT");  // as the engine does when it opens the file
  const int readsBefore = fake::callCount(fake::Call::Read);
  const Jump jump = planJumpOn("F.TXT", readGotoField(l.field, static_cast<uint16_t>(std::string(l.field).size())),
                               block.data(), kLineCountBlock);
  const int reads = fake::callCount(fake::Call::Read) - readsBefore;
  const int64_t start = lineStart(l.line, before == Before::CountedThenChanged);
  if (start < 0) {
    EXPECT_EQ(jump.kind, Jump::Kind::LastLine);
  } else {
    EXPECT_EQ(jump.kind, Jump::Kind::Offset);
    EXPECT_EQ(jump.offset, static_cast<FileOffset>(start));
  }
  if (before == Before::Counted) {
    EXPECT_LE(reads, 2);
  } else if (l.line > 2000) {
    EXPECT_GE(reads, 3);
  }
  EXPECT_FALSE(dosErrorOccurred());
}

INSTANTIATE_TEST_SUITE_P(Lines, PlanJumpIndexTest,
                         ::testing::Combine(::testing::Values(Before::Nothing, Before::Counted,
                                                              Before::CountedThenChanged, Before::OtherFileCounted),
                                            ::testing::Values(IndexedLine{"2", 2}, IndexedLine{"3", 3},
                                                              IndexedLine{"614", 614}, IndexedLine{"30001", 30001},
                                                              IndexedLine{"39999", 39999}, IndexedLine{"40000", 40000},
                                                              IndexedLine{"40001", 40001},
                                                              IndexedLine{"99999", 99999})));

TEST(PlanJump, AFailedReadIsReportedAndLeavesTheWindow) {
  fake::resetAll();
  fake::addFile("F.TXT", numberedLines(2000));
  fake::failReadsFrom(4096);
  uint8_t block[256];
  const Jump jump = planJumpOn("F.TXT", readGotoField("1900", 4), block, sizeof block);
  EXPECT_EQ(jump.kind, Jump::Kind::Stay);
  EXPECT_TRUE(dosErrorOccurred());
}

constexpr uint16_t kBottom = 24;

// The status text from column 40: line field, "/", total, and the marks.
std::string status() { return fake::rowText(kBottom).substr(39, 24); }

// The window's top row up to its first blank cell (blanks are written as
// spaces or as NULs).
std::string topLineText() {
  const std::string row = fake::rowText(1);
  const size_t blank = row.find_first_of(std::string(" \0", 2), 5);
  return row.substr(0, blank);
}

std::vector<Press> goTo(const std::string& text, Press opener = kAltG) {
  std::vector<Press> presses{opener};
  for (const Press& p : typed(text)) presses.push_back(p);
  presses.push_back(kEnter);
  return presses;
}

// Runs the viewer on LINES.TXT (120 lines of "Line N" CR LF, 1,092 bytes)
// and presses the keys of one step at a time once the loop has polled three
// times with nothing waiting; the status text is noted before each step and
// after the last. The prompt waits for its keys, so they go with the step.
class GotoViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::addFile("LINES.TXT", numberedLines(120));
  }

  void run(const std::vector<std::vector<Press>>& steps) {
    fake::setCommandTail("lines.txt");
    size_t next = 0;
    int lastPush = 0;
    fake::onIdlePoll([&](int polls) {
      if (polls - lastPush < 3) return;
      lastPush = polls;
      statuses.push_back(status());
      tops.push_back(topLineText());
      reads.push_back(fake::callCount(fake::Call::Read));
      bottoms.push_back(fake::rowText(kBottom).substr(0, 20));
      const std::vector<Press>& keys = next < steps.size() ? steps[next] : std::vector<Press>{kEsc};
      for (const Press& press : keys) push(press);
      ++next;
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    EXPECT_EQ(runViewer(tail, length), 0);
  }

  std::vector<std::string> statuses;
  std::vector<std::string> tops;
  std::vector<int> reads;  // reads so far
  std::vector<std::string> bottoms;
};

TEST_F(GotoViewerTest, LinesForwardsBackwardsAndPastTheEndWithTheNumberExact) {
  // 77, back to 5, 50 % (byte 546, in line 62), 999 (as End leaves it:
  // line 120 at row 22 of the 23-row window), back to 0, and 100 %.
  run({goTo("77"), goTo("5"), goTo("50%"), goTo("999"), goTo("0"), goTo("100%"), {kEnd}});
  EXPECT_EQ(statuses, (std::vector<std::string>{
                          "       1/120(TOF)       ",
                          "      77/120            ",
                          "       5/120            ",
                          "      62/120            ",
                          "      99/120(EOF)       ",
                          "       1/120(TOF)       ",
                          "      99/120(EOF)       ",
                          "      99/120(EOF)       ",
                      }));
  EXPECT_EQ(tops[1], "Line 77");
  EXPECT_EQ(tops[2], "Line 5");
  EXPECT_EQ(tops[3], "Line 62");
  EXPECT_EQ(tops[4], "Line 99");
  // The help bar is back after each jump.
  for (const std::string& bottom : bottoms) EXPECT_EQ(bottom.substr(0, 10), " \x1B\x18\x19\x1A   F2") << bottom;
}

// A file of 40,000 lines that the viewer counted when it took the name: the
// jumps, forwards and backwards, by line and by share, start from the
// checkpoints of its line index and read a few blocks each, and the
// status line's number is exact.
TEST_F(GotoViewerTest, JumpsInALargeFileStartFromItsIndexWithTheNumberExact) {
  fake::changeFile("LINES.TXT", hundredByteLines());
  // 30001, back to 12, 50 % (byte 2,000,000: line 20,001), 39000, back to
  // 25 % (line 10,001), and past the end.
  run({goTo("30001"), goTo("12"), goTo("50%"), goTo("39000"), goTo("25%"), goTo("99999")});
  EXPECT_EQ(statuses, (std::vector<std::string>{
                          "       1/40000(TOF)     ",
                          "   30001/40000          ",
                          "      12/40000          ",
                          "   20001/40000          ",
                          "   39000/40000          ",
                          "   10001/40000          ",
                          "   39979/40000(EOF)     ",
                      }));
  EXPECT_EQ(tops[1].substr(0, 7), "L30001.");
  ASSERT_EQ(reads.size(), statuses.size());
  // A block of 60 KiB or two for the line, 32 KiB for the window, a few
  // slides of 16 KiB to the line; a scan from the top would take hundreds.
  for (size_t i = 1; i < reads.size(); ++i) EXPECT_LE(reads[i] - reads[i - 1], 8) << "jump " << i;
}

// A file that can no longer be read shows its DOS message for the pause;
// Esc pressed meanwhile ends the pause and does not quit.
TEST_F(GotoViewerTest, EscDuringAFailureMessageEndsThePauseAndDoesNotQuit) {
  std::string message;
  fake::onPause([&](uint32_t) {
    if (message.empty()) message = fake::rowText(kBottom).substr(0, 13);
  });
  bool faultPlanted = false;
  fake::onKeyTaken([&](int) {
    // Before Enter: the go-to's own read is the next one.
    if (!faultPlanted && fake::keysQueued() == 2) {
      fake::failCall(fake::Call::Read, 1, platform::DosErrorCode::AccessDenied);
      faultPlanted = true;
    }
  });
  std::vector<Press> keys = goTo("50");
  keys.push_back(kEsc);
  run({keys, {kEnd}});
  EXPECT_EQ(message, "Access denied");
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[1], statuses[0]);              // the window stays
  EXPECT_EQ(statuses[2].substr(0, 8), "      99");  // End still acts
}

TEST_F(GotoViewerTest, ThePromptTakesOnlyDigitsAndPercentAndEscChangesNothing) {
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 14) field = fake::rowText(kBottom).substr(0, 24);  // Enter is next
  });
  std::vector<Press> keys{kAltG};
  for (const Press& p : typed("4x-2.e%")) keys.push_back(p);
  keys.push_back(kEnter);
  run({goTo("30"), {kAltG, kEsc}, keys});
  EXPECT_EQ(field, "Go to line: 42%         ");
  EXPECT_EQ(statuses, (std::vector<std::string>{
                          "       1/120(TOF)       ", "      30/120            ", "      30/120            ",
                          "      52/120            ",  // 42 % of 1,092 bytes is byte 458, in line 52
                      }));
}

std::vector<Press> withKey(std::vector<Press> keys, Press last) {
  keys.push_back(last);
  return keys;
}

struct PagerKeyCase {
  const char* what;
  bool pagerKeys;
  std::vector<std::vector<Press>> steps;
  std::vector<std::string> statuses;
};

void PrintTo(const PagerKeyCase& c, std::ostream* out) { *out << c.what; }

class GotoPagerKeyTest : public GotoViewerTest, public ::testing::WithParamInterface<PagerKeyCase> {};

TEST_P(GotoPagerKeyTest, ANumberAndGGoToTheLineWhereThePagerKeysAreTakenAndArePlainKeysWhereNot) {
  fake::usePagerKeys(GetParam().pagerKeys);
  run(GetParam().steps);
  EXPECT_EQ(statuses, GetParam().statuses);
}

INSTANTIATE_TEST_SUITE_P(PagerKeys, GotoPagerKeyTest,
                         ::testing::Values(PagerKeyCase{"pager keys: 77g goes to the line",
                                                        true,
                                                        {withKey(typed("77"), kG)},
                                                        {"       1/120(TOF)       ", "      77/120            "}},
                                           PagerKeyCase{"PC keys: g is a plain key",
                                                        false,
                                                        {{kG}, typed("77"), {kEnter}},
                                                        std::vector<std::string>(4, "       1/120(TOF)       ")}));

}  // namespace
