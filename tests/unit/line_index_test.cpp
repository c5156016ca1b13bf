// The line-position index as the line count records it (on the fake file
// system) and as the engine asks it: where the checkpoints lie and what
// they hold, how the full table is thinned, and when the index is not to be
// used (another name, a changed file, a failed count or stamp).
//
// The figures are the Linux target's: 512 entries, a first spacing of
// 32 KiB.
#include "viewer/line_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "viewer/line_count.h"

namespace {

using viewer::LineCheckpoint;
using viewer::LineIndexView;

constexpr uint32_t kKiB = 1024;

class LineIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }

  // Counts the file `name` as the viewer does when it accepts the name.
  int32_t count(const char* name = "F.TXT") {
    std::vector<uint8_t> block(61440);
    return viewer::countLines(name, block.data(), static_cast<uint16_t>(block.size()));
  }

  // The checkpoint the engine would get for `goal`, with `name` open.
  bool lookUp(uint32_t goal, LineCheckpoint& found, const char* name = "F.TXT") {
    uint16_t handle = 0;
    EXPECT_EQ(platform::openForReading(name, handle), 0);
    const bool result = viewer::findLineCheckpoint(handle, goal, found);
    platform::closeFile(handle);
    return result;
  }
};

// Lines of `length` bytes (the last one its line feed), `lines` of them.
std::string lines(size_t length, size_t lines) {
  std::string line(length - 1, 'x');
  line += '\n';
  std::string data;
  for (size_t i = 0; i < lines; ++i) data += line;
  return data;
}

TEST_F(LineIndexTest, CheckpointsFollowEachMultipleOfTheSpacing) {
  // Lines of 1,000 bytes: the first line feed at or after 32 KiB ends the
  // line that holds byte 32,768, at 32,999; the checkpoint follows it.
  fake::addFile("F.TXT", lines(1000, 200));
  ASSERT_EQ(count(), 200);
  const LineIndexView view = viewer::viewLineIndex();
  ASSERT_TRUE(view.valid);
  EXPECT_EQ(view.spacing, 32 * kKiB);
  // Each next boundary is the multiple after the checkpoint: 65,536,
  // 98,304, 131,072, 163,840 and 196,608.
  const LineCheckpoint expected[] = {{33000, 33},   {66000, 66},   {99000, 99},
                                     {132000, 132}, {164000, 164}, {197000, 197}};
  ASSERT_EQ(view.count, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(view.entries[i].offset, expected[i].offset) << i;
    EXPECT_EQ(view.entries[i].lineFeeds, expected[i].lineFeeds) << i;
  }
  // The tail is the start of the empty line after the final line feed.
  ASSERT_TRUE(view.hasTail);
  EXPECT_EQ(view.tail.offset, 200000u);
  EXPECT_EQ(view.tail.lineFeeds, 200u);
}

TEST_F(LineIndexTest, AFullTableKeepsEveryOtherEntryAndDoublesTheSpacing) {
  // 64 MiB of 64-byte lines: 2,048 boundaries of 32 KiB. The table fills
  // at 16 MiB (spacing 64 KiB from then on) and again at 32 MiB (128 KiB):
  // the checkpoints follow each multiple of 128 KiB, 511 of them (none
  // follows 64 MiB, the end), each just past the line that holds it.
  fake::addRepeatingFile("F.TXT", lines(64, 1), 64ull << 20);
  ASSERT_EQ(count(), 1 << 20);
  const LineIndexView view = viewer::viewLineIndex();
  ASSERT_TRUE(view.valid);
  EXPECT_EQ(view.spacing, 128 * kKiB);
  ASSERT_EQ(view.count, 511);
  for (uint16_t i = 0; i < view.count; ++i) {
    const uint32_t offset = (i + 1u) * 128 * kKiB + 64;
    ASSERT_EQ(view.entries[i].offset, offset) << i;
    ASSERT_EQ(view.entries[i].lineFeeds, offset / 64) << i;
  }
  EXPECT_EQ(view.tail.offset, 64u << 20);
  EXPECT_EQ(view.tail.lineFeeds, 1u << 20);
}

TEST_F(LineIndexTest, LinesLongerThanTheSpacingGiveACheckpointAtEachLineStart) {
  fake::addFile("F.TXT", lines(100000, 10));
  ASSERT_EQ(count(), 10);
  const LineIndexView view = viewer::viewLineIndex();
  ASSERT_EQ(view.count, 10);
  for (uint16_t i = 0; i < 10; ++i) {
    EXPECT_EQ(view.entries[i].offset, (i + 1u) * 100000) << i;
    EXPECT_EQ(view.entries[i].lineFeeds, i + 1u) << i;
  }
}

TEST_F(LineIndexTest, TheTailIsTheStartOfTheLastLine) {
  const struct {
    const char* name;
    std::string contents;
    bool hasTail;
    uint32_t offset, lineFeeds;
  } cases[] = {
      {"no final line feed", "ab\ncd\r\nlast line", true, 7, 2},
      {"final CR LF", "ab\r\ncd\r\n", true, 8, 2},
      {"line feeds alone", "\n\n\n", true, 3, 3},
      {"carriage returns end no line", "ab\rcd\r", false, 0, 0},
      {"empty", "", false, 0, 0},
      {"mixed ends, a Ctrl-Z after the last", "a\r\n\nb\rc\n\x1A", true, 8, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addFile("F.TXT", c.contents);
    ASSERT_GE(count(), 0) << c.name;
    const LineIndexView view = viewer::viewLineIndex();
    EXPECT_TRUE(view.valid) << c.name;
    EXPECT_EQ(view.count, 0) << c.name;  // far below the first boundary
    EXPECT_EQ(view.hasTail, c.hasTail) << c.name;
    if (!c.hasTail) continue;
    EXPECT_EQ(view.tail.offset, c.offset) << c.name;
    EXPECT_EQ(view.tail.lineFeeds, c.lineFeeds) << c.name;
  }
}

TEST_F(LineIndexTest, TheEngineGetsTheCheckpointNearestBeforeItsGoal) {
  fake::addFile("F.TXT", lines(1000, 200));  // entries 33000, 66000, ..., 197000; tail 200000
  ASSERT_EQ(count(), 200);
  const struct {
    uint32_t goal;
    bool found;
    uint32_t offset;
  } cases[] = {
      {0, false, 0},        {32999, false, 0},      {33000, true, 33000},   {65999, true, 33000},
      {66000, true, 66000}, {199999, true, 197000}, {200000, true, 200000}, {0xFFFFFFFF, true, 200000},
  };
  for (const auto& c : cases) {
    LineCheckpoint found{};
    EXPECT_EQ(lookUp(c.goal, found), c.found) << c.goal;
    if (c.found) {
      EXPECT_EQ(found.offset, c.offset) << c.goal;
      EXPECT_EQ(found.lineFeeds, c.offset / 1000) << c.goal;
    }
  }
}

// What leaves no index to use, as a table: each case sets the file up,
// counts it, and may change things before the engine asks.
TEST_F(LineIndexTest, NoIndexIsUsedForAnotherOrAChangedFile) {
  const std::string data = lines(1000, 200);
  std::string sameSize = data;
  sameSize[5000] = '\n';
  const struct {
    const char* name;
    std::function<void()> before;  // before the count
    std::function<void()> after;   // after it, before the engine asks
  } cases[] = {
      {"a read fails during the count", [] { fake::failCall(fake::Call::Read, 2, 30); }, [] {}},
      {"the stamp cannot be taken", [] { fake::failCall(fake::Call::Stamp, 1, 6); }, [] {}},
      {"the file grew", [] {}, [] { fake::changeFile("F.TXT", lines(1000, 201)); }},
      {"rewritten with the same size", [] {}, [sameSize] { fake::changeFile("F.TXT", sameSize); }},
      {"another file is opened", [] {}, [] { viewer::keepLineIndexFor("G.TXT"); }},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addFile("F.TXT", data);
    fake::addFile("G.TXT", data);
    c.before();
    count();
    c.after();
    LineCheckpoint found{};
    EXPECT_FALSE(lookUp(0xFFFFFFFF, found)) << c.name;
    EXPECT_FALSE(viewer::viewLineIndex().valid) << c.name;
  }
}

TEST_F(LineIndexTest, TheSameNameOpenedAgainKeepsTheIndex) {
  fake::addFile("F.TXT", lines(1000, 200));
  count();
  viewer::keepLineIndexFor("F.TXT");
  LineCheckpoint found{};
  EXPECT_TRUE(lookUp(100000, found));
  EXPECT_EQ(found.offset, 99000u);
}

// A change while the count reads (between its first and last stamp) makes
// the index worthless: it may hold checkpoints of both contents.
TEST_F(LineIndexTest, AFileThatChangesWhileItIsCountedGivesNoIndex) {
  fake::addFile("F.TXT", lines(1000, 200));
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
  viewer::startLineIndex("F.TXT", handle);
  const std::string part = lines(1000, 40);
  viewer::countAndIndexLineFeeds(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint16_t>(part.size()));
  fake::changeFile("F.TXT", lines(1000, 150));
  viewer::completeLineIndex(handle);
  platform::closeFile(handle);
  EXPECT_FALSE(viewer::viewLineIndex().valid);
}

}  // namespace
