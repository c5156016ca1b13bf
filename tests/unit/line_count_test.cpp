// countLines on the fake file system: what it counts, in which blocks, and
// how it fails.
#include "viewer/engine/line_count.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "viewer/engine/line_index.h"

namespace {

using viewer::countLines;
using viewer::countLinesOfOpenFile;

class LineCountTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }

  platform::LineNumber count(const char* name, uint16_t blockLength = 4096) {
    block.assign(blockLength, 0);
    return countLines(name, block.data(), blockLength);
  }

  std::vector<uint8_t> block;
};

// ---- Counts of small files -----------------------------------------------------

struct ContentsCase {
  std::string contents;
  int32_t lines;
};

// The contents spelled out: "a\r\nb\x1A" shows as "a CR LF b CtrlZ".
void PrintTo(const ContentsCase& c, std::ostream* out) {
  std::string spelled;
  for (char byte : c.contents) {
    if (!spelled.empty()) spelled += ' ';
    switch (byte) {
      case '\r':
        spelled += "CR";
        break;
      case '\n':
        spelled += "LF";
        break;
      case '\x1A':
        spelled += "CtrlZ";
        break;
      case '\0':
        spelled += "NUL";
        break;
      default:
        spelled += byte;
    }
  }
  *out << (spelled.empty() ? "empty" : spelled);
}

class LineCountContentsTest : public LineCountTest, public ::testing::WithParamInterface<ContentsCase> {};

TEST_P(LineCountContentsTest, CountsTheLinesTheWindowNumbers) {
  const ContentsCase& c = GetParam();
  fake::addFile("F.TXT", c.contents);
  EXPECT_EQ(count("F.TXT"), c.lines);
  EXPECT_FALSE(dosErrorOccurred());
  EXPECT_EQ(fake::openHandleCount(), 0);
  // Blocks of 256 bytes, and reads that deliver 1 or 7 bytes at a time,
  // give the same count.
  for (uint16_t limit : {1, 7}) {
    fake::limitReadSize(limit);
    EXPECT_EQ(count("F.TXT", 256), c.lines) << " reads of " << limit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, LineCountContentsTest,
    ::testing::Values(ContentsCase{"", 0}, ContentsCase{"a\r\nb\r\n", 2}, ContentsCase{"a\r\nb", 2},
                      // the end-of-file mark after the last line end
                      ContentsCase{"a\r\nb\r\n\x1A", 2},
                      // the mark ends the last line, which counts
                      ContentsCase{"a\r\nb\x1A", 2}, ContentsCase{"a\nb\n", 2}, ContentsCase{"a\nb\n\x1A", 2},
                      ContentsCase{"a\nb", 2}, ContentsCase{"a\r", 1},
                      // carriage returns end no line
                      ContentsCase{"a\rb", 1}, ContentsCase{"a\rb\r", 1}, ContentsCase{"\x1A", 0},
                      ContentsCase{"\n", 1}, ContentsCase{"\n\n\n", 3}, ContentsCase{"\r\n\r\n", 2},
                      // only a single mark is passed over
                      ContentsCase{"\x1A\x1A", 1}, ContentsCase{"a\n\x1A\x1A", 2},
                      // a mark with a line end of its own is a line
                      ContentsCase{"a\n\x1A\n", 2}, ContentsCase{"\x1A\n", 1}, ContentsCase{"\n\x1A", 1},
                      // a mark inside the file is an ordinary byte
                      ContentsCase{"a\x1A\nb\n", 2}, ContentsCase{"a\r\n\r\nb\nc\rd\r\n", 4},
                      ContentsCase{std::string("a\0b\n", 4), 1}));

// ---- Where the blocks end --------------------------------------------------------

// The last line feed, the mark and the last line on either side of a block
// boundary of 256 bytes: a body of 250 to 262 bytes between `before` and
// `after`.
struct BoundaryCase {
  std::string what;
  std::string contents;
  int32_t lines;
};

void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << c.what; }

std::vector<BoundaryCase> boundaryCases() {
  const struct {
    const char* what;
    std::string before;
    std::string after;
    int32_t lines;
  } shapes[] = {
      {"a line feed and the mark", "", "\n\x1A", 1},
      {"CR LF and the mark", "", "\r\n\x1A", 1},
      {"a last line without a line end", "", "\ny", 2},
      {"a line feed", "", "\n", 1},
      {"the mark alone", "", "\x1A", 1},
      {"two marks", "\n", "\n\x1A\x1A", 3},
      // Whole blocks without a line feed (NUL bytes) on either side.
      {"blocks of NUL bytes, then a line feed and the mark", std::string(600, '\0'), "\n\x1A", 1},
      {"a line feed, then blocks of NUL bytes", "\n", std::string(600, '\0'), 2},
      {"a line feed, then blocks of NUL bytes and the mark", "\n", std::string(600, '\0') + "\x1A", 2},
  };
  std::vector<BoundaryCase> cases;
  for (const auto& shape : shapes)
    for (size_t body = 250; body <= 262; ++body)
      cases.push_back({std::string(shape.what) + " after " + std::to_string(body) + " bytes",
                       shape.before + std::string(body, 'x') + shape.after, shape.lines});
  return cases;
}

class LineCountBoundaryTest : public LineCountTest, public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(LineCountBoundaryTest, TheCountIsTheSameWhereverTheBlocksEnd) {
  fake::addFile("F.TXT", GetParam().contents);
  EXPECT_EQ(count("F.TXT", 256), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LineCountBoundaryTest, ::testing::ValuesIn(boundaryCases()));

// ---- Large files -------------------------------------------------------------------

struct LargeCase {
  const char* what;
  std::string pattern;
  uint64_t size;
  int32_t lines;
};

void PrintTo(const LargeCase& c, std::ostream* out) { *out << c.what; }

class LineCountLargeTest : public LineCountTest, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(LineCountLargeTest, LargeCountsAreThirtyTwoBit) {
  fake::addRepeatingFile("BIG.TXT", GetParam().pattern, GetParam().size);
  EXPECT_EQ(count("BIG.TXT"), GetParam().lines);
  EXPECT_FALSE(dosErrorOccurred());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LineCountLargeTest,
    ::testing::Values(LargeCase{"100,000 lines, no wrapping at 16 bits", "line\r\n", 600000, 100000},
                      LargeCase{"32,768 lines", "ab\r\n", 4 * 32767 + 4, 32768},
                      LargeCase{"65,535 line feeds", "\n", 65535, 65535},
                      LargeCase{"65,536 line feeds", "\n", 65536, 65536},
                      LargeCase{"a last line without a line end", "x\n", 2 * 1000003 + 1, 1000004}));

// Files of 4 GiB and more. With 64-bit offsets and line numbers (Linux)
// every line is counted; with 32 bits (TOLO.COM) the data ends at
// 0xFFFFFFFF and the count stops at 2,147,483,647.
struct HugeCase {
  const char* what;
  std::string pattern;
  uint64_t size;
  int64_t linesWith32Bits;
  int64_t linesWith64Bits;
};

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.what; }

std::string hundredByteLines() {  // 41 lines of 100 bytes, CR LF
  std::string lines;
  for (int i = 0; i < 41; ++i) lines += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  return lines;
}

class LineCountHugeTest : public LineCountTest, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(LineCountHugeTest, FilesOf4GiBAndMoreAreCountedToTheirEnd) {
  const HugeCase& c = GetParam();
  const bool narrow = sizeof(platform::FileOffset) == 4;
  fake::addRepeatingFile("BIG.TXT", c.pattern, c.size);
  EXPECT_EQ(count("BIG.TXT", viewer::kLineCountBlock), narrow ? c.linesWith32Bits : c.linesWith64Bits);
  EXPECT_FALSE(dosErrorOccurred());
}

INSTANTIATE_TEST_SUITE_P(Sizes, LineCountHugeTest,
                         ::testing::Values(
                             // 0xFFFFFFFF bytes: 42,949,672 lines and 95 bytes of one more.
                             HugeCase{"5 GiB of 100-byte lines", hundredByteLines(), 5ull << 30, 42949673, 53687092},
                             HugeCase{"20 GiB of 100-byte lines", hundredByteLines(), 20ull << 30, 42949673, 214748365},
                             HugeCase{"5 GiB of line feeds", std::string(4096, '\n'), 5ull << 30, 2147483647,
                                      5368709120}));

// ---- Reads and failures ------------------------------------------------------------

struct BlockCase {
  const char* what;
  uint16_t blockLength;
  int reads;  // full blocks, the rest, the empty read
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.what; }

class LineCountBlockTest : public LineCountTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(LineCountBlockTest, ReadsInBlocksOfTheGivenLength) {
  fake::addRepeatingFile("BIG.TXT", "0123456789abcde\n", 100000);
  EXPECT_EQ(count("BIG.TXT", GetParam().blockLength), 6250);
  EXPECT_EQ(fake::largestReadRequest(), GetParam().blockLength);
  EXPECT_EQ(fake::callCount(fake::Call::Read), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LineCountBlockTest,
                         ::testing::Values(BlockCase{"24 blocks of 4,096 bytes and the rest", 4096, 26},
                                           BlockCase{"one block of 65,535 bytes and the rest", 65535, 3}));

void closeFails() { fake::raiseCriticalError(fake::Call::Close, 1, 2); }

const std::string kTooLong(platform::kLongestFileName + 1, 'A');
const std::string kLongest = std::string(platform::kLongestFileName - 4, 'A') + ".TXT";

struct FailureCase {
  const char* what;
  std::string name;
  uint16_t blockLength;
  void (*fault)();
  uint16_t errorNumber;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class LineCountFailureTest : public LineCountTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LineCountFailureTest, FailuresGiveMinusOneWithTheErrorAndCloseTheFile) {
  const FailureCase& c = GetParam();
  fake::addFile("F.TXT", std::string(1000, 'x') + "\n");
  fake::addFile(kLongest, "a\nb\n");
  c.fault();
  EXPECT_EQ(count(c.name.c_str(), c.blockLength), -1);
  EXPECT_TRUE(dosErrorOccurred());
  EXPECT_EQ(dosErrorNumber(), c.errorNumber);
  // Only a close that failed leaves the handle open.
  EXPECT_EQ(fake::openHandleCount(), c.fault == closeFails ? 1 : 0);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
  EXPECT_EQ(fake::osPromptsShown(), 0);
  // The next count starts with a clear error word.
  EXPECT_EQ(count(kLongest.c_str()), 2);
  EXPECT_FALSE(dosErrorOccurred());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LineCountFailureTest,
    ::testing::Values(
        FailureCase{"an empty name", "", 4096, [] {}, 64},
        FailureCase{"a name one character too long", kTooLong, 4096, [] {}, 64},
        FailureCase{"no such file", "NONE.TXT", 4096, [] {}, 53},
        FailureCase{"a block shorter than 256 bytes", "F.TXT", 255, [] {}, 83},
        FailureCase{"no handle left", "F.TXT", 4096, [] { fake::failCall(fake::Call::Open, 1, 4); }, 78},
        FailureCase{"the open is refused", "F.TXT", 4096, [] { fake::failCall(fake::Call::Open, 1, 5); }, 75},
        FailureCase{"the second read fails", "F.TXT", 256, [] { fake::failCall(fake::Call::Read, 2, 5); }, 75},
        FailureCase{"a read from 300 on fails", "F.TXT", 256, [] { fake::failReadsFrom(300); }, 85},
        FailureCase{"the drive fails while opening", "F.TXT", 4096,
                    [] { fake::raiseCriticalError(fake::Call::Open, 1, 2); }, 71},
        FailureCase{"the drive fails while reading", "F.TXT", 256,
                    [] { fake::raiseCriticalError(fake::Call::Read, 2, 2); }, 71},
        FailureCase{"a sharing violation while reading", "F.TXT", 256,
                    [] { fake::raiseCriticalError(fake::Call::Read, 1, 2, 32); }, 86},
        FailureCase{"the drive fails while closing", "F.TXT", 4096, closeFails, 71}));

// The count again of the file the window shows, through its open handle:
// the file it reads is the one open, from its start wherever the handle
// stood, also once its name names another file; it leaves the handle open,
// and fails as the count by name does.
TEST_F(LineCountTest, TheOpenFileIsCountedThroughItsHandleFromItsStart) {
  fake::addFile("F.TXT", "a\nb\nc\n");
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
  platform::FileOffset position = 0;
  ASSERT_EQ(platform::seekFile(handle, 4, platform::SeekFrom::Start, position), 0);
  fake::replaceFile("F.TXT", "1\n2\n3\n4\n5\n");
  block.assign(4096, 0);
  EXPECT_EQ(countLinesOfOpenFile("F.TXT", handle, block.data(), 4096), 3);
  EXPECT_EQ(fake::openHandleCount(), 1);
  EXPECT_EQ(viewer::fileStillAsCounted(handle), true);
  fake::changeFile("F.TXT", "1\n");  // the new file: the open one stays as counted
  EXPECT_EQ(viewer::fileStillAsCounted(handle), true);
  EXPECT_EQ(countLinesOfOpenFile("F.TXT", handle, block.data(), 255), -1);
  EXPECT_EQ(dosErrorNumber(), 83);  // the table's row for a block too short
  fake::failCall(fake::Call::Read, 1, 5);
  EXPECT_EQ(countLinesOfOpenFile("F.TXT", handle, block.data(), 4096), -1);
  EXPECT_EQ(dosErrorNumber(), 75);
  EXPECT_FALSE(viewer::viewLineIndex().valid) << "a failed count leaves no index";
  platform::closeFile(handle);
}

}  // namespace
