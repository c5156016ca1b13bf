// The line-position index as the line count records it (on the fake file
// system) and as the engine and go to line ask it: where the checkpoints
// lie and what they hold, how the full table is thinned, and when the
// index is not to be used (another name, a changed file, a failed count or
// stamp).
//
// The figures are the Linux target's: 512 entries, a first spacing of
// 32 KiB.
#include "viewer/engine/line_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "viewer/engine/line_count.h"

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

  // The checkpoint the engine would get for `goal`, with `name` open; with
  // `byLine` the one go to line would get for a line with `goal` line
  // feeds before it.
  bool lookUp(uint32_t goal, LineCheckpoint& found, const char* name = "F.TXT", bool byLine = false) {
    uint16_t handle = 0;
    EXPECT_EQ(platform::openForReading(name, handle), 0);
    const bool result = byLine ? viewer::findLineCheckpointByLine(handle, goal, found)
                               : viewer::findLineCheckpoint(handle, goal, found);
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

TEST_F(LineIndexTest, ACheckpointFollowsEachBlockThatReachesTheSpacing) {
  // Lines of 1,000 bytes in blocks of 61,440: each of the first three
  // blocks reaches 32 KiB past the last checkpoint, and its last line feed
  // ends the line that holds its last byte (60,999, 121,999, 183,999); the
  // fourth ends at 200,000, short of 184,000 + 32,768.
  fake::addFile("F.TXT", lines(1000, 200));
  ASSERT_EQ(count(), 200);
  const LineIndexView view = viewer::viewLineIndex();
  ASSERT_TRUE(view.valid);
  EXPECT_EQ(view.spacing, 32 * kKiB);
  const LineCheckpoint expected[] = {{61000, 61}, {122000, 122}, {184000, 184}};
  ASSERT_EQ(view.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(view.entries[i].offset, expected[i].offset) << i;
    EXPECT_EQ(view.entries[i].lineFeeds, expected[i].lineFeeds) << i;
  }
  // The tail is the start of the empty line after the final line feed.
  ASSERT_TRUE(view.hasTail);
  EXPECT_EQ(view.tail.offset, 200000u);
  EXPECT_EQ(view.tail.lineFeeds, 200u);
}

TEST_F(LineIndexTest, AFullTableKeepsEveryOtherEntryAndDoublesTheSpacing) {
  // 513 blocks of 61,440 bytes of 64-byte lines: a checkpoint at the end of
  // each of the first 512 fills the table; at the 513th the entries of the
  // even blocks stay, the spacing becomes 64 KiB, and the 513th is added.
  constexpr uint32_t kBlock = 61440;
  fake::addRepeatingFile("F.TXT", lines(64, 1), 513ull * kBlock);
  ASSERT_EQ(count(), 513 * kBlock / 64);
  const LineIndexView view = viewer::viewLineIndex();
  ASSERT_TRUE(view.valid);
  EXPECT_EQ(view.spacing, 64 * kKiB);
  ASSERT_EQ(view.count, 257);
  for (uint16_t i = 0; i < 256; ++i) {
    ASSERT_EQ(view.entries[i].offset, (2u * i + 2) * kBlock) << i;
    ASSERT_EQ(view.entries[i].lineFeeds, (2u * i + 2) * kBlock / 64) << i;
  }
  EXPECT_EQ(view.entries[256].offset, 513u * kBlock);
  EXPECT_EQ(view.tail.offset, 513u * kBlock);
  EXPECT_EQ(view.tail.lineFeeds, 513u * kBlock / 64);
}

TEST_F(LineIndexTest, AnyFileFitsTheTableWithCheckpointsSpreadOverIt) {
  // 64 MiB: the table fills twice (at about 30 and 60 MiB), so the spacing
  // ends at 128 KiB. Every entry is a line start with its exact count, the
  // entries lie at least half a spacing apart and at most two spacings and
  // two blocks, and the last lies within a spacing and a block of the end.
  constexpr uint32_t kSize = 64u << 20;
  fake::addRepeatingFile("F.TXT", lines(64, 1), kSize);
  ASSERT_EQ(count(), static_cast<int32_t>(kSize / 64));
  const LineIndexView view = viewer::viewLineIndex();
  ASSERT_TRUE(view.valid);
  EXPECT_EQ(view.spacing, 128 * kKiB);
  ASSERT_GT(view.count, 256);
  ASSERT_LE(view.count, 512);
  for (uint16_t i = 0; i < view.count; ++i) {
    ASSERT_EQ(view.entries[i].offset % 64, 0u) << i;
    ASSERT_EQ(view.entries[i].lineFeeds, view.entries[i].offset / 64) << i;
    if (i == 0) continue;
    const uint32_t gap = view.entries[i].offset - view.entries[i - 1].offset;
    ASSERT_GE(gap, view.spacing / 2) << i;
    ASSERT_LE(gap, 2 * view.spacing + 2 * 61440) << i;
  }
  EXPECT_GE(view.entries[view.count - 1].offset, kSize - view.spacing - 61440);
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

struct TailCase {
  const char* name;
  std::string contents;
  bool hasTail;
  uint32_t offset, lineFeeds;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.name; }

class LineIndexTailTest : public LineIndexTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(LineIndexTailTest, TheTailIsTheStartOfTheLastLine) {
  const TailCase& c = GetParam();
  fake::addFile("F.TXT", c.contents);
  ASSERT_GE(count(), 0);
  const LineIndexView view = viewer::viewLineIndex();
  EXPECT_TRUE(view.valid);
  EXPECT_EQ(view.count, 0);  // far below the first boundary
  EXPECT_EQ(view.hasTail, c.hasTail);
  if (!c.hasTail) return;
  EXPECT_EQ(view.tail.offset, c.offset);
  EXPECT_EQ(view.tail.lineFeeds, c.lineFeeds);
}

INSTANTIATE_TEST_SUITE_P(Ends, LineIndexTailTest,
                         ::testing::Values(TailCase{"no final line feed", "ab\ncd\r\nlast line", true, 7, 2},
                                           TailCase{"final CR LF", "ab\r\ncd\r\n", true, 8, 2},
                                           TailCase{"line feeds alone", "\n\n\n", true, 3, 3},
                                           TailCase{"carriage returns end no line", "ab\rcd\r", false, 0, 0},
                                           TailCase{"empty", "", false, 0, 0},
                                           TailCase{"mixed ends, a Ctrl-Z after the last", "a\r\n\nb\rc\n\x1A", true, 8,
                                                    3}));

TEST_F(LineIndexTest, TheEngineGetsTheCheckpointNearestBeforeItsGoal) {
  fake::addFile("F.TXT", lines(1000, 200));  // entries 61000, 122000, 184000; tail 200000
  ASSERT_EQ(count(), 200);
  const struct {
    uint32_t goal;
    bool found;
    uint32_t offset;
  } cases[] = {
      {0, false, 0},          {60999, false, 0},      {61000, true, 61000},   {121999, true, 61000},
      {122000, true, 122000}, {199999, true, 184000}, {200000, true, 200000}, {0xFFFFFFFF, true, 200000},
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

TEST_F(LineIndexTest, TheLineSearchGetsTheCheckpointAtOrBeforeItsLine) {
  fake::addFile("F.TXT", lines(1000, 200));  // entries 61000, 122000, 184000; tail 200000
  ASSERT_EQ(count(), 200);
  const struct {
    uint32_t lineFeeds;
    bool found;
    uint32_t offset;
  } cases[] = {
      {0, false, 0},       {60, false, 0},      {61, true, 61000},   {121, true, 61000},  {122, true, 122000},
      {183, true, 122000}, {184, true, 184000}, {199, true, 184000}, {200, true, 200000}, {0xFFFFFFFF, true, 200000},
  };
  for (const auto& c : cases) {
    LineCheckpoint found{};
    EXPECT_EQ(lookUp(c.lineFeeds, found, "F.TXT", true), c.found) << c.lineFeeds;
    if (c.found) {
      EXPECT_EQ(found.offset, c.offset) << c.lineFeeds;
      EXPECT_EQ(found.lineFeeds, c.offset / 1000) << c.lineFeeds;
    }
  }
}

// Where a line starts exactly, as the engine asks it when it steps back
// over a line that starts before its buffer: a checkpoint there, the tail,
// or the line before the tail (the line that the file's last line feed
// ends, however long it is). Where lines wrap only.
TEST_F(LineIndexTest, TheStartOfALineIsKnownAtACheckpointTheTailAndTheLineBeforeIt) {
  if (platform::kPlainRuns == 0) GTEST_SKIP() << "lines never wrap on this target: no long line starts kept";
  const std::string longLine(100 * kKiB, 'x');
  const struct {
    const char* what;
    std::string contents;
    uint32_t lineFeeds;
    bool found;
    uint32_t offset;
  } cases[] = {
      {"the one long line, a line feed after it", longLine + "\n", 0, true, 0},
      {"its tail", longLine + "\n", 1, true, 100 * kKiB + 1},
      {"a long last line after short ones", "ab\ncd\n" + longLine + "\n", 2, true, 6},
      {"a short line before the long last one", "ab\ncd\n" + longLine + "\n", 1, false, 0},
      {"the long last line has no line feed", "ab\n" + longLine + "\ncd", 1, true, 3},
      {"a line before the last in a block of many", lines(1000, 200), 199, true, 199000},
      {"a checkpoint", lines(1000, 200), 122, true, 122000},
      {"no checkpoint there", lines(1000, 200), 123, false, 0},
      {"beyond the last line", lines(1000, 200), 201, false, 0},
  };
  for (const auto& c : cases) {
    fake::resetAll();
    fake::addFile("F.TXT", c.contents);
    ASSERT_GE(count(), 0) << c.what;
    uint16_t handle = 0;
    ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
    platform::FileOffset offset = 0xDEAD;
    EXPECT_EQ(viewer::findLineStart(handle, c.lineFeeds, offset), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(offset, c.offset) << c.what;
    }
    platform::closeFile(handle);
  }
}

// The plain runs the index holds, in order.
std::vector<std::pair<uint64_t, uint64_t>> plainRunsNow() {
  std::vector<std::pair<uint64_t, uint64_t>> runs;
  platform::FileOffset start = 0, end = 0;
  for (platform::FileOffset from = 0; viewer::nextPlainRun(from, start, end); from = end) runs.emplace_back(start, end);
  return runs;
}

// The count's blocks (61,440 bytes here) that hold no line feed and only
// printable ASCII make the plain runs, one after the other joined; a tab or
// a letter of UTF-8 in a block leaves it out.
TEST_F(LineIndexTest, PlainRunsAreTheBlocksOfPrintableTextWithoutALineFeed) {
  using Runs = std::vector<std::pair<uint64_t, uint64_t>>;
  const std::string longLine = "ab\n" + std::string(300 * kKiB, 'p') + "\nshort\n";  // the long line from 3 to 307,203
  std::string withTab = longLine;
  withTab[150000] = '\t';
  std::string withLetter = longLine;
  withLetter.replace(150000, 2, "\xC3\xA9");
  std::string withControl = longLine;
  withControl[61440] = '\x1b';
  const struct {
    const char* what;
    std::string contents;
    Runs runs;
  } cases[] = {
      {"a long plain line", longLine, {{61440, 307200}}},
      {"a tab in it", withTab, {{61440, 122880}, {184320, 307200}}},
      {"a UTF-8 letter in it", withLetter, {{61440, 122880}, {184320, 307200}}},
      {"an escape at a block's first byte", withControl, {{122880, 307200}}},
      {"short lines", lines(1000, 200), {}},
  };
  for (const auto& c : cases) {
    fake::resetAll();
    fake::addFile("F.TXT", c.contents);
    ASSERT_GE(count(), 0) << c.what;
    EXPECT_EQ(plainRunsNow(), platform::kPlainRuns > 0 ? c.runs : Runs{}) << c.what;
  }
}

// A full table keeps the longest runs, in the order of the file.
TEST_F(LineIndexTest, AFullTableOfPlainRunsKeepsTheLongest) {
  if (platform::kPlainRuns == 0) GTEST_SKIP() << "no plain runs kept on this target";
  // Runs of one block, two blocks, one block, ... split by a block with a
  // line feed: kPlainRuns + 8 runs in all.
  std::string data;
  std::vector<std::pair<uint64_t, uint64_t>> longOnes;
  for (int i = 0; i < platform::kPlainRuns + 8; ++i) {
    data += std::string(61439, 'x') + "\n";
    const uint64_t start = data.size();
    const size_t blocks = i % 2 == 0 ? 1 : 2;
    data += std::string(blocks * 61440, 'p');
    if (blocks == 2) longOnes.emplace_back(start, data.size());
  }
  data += "\n";
  fake::addFile("F.TXT", data);
  ASSERT_GE(count(), 0);
  const auto runs = plainRunsNow();
  ASSERT_EQ(runs.size(), platform::kPlainRuns);
  // Every run of two blocks is kept, and the runs of one block that the
  // table held before it was full and that none of them pushed out.
  size_t found = 0;
  for (const auto& run : runs) {
    EXPECT_TRUE(run.second - run.first == 61440 || run.second - run.first == 2 * 61440);
    if (run.second - run.first == 2 * 61440) ++found;
  }
  EXPECT_EQ(found, longOnes.size());
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_LT(runs[i - 1].second, runs[i].first);
}

// What leaves no index to use, as a table: each case sets the file up,
// counts it, and may change things before the engine asks, once for the
// engine's offsets and once for go to line's line numbers.
struct NoIndexCase {
  std::string name;
  void (*before)();  // before the count
  void (*after)();   // after it, before the engine asks
  bool byLine;
};

void PrintTo(const NoIndexCase& c, std::ostream* out) { *out << c.name; }

std::vector<NoIndexCase> noIndexCases() {
  const struct {
    const char* name;
    void (*before)();
    void (*after)();
  } changes[] = {
      {"a read fails during the count", [] { fake::failCall(fake::Call::Read, 2, 30); }, [] {}},
      {"the stamp cannot be taken", [] { fake::failCall(fake::Call::Stamp, 1, 6); }, [] {}},
      {"the file grew", [] {}, [] { fake::changeFile("F.TXT", lines(1000, 201)); }},
      {"rewritten with the same size", [] {},
       [] {
         std::string sameSize = lines(1000, 200);
         sameSize[5000] = '\n';
         fake::changeFile("F.TXT", sameSize);
       }},
      {"another file is opened", [] {}, [] { viewer::keepLineIndexFor("G.TXT"); }},
  };
  std::vector<NoIndexCase> cases;
  for (const auto& change : changes)
    for (const bool byLine : {false, true})
      cases.push_back({std::string(change.name) + (byLine ? ", by line" : ""), change.before, change.after, byLine});
  return cases;
}

class LineIndexNoIndexTest : public LineIndexTest, public ::testing::WithParamInterface<NoIndexCase> {};

TEST_P(LineIndexNoIndexTest, NoIndexIsUsedForAnotherOrAChangedFile) {
  const NoIndexCase& c = GetParam();
  const std::string data = lines(1000, 200);
  fake::addFile("F.TXT", data);
  fake::addFile("G.TXT", data);
  c.before();
  count();
  c.after();
  LineCheckpoint found{};
  EXPECT_FALSE(lookUp(0xFFFFFFFF, found, "F.TXT", c.byLine));
  EXPECT_FALSE(viewer::viewLineIndex().valid);
}

INSTANTIATE_TEST_SUITE_P(Changes, LineIndexNoIndexTest, ::testing::ValuesIn(noIndexCases()));

TEST_F(LineIndexTest, TheSameNameOpenedAgainKeepsTheIndex) {
  fake::addFile("F.TXT", lines(1000, 200));
  count();
  viewer::keepLineIndexFor("F.TXT");
  LineCheckpoint found{};
  EXPECT_TRUE(lookUp(100000, found));
  EXPECT_EQ(found.offset, 61000u);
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

// Whether the file open is still the one counted, as it was: what the
// viewer asks before it uses the count's total and index again.
struct StillCountedCase {
  const char* what;
  void (*before)();    // before the count
  void (*change)();    // after it
  const char* opened;  // the name opened afterwards: the file as it is now
  bool still;
};

void PrintTo(const StillCountedCase& c, std::ostream* out) { *out << c.what; }

class LineIndexStillCountedTest : public LineIndexTest, public ::testing::WithParamInterface<StillCountedCase> {};

TEST_P(LineIndexStillCountedTest, TellsWhetherTheFileOpenIsStillAsCounted) {
  const StillCountedCase& c = GetParam();
  fake::addFile("F.TXT", lines(1000, 200));
  fake::addFile("G.TXT", lines(1000, 200));
  uint16_t shown = 0;  // open since before the change, as the engine holds the file
  ASSERT_EQ(platform::openForReading("F.TXT", shown), 0);
  c.before();
  count();
  c.change();
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading(c.opened, handle), 0);
  EXPECT_EQ(viewer::fileStillAsCounted(handle), c.still);
  platform::closeFile(handle);
  // The file held open since before the change is the one counted unless
  // it was written: a rename over its name leaves it as it was.
  const bool written = std::string(c.what).find("written") != std::string::npos;
  EXPECT_EQ(viewer::fileStillAsCounted(shown), !written);
  platform::closeFile(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LineIndexStillCountedTest,
    ::testing::Values(StillCountedCase{"unchanged", [] {}, [] {}, "F.TXT", true},
                      StillCountedCase{"written longer in place", [] {},
                                       [] { fake::changeFile("F.TXT", lines(1000, 201)); }, "F.TXT", false},
                      StillCountedCase{"written shorter in place", [] {},
                                       [] { fake::changeFile("F.TXT", lines(10, 5)); }, "F.TXT", false},
                      StillCountedCase{"written again with the same size", [] {},
                                       [] { fake::changeFile("F.TXT", lines(500, 400)); }, "F.TXT", false},
                      StillCountedCase{"replaced by a rename: its name opens another file", [] {},
                                       [] { fake::replaceFile("F.TXT", lines(1000, 200)); }, "F.TXT", false},
                      StillCountedCase{"another file", [] {}, [] {}, "G.TXT", false},
                      StillCountedCase{"the count took no stamp", [] { fake::failCall(fake::Call::Stamp, 1, 6); },
                                       [] {}, "F.TXT", true}));

// The copy of standard input is indexed block by block while it is
// written: the index then holds for the file as it was written, and the
// file's stamp from then on.
TEST_F(LineIndexTest, AFileIndexedWhileItWasWrittenHasAnIndexOnceItIsComplete) {
  fake::addFile("COPY", "");
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("COPY", handle), 0);
  viewer::startLineIndex("COPY", handle);
  const std::string part = lines(1000, 50);
  std::string written;
  for (int i = 0; i < 8; ++i) {
    written += part;
    fake::changeFile("COPY", written);
    viewer::countAndIndexLineFeeds(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint16_t>(part.size()));
  }
  viewer::completeLineIndexAsWritten(handle);
  platform::closeFile(handle);
  EXPECT_TRUE(viewer::viewLineIndex().valid);
  viewer::keepLineIndexFor("COPY");
  LineCheckpoint found{};
  ASSERT_TRUE(lookUp(250000, found, "COPY"));
  EXPECT_LE(found.offset, 250000u);
  EXPECT_EQ(found.offset % 1000, 0u);
  EXPECT_EQ(found.lineFeeds, found.offset / 1000);
  ASSERT_TRUE(lookUp(0xFFFFFFFF, found, "COPY"));
  EXPECT_EQ(found.offset, 400000u);  // the tail: the line after the last line feed
  ASSERT_EQ(platform::openForReading("COPY", handle), 0);
  EXPECT_TRUE(viewer::fileStillAsCounted(handle));
  platform::closeFile(handle);
}

// A count made elsewhere in stretches (the parts of a count beside the
// browsing) records as the blocks do; while it goes on, the lookups take
// the checkpoints recorded so far, never the tail, which is only where the
// counted part ends; once the count has ended the tail serves End.
TEST_F(LineIndexTest, WhileTheCountGoesOnTheCheckpointsSoFarServeButNotTheTail) {
  fake::addFile("F.TXT", lines(1000, 400));  // 400,000 bytes
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
  viewer::startLineIndex("F.TXT", handle);
  // Two stretches of 100,000 bytes, each with 100 line feeds, the last
  // one ending each stretch.
  viewer::indexCountedStretch(100000, 100, 100000);
  viewer::indexCountedStretch(100000, 100, 200000);
  LineIndexView view = viewer::viewLineIndex();
  EXPECT_FALSE(view.valid);
  EXPECT_TRUE(view.growing);
  EXPECT_EQ(viewer::lineIndexReach().offset, 200000u);
  EXPECT_EQ(viewer::lineIndexReach().lineFeeds, 200u);
  LineCheckpoint found{};
  ASSERT_TRUE(lookUp(399000, found));
  EXPECT_EQ(found.offset, 200000u);  // the second stretch's checkpoint, the last one so far
  EXPECT_EQ(found.lineFeeds, 200u);
  ASSERT_TRUE(lookUp(150, found, "F.TXT", true));
  EXPECT_EQ(found.offset, 100000u);
  // A stretch without a line feed moves the reach, not the checkpoints.
  viewer::indexCountedStretch(50000, 0, 0);
  EXPECT_EQ(viewer::lineIndexReach().offset, 250000u);
  // A checkpoint at 399,000 (the spacing reached), then the last line
  // feed a line later, too close to it for a checkpoint: only the tail.
  viewer::indexCountedStretch(149000, 149, 399000);
  viewer::indexCountedStretch(1000, 1, 400000);
  ASSERT_TRUE(lookUp(400000, found));
  EXPECT_EQ(found.offset, 399000u) << "the tail waits for the end of the count";
  viewer::completeLineIndex(handle);
  platform::closeFile(handle);
  view = viewer::viewLineIndex();
  EXPECT_TRUE(view.valid);
  EXPECT_FALSE(view.growing);
  ASSERT_TRUE(lookUp(400000, found));
  EXPECT_EQ(found.offset, 400000u);
  EXPECT_EQ(found.lineFeeds, 350u);
}

TEST_F(LineIndexTest, AFileChangedWhileTheCountGoesOnLosesTheIndexForGood) {
  fake::addFile("F.TXT", lines(1000, 400));
  uint16_t handle = 0;
  ASSERT_EQ(platform::openForReading("F.TXT", handle), 0);
  viewer::startLineIndex("F.TXT", handle);
  viewer::indexCountedStretch(100000, 100, 100000);
  fake::changeFile("F.TXT", lines(1000, 401));  // written meanwhile
  LineCheckpoint found{};
  EXPECT_FALSE(lookUp(150000, found));
  EXPECT_FALSE(viewer::viewLineIndex().growing);
  viewer::indexCountedStretch(300000, 300, 400000);
  viewer::completeLineIndex(handle);
  platform::closeFile(handle);
  EXPECT_FALSE(viewer::viewLineIndex().valid);
  EXPECT_FALSE(lookUp(150000, found));
}

}  // namespace
