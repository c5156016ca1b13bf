// The error word of file operations: its tables, its lifecycle, and the
// critical-error path through the wrapper.
#include "common/dos_error.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_platform.h"

namespace {

// The fakes keep their state outside the fixture, so each test starts with a reset; the handler
// counts checked further down rely on starting from zero.
class DosErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }
};

// The index is the DOS code. Several codes may share one error number: 2 and 18 both give 53, 5
// and 16 both give 75. Code 0 gives 0, so recording a success leaves no error.
TEST_F(DosErrorTest, CodeTableGivesTheErrorNumberOfEveryCode) {
  // Written out here, not read back from the code.
  const uint16_t expected[34] = {0,  127, 53, 76, 78, 75, 52, 127, 127, 127, 127, 127, 127, 127, 127, 77, 75,
                                 74, 53,  64, 58, 61, 67, 62, 80,  81,  82,  83,  84,  73,  85,  86,  87, 127};
  for (uint16_t code = 0; code < 34; ++code) {
    // Each call replaces the number of the one before; no operation has to be open for it.
    recordDosError(code);
    EXPECT_EQ(dosErrorNumber(), expected[code]) << "code " << code;
  }
}

TEST_F(DosErrorTest, CodesAboveTheTableAreUndefined) {
  // 33 repeats the last row of the table above, 34 is the first code past it, and 65535 is the
  // largest a code can be.
  for (uint16_t code : {33, 34, 83, 255, 1000, 65535}) {
    recordDosError(code);
    EXPECT_EQ(dosErrorNumber(), 127) << "code " << code;
    EXPECT_STREQ(errorMessage(dosErrorNumber()), "Undefined error");
  }
}

TEST_F(DosErrorTest, DeviceTableGivesTheErrorNumberOfEveryDeviceCode) {
  // Entries 0 to 12 belong to the device codes; entry 13 is the answer for any higher code, so 13
  // to 19 all expect 127.
  const uint16_t expected[14] = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127};
  beginFileOperation();
  for (uint8_t device = 0; device < 20; ++device) {
    // The extended code is 0 here, so the device table alone decides.
    recordCriticalError(platform::CriticalError{device, 0});
    EXPECT_EQ(dosErrorNumber(), expected[device < 13 ? device : 13]) << "device code " << int(device);
    // The flag stays set because no fileCall() runs here to act on the error and clear it.
    EXPECT_TRUE(dosErrorState().criticalFlag);
  }
  endFileOperation();
}

TEST_F(DosErrorTest, ExtendedSharingAndLockViolationsWinFromDos3On) {
  struct Case {
    uint8_t major;
    uint16_t extended;
    uint16_t expected;
  };
  // Device code 2 is used throughout, so 71 shows that the device table decided and 85 or 86 that
  // the extended code did.
  const Case cases[] = {
      {3, 32, 86}, {3, 33, 85}, {5, 32, 86},
      {5, 33, 85}, {3, 5, 71},   // another extended code: the device table decides (device code 2)
      {2, 32, 71}, {2, 33, 71},  // DOS 2 has no extended code
  };
  for (const Case& c : cases) {
    // The version is set before the operation begins, so the whole operation runs under it.
    fake::setDosVersion(c.major, 0);
    beginFileOperation();
    recordCriticalError(platform::CriticalError{2, c.extended});
    EXPECT_EQ(dosErrorNumber(), c.expected) << "DOS " << int(c.major) << " extended " << c.extended;
    endFileOperation();
  }
}

TEST_F(DosErrorTest, MessageTableHasEveryRow) {
  const std::pair<uint16_t, const char*> rows[] = {
      {7, "Out of memory"},          {14, "Out of string space"},
      {25, "Device fault"},          {27, "Out of paper"},
      {52, "Bad file number"},       {53, "File not found"},
      {57, "Device I/O error"},      {58, "File already exists"},
      {61, "Disk is full"},          {62, "Input past end"},
      {64, "Bad filename"},          {67, "Directory is full"},
      {68, "Device unavailable"},    {70, "Write protect violation"},
      {71, "Drive not ready"},       {72, "Disk media error"},
      {73, "Network not installed"}, {74, "Rename across disks"},
      {75, "Access denied"},         {76, "Path not found"},
      {77, "Invalid drive spec"},    {78, "Too many handles"},
      {79, "Bad FAT image"},         {80, "Invalid time data"},
      {81, "Invalid date data"},     {82, "Invalid parameter"},
      {83, "Buffer too small"},      {84, "Current directory renamed"},
      {85, "Locking conflict"},      {86, "Sharing conflict"},
      {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
  };
  // Counts the numbers that have a text of their own. The check for 32 after the loop catches a
  // row listed twice or lost from the list above.
  int withRow = 0;
  // Running past 255 catches a number cut down to a byte: 263 would become 7 and give "Out of
  // memory" instead of "Undefined error".
  for (uint16_t number = 0; number < 300; ++number) {
    const char* expected = "Undefined error";
    for (const auto& row : rows) {
      if (row.first == number) expected = row.second;
    }
    if (number >= 128) expected = "Undefined error";  // taken as 127, which has no row
    if (std::string(expected) != "Undefined error") ++withRow;
    EXPECT_STREQ(errorMessage(number), expected) << "number " << number;
  }
  EXPECT_EQ(withRow, 32);
  EXPECT_STREQ(errorMessage(65535), "Undefined error");
}

// The end of an operation keeps the error so that the caller can still ask for it; an operation
// that records nothing then leaves the word at 0.
TEST_F(DosErrorTest, NextOperationClearsTheErrorWord) {
  beginFileOperation();
  recordDosError(platform::DosErrorCode::FileNotFound);
  endFileOperation();
  EXPECT_TRUE(dosErrorOccurred());
  EXPECT_EQ(dosErrorNumber(), 53);

  // Nothing but the next operation clears it.
  EXPECT_TRUE(dosErrorOccurred());
  beginFileOperation();
  endFileOperation();
  EXPECT_FALSE(dosErrorOccurred());
  EXPECT_EQ(dosErrorNumber(), 0);
}

// A small file operation written the way the programs write theirs: an
// existence probe that returns false on any failure.
bool probe(const char* name) {
  // Pairs with the single endFileOperation() at the bottom. The function has no early return, so
  // the critical-error handler is restored on every path.
  beginFileOperation();
  platform::DirEntry entry{};
  const FileCallResult first =
      fileCall([&] { return platform::findFirst(name, platform::FileAttr::FilesOnly, entry); });
  bool found = false;
  // An abandoned call has already had its error recorded by the critical-error path, so its code
  // is neither looked at nor recorded over that number.
  if (!first.abandoned) {
    // A missing file is an ordinary answer to this probe and leaves no error; other codes are
    // recorded.
    if (first.code != 0 && first.code != platform::DosErrorCode::FileNotFound) recordDosError(first.code);
    found = first.code == 0;
  }
  endFileOperation();
  return found;
}

TEST_F(DosErrorTest, HandlerIsInstalledForTheOperationAndRestoredOnEveryPath) {
  fake::addFile("A.TXT", "x");
  EXPECT_FALSE(fake::criticalHandlerInstalled());
  EXPECT_TRUE(probe("A.TXT"));   // success path
  EXPECT_FALSE(probe("B.TXT"));  // ordinary failure path
  // The 1 picks the next FindFirst from here on, although two have already run in this test.
  fake::raiseCriticalError(fake::Call::FindFirst, 1, platform::DeviceErrorCode::DriveNotReady);
  EXPECT_FALSE(probe("A.TXT"));  // recovery path
  // Three probes, one install each: success, failure and recovery must all balance.
  EXPECT_EQ(fake::handlerInstallCount(), 3);
  EXPECT_EQ(fake::handlerRestoreCount(), 3);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
}

TEST_F(DosErrorTest, CriticalErrorAbandonsTheOperationWithItsErrorNumber) {
  fake::addFile("A.TXT", "x");
  fake::raiseCriticalError(fake::Call::FindFirst, 1, platform::DeviceErrorCode::DriveNotReady);
  EXPECT_FALSE(probe("A.TXT"));
  EXPECT_EQ(dosErrorNumber(), 71);
  EXPECT_STREQ(errorMessage(dosErrorNumber()), "Drive not ready");
  // The handler has to answer the critical error itself; otherwise the system would ask the user.
  EXPECT_EQ(fake::osPromptsShown(), 0);
  EXPECT_FALSE(dosErrorState().criticalFlag);  // cleared by the wrapper that acted on it

  // A sharing violation reported through the critical error gives 86, not 75.
  fake::raiseCriticalError(fake::Call::FindFirst, 1, platform::DeviceErrorCode::GeneralFailure,
                           platform::ExtendedErrorCode::SharingViolation);
  EXPECT_FALSE(probe("A.TXT"));
  // The device code is GeneralFailure, which the device table turns into 57, so 86 can only come
  // from the extended code 32.
  EXPECT_EQ(dosErrorNumber(), 86);

  // After a failed operation a successful one leaves no error.
  EXPECT_TRUE(probe("A.TXT"));
  EXPECT_FALSE(dosErrorOccurred());
}

TEST_F(DosErrorTest, WrapperPassesOrdinaryResultsThrough) {
  beginFileOperation();
  const FileCallResult result = fileCall([] { return platform::DosErrorCode::PathNotFound; });
  endFileOperation();
  EXPECT_FALSE(result.abandoned);
  EXPECT_EQ(result.code, 3);
  // fileCall() hands back code 3 without recording it. That lets probe() above pass over a code it
  // does not regard as an error.
  EXPECT_FALSE(dosErrorOccurred());  // the operation decides what to record
}

}  // namespace
