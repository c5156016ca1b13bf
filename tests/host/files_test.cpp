// The Linux file layer on real files: DOS names, directory searches, masks,
// read-only handles and the errno mapping.
#include "platform/files.h"

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "common/dos_error.h"
#include "platform/critical_error.h"
#include "platform/host/errno_meaning.h"

namespace {

using platform::DirEntry;
using platform::DosCode;
using platform::FileDistance;
using platform::FileOffset;
using platform::SeekFrom;
namespace FileAttr = platform::FileAttr;

// The codes these tests expect, written out.
constexpr DosCode kFileNotFound = 2;
constexpr DosCode kPathNotFound = 3;
constexpr DosCode kTooManyOpenFiles = 4;
constexpr DosCode kAccessDenied = 5;
constexpr DosCode kInvalidHandle = 6;
constexpr DosCode kNoMoreFiles = 18;
// What a call returns after a device failure, whether or not a critical error handler is installed
// to record the details.
constexpr DosCode kFailedOnCriticalError = 83;
// Expected for a target before the start of the file, and also for one beyond the largest
// position, 2^63 - 1.
constexpr DosCode kNegativeSeek = 131;

// Callback for nftw. It hands back the result of remove, and a nonzero result stops the walk, so
// one entry that cannot be removed leaves the rest of the tree behind.
int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// When findFirst fails, names stays empty and code tells why. The code that ends the search later
// is not kept.
struct SearchResult {
  DosCode code;  // of findFirst
  std::vector<std::string> names;
};

// Every test runs in a fresh temporary directory, which is also the current
// directory, and closes whatever it left open.
class HostFilesTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in templ, so the folder's name is known only after the call. The
  // old current directory is read before chdir, because TearDown has to return to it.
  void SetUp() override {
    char templ[] = "/tmp/hostfiles.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd_ = cwd;
    ASSERT_EQ(chdir(root_.c_str()), 0);
  }

  void TearDown() override {
    // These are handles of the file layer, not Linux descriptors. The layer gives out 5 to 19, so
    // the range covers them; closing one that is not open just returns an error, which is ignored
    // here.
    for (uint16_t handle = 0; handle < 40; ++handle) platform::closeFile(handle);
    EXPECT_EQ(chdir(savedCwd_.c_str()), 0);
    // FTW_DEPTH visits the contents before their directory, which remove needs. FTW_PHYS does not
    // follow links, so for KINDS/devlink the link goes and /dev/null stays.
    nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  // Creates or empties the file, writes it, then sets the mode with chmod. The mode given to open
  // is cut by the umask, so 0666 could end up as 0644; chmod sets it exactly, and the tests of
  // ReadOnly depend on that.
  static void makeFile(const std::string& path, const std::string& contents = "", mode_t mode = 0644) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  static void makeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }
  static void makeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  }
  static void makeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }
  // Binding a Unix socket to a path is what creates the socket file. The path must be shorter than
  // sun_path, so that the terminating zero fits too.
  static void makeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the socket file stays
  }

  // The temporary directory as a DOS program would name it: "C:\TMP\HOSTFILES.AB12CD".
  std::string dosRoot() const {
    std::string name = "C:" + root_;
    for (char& c : name) {
      if (c == '/') c = '\\';
      // Lower-case ASCII letters lie 0x20 above their capitals: 'a' is 0x61 and 'A' is 0x41. Names
      // built here reach the folder only because lookups ignore case.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    }
    return name;
  }

  // Collects names in the order the search reports them, and the callers compare that order too.
  // The entry filled by findFirst is stored before findNext overwrites it; any nonzero code from
  // findNext ends the loop.
  static SearchResult searchAll(const std::string& name, uint8_t mask) {
    SearchResult result{};
    DirEntry entry{};
    result.code = platform::findFirst(name.c_str(), mask, entry);
    if (result.code != 0) return result;
    do result.names.push_back(entry.name);
    while (platform::findNext(entry) == 0);
    return result;
  }

  // The first entry a search reports (its attributes and size).
  static DirEntry firstEntry(const std::string& name, uint8_t mask) {
    DirEntry entry{};
    EXPECT_EQ(platform::findFirst(name.c_str(), mask, entry), 0) << name;
    return entry;
  }

  // What a file holds, read through the layer in blocks of `block` bytes.
  static std::string readAll(const std::string& name, uint16_t block = 4096) {
    // Reads until a block comes back empty or a read fails. A failed read is not reported as such:
    // it shows up as contents shorter than the caller expects.
    uint16_t handle = 0;
    EXPECT_EQ(platform::openForReading(name.c_str(), handle), 0) << name;
    std::string contents;
    std::vector<char> buffer(block);
    uint16_t got = 0;
    while (platform::readFile(handle, buffer.data(), block, got) == 0 && got > 0) contents.append(buffer.data(), got);
    EXPECT_EQ(platform::closeFile(handle), 0);
    return contents;
  }

  std::string root_;
  std::string savedCwd_;
};

// A directory holding an entry of every kind.
class HostFilesKindsTest : public HostFilesTest {
 protected:
  void SetUp() override {
    // The base class has to run first, since it makes the temporary directory the current one and
    // the paths below are relative to it.
    HostFilesTest::SetUp();
    makeDir("KINDS");
    makeFile("KINDS/plain.txt", "plain", 0666);
    makeFile("KINDS/locked.txt", "locked!", 0444);
    makeFile("KINDS/.hidden", "h");
    makeDir("KINDS/subdir");
    makeDir("KINDS/.hiddendir");
    makeFifo("KINDS/pipe");
    makeSocket("KINDS/sock");
    makeLink("/dev/null", "KINDS/devlink");
    // A relative link target is looked up from the folder the link is in, so this one leads to
    // KINDS/plain.txt. The target of "dangling" does not exist there.
    makeLink("plain.txt", "KINDS/filelink");
    makeLink("subdir", "KINDS/dirlink");
    makeLink("missing", "KINDS/dangling");
  }
};

// ---- Wildcards, case, separators, drive ---------------------------------------

TEST_F(HostFilesTest, WildcardsMatchWithoutRegardToCase) {
  makeDir("WILD");
  for (const char* name : {"readme.txt", "Notes.MD", "arc.tar.gz", "noext", "a.b.c", ".profile", "trailing.", "x"}) {
    makeFile(std::string("WILD/") + name);
  }
  // Byte order, the order in which a search reports: '.' (0x2E) comes before 'N' (0x4E), and that
  // before 'a' (0x61). "a.b.c" precedes "arc.tar.gz" because '.' is below 'r'.
  const std::vector<std::string> all = {".profile", "Notes.MD",   "a.b.c",     "arc.tar.gz",
                                        "noext",    "readme.txt", "trailing.", "x"};
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;  // empty: findFirst fails with 2
  };
  // A pattern must cover the whole name: "*.GZ" finds arc.tar.gz, "*.TAR" does not. A name without
  // a dot counts as having an empty extension, so "NOEXT.*" and "NOEXT." both find noext, and "*."
  // finds names without a dot as well as "trailing.".
  const Case cases[] = {
      {"*.*", all},
      {"*", all},
      {"*.TXT", {"readme.txt"}},
      {"*.GZ", {"arc.tar.gz"}},
      {"*.TAR", {}},
      {"ARC.*", {"arc.tar.gz"}},
      {"NOEXT.*", {"noext"}},
      {"NOEXT.", {"noext"}},
      {"*.", {"noext", "trailing.", "x"}},
      {"?", {"x"}},
      {"????", {}},
      {"?????", {"a.b.c", "noext"}},  // '?' takes a dot as well
      {"README.TX?", {"readme.txt"}},
      {"README.T?", {}},
      {"A.?.C", {"a.b.c"}},
      {"*O*", {".profile", "Notes.MD", "noext"}},
      {".*", {".profile"}},
      {"NOTES.MD", {"Notes.MD"}},
      {"notes.md", {"Notes.MD"}},
      {"NOTES", {}},
  };
  for (const Case& c : cases) {
    const SearchResult result = searchAll(std::string("WILD\\") + c.pattern, FileAttr::FilesOnly);
    if (c.expected.empty()) {
      EXPECT_EQ(result.code, kFileNotFound) << c.pattern;
    } else {
      EXPECT_EQ(result.code, 0) << c.pattern;
    }
    EXPECT_EQ(result.names, c.expected) << c.pattern;
  }
}

// Picks between names that differ only in case. With DATA.TXT asked for, CASE has that very
// spelling; CASE2 has not, and there Data.txt wins because 'D' (0x44) sorts below 'd' (0x64).
TEST_F(HostFilesTest, ExactSpellingIsPreferredElseTheFirstInByteOrder) {
  makeDir("CASE");
  makeFile("CASE/Data.txt", "mixed");
  makeFile("CASE/data.txt", "lower");
  makeFile("CASE/DATA.TXT", "upper");
  makeDir("CASE2");
  // The lower-case file is created first, so Data.txt cannot be the answer merely by being the
  // older entry.
  makeFile("CASE2/data.txt", "lower");
  makeFile("CASE2/Data.txt", "mixed");
  makeDir("Sub");
  makeFile("Sub/f", "from Sub");
  makeDir("SUB");
  makeFile("SUB/f", "from SUB");

  // A name without wildcards reports one entry, the one an open takes.
  EXPECT_EQ(searchAll("CASE\\DATA.TXT", FileAttr::FilesOnly).names, std::vector<std::string>{"DATA.TXT"});
  EXPECT_EQ(readAll("CASE\\DATA.TXT"), "upper");
  EXPECT_EQ(searchAll("CASE2\\DATA.TXT", FileAttr::FilesOnly).names, std::vector<std::string>{"Data.txt"});
  EXPECT_EQ(readAll("CASE2\\DATA.TXT"), "mixed");
  // Wildcards report every spelling.
  EXPECT_EQ(searchAll("CASE\\DATA.*", FileAttr::FilesOnly).names,
            (std::vector<std::string>{"DATA.TXT", "Data.txt", "data.txt"}));
  // Directories follow the same rule.
  EXPECT_EQ(readAll("SUB\\F"), "from SUB");
  EXPECT_EQ(readAll("sub\\f"), "from SUB");  // no "sub": the first in byte order, "SUB" before "Sub"
  EXPECT_EQ(readAll("Sub\\f"), "from Sub");
}

TEST_F(HostFilesTest, NamesTakeEitherSeparatorAndTheOneDriveC) {
  makeDir("Dir1");
  makeDir("Dir1/Sub");
  makeFile("Dir1/Sub/file.txt", "found");
  // The random part of the folder name is upper-cased along with the rest, so this path also
  // exercises case-blind matching in the directories above the test's own.
  const std::string absolute = dosRoot() + "\\DIR1\\SUB\\FILE.TXT";
  struct Case {
    std::string name;
    DosCode searchCode;  // findFirst with mask 0x27
    DosCode openCode;
  };
  // A fault in a directory part gives 3, one in the last part gives 2. So the doubled separator
  // (an empty directory name), a wildcard in a directory and a file used as a directory give 3,
  // while a missing file or an empty last part gives 2.
  const Case cases[] = {
      {"DIR1\\SUB\\FILE.TXT", 0, 0},
      {"DIR1/SUB/FILE.TXT", 0, 0},
      {"dir1\\sub/file.txt", 0, 0},
      {"C:DIR1\\SUB\\FILE.TXT", 0, 0},
      {"c:dir1/sub/file.txt", 0, 0},
      {".\\DIR1\\..\\DIR1\\SUB\\FILE.TXT", 0, 0},
      {absolute, 0, 0},
      {absolute.substr(2), 0, 0},                                 // "\TMP\..." without a drive: the root as well
      {"C:\\DIR1\\SUB\\FILE.TXT", kPathNotFound, kPathNotFound},  // "C:\" is the root, not here
      {"D:DIR1\\SUB\\FILE.TXT", kPathNotFound, kPathNotFound},
      {"A:\\FILE.TXT", kPathNotFound, kPathNotFound},
      {"DIR1\\\\SUB\\FILE.TXT", kPathNotFound, kPathNotFound},
      {"DIR1\\MISSING\\FILE.TXT", kPathNotFound, kPathNotFound},
      {"DIR1\\S*B\\FILE.TXT", kPathNotFound, kPathNotFound},
      {"DIR1\\SUB\\FILE.TXT\\X", kPathNotFound, kPathNotFound},
      {"DIR1\\SUB\\MISSING.TXT", kFileNotFound, kFileNotFound},
      {"DIR1\\SUB\\", kFileNotFound, kFileNotFound},
      {"DIR1\\SUB\\*.TXT", 0, kFileNotFound},  // wildcards name no file to open
      {"", kFileNotFound, kFileNotFound},
  };
  for (const Case& c : cases) {
    DirEntry entry{};
    EXPECT_EQ(platform::findFirst(c.name.c_str(), FileAttr::FilesOnly, entry), c.searchCode) << c.name;
    if (c.searchCode == 0) {
      EXPECT_STREQ(entry.name, "file.txt") << c.name;
    }
    uint16_t handle = 0;
    EXPECT_EQ(platform::openForReading(c.name.c_str(), handle), c.openCode) << c.name;
    if (c.openCode == 0) {
      EXPECT_EQ(platform::closeFile(handle), 0);
    }
  }
}

TEST_F(HostFilesTest, OnlyDriveCExistsAndStaysCurrent) {
  // Drives count from 0 for A, so 2 is C. Selecting another number is accepted without an error
  // and changes nothing.
  EXPECT_EQ(platform::currentDrive(), 2);
  for (uint8_t drive : {0, 1, 3, 25, 2}) {
    platform::selectDrive(drive);
    EXPECT_EQ(platform::currentDrive(), 2) << int(drive);
  }
}

// Twelve bytes hold a DOS name of 8 characters, a dot and an extension of 3. The search still
// matches against the full name on disk; only the reported name is cut, so it cannot be used to
// find the file again.
TEST_F(HostFilesTest, LongNamesAreReportedCutToTwelveBytes) {
  makeFile("averyverylongname.text", "x");
  EXPECT_STREQ(firstEntry("AVERYVERYLONGNAME.TEXT", FileAttr::FilesOnly).name, "averyverylon");
}

// ---- Masks and kinds of entries ---------------------------------------------

TEST_F(HostFilesKindsTest, MasksLetThroughFilesAndWithDirectoryBitDirectories) {
  struct Case {
    uint8_t mask;
    std::vector<std::string> expected;
  };
  // Without the hidden bit, names with a leading dot drop out, except "." and "..", which need
  // only the directory bit. Bit 0x10 adds directories to the files and does not replace them. The
  // read-only locked.txt is reported even with mask 0.
  const Case cases[] = {
      {0x27, {".hidden", "filelink", "locked.txt", "plain.txt"}},
      {0x37, {".", "..", ".hidden", ".hiddendir", "dirlink", "filelink", "locked.txt", "plain.txt", "subdir"}},
      {0x00, {"filelink", "locked.txt", "plain.txt"}},
      {0x10, {".", "..", "dirlink", "filelink", "locked.txt", "plain.txt", "subdir"}},
  };
  for (const Case& c : cases) {
    const SearchResult result = searchAll("KINDS\\*.*", c.mask);
    EXPECT_EQ(result.code, 0) << int(c.mask);
    EXPECT_EQ(result.names, c.expected) << int(c.mask);
  }
}

TEST_F(HostFilesKindsTest, EntriesReportDosAttributesAndSizes) {
  struct Case {
    const char* name;
    uint8_t attributes;
    uint32_t size;
  };
  // A leading dot makes an entry Hidden, again not for "." and "..". Directories report size 0
  // whatever Linux says. locked.txt is absent here because its ReadOnly bit depends on who runs
  // the test.
  const Case cases[] = {
      {"KINDS\\PLAIN.TXT", FileAttr::Archive, 5},
      {"KINDS\\FILELINK", FileAttr::Archive, 5},  // the target's size
      {"KINDS\\.HIDDEN", FileAttr::Archive | FileAttr::Hidden, 1},
      {"KINDS\\SUBDIR", FileAttr::Directory, 0},
      {"KINDS\\DIRLINK", FileAttr::Directory, 0},
      {"KINDS\\.HIDDENDIR", FileAttr::Directory | FileAttr::Hidden, 0},
      {"KINDS\\.", FileAttr::Directory, 0},
      {"KINDS\\..", FileAttr::Directory, 0},
  };
  for (const Case& c : cases) {
    const DirEntry entry = firstEntry(c.name, FileAttr::FilesAndDirs);
    EXPECT_EQ(entry.attributes, c.attributes) << c.name;
    EXPECT_EQ(entry.size, c.size) << c.name;
  }
}

// The mask 0xFF has every bit set, so no attribute bit lets these kinds through. They are answered
// with 2, as if there were no such name.
TEST_F(HostFilesKindsTest, FifosSocketsDevicesAndDanglingLinksNeverMatch) {
  for (const char* name : {"KINDS\\PIPE", "KINDS\\SOCK", "KINDS\\DEVLINK", "KINDS\\DANGLING"}) {
    for (uint8_t mask : {FileAttr::FilesOnly, FileAttr::FilesAndDirs, uint8_t{0xFF}}) {
      DirEntry entry{};
      EXPECT_EQ(platform::findFirst(name, mask, entry), kFileNotFound) << name << " mask " << int(mask);
    }
  }
}

// The same names are asked for twice, so the difference comes from the mask alone. A link to a
// directory counts as a directory.
TEST_F(HostFilesKindsTest, DirectoriesOnlyWithTheDirectoryBit) {
  for (const char* name : {"KINDS\\SUBDIR", "KINDS\\DIRLINK", "KINDS"}) {
    DirEntry entry{};
    EXPECT_EQ(platform::findFirst(name, FileAttr::FilesOnly, entry), kFileNotFound) << name;
    EXPECT_EQ(platform::findFirst(name, FileAttr::FilesAndDirs, entry), 0) << name;
  }
  // The temporary directory itself, named from the root as routel would.
  EXPECT_EQ(searchAll(dosRoot(), FileAttr::FilesAndDirs).names.size(), 1u);
}

TEST_F(HostFilesKindsTest, TheRootDirectoryHasNoDotEntries) {
  const SearchResult result = searchAll("C:\\*.*", FileAttr::FilesAndDirs);
  ASSERT_EQ(result.code, 0);
  // What else the root holds depends on the machine, so only the absence of the two dot entries is
  // checked.
  for (const std::string& name : result.names) {
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
  }
  EXPECT_EQ(searchAll("C:\\.", FileAttr::FilesAndDirs).code, kFileNotFound);
  // The answer carries the spelling on disk, not the one asked for.
  EXPECT_EQ(searchAll("C:\\TMP", FileAttr::FilesAndDirs).names, std::vector<std::string>{"tmp"});
}

TEST_F(HostFilesKindsTest, OnlyRegularFilesOpen) {
  struct Case {
    const char* name;
    DosCode code;
  };
  // Something that exists but is not a regular file gives 5. A dangling link gives 2, because what
  // it leads to does not exist. The FIFO has a test of its own, since a wrong open could block.
  const Case cases[] = {
      {"KINDS\\PLAIN.TXT", 0},          {"KINDS\\FILELINK", 0},
      {"KINDS\\SUBDIR", kAccessDenied}, {"KINDS\\DIRLINK", kAccessDenied},
      {"KINDS\\SOCK", kAccessDenied},   {"KINDS\\DEVLINK", kAccessDenied},
      {"KINDS\\.", kAccessDenied},      {"KINDS\\DANGLING", kFileNotFound},
  };
  for (const Case& c : cases) {
    uint16_t handle = 0;
    EXPECT_EQ(platform::openForReading(c.name, handle), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(platform::closeFile(handle), 0);
    }
  }
  EXPECT_EQ(readAll("KINDS\\FILELINK"), "plain");
}

// A FIFO must never be opened: not even for a moment, since opening one for
// reading waits for a writer, and a writer waiting for a reader would be let
// go. inotify sees every open of the FIFO; the open is bounded in time.
TEST_F(HostFilesKindsTest, AFifoIsNeverOpened) {
  // IN_NONBLOCK makes read fail at once when no event is waiting. Without it the counting loop
  // below would hang on its last read.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch must stand before the layer touches the FIFO, since inotify reports only what
  // happens afterwards.
  ASSERT_GE(inotify_add_watch(watch, "KINDS/pipe", IN_OPEN), 0);
  // Counts the opens since the previous call, because reading the events also removes them. That
  // is why the second use expects 1 and not a running total.
  auto opensSeen = [watch] {
    // The buffer is read through an inotify_event pointer, so it needs that type's alignment.
    alignas(inotify_event) char events[4096];
    int count = 0;
    ssize_t n;
    while ((n = read(watch, events, sizeof events)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & IN_OPEN) ++count;
        // Events differ in length: the fixed part is followed by len bytes of name, so the next
        // one starts after both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  };

  std::promise<DosCode> opened;
  std::future<DosCode> result = opened.get_future();
  // The open runs in its own thread so that a blocked one cannot stop the test. The promise
  // carries the code back and lets the wait below have a time limit.
  std::thread opener([&opened] {
    uint16_t handle = 0;
    opened.set_value(platform::openForReading("KINDS\\PIPE", handle));
  });
  if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "opening the FIFO waits for a writer";
    // Must come before join, which would otherwise wait forever for the blocked thread. O_NONBLOCK
    // keeps this open from blocking in turn when no reader is there.
    const int writer = open("KINDS/pipe", O_WRONLY | O_NONBLOCK);  // lets a waiting reader go
    if (writer >= 0) close(writer);
  }
  opener.join();
  EXPECT_EQ(result.get(), kAccessDenied);
  DirEntry entry{};
  EXPECT_EQ(platform::findFirst("KINDS\\PI*", FileAttr::FilesAndDirs, entry), kFileNotFound);
  EXPECT_EQ(opensSeen(), 0);

  // The watch does see an open.
  const int reader = open("KINDS/pipe", O_RDONLY | O_NONBLOCK);
  // Opening a FIFO for reading with O_NONBLOCK succeeds without a writer. If this open were not
  // counted, the 0 above would prove nothing.
  ASSERT_GE(reader, 0);
  close(reader);
  EXPECT_EQ(opensSeen(), 1);
  close(watch);
}

// ReadOnly and access denied are about the user: as root the test takes the
// part of an ordinary user (nobody) for the length of the checks.
class HostFilesAsUserTest : public HostFilesKindsTest {
 protected:
  // Creates the files before giving up root. mkdtemp makes the folder with mode 0700, so as root
  // it is opened to others first; an ordinary user could not enter it otherwise. A run that is not
  // root needs no switch and returns early.
  void SetUp() override {
    HostFilesKindsTest::SetUp();
    makeDir("SECRET");
    makeFile("SECRET/f.txt", "s");
    // Mode 0 shuts out even the owner, but not root, hence the change of user below.
    ASSERT_EQ(chmod("SECRET", 0), 0);
    if (geteuid() != 0) return;
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
    // Changes only the effective user. The real user stays root, which is what allows TearDown to
    // switch back.
    if (seteuid(65534) != 0) GTEST_SKIP() << "cannot take the part of an ordinary user";
    droppedRoot_ = true;
  }
  // The order matters: root comes back first, then SECRET is made accessible while the current
  // directory is still the test's folder, and only then does the base class leave that folder and
  // delete it.
  void TearDown() override {
    if (droppedRoot_) {
      EXPECT_EQ(seteuid(0), 0);
    }
    chmod("SECRET", 0700);  // so that it can be removed
    HostFilesKindsTest::TearDown();
  }
  // Set only after the switch succeeded, so TearDown does not try to become root in a run that
  // never was.
  bool droppedRoot_ = false;
};

TEST_F(HostFilesAsUserTest, ReadOnlyWhenTheUserMayNotWrite) {
  // locked.txt has mode 0444 and plain.txt 0666. The second is writable for the substituted user
  // too, although root owns it.
  EXPECT_EQ(firstEntry("KINDS\\LOCKED.TXT", FileAttr::FilesOnly).attributes, FileAttr::Archive | FileAttr::ReadOnly);
  EXPECT_EQ(firstEntry("KINDS\\PLAIN.TXT", FileAttr::FilesOnly).attributes, FileAttr::Archive);
  EXPECT_EQ(readAll("KINDS\\LOCKED.TXT"), "locked!");  // read-only files still open for reading
}

// Listing the folder and reaching a file inside it are separate steps in Linux; both must end in 5
// and not in "not found".
TEST_F(HostFilesAsUserTest, AnUnreadableDirectoryDeniesAccess) {
  DirEntry entry{};
  EXPECT_EQ(platform::findFirst("SECRET\\*.*", FileAttr::FilesOnly, entry), kAccessDenied);
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading("SECRET\\F.TXT", handle), kAccessDenied);
}

// ---- Search state -------------------------------------------------------------

TEST_F(HostFilesTest, FindNextKeepsAnswering18AfterTheEnd) {
  makeFile("a.txt");
  makeFile("b.txt");
  DirEntry entry{};
  ASSERT_EQ(platform::findFirst("*.TXT", FileAttr::FilesOnly, entry), 0);
  EXPECT_STREQ(entry.name, "a.txt");
  ASSERT_EQ(platform::findNext(entry), 0);
  EXPECT_STREQ(entry.name, "b.txt");
  // Reaching the end is a lasting state: asking again neither restarts the search nor changes the
  // code.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::findNext(entry), kNoMoreFiles);

  // A failed search ends the one before it.
  ASSERT_EQ(platform::findFirst("*.TXT", FileAttr::FilesOnly, entry), 0);
  // The earlier search still had b.txt to give. That findNext now answers 18 shows that the failed
  // findFirst discarded it.
  EXPECT_EQ(platform::findFirst("NOSUCH\\*.*", FileAttr::FilesOnly, entry), kPathNotFound);
  EXPECT_EQ(platform::findNext(entry), kNoMoreFiles);
  ASSERT_EQ(platform::findFirst("*.TXT", FileAttr::FilesOnly, entry), 0);
  EXPECT_EQ(platform::findFirst("*.BAK", FileAttr::FilesOnly, entry), kFileNotFound);
  EXPECT_EQ(platform::findNext(entry), kNoMoreFiles);
}

// ---- Reading, seeking, closing --------------------------------------------------

TEST_F(HostFilesTest, ReadsAndSeeksFollowTheFilePosition) {
  std::string data;
  // The values run from 0 to 250 and start again, so neighbouring bytes differ and a read from the
  // wrong place shows. The byte at 280, for example, is 29.
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i % 251);
  makeFile("data.bin", data);
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("DATA.BIN", handle), 0);
  char buffer[512];
  uint16_t got = 0;
  FileOffset position = 0;

  ASSERT_EQ(platform::readFile(handle, buffer, 100, got), 0);
  EXPECT_EQ(std::string(buffer, got), data.substr(0, 100));
  // A seek by 0 from the current position moves nothing and just reports where the file stands.
  ASSERT_EQ(platform::seekFile(handle, 0, SeekFrom::Current, position), 0);
  EXPECT_EQ(position, 100u);

  struct Step {
    FileDistance offset;
    SeekFrom origin;
    DosCode code;
    FileOffset position;  // after the step
    uint16_t readCount;   // then read this much
    uint16_t expectRead;
  };
  // The steps build on one another, so their order matters. After the read at 290 the position is
  // 300, and -20 leads to 280. From 310, -400 would give -90 and is refused; -301 from the end
  // would give -1, refused as well, and the position is still 310.
  const Step steps[] = {
      {290, SeekFrom::Start, 0, 290, 100, 10},  // a short read at the end
      {0, SeekFrom::Current, 0, 300, 100, 0},   // then nothing
      {-20, SeekFrom::Current, 0, 280, 5, 5},
      {-1, SeekFrom::End, 0, 299, 1, 1},
      {10, SeekFrom::End, 0, 310, 50, 0},  // past the end: reads give nothing
      {-400, SeekFrom::Current, kNegativeSeek, 310, 0, 0},
      {-301, SeekFrom::End, kNegativeSeek, 310, 0, 0},
      {-300, SeekFrom::End, 0, 0, 0, 0},  // a read of 0 bytes reads nothing
      {0, SeekFrom::Current, 0, 0, 3, 3},
  };
  for (const Step& s : steps) {
    FileOffset moved = 12345;
    EXPECT_EQ(platform::seekFile(handle, s.offset, s.origin, moved), s.code) << s.offset;
    if (s.code == 0) {
      EXPECT_EQ(moved, s.position) << s.offset;
    }
    // Asks for the position separately, since moved is checked only after a successful seek. This
    // also proves that a refused seek left the position alone.
    ASSERT_EQ(platform::seekFile(handle, 0, SeekFrom::Current, position), 0);
    EXPECT_EQ(position, s.position) << s.offset;
    ASSERT_EQ(platform::readFile(handle, buffer, s.readCount, got), 0);
    ASSERT_EQ(got, s.expectRead) << s.offset;
    // At position 310 the start is held at 300, the size of the data, because substr throws when
    // it starts beyond the end.
    EXPECT_EQ(std::string(buffer, got), data.substr(std::min<size_t>(s.position, data.size()), got)) << s.offset;
  }

  EXPECT_EQ(platform::closeFile(handle), 0);
  EXPECT_EQ(platform::closeFile(handle), kInvalidHandle);
  EXPECT_EQ(platform::readFile(handle, buffer, 10, got), kInvalidHandle);
  // A failed read sets the count to 0, so a caller that looks only at the count does not take old
  // buffer contents for data.
  EXPECT_EQ(got, 0);
  EXPECT_EQ(platform::seekFile(handle, 0, SeekFrom::Start, position), kInvalidHandle);
  // Handles 0 to 4 are the standard ones in DOS; the layer does not let them be read or closed as
  // files.
  for (uint16_t standard = 0; standard < 5; ++standard) {
    EXPECT_EQ(platform::closeFile(standard), kInvalidHandle);
    EXPECT_EQ(platform::readFile(standard, buffer, 10, got), kInvalidHandle);
  }
}

TEST_F(HostFilesTest, TwoOpenFilesKeepTheirOwnPositions) {
  makeFile("one", "0123456789");
  makeFile("two", "abcdefghij");
  uint16_t first = 0;
  uint16_t second = 0;
  ASSERT_EQ(platform::openForReading("ONE", first), 0);
  ASSERT_EQ(platform::openForReading("TWO", second), 0);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  char buffer[4];
  uint16_t got = 0;
  FileOffset position = 0;
  // The moves alternate between the files. A position shared by both would make the first read of
  // "two" start at 'e' instead of 'a'.
  ASSERT_EQ(platform::seekFile(first, 4, SeekFrom::Start, position), 0);
  ASSERT_EQ(platform::readFile(second, buffer, 3, got), 0);
  EXPECT_EQ(std::string(buffer, got), "abc");
  ASSERT_EQ(platform::readFile(first, buffer, 3, got), 0);
  EXPECT_EQ(std::string(buffer, got), "456");
  ASSERT_EQ(platform::readFile(second, buffer, 3, got), 0);
  EXPECT_EQ(std::string(buffer, got), "def");
}

TEST_F(HostFilesTest, HandlesRunFromFiveAndRunOutWithCode4) {
  makeFile("f.txt", "x");
  std::vector<uint16_t> handles;
  // Fifteen files get handles 5 to 19, and the sixteenth open fails. They are left open on purpose
  // of the count; TearDown closes them.
  for (int i = 0; i < 15; ++i) {
    uint16_t handle = 0;
    ASSERT_EQ(platform::openForReading("F.TXT", handle), 0) << i;
    EXPECT_EQ(handle, 5 + i);
    handles.push_back(handle);
  }
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading("F.TXT", handle), kTooManyOpenFiles);
  EXPECT_EQ(platform::closeFile(9), 0);
  ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
  EXPECT_EQ(handle, 9);  // the lowest free handle, as DOS gives it
}

// Files of 4 GiB and more, sparse: every byte is there, at its own offset
// (64-bit file offsets), up to the true end.
struct BigFileCase {
  const char* name;
  uint64_t size;
};

class HostBigFileTest : public HostFilesTest, public ::testing::WithParamInterface<BigFileCase> {};

TEST_P(HostBigFileTest, EveryByteIsReadAtItsOwnOffset) {
  const uint64_t size = GetParam().size;
  const uint64_t fourGiB = uint64_t{1} << 32;
  const int fd = open("big.bin", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // ftruncate sets the size without writing the bytes between, so the file takes little disk
  // space. A file system that refuses such a size skips the test.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    GTEST_SKIP() << "no room for a sparse file of " << size << " bytes here";
  }
  // Marks across the 4 GiB boundary and at the very end.
  ASSERT_EQ(pwrite(fd, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, static_cast<off_t>(fourGiB - 16)), 26);
  ASSERT_EQ(pwrite(fd, "end of the file", 15, static_cast<off_t>(size - 15)), 15);
  close(fd);

  // A size cut to 32 bits would fail here: 5 GiB would come back as 1 GiB.
  EXPECT_EQ(firstEntry("BIG.BIN", FileAttr::FilesOnly).size, size);
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("BIG.BIN", handle), 0);
  FileOffset position = 0;
  ASSERT_EQ(platform::seekFile(handle, 0, SeekFrom::End, position), 0);
  EXPECT_EQ(position, size);
  // The text at the end is 15 bytes long, so 16 bytes back also takes in one byte of the hole
  // before it, which reads as zero.
  ASSERT_EQ(platform::seekFile(handle, -16, SeekFrom::End, position), 0);
  EXPECT_EQ(position, size - 16);
  char buffer[64];
  uint16_t got = 0;
  ASSERT_EQ(platform::readFile(handle, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), std::string(1, '\0') + "end of the file");
  ASSERT_EQ(platform::readFile(handle, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(got, 0);
  // Across 4 GiB: one read, the bytes in order.
  ASSERT_EQ(platform::seekFile(handle, static_cast<FileDistance>(fourGiB - 4), SeekFrom::Start, position), 0);
  EXPECT_EQ(position, fourGiB - 4);
  ASSERT_EQ(platform::readFile(handle, buffer, 8, got), 0);
  EXPECT_EQ(std::string(buffer, got), "MNOPQRST");
  ASSERT_EQ(platform::seekFile(handle, 0, SeekFrom::Current, position), 0);
  EXPECT_EQ(position, fourGiB + 4);
  ASSERT_EQ(platform::seekFile(handle, 2, SeekFrom::Current, position), 0);
  ASSERT_EQ(platform::readFile(handle, buffer, 4, got), 0);
  EXPECT_EQ(std::string(buffer, got), "WXYZ");
  // Past the end reads nothing; the largest position is 2^63 - 1, and
  // beyond it (also from the start, where all 64 bits count) is refused
  // with the position kept.
  ASSERT_EQ(platform::seekFile(handle, 1, SeekFrom::End, position), 0);
  ASSERT_EQ(platform::readFile(handle, buffer, 4, got), 0);
  EXPECT_EQ(got, 0);
  const FileOffset largest = 0x7FFFFFFFFFFFFFFFu;
  ASSERT_EQ(platform::seekFile(handle, static_cast<FileDistance>(largest), SeekFrom::Start, position), 0);
  EXPECT_EQ(position, largest);
  ASSERT_EQ(platform::readFile(handle, buffer, 4, got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(platform::seekFile(handle, 1, SeekFrom::Current, position), kNegativeSeek);
  EXPECT_EQ(platform::seekFile(handle, -1, SeekFrom::Start, position), kNegativeSeek);
  // The size cancels out: size + (largest - size + 1) is 2^63, one more than the largest position.
  EXPECT_EQ(platform::seekFile(handle, static_cast<FileDistance>(largest - size + 1), SeekFrom::End, position),
            kNegativeSeek);
  ASSERT_EQ(platform::seekFile(handle, 0, SeekFrom::Current, position), 0);
  EXPECT_EQ(position, largest);
  EXPECT_EQ(platform::closeFile(handle), 0);
}

// GoogleTest finds this overload by the type of its argument and uses it to print the parameter in
// its output.
void PrintTo(const BigFileCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Sizes, HostBigFileTest,
                         ::testing::Values(BigFileCase{"5 GiB", uint64_t{5} << 30},
                                           BigFileCase{"20 GiB", uint64_t{20} << 30}));

// ---- errno mapping ------------------------------------------------------------

TEST(HostErrors, ErrnoValuesMapOntoDosAndDeviceCodes) {
  // deviceCode is compared only when deviceFailure is set. The flag is needed because 0 is itself
  // a device code, as the EROFS row shows.
  struct Row {
    int errnoValue;
    DosCode code;
    bool deviceFailure;
    uint8_t deviceCode;
  };
  const Row rows[] = {
      {ENOENT, 2, false, 0}, {ENOTDIR, 3, false, 0}, {ENAMETOOLONG, 3, false, 0}, {ELOOP, 3, false, 0},
      {EMFILE, 4, false, 0}, {ENFILE, 4, false, 0},  {EACCES, 5, false, 0},       {EPERM, 5, false, 0},
      {EISDIR, 5, false, 0}, {EBADF, 6, false, 0},   {ENOMEM, 8, false, 0},       {EROFS, 83, true, 0},
      {ENXIO, 83, true, 1},  {ENODEV, 83, true, 1},  {ENOMEDIUM, 83, true, 2},    {EMEDIUMTYPE, 83, true, 7},
      {EIO, 83, true, 11},   {EXDEV, 1, false, 0},   {E2BIG, 1, false, 0},  // without a row: invalid function
  };
  for (const Row& row : rows) {
    const host::ErrnoMeaning meaning = host::errnoMeaning(row.errnoValue);
    EXPECT_EQ(meaning.code, row.code) << strerror(row.errnoValue);
    EXPECT_EQ(meaning.deviceFailure, row.deviceFailure) << strerror(row.errnoValue);
    if (row.deviceFailure) {
      EXPECT_EQ(meaning.deviceCode, row.deviceCode) << strerror(row.errnoValue);
    }
  }
}

TEST(HostErrors, ADeviceFailureIsACriticalErrorOnlyWhileTheHandlerIsInstalled) {
  platform::CriticalError error{};
  // Takes out records left by earlier calls in this process; one of them would make the checks
  // below see an error that is not theirs.
  while (platform::takeCriticalError(error)) {
  }
  // Without a handler the caller still gets 83, but nothing is recorded.
  EXPECT_EQ(host::failedCall(ENOMEDIUM), kFailedOnCriticalError);
  EXPECT_FALSE(platform::takeCriticalError(error));

  const uint32_t previous = platform::installCriticalErrorHandler();
  // An installed handler changes nothing for ordinary errors: a missing file is no device failure
  // and leaves no record.
  EXPECT_EQ(host::failedCall(ENOENT), kFileNotFound);
  EXPECT_FALSE(platform::takeCriticalError(error));
  EXPECT_EQ(host::failedCall(ENOMEDIUM), kFailedOnCriticalError);
  ASSERT_TRUE(platform::takeCriticalError(error));
  EXPECT_EQ(error.deviceCode, 2);
  // The handler is state of the whole process, so the previous one goes back before other tests
  // run.
  platform::restoreCriticalErrorHandler(previous);
}

// /proc/self/mem is a regular file whose first page is never mapped: reading
// it fails with EIO, a real read fault.
TEST_F(HostFilesTest, AReadFaultAbandonsTheFileOperation) {
  uint16_t handle = 0;
  if (platform::openForReading("C:\\PROC\\SELF\\MEM", handle) != 0) GTEST_SKIP() << "no /proc/self/mem";
  char buffer[16];
  // Starts at a value no read of 16 bytes can give, so the 0 expected below must have been set by
  // the failed call.
  uint16_t got = 99;
  EXPECT_EQ(platform::readFile(handle, buffer, sizeof buffer, got), kFailedOnCriticalError);
  EXPECT_EQ(got, 0);
  platform::CriticalError error{};
  EXPECT_FALSE(platform::takeCriticalError(error));  // no handler: just a failed call

  // The same read once more, now as a file operation. fileCall has to stand between begin and end;
  // here it reports the operation as abandoned, and the error number becomes 57 instead of the 83
  // the bare call returned.
  beginFileOperation();
  const FileCallResult result = fileCall([&] { return platform::readFile(handle, buffer, sizeof buffer, got); });
  endFileOperation();
  EXPECT_TRUE(result.abandoned);
  EXPECT_EQ(dosErrorNumber(), 57);  // "Device I/O error": read fault
  EXPECT_STREQ(errorMessage(dosErrorNumber()), "Device I/O error");
  // Abandoning the operation does not close the file: the handle is still valid and is closed
  // here.
  EXPECT_EQ(platform::closeFile(handle), 0);
}

// With no descriptor left, open and search fail with "too many open files".
void limitDescriptorsToThoseInUse() {
  // open returns the lowest free descriptor, so those below it are in use. With 0 to 4 open it
  // returns 5, and a limit of 5 then leaves no number for another open. The descriptor is closed
  // again because only its number is wanted.
  const int lowestFree = open("/dev/null", O_RDONLY);
  close(lowestFree);
  const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
  setrlimit(RLIMIT_NOFILE, &limit);
}

TEST_F(HostFilesTest, NoDescriptorLeftGivesCode4) {
  makeFile("f.txt", "x");
  // The block runs in a child process, so the lowered limit does not reach the test itself. The
  // child passes the DOS code on as its exit status; 0 would mean that the file opened.
  EXPECT_EXIT(
      {
        limitDescriptorsToThoseInUse();
        uint16_t handle = 0;
        _exit(platform::openForReading("F.TXT", handle));
      },
      ::testing::ExitedWithCode(kTooManyOpenFiles), "");
  // A search needs a descriptor as well, to read the directory, so it must report the shortage and
  // not an empty folder.
  EXPECT_EXIT(
      {
        limitDescriptorsToThoseInUse();
        DirEntry entry{};
        _exit(platform::findFirst("*.*", FileAttr::FilesOnly, entry));
      },
      ::testing::ExitedWithCode(kTooManyOpenFiles), "");
}

}  // namespace
