// countLines on the fake file system: what it counts, in which blocks, and
// how it fails.
#include "viewer/line_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"

namespace {

using viewer::countLines;

class LineCountTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }

  platform::LineNumber count(const char* name, uint16_t blockLength = 4096) {
    block.assign(blockLength, 0);
    return countLines(name, block.data(), blockLength);
  }

  std::vector<uint8_t> block;
};

TEST_F(LineCountTest, CountsTheLinesTheWindowNumbers) {
  const struct {
    std::string contents;
    int32_t lines;
  } cases[] = {
      {"", 0},
      {"a\r\nb\r\n", 2},
      {"a\r\nb", 2},
      {"a\r\nb\r\n\x1A", 2},  // the end-of-file mark after the last line end
      {"a\r\nb\x1A", 2},      // the mark ends the last line, which counts
      {"a\nb\n", 2},
      {"a\nb\n\x1A", 2},
      {"a\nb", 2},
      {"a\r", 1},
      {"a\rb", 1},  // carriage returns end no line
      {"a\rb\r", 1},
      {"\x1A", 0},
      {"\n", 1},
      {"\n\n\n", 3},
      {"\r\n\r\n", 2},
      {"\x1A\x1A", 1},  // only a single mark is passed over
      {"a\n\x1A\x1A", 2},
      {"a\n\x1A\n", 2},  // a mark with a line end of its own is a line
      {"\x1A\n", 1},
      {"\n\x1A", 1},
      {"a\x1A\nb\n", 2},  // a mark inside the file is an ordinary byte
      {"a\r\n\r\nb\nc\rd\r\n", 4},
      {std::string("a\0b\n", 4), 1},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addFile("F.TXT", c.contents);
    EXPECT_EQ(count("F.TXT"), c.lines) << testing::PrintToString(c.contents);
    EXPECT_FALSE(dosErrorOccurred()) << testing::PrintToString(c.contents);
    EXPECT_EQ(fake::openHandleCount(), 0);
    // Blocks of 256 bytes, and reads that deliver 1 or 7 bytes at a time,
    // give the same count.
    for (uint16_t limit : {1, 7}) {
      fake::limitReadSize(limit);
      EXPECT_EQ(count("F.TXT", 256), c.lines) << testing::PrintToString(c.contents) << " reads of " << limit;
    }
  }
}

TEST_F(LineCountTest, TheCountIsTheSameWhereverTheBlocksEnd) {
  // Around block boundaries of 256 bytes: the last line feed, the mark and
  // the last line on either side of a boundary.
  for (size_t before = 250; before <= 262; ++before) {
    const std::string body(before, 'x');
    const struct {
      std::string contents;
      int32_t lines;
    } cases[] = {
        {body + "\n\x1A", 1}, {body + "\r\n" + "\x1A", 1}, {body + "\n" + "y", 2},
        {body + "\n", 1},     {body + "\x1A", 1},          {"\n" + body + "\n" + "\x1A\x1A", 3},
    };
    for (const auto& c : cases) {
      SetUp();
      fake::addFile("F.TXT", c.contents);
      EXPECT_EQ(count("F.TXT", 256), c.lines) << before;
    }
  }
}

TEST_F(LineCountTest, LargeCountsAreThirtyTwoBit) {
  const struct {
    std::string pattern;
    uint64_t size;
    int32_t lines;
  } cases[] = {
      {"line\r\n", 600000, 100000},  // 100,000 lines, no wrapping at 16 bits
      {"ab\r\n", 4 * 32767 + 4, 32768},  {"\n", 65535, 65535}, {"\n", 65536, 65536},
      {"x\n", 2 * 1000003 + 1, 1000004},  // a last line without a line end
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addRepeatingFile("BIG.TXT", c.pattern, c.size);
    EXPECT_EQ(count("BIG.TXT"), c.lines) << c.size;
    EXPECT_FALSE(dosErrorOccurred());
  }
}

// Files of 4 GiB and more. With 64-bit offsets and line numbers (Linux)
// every line is counted; with 32 bits (TOLO.COM) the data ends at
// 0xFFFFFFFF and the count stops at 2,147,483,647.
TEST_F(LineCountTest, FilesOf4GiBAndMoreAreCountedToTheirEnd) {
  std::string hundredByteLines;  // 41 lines of 100 bytes, CR LF
  for (int i = 0; i < 41; ++i) hundredByteLines += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  const bool narrow = sizeof(platform::FileOffset) == 4;
  const struct {
    const char* what;
    std::string pattern;
    uint64_t size;
    int64_t linesWith32Bits;
    int64_t linesWith64Bits;
  } cases[] = {
      // 0xFFFFFFFF bytes: 42,949,672 lines and 95 bytes of one more.
      {"5 GiB of 100-byte lines", hundredByteLines, 5ull << 30, 42949673, 53687092},
      {"20 GiB of 100-byte lines", hundredByteLines, 20ull << 30, 42949673, 214748365},
      {"5 GiB of line feeds", std::string(4096, '\n'), 5ull << 30, 2147483647, 5368709120},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addRepeatingFile("BIG.TXT", c.pattern, c.size);
    EXPECT_EQ(count("BIG.TXT", viewer::kLineCountBlock), narrow ? c.linesWith32Bits : c.linesWith64Bits) << c.what;
    EXPECT_FALSE(dosErrorOccurred());
  }
}

TEST_F(LineCountTest, ReadsInBlocksOfTheGivenLength) {
  fake::addRepeatingFile("BIG.TXT", "0123456789abcde\n", 100000);
  EXPECT_EQ(count("BIG.TXT", 4096), 6250);
  EXPECT_EQ(fake::largestReadRequest(), 4096);
  EXPECT_EQ(fake::callCount(fake::Call::Read), 26);  // 24 full blocks, the rest, the empty read
  SetUp();
  fake::addRepeatingFile("BIG.TXT", "0123456789abcde\n", 100000);
  EXPECT_EQ(count("BIG.TXT", 65535), 6250);
  EXPECT_EQ(fake::largestReadRequest(), 65535);
}

void closeFails() { fake::raiseCriticalError(fake::Call::Close, 1, 2); }

TEST_F(LineCountTest, FailuresGiveMinusOneWithTheErrorAndCloseTheFile) {
  const std::string tooLong(platform::kLongestFileName + 1, 'A');
  const std::string longest = std::string(platform::kLongestFileName - 4, 'A') + ".TXT";
  const struct {
    const char* what;
    std::string name;
    uint16_t blockLength;
    void (*fault)();
    uint16_t errorNumber;
  } cases[] = {
      {"an empty name", "", 4096, [] {}, 64},
      {"a name one character too long", tooLong, 4096, [] {}, 64},
      {"no such file", "NONE.TXT", 4096, [] {}, 53},
      {"a block shorter than 256 bytes", "F.TXT", 255, [] {}, 83},
      {"no handle left", "F.TXT", 4096, [] { fake::failCall(fake::Call::Open, 1, 4); }, 78},
      {"the open is refused", "F.TXT", 4096, [] { fake::failCall(fake::Call::Open, 1, 5); }, 75},
      {"the second read fails", "F.TXT", 256, [] { fake::failCall(fake::Call::Read, 2, 5); }, 75},
      {"a read from 300 on fails", "F.TXT", 256, [] { fake::failReadsFrom(300); }, 85},
      {"the drive fails while opening", "F.TXT", 4096, [] { fake::raiseCriticalError(fake::Call::Open, 1, 2); }, 71},
      {"the drive fails while reading", "F.TXT", 256, [] { fake::raiseCriticalError(fake::Call::Read, 2, 2); }, 71},
      {"a sharing violation while reading", "F.TXT", 256, [] { fake::raiseCriticalError(fake::Call::Read, 1, 2, 32); },
       86},
      {"the drive fails while closing", "F.TXT", 4096, closeFails, 71},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addFile("F.TXT", std::string(1000, 'x') + "\n");
    fake::addFile(longest, "a\nb\n");
    c.fault();
    EXPECT_EQ(count(c.name.c_str(), c.blockLength), -1) << c.what;
    EXPECT_TRUE(dosErrorOccurred()) << c.what;
    EXPECT_EQ(dosErrorNumber(), c.errorNumber) << c.what;
    // Only a close that failed leaves the handle open.
    EXPECT_EQ(fake::openHandleCount(), c.fault == closeFails ? 1 : 0) << c.what;
    EXPECT_FALSE(fake::criticalHandlerInstalled()) << c.what;
    EXPECT_EQ(fake::osPromptsShown(), 0) << c.what;
    // The next count starts with a clear error word.
    EXPECT_EQ(count(longest.c_str()), 2) << c.what;
    EXPECT_FALSE(dosErrorOccurred()) << c.what;
  }
}

}  // namespace
