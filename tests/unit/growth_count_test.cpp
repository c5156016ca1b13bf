// Counting on a file that grew after its count (countOnAfterGrowth(),
// viewer/engine/line_count.h) on the fake file system: the total and the
// line index of the file as it is now, from the bytes added alone; what is
// not a growth (shorter, written again, nothing counted) left to a count
// again; and a file that grew while it was counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"

namespace {

using platform::LineNumber;

// Lines "N" padded to 50 bytes with their line feed, from `first`.
std::string numbered(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    std::string line = std::to_string(i);
    line.resize(49, '.');
    text += line + "\n";
  }
  return text;
}

class GrowthCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::followGrowth(true);
    block.assign(4096, 0);
  }
  void TearDown() override {
    if (handle != 0) platform::closeFile(handle);
  }

  // Counts F.TXT with `contents` by name, as an accepted name is, and opens
  // it as the window does.
  LineNumber countAndOpen(const std::string& contents) {
    fake::addFile("F.TXT", contents);
    const LineNumber total = viewer::countLines("F.TXT", block.data(), 4096);
    EXPECT_EQ(platform::openForReading("F.TXT", handle), 0);
    return total;
  }

  // Counts on; -2 when it is no growth, -3 when there is nothing to go on
  // from: the file is left to a count again.
  LineNumber countOn() {
    LineNumber total = 0;
    switch (viewer::countOnAfterGrowth(handle, block.data(), 4096, total)) {
      case viewer::Growth::CountedOn:
        return total;
      case viewer::Growth::NotAGrowth:
        return -2;
      case viewer::Growth::NothingToGoOn:
        return -3;
    }
    return 0;
  }

  std::vector<uint8_t> block;
  uint16_t handle = 0;
};

struct GrowthCase {
  const char* what;
  std::string before;
  std::string after;
  LineNumber total;  // -2: no growth
};

TEST_F(GrowthCountTest, CountsOnWhatWasAddedAndLeavesEverythingElseToACountAgain) {
  const std::string log = numbered(1, 2000);
  const GrowthCase cases[] = {
      {"whole lines added", log, log + numbered(2001, 30), 2030},
      {"a last line finished", "a\nb", "a\nbc\nd\n", 3},
      {"a line feed added after the last line", "a\nb", "a\nb\n", 2},
      {"added to an empty file", "", "x\ny", 2},
      {"a Ctrl-Z that was the end mark is text now", "a\n\x1A",
       "a\n\x1A"
       "b\n",
       2},
      {"shorter", log, numbered(1, 1500), -2},
      {"written again, longer: its last bytes counted differ", log, numbered(7, 2100), -2},
      {"the same size written again", "a\nb\n", "c\nd\n", -2},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    countAndOpen(c.before);
    fake::changeFile("F.TXT", c.after);
    EXPECT_FALSE(viewer::fileStillAsCounted(handle));
    const int readsBefore = fake::callCount(fake::Call::Read);
    EXPECT_EQ(countOn(), c.total);
    if (c.total < 0) continue;
    // The same total as a count of the whole file, from the bytes added (and
    // the few before them that are checked): a block or two, not the file.
    EXPECT_LE(fake::callCount(fake::Call::Read) - readsBefore, 3);
    EXPECT_EQ(viewer::countLines("F.TXT", block.data(), 4096), c.total);
  }
}

TEST_F(GrowthCountTest, TheIndexHoldsForTheGrownFileAndItsGrowthIsCountedOnAgainAndAgain) {
  countAndOpen(numbered(1, 2000));
  std::string contents = numbered(1, 2000);
  for (int round = 0; round < 3; ++round) {
    contents += numbered(2001 + 1000 * round, 1000);
    fake::changeFile("F.TXT", contents);
    EXPECT_EQ(countOn(), 3000 + 1000 * round);
    EXPECT_TRUE(viewer::fileStillAsCounted(handle));
  }
  // Checkpoints in the added part, and the tail, name their lines exactly.
  viewer::LineCheckpoint found{};
  ASSERT_TRUE(viewer::findLineCheckpointByLine(handle, 4000, found));
  EXPECT_GT(found.lineFeeds, 2000u);
  EXPECT_EQ(found.offset, found.lineFeeds * 50);
  ASSERT_TRUE(viewer::findLineCheckpoint(handle, contents.size(), found));
  EXPECT_EQ(found.lineFeeds, 5000u);
  EXPECT_EQ(found.offset, contents.size());
}

TEST_F(GrowthCountTest, NothingIsCountedOnWithoutACountToGoOnFromOrWhereGrowthIsNotFollowed) {
  // Where growth is not followed (DOS), and after a count that failed.
  for (const bool followed : {false, true}) {
    SCOPED_TRACE(followed ? "a failed count" : "growth not followed");
    SetUp();
    fake::followGrowth(followed);
    if (followed) fake::failCall(fake::Call::Read, 1, platform::DosErrorCode::AccessDenied);
    countAndOpen("a\nb\n");
    fake::changeFile("F.TXT", "a\nb\nc\n");
    EXPECT_EQ(countOn(), -3);
  }
  // A read that fails while counting on drops the index: the count again
  // makes it anew.
  SetUp();
  countAndOpen(numbered(1, 100));
  fake::changeFile("F.TXT", numbered(1, 200));
  fake::failCall(fake::Call::Read, 2, platform::DosErrorCode::AccessDenied);
  EXPECT_EQ(countOn(), -3);
  EXPECT_FALSE(viewer::viewLineIndex().valid);
}

// A log written to while it is counted: the index holds for the bytes the
// count read, so that the rest can be counted on; where growth is not
// followed it is lost, as for any change.
TEST_F(GrowthCountTest, AFileThatGrowsWhileItIsCountedKeepsTheIndexOfWhatWasRead) {
  const std::string first = numbered(1, 1000);
  for (const bool followed : {true, false}) {
    SCOPED_TRACE(followed ? "followed" : "not followed");
    SetUp();
    fake::followGrowth(followed);
    fake::addFile("F.TXT", first);
    ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
    viewer::startLineIndex("F.TXT", handle);
    viewer::countAndIndexLineFeeds(reinterpret_cast<const uint8_t*>(first.data()), static_cast<uint16_t>(first.size()));
    fake::changeFile("F.TXT", numbered(1, 1200));
    viewer::completeLineIndex(handle);
    EXPECT_EQ(viewer::viewLineIndex().valid, followed);
    EXPECT_EQ(viewer::lineIndexCovers(first.size()), followed);
    EXPECT_FALSE(viewer::fileStillAsCounted(handle));
    platform::closeFile(handle);
    handle = 0;
  }
}

}  // namespace
