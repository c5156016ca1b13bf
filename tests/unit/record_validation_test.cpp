// Record validation and its two probes, on the fake drives and files.
#include "pathset/record_validation.h"

#include <gtest/gtest.h>

#include <string>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"

namespace {

using pathset::driveExists;
using pathset::entryExists;
using pathset::validateRecord;

bool validate(const std::string& record) { return validateRecord(record.data(), static_cast<uint16_t>(record.size())); }

class RecordValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::setDrives("ACZ");  // A: (no disk needed), C: current, Z:
    fake::addDirectory("C:\\DOS");
    fake::addDirectory("C:\\MY DIR ");
    fake::addFile("C:\\AUTOEXEC.BAT", "");
    fake::addDirectory("Z:\\UTIL");
  }
};

TEST_F(RecordValidationTest, AcceptsByLength) {
  struct Case {
    const char* record;
    bool accepted;
  };
  const Case cases[] = {
      {".", true},           {"X", false},          {"\\", false},  // length 1
      {"..", true},          {"C:", true},          {"A:", true},   // length 2
      {"Z:", true},          {"Q:", false},         {"C\\", false},
      {".X", false},         {"CD", false},         {"c:", true},     // lower case as the probe takes it
      {"C:\\", true},        {"A:\\", true},        {"Q:\\", false},  // length 3
      {"C:D", false},        {"DOS", false},        {"C\\\\", false},
      {"...", false},        {"C:\\DOS", true},     {"Z:\\UTIL", true},          // 4 and more: the directory search
      {"C:\\NONE", false},   {"Q:\\DOS", false},    {"C:\\AUTOEXEC.BAT", true},  // a file passes too
      {"C:\\D*", true},      {"C:\\D?S", true},     {"C:\\X*", false},           // wildcards as the search takes them
      {"C:\\MY DIR ", true}, {"C:\\MY DIR", false},                              // a trailing blank is searched with it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validate(c.record), c.accepted) << '"' << c.record << '"';
    EXPECT_EQ(platform::currentDrive(), 2) << c.record;
  }
}

// The drive alone with a slash, "C:/", is the drive alone as "C:\\" is,
// where "/" separates directories (Linux); elsewhere it is rejected.
TEST_F(RecordValidationTest, ADriveAloneTakesASlashWhereItSeparatesDirectories) {
  const struct {
    const char* record;
    bool onDos;
    bool onLinux;
  } cases[] = {
      {"C:/", false, true}, {"A:/", false, true}, {"z:/", false, true},  {"Q:/", false, false},
      {"C:\\", true, true}, {"C/", false, false}, {"C//", false, false}, {"./", false, false},
      {"/", false, false},  {"//", false, false}, {"C:", true, true},    {"C:/DOS", false, true},
  };
  for (const bool onLinux : {false, true}) {
    fake::useSlashAsSeparator(onLinux);
    for (const auto& c : cases) {
      EXPECT_EQ(validate(c.record), onLinux ? c.onLinux : c.onDos) << c.record << (onLinux ? " on Linux" : " on DOS");
      EXPECT_EQ(platform::currentDrive(), 2) << c.record;
    }
  }
  // The drive alone needs no search with either separator.
  EXPECT_EQ(fake::callCount(fake::Call::FindFirst), 2);  // C:/DOS, twice
}

TEST_F(RecordValidationTest, ShortRecordsNeedNoDiskAccess) {
  for (const char* record : {".", "..", "C:", "A:\\", "Q:"}) validate(record);
  EXPECT_EQ(fake::callCount(fake::Call::FindFirst), 0);
}

TEST_F(RecordValidationTest, LongRecordsAreRejectedWithoutASearch) {
  fake::addDirectory("C:\\" + std::string(61, 'L'));
  EXPECT_TRUE(validate("C:\\" + std::string(61, 'L')));  // 64 characters
  fake::addDirectory("C:\\" + std::string(62, 'L'));
  const int searches = fake::callCount(fake::Call::FindFirst);
  EXPECT_FALSE(validate("C:\\" + std::string(62, 'L')));  // 65
  EXPECT_FALSE(validate(std::string(3000, 'L')));
  EXPECT_EQ(fake::callCount(fake::Call::FindFirst), searches);
}

TEST_F(RecordValidationTest, RecordWithANulIsRejected) {
  // The search would see only C:\DOS, but the PATH would get all of it.
  EXPECT_FALSE(validate(std::string("C:\\DOS\0XYZ", 10)));
  EXPECT_FALSE(entryExists(std::string("C:\\DOS\0", 7).data(), 7));
  EXPECT_TRUE(entryExists("C:\\DOS", 6));
}

TEST_F(RecordValidationTest, DriveExistsRestoresTheCurrentDrive) {
  fake::setDrives("ABCDZ");
  platform::selectDrive(3);  // D: current
  struct Case {
    const char* text;
    bool exists;
  };
  const Case cases[] = {{"A", true},  {"b:", true}, {"Z:\\", true}, {"Q", false},
                        {"E", false}, {"@", false}, {"1", false},   {"\xE1", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(driveExists(c.text, 1), c.exists) << c.text;
    EXPECT_EQ(platform::currentDrive(), 3) << c.text;
  }
  EXPECT_FALSE(driveExists("", 0));
}

TEST_F(RecordValidationTest, EntryProbeUnderACriticalErrorIsFalseWithoutAPrompt) {
  // Drive A: without a disk: the search raises "drive not ready".
  fake::addDirectory("A:\\DOS");
  fake::raiseCriticalError(fake::Call::FindFirst, 1, platform::DeviceErrorCode::DriveNotReady);
  EXPECT_FALSE(validate("A:\\DOS"));
  EXPECT_EQ(fake::osPromptsShown(), 0);
  EXPECT_EQ(dosErrorNumber(), 71);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
  EXPECT_EQ(fake::handlerInstallCount(), 1);
  EXPECT_EQ(fake::handlerRestoreCount(), 1);
  // The drive alone still counts, with no disk access.
  EXPECT_TRUE(validate("A:"));
  // And the next search works again.
  EXPECT_TRUE(validate("A:\\DOS"));
}

class EntryProbeTest : public RecordValidationTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EntryProbeTest, EveryEntryProbeIsAFileOperation) {
  validate(GetParam());
  EXPECT_EQ(fake::handlerInstallCount(), 1);
  EXPECT_EQ(fake::handlerRestoreCount(), 1);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
}

INSTANTIATE_TEST_SUITE_P(Records, EntryProbeTest,
                         ::testing::Values("C:\\DOS", "C:\\NONE", std::string(70, 'X'), "Q:\\DOS"));

}  // namespace
