// The Linux file layer when its system calls misbehave: interrupted calls
// (EINTR), reads that deliver less than asked, reads that fail after some
// bytes, a status query or a directory listing that fails. The faults are
// put into the layer's table of system calls (platform/host/system_calls.h);
// every call that is not planned to fail is the C library's own, on real
// files in a temporary directory.
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/dos_error.h"
#include "platform/files.h"
#include "platform/host/system_calls.h"
#include "viewer/engine/line_count.h"

namespace {

using platform::DosCode;
using platform::FileAttr::FilesAndDirs;

// The codes and numbers these tests expect, written out.
constexpr DosCode kAccessDenied = 5;
constexpr DosCode kTooManyOpenFiles = 4;
constexpr DosCode kFailedOnCriticalError = 83;
constexpr uint16_t kReadFaultExtended = 19 + 11;  // first device error + read fault
constexpr uint16_t kDeviceIoErrorNumber = 57;     // "Device I/O error"

// ---- The planned faults ----------------------------------------------------

struct Plan {
  int openInterruptions = 0;   // the next n opens fail with EINTR, opening nothing
  int preadInterruptions = 0;  // the next n reads fail with EINTR, reading nothing
  int closeInterruptions = 0;  // the next n closes report EINTR (the descriptor is closed, as on Linux)
  size_t readLimit = 0;        // the most bytes one read delivers (0: as many as asked)
  off_t failReadsFrom = -1;    // reads of bytes at or beyond this offset fail (-1: none)
  int readErrno = EIO;
  int fstatErrno = 0;           // every fstat fails with it (0: none)
  int opendirErrno = 0;         // every opendir fails with it (0: none)
  int readdirEntriesLeft = -1;  // after this many entries readdir fails (-1: never)
  int readdirErrno = EIO;
  // What happened.
  int opens = 0;
  int descriptorsOpen = 0;  // opened and not yet closed
  int closes = 0;
  int preads = 0;
};

Plan plan;

int plannedOpen(const char* path, int flags) {
  ++plan.opens;
  if (plan.openInterruptions > 0) {
    --plan.openInterruptions;
    errno = EINTR;
    return -1;
  }
  const int descriptor = host::kLibraryCalls.open(path, flags);
  if (descriptor >= 0) ++plan.descriptorsOpen;
  return descriptor;
}

int plannedClose(int descriptor) {
  ++plan.closes;
  const int result = host::kLibraryCalls.close(descriptor);
  if (result == 0) --plan.descriptorsOpen;
  if (result == 0 && plan.closeInterruptions > 0) {
    --plan.closeInterruptions;
    errno = EINTR;
    return -1;
  }
  return result;
}

ssize_t plannedPread(int descriptor, void* buffer, size_t count, off_t offset) {
  ++plan.preads;
  if (plan.preadInterruptions > 0) {
    --plan.preadInterruptions;
    errno = EINTR;
    return -1;
  }
  if (plan.failReadsFrom >= 0) {
    if (offset >= plan.failReadsFrom) {
      errno = plan.readErrno;
      return -1;
    }
    const size_t before = static_cast<size_t>(plan.failReadsFrom - offset);
    if (count > before) count = before;
  }
  if (plan.readLimit != 0 && count > plan.readLimit) count = plan.readLimit;
  return host::kLibraryCalls.pread(descriptor, buffer, count, offset);
}

int plannedFstat(int descriptor, host::FileStatus* status) {
  if (plan.fstatErrno != 0) {
    errno = plan.fstatErrno;
    return -1;
  }
  return host::kLibraryCalls.fstat(descriptor, status);
}

DIR* plannedOpendir(const char* path) {
  if (plan.opendirErrno != 0) {
    errno = plan.opendirErrno;
    return nullptr;
  }
  return host::kLibraryCalls.opendir(path);
}

dirent* plannedReaddir(DIR* directory) {
  if (plan.readdirEntriesLeft == 0) {
    errno = plan.readdirErrno;
    return nullptr;
  }
  dirent* entry = host::kLibraryCalls.readdir(directory);
  if (entry != nullptr && plan.readdirEntriesLeft > 0) --plan.readdirEntriesLeft;
  return entry;
}

int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// Every test runs in a fresh temporary directory, the current directory,
// with the planned calls in the layer's table; the C library's calls are put
// back afterwards.
class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/filefaults.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd_ = cwd;
    ASSERT_EQ(chdir(root_.c_str()), 0);
    plan = Plan{};
    host::systemCalls = host::kLibraryCalls;
    host::systemCalls.open = plannedOpen;
    host::systemCalls.close = plannedClose;
    host::systemCalls.pread = plannedPread;
    host::systemCalls.fstat = plannedFstat;
    host::systemCalls.opendir = plannedOpendir;
    host::systemCalls.readdir = plannedReaddir;
  }

  void TearDown() override {
    host::systemCalls = host::kLibraryCalls;
    for (uint16_t handle = 0; handle < 40; ++handle) platform::closeFile(handle);
    EXPECT_EQ(chdir(savedCwd_.c_str()), 0);
    nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  static void makeFile(const std::string& path, const std::string& contents) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);
  }

  // `count` bytes of the file from its start, in one read call.
  static std::string readOnce(uint16_t handle, uint16_t count, DosCode& code) {
    std::string bytes(count, '\0');
    uint16_t got = 0;
    code = platform::readFile(handle, bytes.data(), count, got);
    bytes.resize(got);
    return bytes;
  }

  std::string root_;
  std::string savedCwd_;
};

// Bytes that differ from one offset to the next, so that a read from the
// wrong place shows.
std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return bytes;
}

// ---- Interrupted calls -------------------------------------------------------

TEST_F(FileFaultsTest, InterruptedOpensAndReadsAreMadeAgain) {
  const std::string contents = patterned(5000);
  makeFile("data.txt", contents);
  struct Case {
    const char* what;
    int openInterruptions;
    int preadInterruptions;
    size_t readLimit;
  } cases[] = {
      {"an open interrupted three times", 3, 0, 0},
      {"a read interrupted once", 0, 1, 0},
      {"short reads, the first ten interrupted", 0, 10, 333},
      {"both", 2, 4, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan = Plan{};
    plan.openInterruptions = c.openInterruptions;
    plan.preadInterruptions = c.preadInterruptions;
    plan.readLimit = c.readLimit;
    uint16_t handle = 0;
    ASSERT_EQ(platform::openForReading("DATA.TXT", handle), 0);
    EXPECT_EQ(plan.opens, c.openInterruptions + 1);
    DosCode code = 0;
    EXPECT_EQ(readOnce(handle, 6000, code), contents);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(plan.preadInterruptions, 0);
    EXPECT_EQ(platform::closeFile(handle), 0);
    EXPECT_EQ(plan.descriptorsOpen, 0);
  }
}

// On Linux a close that reports EINTR has released the descriptor; closing
// it again could close a descriptor opened meanwhile by someone else.
TEST_F(FileFaultsTest, AnInterruptedCloseHasClosedTheFile) {
  makeFile("data.txt", "x");
  plan.closeInterruptions = 1;
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("DATA.TXT", handle), 0);
  EXPECT_EQ(platform::closeFile(handle), 0);
  EXPECT_EQ(plan.closes, 1);
  EXPECT_EQ(plan.descriptorsOpen, 0);
  uint16_t again = 0;
  ASSERT_EQ(platform::openForReading("DATA.TXT", again), 0);
  EXPECT_EQ(again, handle);  // the handle was given back too
}

// ---- Short reads and reads that fail ----------------------------------------

// A read call delivers every byte asked for that the file holds, however
// few bytes each system call gives, and the position follows.
TEST_F(FileFaultsTest, ShortReadsStillDeliverTheWholeBlock) {
  const std::string contents = patterned(70000);
  makeFile("data.txt", contents);
  for (const size_t limit : {1, 2, 7, 4095, 16384}) {
    SCOPED_TRACE(limit);
    plan = Plan{};
    plan.readLimit = limit;
    uint16_t handle = 0;
    ASSERT_EQ(platform::openForReading("DATA.TXT", handle), 0);
    DosCode code = 0;
    EXPECT_EQ(readOnce(handle, 40000, code), contents.substr(0, 40000));
    EXPECT_EQ(readOnce(handle, 40000, code), contents.substr(40000));  // to the end, and no further
    EXPECT_EQ(readOnce(handle, 100, code), "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform::closeFile(handle), 0);
  }
}

// A read that fails part of the way delivers the bytes before the failure;
// the next read, from there, reports the failure with what the device said.
TEST_F(FileFaultsTest, AReadThatFailsAfterSomeBytesDeliversThemThenFails) {
  const std::string contents = patterned(1000);
  makeFile("data.txt", contents);
  struct Case {
    const char* what;
    int readErrno;
    DosCode code;
    uint16_t extendedError;
  } cases[] = {
      {"an I/O error: a read fault", EIO, kFailedOnCriticalError, kReadFaultExtended},
      {"the medium has gone: drive not ready", ENOMEDIUM, kFailedOnCriticalError, 19 + 2},
      {"a stale descriptor", EBADF, 6, 6},
      {"no memory", ENOMEM, 8, 8},
      {"an error without a row of its own", EOVERFLOW, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan = Plan{};
    plan.failReadsFrom = 300;
    plan.readErrno = c.readErrno;
    plan.readLimit = 64;  // several calls before the failure
    uint16_t handle = 0;
    ASSERT_EQ(platform::openForReading("DATA.TXT", handle), 0);
    DosCode code = 99;
    EXPECT_EQ(readOnce(handle, 1000, code), contents.substr(0, 300));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readOnce(handle, 1000, code), "");
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(platform::lastExtendedError(), c.extendedError);
    EXPECT_EQ(platform::closeFile(handle), 0);
  }
}

// The viewer's line count through the real layer: exact over short and
// interrupted reads, and -1 with the device's error, never the count of
// part of the file, when a read fails part of the way.
TEST_F(FileFaultsTest, TheLineCountIsExactOverShortReadsAndRefusesAPartialFile) {
  std::string contents;
  for (int i = 0; i < 30000; ++i) contents += "line " + std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
  makeFile("lines.txt", contents);
  static uint8_t block[viewer::kLineCountBlock];

  plan.readLimit = 7;
  plan.preadInterruptions = 25;
  EXPECT_EQ(viewer::countLines("LINES.TXT", block, sizeof block), 30000);
  EXPECT_FALSE(dosErrorOccurred());
  EXPECT_EQ(plan.descriptorsOpen, 0);

  plan = Plan{};
  plan.failReadsFrom = static_cast<off_t>(contents.size() / 2);
  EXPECT_EQ(viewer::countLines("LINES.TXT", block, sizeof block), -1);
  ASSERT_TRUE(dosErrorOccurred());
  EXPECT_EQ(dosErrorNumber(), kDeviceIoErrorNumber);
  EXPECT_STREQ(errorMessage(dosErrorNumber()), "Device I/O error");
  EXPECT_EQ(plan.descriptorsOpen, 0);
}

// ---- Status queries and directory listings ----------------------------------

// The status query after the open (is it still a regular file?) fails: the
// open fails with what the system said, and the descriptor is closed.
TEST_F(FileFaultsTest, AFailedStatusQueryAfterTheOpenLeavesNothingOpen) {
  makeFile("data.txt", "x");
  struct Case {
    int fstatErrno;
    DosCode code;
  } cases[] = {{EIO, kFailedOnCriticalError}, {ENOMEM, 8}, {EACCES, kAccessDenied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fstatErrno);
    plan = Plan{};
    plan.fstatErrno = c.fstatErrno;
    uint16_t handle = 12345;
    EXPECT_EQ(platform::openForReading("DATA.TXT", handle), c.code);
    EXPECT_EQ(handle, 12345);
    EXPECT_EQ(plan.opens, 1);
    EXPECT_EQ(plan.descriptorsOpen, 0);
  }
}

// A listing that fails half-way fails the search and the lookup of a name
// spelt in another case, with what the system said: never a shorter list,
// and never "File not found" for a file that may well be there.
TEST_F(FileFaultsTest, ADirectoryListingThatFailsFailsTheSearch) {
  for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt", "delta.txt"}) makeFile(name, "x");
  struct Case {
    const char* what;
    int readdirEntriesLeft;
    int readdirErrno;
    int opendirErrno;
    DosCode code;
  } cases[] = {
      {"readdir fails after two entries", 2, EIO, 0, kFailedOnCriticalError},
      {"readdir fails at once", 0, ENOMEM, 0, 8},
      {"no descriptor left for the listing", -1, EIO, EMFILE, kTooManyOpenFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan = Plan{};
    plan.readdirEntriesLeft = c.readdirEntriesLeft;
    plan.readdirErrno = c.readdirErrno;
    plan.opendirErrno = c.opendirErrno;
    platform::DirEntry entry{};
    EXPECT_EQ(platform::findFirst("*.TXT", FilesAndDirs, entry), c.code);

    plan.readdirEntriesLeft = c.readdirEntriesLeft;
    uint16_t handle = 0;
    EXPECT_EQ(platform::openForReading("GAMMA.TXT", handle), c.code);  // found only by listing
    EXPECT_EQ(plan.descriptorsOpen, 0);
  }
  // Without faults the same calls succeed.
  plan = Plan{};
  platform::DirEntry entry{};
  EXPECT_EQ(platform::findFirst("*.TXT", FilesAndDirs, entry), 0);
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading("GAMMA.TXT", handle), 0);
}

// A seek from the end asks for the file's size; when that fails, the seek
// fails and the position stays.
TEST_F(FileFaultsTest, ASeekFromTheEndFailsWhenTheSizeCannotBeHad) {
  makeFile("data.txt", "0123456789");
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("DATA.TXT", handle), 0);
  platform::FileOffset position = 0;
  ASSERT_EQ(platform::seekFile(handle, 4, platform::SeekFrom::Start, position), 0);
  plan.fstatErrno = EIO;
  EXPECT_EQ(platform::seekFile(handle, -2, platform::SeekFrom::End, position), kFailedOnCriticalError);
  plan.fstatErrno = 0;
  DosCode code = 0;
  EXPECT_EQ(readOnce(handle, 3, code), "456");
}

}  // namespace
