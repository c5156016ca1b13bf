// The directory search of the file operations, on the fake file system:
// what it counts, what it records, and the file-operation bracket around it.
#include "common/file_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"

namespace {

using platform::DosErrorCode::AccessDenied;
using platform::DosErrorCode::FileNotFound;
using platform::DosErrorCode::NoMoreFiles;
using platform::DosErrorCode::PathNotFound;
using platform::FileAttr::FilesAndDirs;
using platform::FileAttr::FilesOnly;

// The three ways the programs search: the viewer's existence test (a plain
// "not found" is no error), the viewer's count (nor is "no more files"),
// the path setter's probe (everything is recorded).
constexpr SearchRules kExistence{FilesOnly, 64, 1, {FileNotFound, 0}};
// With a limit of 2, the three .TXT files of the fixture give 2: find first takes one, one find
// next takes another, and the third is never asked for.
constexpr SearchRules kCount{FilesOnly, 64, 2, {FileNotFound, NoMoreFiles}};
// Neither quiet slot names an error here, so a plain "not found" is recorded as 53, where
// kExistence leaves 0.
constexpr SearchRules kProbe{FilesAndDirs, 64, 1, {0, 0}};
// The limit of 10 lies above the three .TXT files, so the search itself has to end the count: find
// next runs three times, twice with a match and once with none.
constexpr SearchRules kCountAll{FilesOnly, 64, 10, {FileNotFound, NoMoreFiles}};

// A name of exactly `length` characters naming a file of the fixture.
std::string nameOfLength(size_t length) { return "C:\\" + std::string(length - 3, 'L'); }

// The rows of the table fill these fields by position. The four numbers that end a row are the
// count, the error number, the find first calls and the find next calls, and the compiler would
// not notice two of them swapped.
struct SearchCase {
  const char* what;
  // Held as a std::string so that a row can carry a NUL inside the name; that row gives its
  // length, 15, itself.
  std::string name;
  SearchRules rules;
  void (*prepare)();  // faults to plan, or nullptr
  uint16_t count;
  uint16_t errorNumber;
  // 0 marks a name that is refused, with error 64, before the platform is asked at all.
  int findFirstCalls;
  int findNextCalls;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.what; }

const std::vector<SearchCase>& searchCases() {
  using fake::Call;
  using platform::DeviceErrorCode::DriveNotReady;
  // The rows tell two failures of find next apart. A plain error there keeps the match already
  // counted and records nothing (1, 0), while a critical error drops it and records 71 (0, 71).
  static const std::vector<SearchCase> cases = {
      {"a file", "C:\\DATA\\A.TXT", kExistence, nullptr, 1, 0, 1, 0},
      {"a hidden system file", "C:\\DATA\\H.SYS", kExistence, nullptr, 1, 0, 1, 0},
      {"a directory, files only: not found, no error", "C:\\DATA\\SUB", kExistence, nullptr, 0, 0, 1, 0},
      {"a directory, files and directories", "C:\\DATA\\SUB", kProbe, nullptr, 1, 0, 1, 0},
      {"not found, quiet", "C:\\DATA\\NONE.TXT", kExistence, nullptr, 0, 0, 1, 0},
      {"not found, recorded", "C:\\DATA\\NONE.TXT", kProbe, nullptr, 0, 53, 1, 0},
      {"no more files, quiet for the count", "C:\\DATA\\NONE.TXT", kCount,
       [] { fake::failCall(Call::FindFirst, 1, NoMoreFiles); }, 0, 0, 1, 0},
      {"no more files, recorded for the existence test", "C:\\DATA\\NONE.TXT", kExistence,
       [] { fake::failCall(Call::FindFirst, 1, NoMoreFiles); }, 0, 53, 1, 0},
      {"path not found is always recorded", "C:\\NODIR\\A.TXT", kCount,
       [] { fake::failCall(Call::FindFirst, 1, PathNotFound); }, 0, 76, 1, 0},
      {"an existence test looks no further than one match", "C:\\DATA\\*.TXT", kExistence, nullptr, 1, 0, 1, 0},
      {"the count stops at its limit", "C:\\DATA\\*.TXT", kCount, nullptr, 2, 0, 1, 1},
      {"the count ends with the search", "C:\\DATA\\*.TXT", kCountAll, nullptr, 3, 0, 1, 3},
      {"a limit of 0 counts as 1", "C:\\DATA\\*.TXT", SearchRules{FilesOnly, 64, 0, {FileNotFound, NoMoreFiles}},
       nullptr, 1, 0, 1, 0},
      {"one match of ?", "C:\\DATA\\?.SYS", kCount, nullptr, 1, 0, 1, 1},
      {"a failing find next ends the count without an error", "C:\\DATA\\*.TXT", kCountAll,
       [] { fake::failCall(Call::FindNext, 1, AccessDenied); }, 1, 0, 1, 1},
      {"an empty name", "", kProbe, nullptr, 0, 64, 0, 0},
      {"64 characters", nameOfLength(64), kProbe, nullptr, 1, 0, 1, 0},
      {"65 characters", nameOfLength(65), kProbe, nullptr, 0, 64, 0, 0},
      {"longer than the rules allow", "C:\\DATA\\A.TXT", SearchRules{FilesOnly, 12, 1, {FileNotFound, 0}}, nullptr, 0,
       64, 0, 0},
      {"as long as the rules allow", "C:\\DATA\\A.TXT", SearchRules{FilesOnly, 13, 1, {FileNotFound, 0}}, nullptr, 1, 0,
       1, 0},
      {"the platform's longest name, under a larger limit", nameOfLength(platform::kLongestFileName),
       SearchRules{FilesOnly, 60000, 1, {FileNotFound, 0}}, nullptr, 1, 0, 1, 0},
      {"longer than the platform's, under a larger limit", nameOfLength(platform::kLongestFileName + 1),
       SearchRules{FilesOnly, 60000, 1, {FileNotFound, 0}}, nullptr, 0, 64, 0, 0},
      {"a NUL inside", std::string("C:\\DATA\\A.TXT\0X", 15), kExistence, nullptr, 0, 64, 0, 0},
      {"a critical error in find first", "C:\\DATA\\A.TXT", kExistence,
       [] { fake::raiseCriticalError(Call::FindFirst, 1, DriveNotReady); }, 0, 71, 1, 0},
      {"a critical error in find next", "C:\\DATA\\*.TXT", kCount,
       [] { fake::raiseCriticalError(Call::FindNext, 1, DriveNotReady); }, 0, 71, 1, 1},
      {"a sharing violation behind a critical error", "C:\\DATA\\A.TXT", kProbe,
       [] {
         // The device code says only "general failure"; the sharing violation comes as the
         // extended error behind it, and the row expects 86.
         fake::raiseCriticalError(Call::FindFirst, 1, platform::DeviceErrorCode::GeneralFailure,
                                  platform::ExtendedErrorCode::SharingViolation);
       },
       0, 86, 1, 0},
  };
  return cases;
}

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare exact call counts, so calls and planned faults left from an earlier test
    // must not carry over.
    fake::resetAll();
    for (const char* name : {"C:\\DATA\\A.TXT", "C:\\DATA\\B.TXT", "C:\\DATA\\C.TXT"}) fake::addFile(name, "x");
    // The only file that ?.SYS matches; being hidden and system, it also shows that a files-only
    // search still finds such files.
    fake::addFile("C:\\DATA\\H.SYS", "x", platform::FileAttr::Hidden | platform::FileAttr::System);
    fake::addDirectory("C:\\DATA\\SUB");
    // Only the longest accepted names exist as files. The names one character longer are expected
    // to give 64, not the 53 of a file that is missing.
    fake::addFile(nameOfLength(64), "x");
    fake::addFile(nameOfLength(platform::kLongestFileName), "x");
  }
};

class FileSearchCaseTest : public FileSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FileSearchCaseTest, CountsRecordsAndRunsAsOneFileOperation) {
  const SearchCase& c = GetParam();
  // Faults are planned here, after SetUp, whose reset comes first.
  if (c.prepare != nullptr) c.prepare();
  const uint16_t count = countDirectoryMatches(c.name.data(), static_cast<uint16_t>(c.name.size()), c.rules);
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(dosErrorNumber(), c.errorNumber);
  EXPECT_EQ(fake::callCount(fake::Call::FindFirst), c.findFirstCalls);
  EXPECT_EQ(fake::callCount(fake::Call::FindNext), c.findNextCalls);
  // This holds for refused names too: the handler is installed and restored once even when no
  // search call is made.
  EXPECT_EQ(fake::handlerInstallCount(), 1);
  EXPECT_EQ(fake::handlerRestoreCount(), 1);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
  EXPECT_EQ(fake::osPromptsShown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSearchCaseTest, ::testing::ValuesIn(searchCases()));

TEST_F(FileSearchTest, SearchesOnlyTheBytesItIsGiven) {
  const char name[] = "C:\\DATA\\A.TXTXYZ";
  // The name has no terminator after its 13th character, so only the length ends it at A.TXT. With
  // 16 the name takes in XYZ and matches nothing.
  EXPECT_EQ(countDirectoryMatches(name, 13, kExistence), 1);
  EXPECT_EQ(countDirectoryMatches(name, 16, kExistence), 0);
}

TEST_F(FileSearchTest, EachSearchStartsWithAnEmptyErrorWord) {
  // The empty name leaves error 64 behind, and nothing is reset before the next search, which has
  // to clear it itself.
  EXPECT_EQ(countDirectoryMatches("", 0, kExistence), 0);
  EXPECT_TRUE(dosErrorOccurred());
  EXPECT_EQ(countDirectoryMatches("C:\\DATA\\A.TXT", 13, kExistence), 1);
  EXPECT_FALSE(dosErrorOccurred());
}

}  // namespace
