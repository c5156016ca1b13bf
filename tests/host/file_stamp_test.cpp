// The stamp of an open file on Linux (platform::stampFile): the same while
// the file is only read, another one after any change the line index must
// notice, and the file position kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/files.h"

namespace {

// Runs the stamp function against a real file in a fresh temporary folder and compares the size
// and written fields of what it returns. One test stamps a file before and after a read on the
// same handle; another stamps it, closes it, changes it on disk and stamps a newly opened handle;
// the last passes a handle that was not opened. SetUp must have written the file before a test
// opens it, and stampOf needs a handle that is still open.
class FileStampTest : public ::testing::Test {
 public:
  void SetUp() override {
    char templ[] = "/tmp/filestamp.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    path = folder + "/A.TXT";
    write(path, "first line\nsecond line\n");
  }
  void TearDown() override {
    std::remove(path.c_str());
    std::remove((folder + "/B.TXT").c_str());
    // rmdir removes only an empty folder, so both files go first. B.TXT is often absent by now,
    // and the failing remove is ignored.
    rmdir(folder.c_str());
  }
  static void write(const std::string& file, const std::string& contents) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(contents.data(), 1, contents.size(), out);
    std::fclose(out);
  }
  // Sets the file's modification time to `seconds` since 1970.
  void setWritten(const std::string& file, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  platform::FileStamp stampOf(uint16_t handle) {
    platform::FileStamp stamp{};
    EXPECT_EQ(platform::stampFile(handle, stamp), 0);
    return stamp;
  }
  std::string folder, path;
};

bool same(const platform::FileStamp& a, const platform::FileStamp& b) {
  return a.size == b.size && a.written == b.written;
}

TEST_F(FileStampTest, ReadingChangesNeitherTheStampNorThePosition) {
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading(path.c_str(), handle), 0);
  char first[6] = {};
  uint16_t got = 0;
  ASSERT_EQ(platform::readFile(handle, first, 5, got), 0);
  const platform::FileStamp before = stampOf(handle);
  // 11 bytes for the first line and 12 for the second, newlines included.
  EXPECT_EQ(before.size, 23u);
  char rest[32] = {};
  ASSERT_EQ(platform::readFile(handle, rest, sizeof rest, got), 0);
  EXPECT_EQ(std::string(rest, got), " line\nsecond line\n");  // on from where it stood
  EXPECT_TRUE(same(stampOf(handle), before));
  platform::closeFile(handle);
}

TEST_F(FileStampTest, EveryKindOfChangeGivesAnotherStamp) {
  const struct {
    const char* name;
    std::function<void(FileStampTest&)> change;
  } cases[] = {
      {"appended", [](FileStampTest& t) { write(t.path, "first line\nsecond line\nthird\n"); }},
      {"rewritten with the same size, later",
       [](FileStampTest& t) {
         write(t.path, "first line\nsecond LINE\n");
         // Both texts are 23 bytes long, so the size cannot tell them apart; only the time moves,
         // from 1500000000 to 2000000000.
         t.setWritten(t.path, 2000000000);
       }},
      {"only its time set back", [](FileStampTest& t) { t.setWritten(t.path, 1000000000); }},
      {"replaced by another file with the same contents and time",
       [](FileStampTest& t) {
         const std::string other = t.folder + "/B.TXT";
         write(other, "first line\nsecond line\n");
         // Size and modification time equal those of the file it replaces, so this case passes
         // only if written depends on more than the modification time.
         t.setWritten(other, 1500000000);
         ASSERT_EQ(std::rename(other.c_str(), t.path.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    // Puts back the same contents and time before the next case, so no case builds on the one
    // before it.
    write(path, "first line\nsecond line\n");
    setWritten(path, 1500000000);
    uint16_t before = 0;
    ASSERT_EQ(platform::openForReading(path.c_str(), before), 0);
    const platform::FileStamp old = stampOf(before);
    platform::closeFile(before);
    c.change(*this);
    uint16_t after = 0;
    ASSERT_EQ(platform::openForReading(path.c_str(), after), 0);
    EXPECT_FALSE(same(stampOf(after), old)) << c.name;
    platform::closeFile(after);
  }
}

TEST_F(FileStampTest, AClosedHandleHasNoStamp) {
  platform::FileStamp stamp{};
  EXPECT_EQ(platform::stampFile(7, stamp), 6);  // invalid handle
}

}  // namespace
