// The line count beside the browsing (viewer/engine/line_count.h) on the
// fake scan (platform/parallel_scan.h), which reads the parts only as the
// test lets it: the same total and index as the count at once, what is
// known while it goes on, its failures, and what the viewer shows and does
// meanwhile (the total marked as not known yet, End and far jumps waiting
// for it, with its progress, and Esc).
//
// Where the platform reads nothing beside the program (the DOS widths'
// limits: kScanParts 0) every count is made at once; those tests say so
// and skip.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/viewer.h"

namespace {

using platform::LineNumber;
using viewer::kCountGoesOn;
using namespace pc_keys;

constexpr bool kCountsBeside = platform::kScanParts > 0;
constexpr uint16_t kBottom = 24;

// `count` lines of 100 bytes, "L<number>" padded with dots, CR LF: 40,000
// of them make 4,000,000 bytes, 62 parts of 64 KiB.
std::string hundredByteLines(int count = 40000) {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    std::string line = "L" + std::to_string(i);
    line.resize(98, '.');
    data += line + "\r\n";
  }
  return data;
}

LineNumber countAtOnce(const char* name) {
  std::vector<uint8_t> block(61440);
  return viewer::countLines(name, block.data(), static_cast<uint16_t>(block.size()));
}

LineNumber startCount(const char* name) {
  std::vector<uint8_t> block(61440);
  return viewer::startLineCount(name, block.data(), static_cast<uint16_t>(block.size()));
}

// The checkpoint the engine would get for `goal`.
bool lookUp(uint64_t goal, viewer::LineCheckpoint& found, const char* name = "F.TXT") {
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading(name, handle), 0);
  const bool result = viewer::findLineCheckpoint(handle, goal, found);
  platform::closeFile(handle);
  return result;
}

class LineCountBesideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kCountsBeside) GTEST_SKIP() << "this target counts every file at once";
    fake::resetAll();
  }
};

// ---- The count ---------------------------------------------------------------

struct EndingCase {
  const char* name;
  std::string contents;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class LineCountBesideEndingTest : public LineCountBesideTest, public ::testing::WithParamInterface<EndingCase> {};

// Every way a file can end gives the total of the count at once, and the
// tail (End's checkpoint) of its index, whatever part the end falls in.
TEST_P(LineCountBesideEndingTest, GivesTheTotalAndTailOfTheCountAtOnce) {
  fake::addFile("F.TXT", GetParam().contents);
  const LineNumber expected = countAtOnce("F.TXT");
  const viewer::LineIndexView atOnce = viewer::viewLineIndex();
  ASSERT_TRUE(atOnce.valid);
  EXPECT_EQ(startCount("F.TXT"), kCountGoesOn);
  EXPECT_EQ(fake::scanRecord().starts, 0) << "the reading starts at the first look, after the first window";
  EXPECT_EQ(viewer::followLineCount(), expected);
  EXPECT_EQ(fake::scanRecord().starts, 1);
  const viewer::LineIndexView beside = viewer::viewLineIndex();
  ASSERT_TRUE(beside.valid);
  EXPECT_EQ(beside.hasTail, atOnce.hasTail);
  EXPECT_EQ(beside.tail.offset, atOnce.tail.offset);
  EXPECT_EQ(beside.tail.lineFeeds, atOnce.tail.lineFeeds);
  // Nothing goes on any more: the result stays.
  EXPECT_EQ(viewer::followLineCount(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LineCountBesideEndingTest,
    ::testing::Values(EndingCase{"a line feed last", hundredByteLines(30000)},
                      EndingCase{"a last line without one", hundredByteLines(30000) + "last"},
                      EndingCase{"a Ctrl-Z after the last line feed", hundredByteLines(30000) + "\x1A"},
                      EndingCase{"a Ctrl-Z in a last line", hundredByteLines(30000) + "x\x1A"},
                      // No line feed at all: the last line runs through every part.
                      EndingCase{"one line of 2 MiB", std::string(2 * 1024 * 1024, 'w')},
                      // The end exactly at a part's end: the last part is empty.
                      EndingCase{"the end at a part's end", std::string(32 * 65536 - 1, 'w') + "\n"}));

// The parts that hold no line feed and only printable ASCII are the plain
// runs of the index: a line of 2 MiB is one run, whatever its parts.
TEST_F(LineCountBesideTest, PartsOfPlainTextMakeThePlainRuns) {
  std::string data = "ab\n" + std::string(2 * 1024 * 1024, 'w') + "\n";
  data[1000000] = '\t';  // in the 16th part, which is left out
  fake::addFile("F.TXT", data);
  ASSERT_EQ(startCount("F.TXT"), kCountGoesOn);
  ASSERT_EQ(viewer::followLineCount(), 2);
  std::vector<std::pair<uint64_t, uint64_t>> runs;
  platform::FileOffset start = 0, end = 0;
  for (platform::FileOffset from = 0; viewer::nextPlainRun(from, start, end); from = end) runs.emplace_back(start, end);
  const std::vector<std::pair<uint64_t, uint64_t>> expected = {{65536, 15 * 65536}, {16 * 65536, 32 * 65536}};
  EXPECT_EQ(runs, expected);
}

// While the count goes on the total is not known; the parts done, in
// order, move how far it has come and give the engine their checkpoints,
// never the tail; the last part gives the total.
TEST_F(LineCountBesideTest, WhileItGoesOnThePartsDoneServeAndTheTotalWaits) {
  fake::addFile("F.TXT", hundredByteLines());
  fake::holdScan(true);
  ASSERT_EQ(startCount("F.TXT"), kCountGoesOn);
  EXPECT_EQ(viewer::followLineCount(), kCountGoesOn);
  const fake::ScanRecord scan = fake::scanRecord();
  EXPECT_EQ(scan.partLength, 65536u);
  EXPECT_EQ(scan.parts, 4000000 / 65536 + 1);
  EXPECT_EQ(viewer::lineCountProgress().counted, 0u);
  EXPECT_EQ(viewer::lineCountProgress().size, 4000000u);
  fake::releaseScanParts(10);
  EXPECT_EQ(viewer::followLineCount(), kCountGoesOn);
  EXPECT_EQ(viewer::lineCountProgress().counted, 10u * 65536);
  viewer::LineCheckpoint found{};
  ASSERT_TRUE(lookUp(3999999, found));
  // The start of the line after the tenth part's last line feed.
  EXPECT_EQ(found.offset, 655300u);
  EXPECT_EQ(found.lineFeeds, 6553u);
  fake::releaseScanParts(scan.parts - 10);
  EXPECT_EQ(viewer::followLineCount(), 40000);
  EXPECT_EQ(viewer::lineCountProgress().counted, 4000000u);
  ASSERT_TRUE(lookUp(4000000, found));
  EXPECT_EQ(found.offset, 4000000u);  // the tail: the empty line after the last line feed
}

// A file up to 1 MiB is counted at once, as before; a file the platform
// cannot count beside is counted at once at the first look.
TEST_F(LineCountBesideTest, SmallFilesAndARefusedScanAreCountedAtOnce) {
  fake::addFile("SMALL.TXT", std::string(1024 * 1024 - 1, 'x') + "\n");
  EXPECT_EQ(startCount("SMALL.TXT"), 1);
  EXPECT_EQ(fake::scanRecord().starts, 0);
  fake::addFile("F.TXT", hundredByteLines());
  fake::refuseScan(8);
  EXPECT_EQ(startCount("F.TXT"), kCountGoesOn);
  EXPECT_EQ(viewer::followLineCount(), 40000);
  EXPECT_EQ(fake::scanRecord().starts, 0);
  EXPECT_TRUE(viewer::viewLineIndex().valid);
}

// A read that fails beside the browsing makes the total -1 and leaves no
// index to use, as the count at once does.
TEST_F(LineCountBesideTest, AFailedReadGivesMinusOneAndNoIndex) {
  fake::addFile("F.TXT", hundredByteLines());
  fake::holdScan(true);
  ASSERT_EQ(startCount("F.TXT"), kCountGoesOn);
  ASSERT_EQ(viewer::followLineCount(), kCountGoesOn);
  fake::releaseScanParts(5);
  EXPECT_EQ(viewer::followLineCount(), kCountGoesOn);
  fake::failReadsFrom(2000000);
  fake::releaseScanParts(100);
  EXPECT_EQ(viewer::followLineCount(), -1);
  viewer::LineCheckpoint found{};
  EXPECT_FALSE(lookUp(100000, found));
}

// A new count stops the one going on (another file was accepted), and a
// stopped count gives -1 and no index.
TEST_F(LineCountBesideTest, ANewCountStopsTheOneGoingOn) {
  fake::addFile("F.TXT", hundredByteLines());
  fake::addFile("G.TXT", hundredByteLines(20000));
  fake::holdScan(true);
  ASSERT_EQ(startCount("F.TXT"), kCountGoesOn);
  ASSERT_EQ(viewer::followLineCount(), kCountGoesOn);
  ASSERT_EQ(startCount("G.TXT"), kCountGoesOn);
  EXPECT_EQ(fake::scanRecord().stops, 1);
  fake::holdScan(false);
  EXPECT_EQ(viewer::followLineCount(), 20000);
  fake::holdScan(true);
  ASSERT_EQ(startCount("F.TXT"), kCountGoesOn);
  ASSERT_EQ(viewer::followLineCount(), kCountGoesOn);
  viewer::stopLineCount();
  EXPECT_EQ(fake::scanRecord().stops, 2);
  EXPECT_EQ(viewer::followLineCount(), -1);
  viewer::LineCheckpoint found{};
  EXPECT_FALSE(lookUp(100000, found));
}

// A file written while it is counted: the count goes on to the end (as the
// count at once would), but its index is not used.
TEST_F(LineCountBesideTest, AFileChangedMeanwhileKeepsNoIndex) {
  fake::addFile("F.TXT", hundredByteLines());
  fake::holdScan(true);
  ASSERT_EQ(startCount("F.TXT"), kCountGoesOn);
  ASSERT_EQ(viewer::followLineCount(), kCountGoesOn);
  fake::releaseScanParts(5);
  viewer::followLineCount();
  fake::changeFile("F.TXT", hundredByteLines(40001));
  fake::releaseScanParts(1000);
  EXPECT_GT(viewer::followLineCount(), 0);
  EXPECT_FALSE(viewer::viewLineIndex().valid);
}

// ---- In the viewer -------------------------------------------------------------

std::string status() { return fake::rowText(kBottom).substr(39, 24); }

class ViewerCountBesideTest : public LineCountBesideTest {
 protected:
  void SetUp() override {
    LineCountBesideTest::SetUp();
    if (IsSkipped()) return;
    fake::resetScreen(25, 80);
    fake::addFile("LINES.TXT", hundredByteLines());
    fake::setCommandTail("lines.txt");
    fake::holdScan(true);
  }

  // Runs the viewer; `atIdlePoll` is called at each poll that finds no key.
  void run(std::function<void(int)> atIdlePoll) {
    fake::onIdlePoll(atIdlePoll);
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    EXPECT_EQ(viewer::runViewer(tail, length), 0);
  }
};

// The first window shows before the count: the status line marks the total
// as not known ("?"), and shows it once the count has ended.
TEST_F(ViewerCountBesideTest, TheFirstWindowComesFirstAndTheTotalWhenTheCountEnds) {
  std::vector<std::string> statuses;
  std::vector<std::string> tops;
  // The first poll is the opening call's, before the status line.
  run([&](int polls) {
    if (polls == 1) return;
    statuses.push_back(status());
    tops.push_back(fake::rowText(1).substr(0, 6));
    if (polls == 2) fake::releaseScanParts(30);
    if (polls == 3) fake::releaseScanParts(1000);
    if (polls == 4) push(kEsc);
  });
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0], "       1/?(TOF)         ");
  EXPECT_EQ(statuses[1], "       1/?(TOF)         ");
  EXPECT_EQ(statuses[2], "       1/40000(TOF)     ");
  for (const std::string& top : tops) EXPECT_EQ(top, "L1....");
}

// End while the count goes on waits for it, showing how far it has come on
// the bottom row, then goes to the end at once with the number exact.
TEST_F(ViewerCountBesideTest, EndWaitsForTheCountWithItsProgress) {
  fake::advanceTickOnEveryRead(true);
  std::vector<std::string> bottoms;
  std::string ended;
  run([&](int polls) {
    bottoms.push_back(fake::rowText(kBottom));
    if (polls == 1) {
      push(kEnd);
    } else if (status().find("(EOF)") != std::string::npos) {
      ended = status();
      push(kEsc);
    } else {
      fake::releaseScanParts(10);
    }
  });
  EXPECT_EQ(ended, "   39979/40000(EOF)     ");
  bool progressShown = false;
  for (const std::string& bottom : bottoms)
    if (bottom.rfind("Counting lines ", 0) == 0 && bottom.find("% (Esc stops)") != std::string::npos)
      progressShown = true;
  EXPECT_TRUE(progressShown);
}

// Esc while End waits for the count leaves the window where it was; the
// count goes on, and its total shows when it ends.
TEST_F(ViewerCountBesideTest, EscDuringTheWaitLeavesTheWindowAndTheCountGoesOn) {
  fake::advanceTickOnEveryRead(true);
  int escAt = 0;
  std::vector<std::string> after;
  run([&](int polls) {
    if (polls == 1) {
      push(kEnd);
    } else if (escAt == 0 && fake::rowText(kBottom).rfind("Counting lines", 0) == 0) {
      escAt = polls;
      push(kEsc);
    } else if (escAt != 0) {
      after.push_back(status() + fake::rowText(1).substr(0, 6));
      if (after.size() == 2) fake::releaseScanParts(1000);
      if (after.size() == 4) push(kEsc);
    }
  });
  ASSERT_NE(escAt, 0);
  // The poll right after the wait comes before the status line is drawn.
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[1], "       1/?(TOF)         L1....");
  EXPECT_EQ(after[3], "       1/40000(TOF)     L1....");
}

// Go to a line within the part counted so far uses its checkpoints at
// once; a line beyond it waits for the count.
TEST_F(ViewerCountBesideTest, GoToALineWaitsOnlyBeyondThePartCounted) {
  fake::advanceTickOnEveryRead(true);
  std::vector<std::string> statuses;
  std::string reached;
  int step = 0;
  run([&](int polls) {
    if (polls == 1) return;
    statuses.push_back(status());
    switch (step++) {
      case 0:
        break;  // the reading starts after this round's window
      case 1:
        fake::releaseScanParts(20);  // 1,310,720 bytes: 13,107 lines
        break;
      case 2:
        push({kAltG});
        fake::pushText("5000\r");
        break;
      case 3:
        break;  // the status line of the first jump is drawn after this poll
      case 4:
        push({kAltG});
        fake::pushText("30000\r");
        break;
      default:
        if (status().find("30000/") != std::string::npos) {
          reached = status();
          push(kEsc);
        } else {
          fake::releaseScanParts(5);
        }
    }
  });
  ASSERT_GE(statuses.size(), 6u);
  EXPECT_EQ(statuses[4], "    5000/?              ");  // no wait: the total is still not known
  EXPECT_EQ(reached, "   30000/40000          ");
}

}  // namespace
