// Standard input and its copy on Linux (platform/standard_input.h,
// platform/host/unlinked_file.h), on real pipes and files: the copy never
// has a name in its directory, it reads back by its name through the file
// layer, what a pipe brings arrives whole and ends, and a stopped reading
// closes the pipe for its writer.
#include "platform/standard_input.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host/unlinked_file.h"

namespace {

// The entries of a directory, without "." and "..".
std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return {"(cannot list " + directory + ")"};
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  return names;
}

// What the file layer reads of `name`, all of it.
std::string readByName(const char* name) {
  uint16_t handle = 0;
  if (platform::openForReading(name, handle) != 0) return "(cannot open)";
  std::string contents;
  char block[4096];
  uint16_t got = 0;
  while (platform::readFile(handle, block, sizeof block, got) == 0 && got > 0) contents.append(block, got);
  platform::closeFile(handle);
  return contents;
}

// Each test has a temporary directory of its own as TMPDIR; standard
// input is put back as it was afterwards.
class StandardInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tolo-stdin.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    directory_ = folder;
    const char* previous = getenv("TMPDIR");
    hadTmpdir_ = previous != nullptr;
    if (hadTmpdir_) previousTmpdir_ = previous;
    setenv("TMPDIR", folder, 1);
    savedInput_ = dup(STDIN_FILENO);
  }

  void TearDown() override {
    if (savedInput_ >= 0) {
      dup2(savedInput_, STDIN_FILENO);
      close(savedInput_);
    } else {
      close(STDIN_FILENO);
    }
    if (hadTmpdir_) {
      setenv("TMPDIR", previousTmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    for (const std::string& name : entriesOf(directory_)) unlink((directory_ + "/" + name).c_str());
    rmdir(directory_.c_str());
  }

  // A pipe on standard input; its writing end.
  static int pipeOnStandardInput() {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    return ends[1];
  }

  static void putOnStandardInput(const char* path, int flags) {
    const int descriptor = open(path, flags);
    ASSERT_GE(descriptor, 0) << path;
    dup2(descriptor, STDIN_FILENO);
    close(descriptor);
  }

  std::string directory_;
  bool hadTmpdir_ = false;
  std::string previousTmpdir_;
  int savedInput_ = -1;
};

TEST_F(StandardInputTest, EveryWayMakesAFileThatNoDirectoryNames) {
  const struct {
    const char* what;
    int (*create)(const char*);
  } ways[] = {
      {"nameless", host::createNamelessFile},
      {"named, then removed", host::createFileRemovedAtOnce},
      {"the first that works", host::createUnlinkedFile},
  };
  for (const auto& way : ways) {
    const int descriptor = way.create(directory_.c_str());
    // A file system without O_TMPFILE (an older overlay file system) has
    // only the other way, which the next cases cover.
    if (descriptor < 0 && way.create == host::createNamelessFile && errno == EOPNOTSUPP) continue;
    ASSERT_GE(descriptor, 0) << way.what << ": " << strerror(errno);
    struct stat status {};
    ASSERT_EQ(fstat(descriptor, &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << way.what;
    EXPECT_EQ(status.st_nlink, 0u) << way.what;
    EXPECT_EQ(status.st_mode & 0777, 0600u) << way.what;
    EXPECT_EQ(entriesOf(directory_), std::vector<std::string>{}) << way.what;
    EXPECT_EQ(write(descriptor, "text", 4), 4) << way.what;
    char back[8] = {};
    EXPECT_EQ(pread(descriptor, back, sizeof back, 0), 4) << way.what;
    EXPECT_STREQ(back, "text") << way.what;
    EXPECT_EQ(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << way.what;
    close(descriptor);
  }
  EXPECT_EQ(entriesOf(directory_), std::vector<std::string>{});
}

TEST_F(StandardInputTest, TheTemporaryDirectoryIsTmpdirWhenItIsSetElseTmp) {
  setenv("TMPDIR", "/var/somewhere", 1);
  EXPECT_STREQ(host::temporaryDirectory(), "/var/somewhere");
  setenv("TMPDIR", "", 1);
  EXPECT_STREQ(host::temporaryDirectory(), "/tmp");
  unsetenv("TMPDIR");
  EXPECT_STREQ(host::temporaryDirectory(), "/tmp");
}

TEST_F(StandardInputTest, TheCopyLivesInTmpdirWithoutANameAndReadsBackByItsOwnName) {
  ASSERT_EQ(platform::createInputCopy(), 0);
  const std::string block(40000, 'x');
  std::string written;
  for (const std::string& piece : {std::string("first line\n"), block, std::string("\0binary\xff", 8)}) {
    ASSERT_EQ(platform::appendToInputCopy(reinterpret_cast<const uint8_t*>(piece.data()),
                                          static_cast<uint16_t>(piece.size())),
              0);
    written += piece;
  }
  EXPECT_EQ(readByName(platform::inputCopyName()), written);
  // The process's link to it names the directory and says it is deleted.
  char target[4096] = {};
  ASSERT_GT(readlink(platform::inputCopyName(), target, sizeof target - 1), 0) << platform::inputCopyName();
  const std::string link = target;
  EXPECT_EQ(link.rfind(directory_ + "/", 0), 0u) << link;
  EXPECT_EQ(link.substr(link.size() - 10), " (deleted)") << link;
  EXPECT_EQ(entriesOf(directory_), std::vector<std::string>{});
}

TEST_F(StandardInputTest, ACopyThatCannotBeMadeSaysWhy) {
  setenv("TMPDIR", (directory_ + "/missing").c_str(), 1);
  EXPECT_EQ(platform::createInputCopy(), platform::DosErrorCode::PathNotFound);
}

TEST_F(StandardInputTest, OnlyATerminalOrNothingAtAllIsTakenForATerminal) {
  const int writer = pipeOnStandardInput();
  ASSERT_GE(writer, 0);
  EXPECT_FALSE(platform::standardInputIsTerminal()) << "a pipe";
  close(writer);
  putOnStandardInput("/dev/null", O_RDONLY);
  EXPECT_FALSE(platform::standardInputIsTerminal()) << "/dev/null";
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  putOnStandardInput(ptsname(terminal), O_RDWR | O_NOCTTY);
  EXPECT_TRUE(platform::standardInputIsTerminal()) << "a terminal";
  close(terminal);
  close(STDIN_FILENO);
  EXPECT_TRUE(platform::standardInputIsTerminal()) << "closed";
}

TEST_F(StandardInputTest, WhatAPipeBringsArrivesWholeThenItsEnd) {
  const int writer = pipeOnStandardInput();
  ASSERT_GE(writer, 0);
  uint8_t buffer[1000];
  uint16_t got = 0;
  bool ended = true;
  // Nothing written yet: the wait ends with nothing.
  EXPECT_EQ(platform::readStandardInput(buffer, sizeof buffer, got, ended), 0);
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(ended);
  // Three writes waiting come in one read.
  for (const char* piece : {"ab", "c\n", "de"}) ASSERT_EQ(write(writer, piece, 2), 2);
  EXPECT_EQ(platform::readStandardInput(buffer, sizeof buffer, got, ended), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "abc\nde");
  EXPECT_FALSE(ended);
  // More than the count asked for: the rest comes with the next read.
  const std::string many(1500, 'm');
  ASSERT_EQ(write(writer, many.data(), many.size()), static_cast<ssize_t>(many.size()));
  close(writer);
  EXPECT_EQ(platform::readStandardInput(buffer, sizeof buffer, got, ended), 0);
  EXPECT_EQ(got, 1000);
  EXPECT_FALSE(ended);
  EXPECT_EQ(platform::readStandardInput(buffer, sizeof buffer, got, ended), 0);
  EXPECT_EQ(got, 500);
  EXPECT_FALSE(ended) << "the end comes with a read of its own";
  EXPECT_EQ(platform::readStandardInput(buffer, sizeof buffer, got, ended), 0);
  EXPECT_EQ(got, 0);
  EXPECT_TRUE(ended);
}

TEST_F(StandardInputTest, AReadThatFailsSaysWhy) {
  putOnStandardInput("/", O_RDONLY | O_DIRECTORY);
  uint8_t buffer[16];
  uint16_t got = 1;
  bool ended = true;
  EXPECT_EQ(platform::readStandardInput(buffer, sizeof buffer, got, ended), platform::DosErrorCode::AccessDenied);
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(ended);
}

TEST_F(StandardInputTest, OnceReadingStopsTheWriterFindsThePipeClosed) {
  const int writer = pipeOnStandardInput();
  ASSERT_GE(writer, 0);
  platform::stopReadingStandardInput();
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  errno = 0;
  EXPECT_EQ(write(writer, "more", 4), -1);
  EXPECT_EQ(errno, EPIPE);
  sigaction(SIGPIPE, &previous, nullptr);
  close(writer);
  // Descriptor 0 stays taken, by /dev/null.
  struct stat input {};
  struct stat null {};
  ASSERT_EQ(fstat(STDIN_FILENO, &input), 0);
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_EQ(input.st_rdev, null.st_rdev);
}

}  // namespace
