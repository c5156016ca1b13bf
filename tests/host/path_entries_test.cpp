// What an entry of routel's path file names on Linux, on real directories:
// Linux names as they stand, "~" for $HOME, DOS names translated, and the
// reason of each refusal.
#include "platform/host/path_entries.h"

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/host/system_calls.h"

namespace {

int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// The result of one entry: the directory written, or the reason.
struct Outcome {
  std::string directory;
  std::string reason;
};

bool operator==(const Outcome& a, const Outcome& b) { return a.directory == b.directory && a.reason == b.reason; }
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return o.reason.empty() ? out << "directory \"" << o.directory << '"' : out << "refused: " << o.reason;
}

Outcome directory(const std::string& text) { return Outcome{text, ""}; }
Outcome refused(const std::string& reason) { return Outcome{"", reason}; }

Outcome outcomeOf(const std::string& entry) {
  host::HostPath path;
  const char* reason = host::pathDirectoryOfEntry(entry.data(), entry.size(), path);
  return reason == nullptr ? directory(path.text) : refused(reason);
}

// A fresh temporary directory, the current one, with $HOME inside it.
class PathEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/pathentries.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd_ = cwd;
    const char* home = getenv("HOME");
    hadHome_ = home != nullptr;
    if (hadHome_) savedHome_ = home;
    ASSERT_EQ(chdir(root_.c_str()), 0);
    for (const char* folder : {"Tools", "Tools/Bin", "home", "home/bin", "a b", "x'y", "$(touch X)"})
      ASSERT_EQ(mkdir(folder, 0755), 0) << folder;
    ASSERT_EQ(symlink("Tools/Bin", "linked"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    const int fd = open("afile", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("HOME", (root_ + "/home").c_str(), 1);
  }

  void TearDown() override {
    host::systemCalls = host::kLibraryCalls;
    if (hadHome_) {
      setenv("HOME", savedHome_.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    EXPECT_EQ(chdir(savedCwd_.c_str()), 0);
    nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  // The temporary directory as a DOS name: "C:" and the path with "\".
  std::string dosName(const std::string& below) const {
    std::string name = "C:" + root_ + "/" + below;
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }

  std::string root_;
  std::string savedCwd_;
  std::string savedHome_;
  bool hadHome_ = false;
};

TEST_F(PathEntriesTest, LinuxNamesStandAsGiven) {
  const struct {
    std::string entry;
    Outcome expected;
  } cases[] = {
      {".", directory(".")},
      {"..", directory("..")},
      {"Tools", directory("Tools")},
      {"Tools/Bin/", directory("Tools/Bin/")},  // the trailing slash kept
      {"./Tools//Bin", directory("./Tools//Bin")},
      {"/", directory("/")},
      {root_ + "/Tools/Bin", directory(root_ + "/Tools/Bin")},
      {"linked", directory("linked")},  // a link to a directory, followed
      {"a b", directory("a b")},
      {"x'y", directory("x'y")},
      {"$(touch X)", directory("$(touch X)")},    // a literal name
      {"tools", refused("directory not found")},  // its own case
      {"TOOLS/BIN", refused("directory not found")},
      {"nowhere", refused("directory not found")},
      {"dangling", refused("directory not found")},
      {"afile", refused("not a directory")},
      {"afile/", refused("not a directory")},
      {"afile/x", refused("not a directory")},
      {"Tools\\Bin", refused("directory not found")},  // "\" is a character of a Linux name
      {std::string(5000, 'd'), refused("name too long")},
      {std::string(300, 'd'), refused("name too long")},  // one component too long
  };
  for (const auto& c : cases) EXPECT_EQ(outcomeOf(c.entry), c.expected) << '"' << c.entry.substr(0, 40) << '"';
}

TEST_F(PathEntriesTest, TildeStandsForHome) {
  const std::string home = root_ + "/home";
  EXPECT_EQ(outcomeOf("~"), directory(home));
  EXPECT_EQ(outcomeOf("~/"), directory(home + "/"));
  EXPECT_EQ(outcomeOf("~/bin"), directory(home + "/bin"));
  EXPECT_EQ(outcomeOf("~/nowhere"), refused("directory not found"));
  EXPECT_EQ(outcomeOf("~root"), refused("directory not found"));  // only ~ and ~/ are expanded
  EXPECT_EQ(outcomeOf("Tools/~"), refused("directory not found"));
  setenv("HOME", "", 1);
  EXPECT_EQ(outcomeOf("~/bin"), refused("HOME is not set"));
  unsetenv("HOME");
  EXPECT_EQ(outcomeOf("~"), refused("HOME is not set"));
  setenv("HOME", (root_ + "/home:x").c_str(), 1);
  EXPECT_EQ(outcomeOf("~"), refused("contains ':'"));
}

TEST_F(PathEntriesTest, CharactersNoPathCanHold) {
  ASSERT_EQ(mkdir("a:b", 0755), 0);
  ASSERT_EQ(mkdir("e\x1b[31m", 0755), 0);
  const struct {
    std::string entry;
    const char* reason;
  } cases[] = {
      {"a:b", "no such drive"},  // a letter and a colon make a DOS name
      {"Tools:Bin", "contains ':'"},
      {"/usr/bin:/bin", "contains ':'"},
      {":", "contains ':'"},
      {"e\x1b[31m", "contains a control character"},  // though the directory exists
      {std::string("Tools\0", 6), "contains a control character"},
      {"Tools\x7f", "contains a control character"},
      {"Tools\t", "contains a control character"},
      {"a:\x01", "contains a control character"},
      {"Tools\nBin", "contains a line break"},
      {"Tools\r", "contains a line break"},
      {"x:\x01\n", "contains a line break"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcomeOf(c.entry), refused(c.reason)) << '"' << c.entry << '"';
}

TEST_F(PathEntriesTest, DosNamesAreWrittenAsTheLinuxDirectoryTheyName) {
  const struct {
    std::string entry;
    Outcome expected;
  } cases[] = {
      {"C:", directory("/")},
      {"c:", directory("/")},
      {"C:\\", directory("/")},
      {"C:/", directory("/")},
      {dosName("TOOLS\\BIN"), directory(root_ + "/Tools/Bin")},
      {dosName("tools/bin\\"), directory(root_ + "/Tools/Bin")},
      {dosName("LINKED"), directory(root_ + "/linked")},
      {"C:TOOLS", directory("Tools")},  // from the working directory, as DOS takes C:X
      {dosName("NOWHERE"), refused("directory not found")},
      {dosName("NOWHERE\\BIN"), refused("directory not found")},
      {dosName("AFILE"), refused("not a directory")},
      {"D:", refused("no such drive")},
      {"d:\\TOOLS", refused("no such drive")},
      {"C:\\A:B", refused("contains ':'")},
  };
  for (const auto& c : cases) EXPECT_EQ(outcomeOf(c.entry), c.expected) << '"' << c.entry << '"';
}

int deniedStat(const char*, host::FileStatus*) {
  errno = EACCES;
  return -1;
}

TEST_F(PathEntriesTest, ADirectoryTheUserMayNotSearchIsRefused) {
  // Root may search every directory: the refusals of the system are
  // planted through the table of system calls.
  host::systemCalls.stat = deniedStat;
  EXPECT_EQ(outcomeOf("Tools/Bin"), refused("permission denied"));
  host::systemCalls = host::kLibraryCalls;
  host::systemCalls.faccessat = [](int, const char*, int, int) {
    errno = EACCES;
    return -1;
  };
  EXPECT_EQ(outcomeOf("Tools"), refused("permission denied"));
  EXPECT_EQ(outcomeOf("afile"), refused("not a directory"));
}

}  // namespace
