// The syntax check of the path file name.
#include "pathset/path_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/fakes/fake_platform.h"

namespace {

using pathset::checkPathFileName;

bool check(const std::string& name) { return checkPathFileName(name.data(), static_cast<uint16_t>(name.size())); }

TEST(CheckPathFileName, AcceptsPlainNamesDrivesAndDirectories) {
  fake::resetAll();  // the DOS habits, whatever ran before
  for (const char* name : {"C:\\LISTS\\PATHS.TXT", "C:PATHS", "Z:\\PATHS", "a:paths.lst", "PATHS", "P", "LISTS\\PATHS",
                           "\\LISTS\\PATHS.TXT", "PATHS.", "C:\\A\\B\\C\\D.E", "~PATHS!", "PATHS\x80\xFF", "X\x7F"}) {
    EXPECT_TRUE(check(name)) << name;
  }
}

TEST(CheckPathFileName, RefusesBadNames) {
  fake::resetAll();  // the DOS habits, whatever ran before
  const char* names[] = {
      ".PATHS",                // dot in front
      "C:\\LISTS.OLD\\PATHS",  // backslash behind the dot
      "PATHS.TXT.OLD",         // two dots
      "C:.PATHS",              // dot behind the colon
      "C:\\.PATHS",            // dot behind a backslash
      "C:\\\\PATHS",           // two backslashes in a row
      "CC:PATHS",              // colon not second
      "1:PATHS",               // colon behind a digit
      ":PATHS",                // colon first
      "C:\\LISTS\\",           // ends in a backslash
      "C:",                    // ends in a colon
      "\\",                    // a lone backslash
      "MY PATHS",              // a blank
      "PATHS ",                // a trailing blank
      "PA\tTHS",               // a control character
      "PA\"THS",
      "PA/THS",
      "PA[THS",
      "PA]THS",
      "PA*THS",
      "PA?THS",
      "PA|THS",
      "PA<THS",
      "PA>THS",
      "PA+THS",
      "PA=THS",
      "PA;THS",
      "PA,THS",
  };
  for (const char* name : names) EXPECT_FALSE(check(name)) << name;
}

// In DOS's syntax, where "/" separates directories it counts as a
// backslash, with every rule of the backslash; elsewhere (DOS) it is
// refused.
TEST(CheckPathFileName, ASlashCountsAsABackslashWhereItSeparatesDirectories) {
  fake::resetAll();  // the DOS habits, whatever ran before
  const struct {
    const char* name;
    bool onDos;
    bool onLinux;
  } cases[] = {
      {"C:/LISTS/PATHS.TXT", false, true},
      {"/TMP/LISTS/PATHS.LST", false, true},  // from the root
      {"LISTS/PATHS", false, true},
      {"C:\\LISTS/PATHS.TXT", false, true},  // both kinds
      {"C:/LISTS.OLD/PATHS", false, false},  // a separator behind the dot
      {"C:\\LISTS.OLD/PATHS", false, false},
      {"C:/.PATHS", false, false},   // a dot behind a separator
      {"C://PATHS", false, false},   // two in a row
      {"C:\\/PATHS", false, false},  // two in a row, mixed
      {"C:/\\PATHS", false, false},
      {"C:/LISTS/", false, false},  // ends in a separator
      {"/", false, false},
      {"C:\\LISTS\\PATHS.TXT", true, true},  // the backslash as ever
  };
  for (const bool onLinux : {false, true}) {
    fake::resetAll();
    fake::useSlashAsSeparator(onLinux);
    for (const auto& c : cases) {
      EXPECT_EQ(check(c.name), onLinux ? c.onLinux : c.onDos) << c.name << (onLinux ? " on Linux" : " on DOS");
    }
  }
  fake::resetAll();
}

// Each target's choice: DOS's syntax on DOS; on Linux any name the shell
// gives that can name one file.
void useTarget(bool onLinux) {
  fake::resetAll();
  fake::useSlashAsSeparator(onLinux);
  fake::useLinuxPathFileNames(onLinux);
}

TEST(CheckPathFileName, FollowsTheTargetsSyntax) {
  fake::resetAll();  // the DOS habits, whatever ran before
  const struct {
    std::string name;
    bool onDos;
    bool onLinux;
  } cases[] = {
      {"C:\\LISTS\\PATHS.TXT", true, true},
      {"PATHS\x80\xFF", true, true},               // UTF-8 or CP437 bytes
      {"/home/u/.config/paths.lst", false, true},  // a hidden directory
      {".config/paths.lst", false, true},
      {".paths", false, true},  // a hidden file
      {"../lists/paths.lst", false, true},
      {"..\\lists\\paths.lst", false, true},
      {"/home/u/src/tolo.git/paths.lst", false, true},  // a directory behind a dot
      {"paths.v2.lst", false, true},                    // two dots
      {"c++/paths.lst", false, true},
      {"my paths.lst", false, true},  // a blank
      {"paths.lst ", false, true},    // a trailing blank
      {"a;b,c=d[1]|<\"x\">", false, true},
      {"a//b", false, true},  // the host's rules decide, not the syntax
      {"lists/", false, true},
      {"x:", false, true},
      {"PA*THS", false, false},  // wildcards: routel reads one file
      {"paths.?st", false, false},
      {"*", false, false},
      {"PA\tTHS", false, false},  // control characters
      {"PA\nTHS", false, false},
      {"PA\x1b[2JTHS", false, false},
      {"PA\x7FTHS", true, false},
      {std::string("PA\0THS", 6), false, false},  // a NUL would cut the name
  };
  for (const bool onLinux : {false, true}) {
    useTarget(onLinux);
    for (const auto& c : cases) {
      EXPECT_EQ(check(c.name), onLinux ? c.onLinux : c.onDos) << c.name << (onLinux ? " on Linux" : " on DOS");
    }
  }
  fake::resetAll();
}

// As long as the platform's names: 64 characters on DOS, 4,095 on Linux,
// with either syntax.
TEST(CheckPathFileName, AllowsNamesAsLongAsThePlatformsNames) {
  fake::resetAll();  // the DOS habits, whatever ran before
  const uint16_t longest = platform::kLongestFileName;
  for (const bool onLinux : {false, true}) {
    useTarget(onLinux);
    const char* target = onLinux ? " on Linux" : " on DOS";
    EXPECT_FALSE(check("")) << target;
    EXPECT_TRUE(check(std::string(64, 'A'))) << target;
    EXPECT_TRUE(check(std::string(longest, 'A'))) << target;
    EXPECT_FALSE(check(std::string(longest + 1, 'A'))) << target;
    EXPECT_TRUE(check("C:\\" + std::string(longest - 3, 'B'))) << target;
  }
  fake::resetAll();
}

TEST(CheckPathFileName, LooksOnlyAtItsLength) {
  fake::resetAll();  // the DOS habits, whatever ran before
  // A NUL beyond the given length is not part of the name.
  EXPECT_TRUE(checkPathFileName("PATHS ", 5));
  EXPECT_FALSE(checkPathFileName(std::string("PA\0S", 4).data(), 4));
}

}  // namespace
