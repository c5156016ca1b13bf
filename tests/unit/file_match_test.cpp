// countMatchingFiles and the parts of a name, on the fake file system.
#include "viewer/commands/file_match.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"

namespace {

using viewer::countMatchingFiles;

// The counts expected in the tests depend on exactly this set of files, so a file added here
// changes the numbers for the patterns that match it.
class FileMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    using namespace platform::FileAttr;
    fake::addFile("A.TXT", "a");
    fake::addFile("B.TXT", "b");
    fake::addFile("C.DOC", "c");
    fake::addFile("HIDDEN.TXT", "h", Hidden);
    fake::addFile("SYSTEM.TXT", "s", System | Hidden);
    fake::addFile("RO.TXT", "r", ReadOnly);
    fake::addDirectory("DIR.TXT");
    fake::addFile("LABEL.TXT", "", Volume);
    // Lies in a subdirectory, so "*.DOC" must count only C.DOC and "DOCS\*.DOC" only this one.
    fake::addFile("DOCS\\ONLY.DOC", "o");
  }
};

TEST_F(FileMatchTest, CountsFilesOfEveryKindButNotDirectoriesOrLabels) {
  // Exactly kLongestFileName characters long, the longest name accepted. It also counts in the
  // patterns: "*.TXT" finds A, B, HIDDEN, SYSTEM, RO and this one, which makes 6, and "*.*" adds
  // C.DOC for 7.
  const std::string longest = std::string(platform::kLongestFileName - 4, 'L') + ".TXT";
  fake::addFile(longest, "l");
  const struct {
    std::string name;
    uint16_t count;
  } cases[] = {
      {"A.TXT", 1},       {"*.TXT", 6},       {"?.TXT", 2},   {"*.DOC", 1},     {"*.*", 7},
      {"*.XYZ", 0},       {"NONE", 0},        {"DIR.TXT", 0}, {"LABEL.TXT", 0}, {"HIDDEN.TXT", 1},
      {"DOCS\\*.DOC", 1}, {"DOCS\\*.TXT", 0}, {longest, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countMatchingFiles(c.name.c_str()), c.count) << c.name;
    // Finding nothing is a result, not an error, so the rows with count 0 must leave the error
    // word clear too.
    EXPECT_FALSE(dosErrorOccurred()) << c.name;
  }
  // Every search ran to its end, between one install and one restore of
  // the critical-error handler.
  EXPECT_EQ(fake::handlerInstallCount(), 13);
  // One pair for each of the 13 rows, however many entries a search walks through.
  EXPECT_EQ(fake::handlerRestoreCount(), 13);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
}

struct FailureCase {
  const char* what;
  std::string name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*fault)();
  uint16_t errorNumber;  // 0: none recorded
};

// Makes the test framework name a failing case by its text.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class FileMatchFailureTest : public FileMatchTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FileMatchFailureTest, FailuresCountNothingAndRecordTheError) {
  const FailureCase& c = GetParam();
  // The fault is armed here, after SetUp() has reset the fakes, and so hits the search that
  // follows.
  c.fault();
  // Holds for a failure midway too: a drive error at the second FindNext comes after two entries
  // were found, and the count is still 0.
  EXPECT_EQ(countMatchingFiles(c.name.c_str()), 0);
  // The numbers follow the error tables: DOS code 3 gives 76, 15 gives 77, device code 2 gives 71.
  // Codes 2 and 18 would give 53 if recorded, so the 0 shows they are passed over.
  EXPECT_EQ(dosErrorNumber(), c.errorNumber);
  EXPECT_EQ(fake::osPromptsShown(), 0);
  EXPECT_FALSE(fake::criticalHandlerInstalled());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FileMatchFailureTest,
    ::testing::Values(
        FailureCase{"an empty name", "", [] {}, 64},
        FailureCase{"a name one character too long", std::string(platform::kLongestFileName + 1, 'A'), [] {}, 64},
        FailureCase{"file not found is no error", "*.TXT", [] { fake::failCall(fake::Call::FindFirst, 1, 2); }, 0},
        FailureCase{"no more files is no error", "*.TXT", [] { fake::failCall(fake::Call::FindFirst, 1, 18); }, 0},
        FailureCase{"path not found", "X\\*.TXT", [] { fake::failCall(fake::Call::FindFirst, 1, 3); }, 76},
        FailureCase{"invalid drive", "Q:*.TXT", [] { fake::failCall(fake::Call::FindFirst, 1, 15); }, 77},
        FailureCase{"drive not ready at the first entry", "*.TXT",
                    [] { fake::raiseCriticalError(fake::Call::FindFirst, 1, 2); }, 71},
        FailureCase{"drive not ready at the third entry", "*.TXT",
                    [] { fake::raiseCriticalError(fake::Call::FindNext, 2, 2); }, 71},
        FailureCase{"a sharing violation", "A.TXT", [] { fake::raiseCriticalError(fake::Call::FindFirst, 1, 12, 32); },
                    86}));

TEST_F(FileMatchTest, TheFirstMatchIsGivenWhole) {
  fake::addFile("DOCS\\A-RATHER-LONG-NAME.TXT", "x");
  const struct {
    std::string pattern;
    // Counts the closing NUL: the long name has 22 characters, so 23 is enough and 22 fails with
    // error 64.
    uint16_t capacity;
    bool found;
    std::string first;
    uint16_t errorNumber;
  } cases[] = {
      {"*.TXT", 16, true, "A.TXT", 0},
      {"DOCS\\*.TXT", 32, true, "A-RATHER-LONG-NAME.TXT", 0},  // longer than a search entry holds
      {"DOCS\\*.TXT", 23, true, "A-RATHER-LONG-NAME.TXT", 0},  // just fits with its NUL
      {"DOCS\\*.TXT", 22, false, "", 64},                      // does not fit
      {"NONE.*", 16, false, "", 0},
  };
  for (const auto& c : cases) {
    // Larger than any capacity in the table, so the capacity passed is the limit under test, not
    // the array.
    char first[64] = "";
    EXPECT_EQ(viewer::findFirstMatch(c.pattern.c_str(), first, c.capacity), c.found) << c.pattern;
    // The buffer is checked only after a success; its content after a failure is left open.
    if (c.found) {
      EXPECT_EQ(std::string(first), c.first) << c.pattern << " " << c.capacity;
    }
    EXPECT_EQ(dosErrorNumber(), c.errorNumber) << c.pattern << " " << c.capacity;
  }
  // A device error on the way is recorded.
  fake::raiseCriticalError(fake::Call::FindFirst, 1, 2);
  char first[64] = "";
  EXPECT_FALSE(viewer::findFirstMatch("*.TXT", first, sizeof first));
  EXPECT_EQ(dosErrorNumber(), 71);
}

TEST_F(FileMatchTest, TheDirectoryPartEndsAtTheLastColonOrSeparator) {
  const struct {
    const char* name;
    bool slash;  // "/" separates directories too, as on Linux
    // Includes the separator itself: "C:\DOCS\" is 8 characters, and "A:" is 2.
    uint16_t length;
    bool wildcards;
  } cases[] = {
      {"README.TXT", false, 0, false},
      {"A:NOTES", false, 2, false},
      {"C:\\DOCS\\README.TXT", false, 8, false},
      {"\\X", false, 1, false},
      {"C:", false, 2, false},
      {"DOCS/README.TXT", false, 0, false},
      {"DOCS/README.TXT", true, 5, false},
      {"C:\\A/B\\C/D.TXT", true, 9, false},
      {"*.TXT", false, 0, true},
      {"A.T?T", false, 0, true},
      {"DIR?\\A.TXT", false, 5, false},  // a wildcard in a directory is no pattern
      {"DOCS\\*", false, 5, true},
      {"DOCS/*", false, 0, true},
  };
  for (const auto& c : cases) {
    // The setting outlives a row, so every row sets it, also to false.
    fake::useSlashAsSeparator(c.slash);
    EXPECT_EQ(viewer::directoryPartLength(c.name), c.length) << c.name << " " << c.slash;
    // Only the part behind the directory is searched for wildcards, so the answer depends on where
    // that part ends.
    EXPECT_EQ(viewer::hasWildcards(c.name), c.wildcards) << c.name << " " << c.slash;
  }
}

}  // namespace
