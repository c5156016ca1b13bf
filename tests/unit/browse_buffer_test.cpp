// The browse engine's text buffer on its own: block reads, where a file
// offset lies in the buffer, the forward and backward slides with the
// re-reads after a failed read, and the line feed scans, on files in the
// fake file system.
#include "viewer/engine/browse_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"

namespace {

using platform::FileOffset;
using viewer::BackResult;
using viewer::BrowseBuffer;
using viewer::kBrowseBufferSize;
using viewer::kBufferFull;
using viewer::kDataLimit;
using viewer::kEndOfData;
using viewer::kStartOfFile;
using viewer::kUnreadable;

constexpr uint8_t kReadError = 30;
// Never a byte of patternFile(): a read of a position that holds no data shows.
constexpr uint8_t kPoison = 0xFF;
constexpr uint64_t kFourGiB = 1ull << 32;
constexpr uint64_t kFiveGiB = 5ull << 30;
constexpr uint64_t kTwentyGiB = 20ull << 30;
// This build's file offsets: 32-bit as on DOS (unit_tests_dos_widths), or
// 64-bit as on Linux. Cases at the end of the offsets differ between them.
constexpr bool kOffsets32 = sizeof(FileOffset) == 4;

// The byte at offset i of patternFile(): i mod 251, so that bytes 16 and
// 32 KiB apart differ and a byte read from the wrong place shows.
uint8_t patternByte(uint64_t offset) { return static_cast<uint8_t>(offset % 251); }

std::string patternFile(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(patternByte(i));
  return data;
}

// One period of patternFile(), for files too large to hold.
std::string patternPeriod() { return patternFile(251); }

// Lines of 16 bytes: 14 digits, CR, LF. The line feed of line n is at
// offset 16 n - 1, so a line starts on every 16 KiB boundary.
std::string sixteenByteLines(int count) {
  std::string data;
  char line[17];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "%014d\r\n", i);
    data += line;
  }
  return data;
}

class BrowseBufferTest : public ::testing::Test {
 protected:
  // `contents` (or a repeating file of `size` bytes) as the open file, its
  // first 32 KiB read.
  void load(const std::string& contents) {
    fake::resetAll();
    fake::addFile("FILE.TXT", contents);
    openLoaded();
  }
  void loadRepeating(const std::string& period, uint64_t size) {
    fake::resetAll();
    fake::addRepeatingFile("FILE.TXT", period, size);
    openLoaded();
  }
  void openLoaded() {
    buffer.attach(bytes);
    buffer.forget();
    ASSERT_TRUE(buffer.open("FILE.TXT"));
    buffer.loadFileStart();
    poison();
  }
  // Positions at or beyond the end of the data hold no bytes of the file.
  void poison() { std::memset(bytes + buffer.dataLimit(), kPoison, kBrowseBufferSize - buffer.dataLimit()); }
  // Makes the given reads (1 = the next one, in increasing order) fail. The
  // fake counts a pending failure down on every read but the one on which
  // an earlier failure strikes, hence the - k.
  void failReads(const std::vector<int>& reads) {
    for (size_t k = 0; k < reads.size(); ++k) {
      fake::failCall(fake::Call::Read, reads[k] - static_cast<int>(k), kReadError);
    }
  }

  uint8_t bytes[kBrowseBufferSize];
  BrowseBuffer buffer;
};

// ---- Reading blocks -------------------------------------------------------------

struct BlockCase {
  const char* what;
  uint64_t size;  // a pattern file of this size
  uint64_t offset;
  uint16_t count;
  uint16_t position;
  void (*arrange)();
  uint16_t bufferEnd;  // as the record shows it afterwards
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferBlockTest : public BrowseBufferTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BrowseBufferBlockTest, ReadsWhatArrivesAndSaysWhereTheDataEnds) {
  const BlockCase& c = GetParam();
  loadRepeating(patternPeriod(), c.size);
  c.arrange();
  std::memset(bytes, kPoison, sizeof bytes);
  buffer.ReadBlock(static_cast<FileOffset>(c.offset), c.count, c.position);
  EXPECT_EQ(buffer.bufferEnd(), c.bufferEnd);
  const uint16_t end = c.bufferEnd == kBufferFull ? kBrowseBufferSize : c.bufferEnd;
  for (uint16_t p = c.position; p < end; ++p) {
    ASSERT_EQ(bytes[p], patternByte(c.offset + (p - c.position))) << "position " << p;
  }
  for (uint16_t p = 0; p < c.position; ++p) ASSERT_EQ(bytes[p], kPoison) << "written before the block: " << p;
}

// At the end of the offsets: with 32 bits the data ends one byte short of
// 4 GiB; with 64 every byte of the file is read.
const std::vector<BlockCase> kBlockCasesAtTheLimit =
    kOffsets32
        ? std::vector<BlockCase>{BlockCase{"reads stop one byte short of 4 GiB", kFiveGiB, 0xFFFFC000u, 16384, 16384,
                                           [] {}, 32767},
                                 BlockCase{"nothing is read at 0xFFFFFFFF", kFiveGiB, 0xFFFFFFFFu, 100, 0, [] {}, 0}}
        : std::vector<BlockCase>{
              BlockCase{"a block across 4 GiB arrives whole", kFiveGiB, kFourGiB - 16384, 32768, 0, [] {}, kBufferFull},
              BlockCase{"a block just past 4 GiB", kFiveGiB, kFourGiB + 1, 16384, 16384, [] {}, kBufferFull},
              BlockCase{"the last bytes of a 20 GiB file", kTwentyGiB, kTwentyGiB - 10000, 16384, 16384, [] {}, 26384},
              BlockCase{"nothing after the end of a 20 GiB file", kTwentyGiB, kTwentyGiB, 100, 0, [] {}, 0}};

INSTANTIATE_TEST_SUITE_P(AtTheLimit, BrowseBufferBlockTest, ::testing::ValuesIn(kBlockCasesAtTheLimit));

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferBlockTest,
    ::testing::Values(
        BlockCase{"every byte arrives: the buffer is full", 100000, 20000, 16384, 16384, [] {}, kBufferFull},
        BlockCase{"reads of 1,000 bytes still fill it", 100000, 20000, 16384, 16384, [] { fake::limitReadSize(1000); },
                  kBufferFull},
        BlockCase{"reads of 7 bytes too", 100000, 1, 32768, 0, [] { fake::limitReadSize(7); }, kBufferFull},
        BlockCase{"the file ends: the data ends there", 30000, 20000, 16384, 16384, [] {}, 26384},
        BlockCase{"nothing after the end of the file", 30000, 30000, 16384, 16384, [] {}, 16384},
        BlockCase{"a failed seek delivers nothing", 100000, 20000, 16384, 16384,
                  [] { fake::failCall(fake::Call::Seek, 1, 6); }, 16384},
        BlockCase{"a failed read keeps what arrived before it", 100000, 20000, 16384, 16384,
                  [] { fake::failReadsFrom(25000); }, 21384},
        BlockCase{"a read that fails at once delivers nothing", 100000, 0, 32768, 0,
                  [] { fake::failCall(fake::Call::Read, 1, kReadError); }, 0}));

// ---- Where a file offset lies ---------------------------------------------------

struct PlaceCase {
  const char* what;
  uint64_t size;
  uint64_t placedAt;  // an offset found first, to put the buffer elsewhere (0: at the file's start)
  uint64_t offset;
  bool rereads;
  uint64_t bufferFilePos;  // afterwards, as the record shows it
  uint16_t position;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferPlaceTest : public BrowseBufferTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(BrowseBufferPlaceTest, FindsTheOffsetReReadingOnlyWhenItIsNotThere) {
  const PlaceCase& c = GetParam();
  loadRepeating(patternPeriod(), c.size);
  if (c.placedAt != 0) buffer.positionOf(static_cast<FileOffset>(c.placedAt));
  const int reads = fake::callCount(fake::Call::Read);
  uint16_t p = buffer.positionOf(static_cast<FileOffset>(c.offset));
  poison();
  EXPECT_EQ(fake::callCount(fake::Call::Read) > reads, c.rereads);
  EXPECT_EQ(buffer.bufferFilePos(), c.bufferFilePos);
  EXPECT_EQ(p, c.position);
  EXPECT_EQ(buffer.offsetOf(p), c.offset);
  const int16_t byte = buffer.NextByte(p);
  if (c.offset < c.size && c.offset < kDataLimit) {
    EXPECT_EQ(byte, patternByte(c.offset));
  } else {
    EXPECT_EQ(byte, kEndOfData);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferPlaceTest,
    ::testing::Values(
        PlaceCase{"inside the buffer", 100000, 0, 20000, false, 0, 20000},
        PlaceCase{"just past a full buffer is still in it", 100000, 0, 32768, false, 0, 32768},
        PlaceCase{"beyond it: 32 KiB with the offset in the lower half", 100000, 0, 70000, true, 81920, 4464},
        PlaceCase{"on a 16 KiB boundary", 100000, 0, 65536, true, 81920, 0},
        PlaceCase{"before the buffer", 200000, 81920, 70000, true, 81920, 4464},
        PlaceCase{"below 32 KiB the buffer starts at the file's start", 100000, 70000, 20000, true, 0, 20000},
        PlaceCase{"past the data of a short buffer", 40000, 0, 40000, true, 49152, 7232},
        PlaceCase{"just past the data of a short buffer is in it", 40000, 35000, 40000, false, 49152, 7232}));

const std::vector<PlaceCase> kPlaceCasesAtTheLimit =
    kOffsets32
        ? std::vector<PlaceCase>{PlaceCase{"near 4 GiB the buffer starts no later than 0xFFFF8000", kFiveGiB, 0,
                                           0xFFFFFFF0u, true, 0xFFFFC000u, 0x7FF0},
                                 PlaceCase{"the offset just past the data of a 5 GiB file", kFiveGiB, 0, 0xFFFFFFFFu,
                                           true, 0xFFFFC000u, 0x7FFF}}
        : std::vector<PlaceCase>{
              PlaceCase{"near 4 GiB, as anywhere", kFiveGiB, 0, 0xFFFFFFF0u, true, kFourGiB, 0x3FF0},
              PlaceCase{"just past 4 GiB", kFiveGiB, 0, kFourGiB + 16, true, kFourGiB + 16384, 16},
              PlaceCase{"back below 4 GiB from past it", kFiveGiB, kFourGiB + 16, 0xFFFFFFF0u, true, kFourGiB, 0x3FF0},
              PlaceCase{"the end of a 20 GiB file", kTwentyGiB, 0, kTwentyGiB, true, kTwentyGiB + 16384, 0},
              PlaceCase{"near the end of a 20 GiB file, from 4 GiB", kTwentyGiB, kFourGiB + 16, kTwentyGiB - 100, true,
                        kTwentyGiB, 16284}};

INSTANTIATE_TEST_SUITE_P(AtTheLimit, BrowseBufferPlaceTest, ::testing::ValuesIn(kPlaceCasesAtTheLimit));

// ---- Forward: NextByte and the forward slides -----------------------------------

struct ForwardCase {
  const char* what;
  uint32_t size;                 // a pattern file of this size
  uint32_t from;                 // where reading starts
  uint16_t readSize;             // the most one read delivers (0: no limit)
  std::vector<int> failedReads;  // reads, counted from the first step, that fail
  std::vector<uint32_t> runs;    // bytes delivered before each report of the end of the data
  uint32_t bufferFilePos;        // afterwards, as the record shows them
  uint16_t bufferEnd;
};

void PrintTo(const ForwardCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferForwardTest : public BrowseBufferTest, public ::testing::WithParamInterface<ForwardCase> {};

// Reading on after each report of the end: a failed read ends the data for
// that step only, the next step reads from there again.
TEST_P(BrowseBufferForwardTest, DeliversTheFileInOrderAcrossTheSlides) {
  const ForwardCase& c = GetParam();
  load(patternFile(c.size));
  uint16_t p = buffer.positionOf(c.from);
  poison();
  fake::limitReadSize(c.readSize);
  failReads(c.failedReads);
  uint32_t offset = c.from;
  for (size_t run = 0; run < c.runs.size(); ++run) {
    uint32_t delivered = 0;
    for (int16_t byte = buffer.NextByte(p); byte != kEndOfData; byte = buffer.NextByte(p)) {
      ASSERT_EQ(byte, patternByte(offset)) << "offset " << offset;
      ++offset;
      ++delivered;
    }
    EXPECT_EQ(delivered, c.runs[run]) << "run " << run;
    EXPECT_EQ(buffer.offsetOf(p), offset) << "run " << run;
    poison();
  }
  EXPECT_EQ(buffer.bufferFilePos(), c.bufferFilePos);
  EXPECT_EQ(buffer.bufferEnd(), c.bufferEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferForwardTest,
    ::testing::Values(
        ForwardCase{"16,384 bytes fit in the buffer", 16384, 0, 0, {}, {16384}, 0, 16384},
        ForwardCase{"32,768 bytes: one slide finds nothing more", 32768, 0, 0, {}, {32768}, 32768, 16384},
        ForwardCase{"40,000 bytes: the upper half holds the tail", 40000, 0, 0, {}, {40000}, 32768, 23616},
        ForwardCase{"49,152 bytes: the second slide finds nothing", 49152, 0, 0, {}, {49152}, 49152, 16384},
        ForwardCase{"an empty file", 0, 0, 0, {}, {0, 0}, 0, 0},
        ForwardCase{"from offset 70,000 of 100,000", 100000, 70000, 0, {}, {30000}, 98304, 18080},
        ForwardCase{"reads of 1,000 bytes", 100000, 70000, 1000, {}, {30000}, 98304, 18080},
        ForwardCase{
            "a failed slide ends the data until the next step", 100000, 0, 0, {1}, {32768, 67232}, 98304, 18080},
        ForwardCase{
            "a re-read that fails too ends it once more", 100000, 0, 0, {1, 2}, {32768, 0, 67232}, 98304, 18080},
        ForwardCase{
            "a failure later on, in a slide of a moved buffer", 100000, 70000, 0, {1}, {28304, 1696}, 98304, 18080}));

TEST_F(BrowseBufferTest, AReadErrorFromAnOffsetOnEndsTheDataThereEveryTime) {
  load(patternFile(100000));
  fake::failReadsFrom(50000);
  uint16_t p = 0;
  uint32_t delivered = 0;
  while (buffer.NextByte(p) != kEndOfData) ++delivered;
  EXPECT_EQ(delivered, 50000u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer.NextByte(p), kEndOfData);
  EXPECT_EQ(buffer.offsetOf(p), 50000u);
  EXPECT_EQ(buffer.bufferFilePos(), 49152u);
  EXPECT_EQ(buffer.bufferEnd(), 16384 + 848);
}

// When the re-read that should bring a place back fails, the place lies
// beyond the data: the end there, and no byte before it, until a read
// succeeds.
TEST_F(BrowseBufferTest, APlaceWhoseReReadFailedIsFoundAgainOnceAReadSucceeds) {
  load(patternFile(100000));
  fake::failCall(fake::Call::Read, 1, kReadError);
  uint16_t p = buffer.positionOf(70000);
  poison();
  EXPECT_EQ(buffer.bufferEnd(), 0);
  EXPECT_EQ(buffer.NextByte(p), kEndOfData);
  uint16_t back = p;
  EXPECT_EQ(buffer.PrevByte(back), kUnreadable);
  EXPECT_EQ(back, p);
  p = buffer.positionOf(70000);
  EXPECT_EQ(buffer.NextByte(p), patternByte(70000));
  back = static_cast<uint16_t>(p - 1);
  EXPECT_EQ(buffer.PrevByte(back), patternByte(69999));
}

// ---- Backward: PrevByte and the backward slides ---------------------------------

struct BackwardCase {
  const char* what;
  uint32_t size;
  uint32_t from;
  std::vector<int> failedReads;
  // Bytes yielded before each report of unreadable bytes; the last run ends
  // at the start of the file.
  std::vector<uint32_t> runs;
  uint16_t bufferEnd;  // afterwards, as the record shows it
};

void PrintTo(const BackwardCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferBackwardTest : public BrowseBufferTest, public ::testing::WithParamInterface<BackwardCase> {};

TEST_P(BrowseBufferBackwardTest, YieldsTheFileBackwardAndStaysWhenBytesAreUnreadable) {
  const BackwardCase& c = GetParam();
  load(patternFile(c.size));
  uint16_t p = buffer.positionOf(c.from);
  poison();
  failReads(c.failedReads);
  uint32_t offset = c.from;
  for (size_t run = 0; run < c.runs.size(); ++run) {
    uint32_t yielded = 0;
    int16_t byte = buffer.PrevByte(p);
    for (; byte >= 0; byte = buffer.PrevByte(p)) {
      --offset;
      ASSERT_EQ(byte, patternByte(offset)) << "offset " << offset;
      ++yielded;
    }
    EXPECT_EQ(yielded, c.runs[run]) << "run " << run;
    EXPECT_EQ(byte, run + 1 < c.runs.size() ? kUnreadable : kStartOfFile) << "run " << run;
    EXPECT_EQ(buffer.offsetOf(p), offset) << "run " << run;
    poison();
  }
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(buffer.bufferFilePos(), 0u);
  EXPECT_EQ(buffer.bufferEnd(), c.bufferEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferBackwardTest,
    ::testing::Values(BackwardCase{"at the start of the file nothing moves", 1000, 0, {}, {0}, 1000},
                      BackwardCase{"from 49,152: three slides back", 100000, 49152, {}, {49152}, kBufferFull},
                      BackwardCase{"from the end of a 40,000-byte file", 40000, 40000, {}, {40000}, kBufferFull},
                      BackwardCase{"from inside a moved buffer", 100000, 70000, {}, {70000}, kBufferFull},
                      BackwardCase{"a failed slide back: unreadable, then the next step reads it",
                                   100000,
                                   49152,
                                   {1},
                                   {0, 49152},
                                   kBufferFull},
                      BackwardCase{
                          "the re-read where it stood fails too", 100000, 49152, {1, 2}, {0, 49152}, kBufferFull},
                      BackwardCase{"a failure on the second slide", 100000, 49152, {2}, {16384, 32768}, kBufferFull}));

// A read error can leave the data ending in the lower half of a buffer far
// into the file. A slide back moves that end with the half, and reading
// forward again stops there and reads again.
TEST_F(BrowseBufferTest, ASlideBackKeepsAnEndThatAFailedReadLeftInTheLowerHalf) {
  load(patternFile(100000));
  fake::failReadsFrom(60000);
  uint16_t p = buffer.positionOf(49152);
  ASSERT_EQ(buffer.bufferEnd(), 60000 - 49152);
  poison();
  EXPECT_EQ(buffer.PrevByte(p), patternByte(49151));
  EXPECT_EQ(buffer.bufferFilePos(), 49152u);
  EXPECT_EQ(buffer.bufferEnd(), 16384 + 60000 - 49152);
  for (uint32_t offset = 49151; offset < 60000; ++offset) {
    ASSERT_EQ(buffer.NextByte(p), patternByte(offset)) << "offset " << offset;
  }
  EXPECT_EQ(buffer.NextByte(p), kEndOfData);
  fake::failReadsFrom(fake::kNoReadFailure);
  for (uint32_t offset = 60000; offset < 100000; ++offset) {
    ASSERT_EQ(buffer.NextByte(p), patternByte(offset)) << "offset " << offset;
  }
  EXPECT_EQ(buffer.NextByte(p), kEndOfData);
}

// After an unreadable slide back the buffer holds what it held: the bytes
// ahead of the position are still there, whether the re-read succeeded or
// has to be made by the next forward step.
TEST_F(BrowseBufferTest, AfterAnUnreadableSlideBackTheBytesAheadAreStillThere) {
  for (const std::vector<int>& failed : {std::vector<int>{1}, std::vector<int>{1, 2}}) {
    load(patternFile(100000));
    uint16_t p = buffer.positionOf(49152);
    failReads(failed);
    EXPECT_EQ(buffer.PrevByte(p), kUnreadable);
    poison();
    for (uint32_t offset = 49152; offset < 49152 + 40000; ++offset) {
      ASSERT_EQ(buffer.NextByte(p), patternByte(offset)) << failed.size() << " failed reads, offset " << offset;
    }
  }
}

// ---- Line feed scans ---------------------------------------------------------------

constexpr FileOffset kNoFailure = fake::kNoReadFailure;

struct SkipCountCase {
  const char* what;
  std::string data;
  FileOffset from;  // a line start
  FileOffset stopOffset;
  platform::LineNumber maxCount;
  FileOffset failReadsFrom;  // kNoFailure: none
  platform::LineNumber counted;
  FileOffset offsetAfter;  // where the position lands
};

void PrintTo(const SkipCountCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferCountTest : public BrowseBufferTest, public ::testing::WithParamInterface<SkipCountCase> {};

TEST_P(BrowseBufferCountTest, CountsTheLineFeedsBeforeTheStopAndLandsAfterTheLastOne) {
  const SkipCountCase& c = GetParam();
  load(c.data);
  uint16_t p = buffer.positionOf(c.from);
  poison();
  if (c.failReadsFrom != kNoFailure) fake::failReadsFrom(c.failReadsFrom);
  EXPECT_EQ(buffer.skipLineFeedsBefore(p, c.stopOffset, c.maxCount), c.counted);
  EXPECT_EQ(buffer.offsetOf(p), c.offsetAfter);
  // The position names that byte of the file, wherever the buffer lies now.
  const int16_t byte = buffer.NextByte(p);
  if (c.failReadsFrom == kNoFailure && c.offsetAfter < c.data.size()) {
    EXPECT_EQ(byte, static_cast<uint8_t>(c.data[c.offsetAfter]));
  }
}

const std::string kLines = sixteenByteLines(6000);  // 96,000 bytes
const std::string kLongLine = "ab\n" + std::string(100 * 1024, 'x') + "\ntail\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferCountTest,
    ::testing::Values(
        SkipCountCase{"to a 16 KiB boundary, across two slides", kLines, 0, 49152, 0x7FFFFFFF, kNoFailure, 3072, 49152},
        SkipCountCase{"a stop on a line feed leaves it out", kLines, 0, 49151, 0x7FFFFFFF, kNoFailure, 3071, 49136},
        SkipCountCase{"a stop just past it takes it in", kLines, 16, 32768, 0x7FFFFFFF, kNoFailure, 2047, 32768},
        SkipCountCase{"to the end of the data", kLines, 0, kDataLimit, 0x7FFFFFFF, kNoFailure, 6000, 96000},
        SkipCountCase{"at most maxCount of them", kLines, 0, kDataLimit, 2500, kNoFailure, 2500, 40000},
        SkipCountCase{"maxCount 0 counts none", kLines, 160, kDataLimit, 0, kNoFailure, 0, 160},
        SkipCountCase{"a stop behind the start counts none", kLines, 160, 100, 0x7FFFFFFF, kNoFailure, 0, 160},
        SkipCountCase{"from a moved buffer", kLines, 70000, 80000, 0x7FFFFFFF, kNoFailure, 625, 80000},
        SkipCountCase{"a read error ends the count where the data ends", kLines, 0, kDataLimit, 0x7FFFFFFF, 50000, 3125,
                      50000},
        SkipCountCase{"after a 100 KiB line the place is read again", kLongLine, 0, kDataLimit, 0x7FFFFFFF, kNoFailure,
                      3, 102409},
        SkipCountCase{"the first of them, 100 KiB behind the scan", kLongLine, 0, kDataLimit, 1, kNoFailure, 1, 3},
        SkipCountCase{"the second, before the last line", kLongLine, 0, kDataLimit, 2, kNoFailure, 2, 102404}));

struct SkipPastCase {
  const char* what;
  std::string data;
  uint32_t from;
  bool found;
  uint32_t offsetAfter;  // just past the line feed, or the end of the data
};

void PrintTo(const SkipPastCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferSkipPastTest : public BrowseBufferTest, public ::testing::WithParamInterface<SkipPastCase> {};

TEST_P(BrowseBufferSkipPastTest, StepsJustPastTheNextLineFeed) {
  const SkipPastCase& c = GetParam();
  load(c.data);
  uint16_t p = buffer.positionOf(c.from);
  poison();
  EXPECT_EQ(buffer.skipPastLineFeed(p), c.found);
  EXPECT_EQ(buffer.offsetOf(p), c.offsetAfter);
}

// A line feed as the last byte of each half, and as the first byte after a
// full buffer.
std::string lineFeedsAt(size_t size, std::initializer_list<size_t> offsets) {
  std::string data(size, 'k');
  for (size_t at : offsets) data[at] = '\n';
  return data;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferSkipPastTest,
    ::testing::Values(SkipPastCase{"the line feed ends the lower half", lineFeedsAt(50000, {16383}), 0, true, 16384},
                      SkipPastCase{"the last byte of the buffer", lineFeedsAt(50000, {32767}), 16384, true, 32768},
                      SkipPastCase{"the first byte after a slide", lineFeedsAt(50000, {32768}), 100, true, 32769},
                      SkipPastCase{"no line feed: the end of the data", lineFeedsAt(50000, {10}), 11, false, 50000},
                      SkipPastCase{"a 100 KiB line", kLongLine, 3, true, 102404},
                      SkipPastCase{"at the end of the data", kLongLine, static_cast<uint32_t>(kLongLine.size()), false,
                                   static_cast<uint32_t>(kLongLine.size())}));

struct StepBackCase {
  const char* what;
  std::string data;
  uint32_t placedAt;  // an offset found first, to put the buffer elsewhere (0: at the file's start)
  uint32_t from;      // a line start
  std::vector<int> failedReads;
  BackResult result;
  uint32_t offsetAfter;
};

void PrintTo(const StepBackCase& c, std::ostream* out) { *out << c.what; }

class BrowseBufferStepBackTest : public BrowseBufferTest, public ::testing::WithParamInterface<StepBackCase> {};

TEST_P(BrowseBufferStepBackTest, StepsBackToTheStartOfTheLineBefore) {
  const StepBackCase& c = GetParam();
  load(c.data);
  if (c.placedAt != 0) buffer.positionOf(c.placedAt);
  uint16_t p = buffer.positionOf(c.from);
  poison();
  failReads(c.failedReads);
  EXPECT_EQ(buffer.stepBackOneLine(p), c.result);
  EXPECT_EQ(buffer.offsetOf(p), c.offsetAfter);
  const int16_t byte = buffer.NextByte(p);
  if (c.offsetAfter < c.data.size()) {
    EXPECT_EQ(byte, static_cast<uint8_t>(c.data[c.offsetAfter]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseBufferStepBackTest,
    ::testing::Values(
        StepBackCase{"to the line before", kLines, 0, 480, {}, BackResult::Moved, 464},
        StepBackCase{
            "from a line on a 16 KiB boundary of a moved buffer", kLines, 0, 49152, {}, BackResult::Moved, 49136},
        StepBackCase{"the line before starts on the boundary", kLines, 65536, 49168, {}, BackResult::Moved, 49152},
        StepBackCase{
            "from the second line to the start of the file", kLines, 70000, 16, {}, BackResult::ReachedStart, 0},
        StepBackCase{"from the first line", kLines, 0, 0, {}, BackResult::ReachedStart, 0},
        StepBackCase{"back over a 100 KiB line", kLongLine, 0, 102404, {}, BackResult::Moved, 3},
        StepBackCase{
            "a slide back that fails leaves the position", kLines, 0, 49152, {1}, BackResult::Unreadable, 49152},
        // The scan stops where the read failed; the caller goes back to its place.
        StepBackCase{"a failure on the way back over a 100 KiB line",
                     kLongLine,
                     0,
                     102404,
                     {3},
                     BackResult::Unreadable,
                     65536}));

}  // namespace
