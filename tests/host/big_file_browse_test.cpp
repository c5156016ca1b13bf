// The browse engine and the line count on a real sparse file of 5 GiB
// through the Linux file layer (the screen is the in-memory fake): a line
// just past 4 GiB, End and its line number, the total. Each of them reads
// the whole file through the page cache, which takes seconds per GiB even
// for holes, so 20 GiB is browsed on the fake file system
// (tests/unit/browse_engine_test.cpp) and read at 4 GiB and at its end
// through this layer (files_test.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_count.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kFourGiB = uint64_t{1} << 32;
constexpr uint16_t kWidth = 20;
constexpr uint16_t kRows = 5;

uint8_t buffer[kBrowseBufferSize];

// "line n", the text at the start of line n.
std::string lineText(uint64_t n) { return "line " + std::to_string(n); }

// A row of the window as the fake screen holds it: `text`, then cells of
// code 0 (the file's zero bytes and the blank cells look alike).
std::string rowOf(const std::string& text) { return text + std::string(kWidth - text.size(), '\0'); }

// A sparse file of lines of 1 MiB: line n fills [(n - 1) MiB, n MiB), starts
// with "line n", ends with a line feed and holds zero bytes between. Line
// 4,097 starts at 4 GiB.
class BigFileBrowseTest : public ::testing::Test {
 protected:
  static constexpr uint64_t kSize = uint64_t{5} << 30;

  void SetUp() override {
    char folder[] = "/tmp/bigbrowse.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    path_ = folder_ + "/big.txt";
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    if (ftruncate(fd, static_cast<off_t>(kSize)) != 0) {
      close(fd);
      GTEST_SKIP() << "no room for a sparse file of 5 GiB here";
    }
    for (uint64_t n = 1; n <= kSize / kMiB; ++n) {
      const std::string text = lineText(n);
      ASSERT_EQ(pwrite(fd, text.data(), text.size(), static_cast<off_t>((n - 1) * kMiB)),
                static_cast<ssize_t>(text.size()));
      ASSERT_EQ(pwrite(fd, "\n", 1, static_cast<off_t>(n * kMiB - 1)), 1);
    }
    close(fd);
    fake::resetScreen(25, 80);
    StartScreen();
    params_.textAttr = 0x17;
    params_.topRow = 2;
    params_.leftCol = 1;
    params_.bottomRow = static_cast<uint16_t>(1 + kRows);
    params_.rightCol = kWidth;
    params_.tabWidth = 4;
  }
  void TearDown() override {
    if (!path_.empty()) std::remove(path_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }

  void call(BrowseAction what, KeyCode withKey = 0) {
    action_ = what;
    key_ = withKey;
    BrowseFile(path_.c_str(), key_, action_, params_, buffer);
  }
  void press(KeyCode key) { call(BrowseAction::Continue, key); }
  void seek(uint64_t offset) {
    params_.seekPos = offset;
    call(BrowseAction::Continue);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> result;
    for (uint16_t r = 0; r < kRows; ++r)
      result.push_back(fake::rowText(static_cast<uint16_t>(1 + r)).substr(0, kWidth));
    return result;
  }
  uint64_t topOffset() const { return viewer::topLineOffset(params_); }

  std::string folder_;
  std::string path_;
  BrowseParams params_{};
  KeyCode key_ = 0;
  BrowseAction action_ = BrowseAction::Open;
};

TEST_F(BigFileBrowseTest, EveryLineIsShownWithItsNumber) {
  const int64_t lines = 5120;
  call(BrowseAction::Open);
  ASSERT_EQ(action_, BrowseAction::Continue);
  EXPECT_EQ(params_.lineNumber, 1);
  EXPECT_EQ(rows()[0], rowOf(lineText(1)));

  seek(kFourGiB + 10);  // into line 4,097, which starts at 4 GiB
  EXPECT_EQ(params_.lineNumber, 4097);
  EXPECT_EQ(topOffset(), kFourGiB);
  EXPECT_EQ(rows(), (std::vector<std::string>{rowOf(lineText(4097)), rowOf(lineText(4098)), rowOf(lineText(4099)),
                                              rowOf(lineText(4100)), rowOf(lineText(4101))}));
  press(Key::Up);
  EXPECT_EQ(params_.lineNumber, 4096);
  EXPECT_EQ(topOffset(), kFourGiB - kMiB);
  press(Key::Down);
  press(Key::Down);
  EXPECT_EQ(params_.lineNumber, 4098);
  EXPECT_EQ(topOffset(), kFourGiB + kMiB);

  // The file ends with a line feed: End puts its last line on the fourth
  // row, the empty line after it on the fifth.
  press(Key::End);
  EXPECT_EQ(params_.lineNumber, -(lines - 3));
  EXPECT_EQ(topOffset(), static_cast<uint64_t>(lines - 4) * kMiB);
  EXPECT_EQ(rows()[0], rowOf(lineText(static_cast<uint64_t>(lines - 3))));
  EXPECT_EQ(rows()[3], rowOf(lineText(static_cast<uint64_t>(lines))));
  press(Key::PgUp);
  EXPECT_EQ(params_.lineNumber, lines - 8);
  EXPECT_EQ(rows()[0], rowOf(lineText(static_cast<uint64_t>(lines - 8))));
  press(Key::Home);
  EXPECT_EQ(params_.lineNumber, 1);
  call(BrowseAction::Close);
}

TEST_F(BigFileBrowseTest, TheTotalCountsEveryLine) {
  std::vector<uint8_t> block(kLineCountBlock);
  EXPECT_EQ(countLines(path_.c_str(), block.data(), kLineCountBlock), 5120);
  EXPECT_FALSE(dosErrorOccurred());
}

}  // namespace
