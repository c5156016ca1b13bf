// The Linux scan that reads a file's parts side by side on threads
// (platform/parallel_scan.h), on real files in a temporary directory: every
// byte of every part reaches the function once, at its own offset, the
// blocks of a part in order; other threads join the first on a file that
// takes longer than a moment to read; a stop ends the scan with
// no block taken after it; a read that fails stops the scan as failed.
#include "platform/parallel_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/host/system_calls.h"

namespace {

using platform::FileOffset;

// The byte at `offset` of every test file: no two neighbouring blocks alike.
uint8_t byteAt(FileOffset offset) { return static_cast<uint8_t>((offset * 2654435761u) >> 13); }

// What the function was handed for one part, written by the one thread that
// reads the part.
struct PartSeen {
  FileOffset next;  // the offset the next block must start at
  FileOffset bytes;
  bool wrongBytes;
  bool outOfOrder;
};

std::vector<PartSeen> seen;
std::atomic<uint64_t> blocksTaken{0};
std::atomic<int> threadsSeen{0};

void takeBlock(uint16_t part, FileOffset at, const uint8_t* bytes, uint16_t length) {
  thread_local bool counted = false;  // the scan's threads are new for every scan
  if (!counted) {
    counted = true;
    threadsSeen.fetch_add(1);
  }
  PartSeen& record = seen[part];
  if (at != record.next) record.outOfOrder = true;
  for (uint16_t i = 0; i < length; ++i)
    if (bytes[i] != byteAt(at + i)) record.wrongBytes = true;
  record.next = at + length;
  record.bytes += length;
  blocksTaken.fetch_add(1, std::memory_order_relaxed);
}

int processorsAllowed() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// Planned read failures: reads at or beyond this offset fail with EIO.
off_t failReadsFrom = -1;
ssize_t plannedPread(int descriptor, void* buffer, size_t count, off_t offset) {
  if (failReadsFrom >= 0 && offset + static_cast<off_t>(count) > failReadsFrom) {
    errno = EIO;
    return -1;
  }
  return host::kLibraryCalls.pread(descriptor, buffer, count, offset);
}

class ParallelScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/parallel-scan-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    host::systemCalls = host::kLibraryCalls;
    host::systemCalls.pread = plannedPread;
    failReadsFrom = -1;
  }
  void TearDown() override {
    platform::stopScan();
    host::systemCalls = host::kLibraryCalls;
    if (opened) platform::closeFile(handle);
    unlink(path.c_str());
    rmdir(folder.c_str());
  }

  // Writes a file of `size` bytes and opens it.
  void makeFile(FileOffset size) {
    path = folder + "/file";
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    std::vector<uint8_t> chunk(1 << 20);
    for (FileOffset at = 0; at < size; at += chunk.size()) {
      const size_t length = size - at < chunk.size() ? static_cast<size_t>(size - at) : chunk.size();
      for (size_t i = 0; i < length; ++i) chunk[i] = byteAt(at + i);
      ASSERT_EQ(write(descriptor, chunk.data(), length), static_cast<ssize_t>(length));
    }
    ASSERT_EQ(close(descriptor), 0);
    ASSERT_EQ(platform::openForReading(path.c_str(), handle), 0);
    opened = true;
  }

  // Starts the scan of the open file in `parts` parts of `partLength`.
  platform::DosCode start(uint16_t parts, FileOffset partLength) {
    seen.assign(parts, PartSeen{0, 0, false, false});
    for (uint16_t i = 0; i < parts; ++i) seen[i].next = i * partLength;
    blocksTaken = 0;
    threadsSeen = 0;
    return platform::startScan(platform::ScanJob{handle, parts, partLength, takeBlock});
  }

  // The progress once the scan has ended (or 30 s have passed).
  static platform::ScanProgress waitForTheEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    platform::ScanProgress progress = platform::scanProgress();
    while (progress.running && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      progress = platform::scanProgress();
    }
    return progress;
  }

  std::string folder;
  std::string path;
  uint16_t handle = 0;
  bool opened = false;
};

TEST_F(ParallelScanTest, EveryByteOfEveryPartIsTakenOnceAtItsOwnOffsetInOrder) {
  struct Case {
    const char* what;
    FileOffset size;
    uint16_t parts;
    FileOffset partLength;
  };
  const Case cases[] = {
      {"one part, the whole file", 100000, 1, 65536},
      {"parts of whole blocks, the last one shorter", 10 * 65536 + 12345, 11, 65536},
      {"the last part runs on to the end of the file", 5 * 65536 + 777, 4, 65536},
      {"parts that are no multiple of the read block", 3 * 100000 + 5, 4, 100000},
      {"many parts, read by several threads", 48ull << 20, 768, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeFile(c.size);
    ASSERT_EQ(start(c.parts, c.partLength), 0);
    const platform::ScanProgress progress = waitForTheEnd();
    EXPECT_FALSE(progress.running);
    EXPECT_FALSE(progress.failed);
    EXPECT_EQ(progress.partsDone, c.parts);
    FileOffset total = 0;
    for (uint16_t i = 0; i < c.parts; ++i) {
      SCOPED_TRACE(i);
      const bool last = i + 1 == c.parts;
      EXPECT_EQ(seen[i].bytes, last ? c.size - i * c.partLength : c.partLength);
      EXPECT_FALSE(seen[i].wrongBytes);
      EXPECT_FALSE(seen[i].outOfOrder);
      total += seen[i].bytes;
    }
    EXPECT_EQ(total, c.size);
    platform::stopScan();
    platform::closeFile(handle);
    opened = false;
  }
}

TEST_F(ParallelScanTest, OtherThreadsJoinTheFirstOnAFileThatTakesLongerThanAMoment) {
  const int processors = processorsAllowed();
  if (processors < 2) GTEST_SKIP() << "one processor allowed: the scan runs one thread";
  // 64 MiB: far longer to read than the moment the first thread reads alone.
  makeFile(64ull << 20);
  ASSERT_EQ(start(1024, 65536), 0);
  EXPECT_FALSE(waitForTheEnd().running);
  EXPECT_GE(threadsSeen.load(), 2);
  EXPECT_LE(threadsSeen.load(), processors < 8 ? processors : 8);
}

TEST_F(ParallelScanTest, AStopEndsTheScanWithNoBlockTakenAfterIt) {
  makeFile(64ull << 20);
  for (int wait : {0, 1, 5}) {  // at once, while the first thread reads alone, with every thread
    SCOPED_TRACE(wait);
    ASSERT_EQ(start(1024, 65536), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    platform::stopScan();
    const uint64_t taken = blocksTaken.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(blocksTaken.load(), taken);
    EXPECT_FALSE(platform::scanProgress().running);
  }
  // A scan after the stops reads the whole file.
  ASSERT_EQ(start(1024, 65536), 0);
  const platform::ScanProgress progress = waitForTheEnd();
  EXPECT_EQ(progress.partsDone, 1024);
  EXPECT_FALSE(progress.failed);
}

TEST_F(ParallelScanTest, AReadThatFailsStopsTheScanAsFailed) {
  makeFile(16ull << 20);
  failReadsFrom = 10 << 20;  // in part 160 of 256
  ASSERT_EQ(start(256, 65536), 0);
  const platform::ScanProgress progress = waitForTheEnd();
  EXPECT_FALSE(progress.running);
  EXPECT_TRUE(progress.failed);
  EXPECT_LE(progress.partsDone, 160);
}

}  // namespace
