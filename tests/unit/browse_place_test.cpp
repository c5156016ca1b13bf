// The engine's place in a file, taken and gone back to after another file
// was shown: the same window, line number, sideways offset and row of a
// wrapped line; a file written meanwhile, or a window of another width,
// found anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/unit/browse_driver.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"

using namespace viewer;

namespace {

std::string numberedLines(int count, const std::string& tail = "") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + tail + "\n";
  return text;
}

// Takes the place, shows another file, and opens the first one again at
// the place; the place taken.
BrowsePlace leaveAndComeBack(BrowseDriver& driver) {
  BrowsePlace place{};
  EXPECT_TRUE(takeBrowsePlace(place));
  driver.call(BrowseAction::Close);
  const std::string first = driver.name;
  driver.name = "OTHER.TXT";
  driver.open("another file\nwith its own lines\n");
  driver.call(BrowseAction::Close);
  driver.name = first;
  driver.call(BrowseAction::Open);
  returnToBrowsePlace(place, driver.params);
  return place;
}

struct Shown {
  std::vector<std::string> rows;
  platform::LineNumber lineNumber;
  int16_t colOffset;
  platform::LineNumber topRowOfLine;
};

Shown shownBy(const BrowseDriver& driver) {
  return Shown{driver.windowRows(), driver.params.lineNumber, driver.params.colOffset, driver.params.topRowOfLine};
}

void expectSame(const Shown& before, const Shown& after) {
  EXPECT_EQ(describeRows(after.rows), describeRows(before.rows));
  EXPECT_EQ(after.lineNumber, before.lineNumber);
  EXPECT_EQ(after.colOffset, before.colOffset);
  EXPECT_EQ(after.topRowOfLine, before.topRowOfLine);
}

TEST(BrowsePlace, TheWindowComesBackAsItWasLeftByLinesByOffsetAndAtTheEnd) {
  const struct {
    const char* what;
    bool wrap;
    int pages;  // PgDn this often first
    std::vector<KeyCode> keys;
  } cases[] = {
      {"a place far into a file larger than the buffer", false, 300, {Key::Down}},
      {"shifted sideways", false, 0, {Key::Down, Key::Right, Key::Right, Key::Right}},
      {"at the end, the end mark set", false, 0, {Key::End}},
      {"at the end, wrapped", true, 0, {Key::End}},
      {"the first line", false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window after the keys and after one Up more: straight on, and
    // with another file shown between the keys and the Up.
    auto run = [&c](bool leave) {
      BrowseDriver driver;
      driver.reset(1, 1, 10, 40, 8);
      fake::useLinuxViewerWays(c.wrap);
      driver.params.wrapLongLines = c.wrap ? 1 : 0;
      driver.countAndOpen(numberedLines(4000, " with some words after its number"));
      for (int i = 0; i < c.pages; ++i) driver.press(Key::PgDn);
      for (KeyCode key : c.keys) driver.press(key);
      if (leave) leaveAndComeBack(driver);
      const Shown there = shownBy(driver);
      driver.press(Key::Up);
      return std::vector<Shown>{there, shownBy(driver)};
    };
    const std::vector<Shown> straight = run(false);
    const std::vector<Shown> back = run(true);
    expectSame(straight[0], back[0]);
    expectSame(straight[1], back[1]);  // the engine goes on from there as from the place itself
  }
}

TEST(BrowsePlace, ARowWithinAWrappedLineComesBackWhileTheWidthIsTheSameElseTheRowHoldingIt) {
  const std::string longLine(2000, 'x');
  const std::string text = "first\n" + longLine + "\nlast\n";
  for (bool narrower : {false, true}) {
    SCOPED_TRACE(narrower ? "a narrower window" : "the same window");
    BrowseDriver driver;
    driver.reset(1, 1, 5, 40, 8);
    fake::useLinuxViewerWays(true);
    driver.params.wrapLongLines = 1;
    driver.countAndOpen(text);
    for (int i = 0; i < 8; ++i) driver.press(Key::Down);  // line 2, its row 7
    ASSERT_EQ(driver.params.lineNumber, 2);
    ASSERT_EQ(driver.params.topRowOfLine, 7);
    const Shown before = shownBy(driver);
    if (!narrower) {
      leaveAndComeBack(driver);
      expectSame(before, shownBy(driver));
      continue;
    }
    BrowsePlace place{};
    ASSERT_TRUE(takeBrowsePlace(place));
    driver.call(BrowseAction::Close);
    driver.setWindow(1, 1, 5, 30);
    driver.call(BrowseAction::Open);
    returnToBrowsePlace(place, driver.params);
    // Row 7 of 40 columns starts at column 280 of the line: row 9 of 30
    // columns holds it (270 to 299).
    EXPECT_EQ(driver.params.lineNumber, 2);
    EXPECT_EQ(driver.params.topRowOfLine, 9);
    EXPECT_EQ(driver.windowRows()[0], std::string(30, 'x'));
  }
}

TEST(BrowsePlace, AFileWrittenMeanwhileIsNumberedAnewAtTheSameOffset) {
  BrowseDriver driver;
  driver.reset(1, 1, 10, 40, 8);
  driver.countAndOpen(numberedLines(100));
  for (int i = 0; i < 30; ++i) driver.press(Key::Down);
  ASSERT_EQ(driver.params.lineNumber, 31);
  BrowsePlace place{};
  ASSERT_TRUE(takeBrowsePlace(place));
  driver.call(BrowseAction::Close);
  // Six short lines in place of line 1: the top line's offset lies in
  // another line now, with another number.
  std::string written = numberedLines(100);
  written.replace(0, sizeof "Line 1\n" - 1, "new\nnew\nnew\nnew\nnew\nne\n");
  fake::changeFile(driver.name, written);
  driver.call(BrowseAction::Open);
  returnToBrowsePlace(place, driver.params);
  const std::string top = driver.windowRows()[0];
  const size_t at = static_cast<size_t>(place.lineStart);
  const std::string expected = written.substr(at, written.find('\n', at) - at);
  EXPECT_EQ(top.substr(0, expected.size()), expected);
  int lineFeeds = 0;
  for (size_t i = 0; i < at; ++i) lineFeeds += written[i] == '\n';
  EXPECT_EQ(driver.params.lineNumber, lineFeeds + 1);
  EXPECT_NE(driver.params.lineNumber, 31);
}

TEST(BrowsePlace, NoPlaceWhileNoFileIsOpenAndNoMoveBackThen) {
  BrowseDriver driver;
  driver.reset(1, 1, 10, 40, 8);
  BrowsePlace place{};
  driver.open(numberedLines(50));
  driver.press(Key::Down);
  ASSERT_TRUE(takeBrowsePlace(place));
  driver.call(BrowseAction::Close);
  BrowsePlace none{};
  EXPECT_FALSE(takeBrowsePlace(none));
  driver.markWindow();
  returnToBrowsePlace(place, driver.params);
  EXPECT_EQ(driver.windowRows()[0], std::string(40, '#'));  // nothing drawn, nothing read
}

}  // namespace

namespace {

// Counts `name` as the viewer does when it accepts a name.
platform::LineNumber countFile(const char* name) {
  std::vector<uint8_t> block(platform::kWholeFileReadBlock);
  return countLines(name, block.data(), platform::kWholeFileReadBlock);
}

bool checkpointIn(const char* name, platform::FileOffset goal, LineCheckpoint& found) {
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading(name, handle), 0);
  const bool result = findLineCheckpoint(handle, goal, found);
  platform::closeFile(handle);
  return result;
}

TEST(KeptLineIndex, AnIndexPutAsideServesItsFileAgainAfterAnotherWasCountedUntilTheFileIsWritten) {
  fake::resetAll();
  std::string a;
  for (int i = 0; i < 40000; ++i) a += "line " + std::to_string(i) + "\n";
  fake::addFile("A.TXT", a);
  fake::addFile("B.TXT", std::string(300000, 'y') + "\n");
  forgetLineIndex();
  KeptLineIndex kept{};
  EXPECT_FALSE(keepLineIndex(kept));  // none made yet
  ASSERT_EQ(countFile("A.TXT"), 40000);
  ASSERT_TRUE(keepLineIndex(kept));
  const LineIndexView before = viewLineIndex();
  ASSERT_GT(before.count, 2);
  const std::vector<LineCheckpoint> entries(before.entries, before.entries + before.count);
  LineCheckpoint far{};
  ASSERT_TRUE(checkpointIn("A.TXT", a.size() - 1, far));
  // Another file counted: its index is the index now; A's is not.
  ASSERT_EQ(countFile("B.TXT"), 1);
  keepLineIndexFor("A.TXT");
  LineCheckpoint found{};
  EXPECT_FALSE(checkpointIn("A.TXT", a.size() - 1, found));
  // A's taken back: the same checkpoints and the same answers.
  takeBackLineIndex(kept);
  keepLineIndexFor("A.TXT");
  const LineIndexView after = viewLineIndex();
  EXPECT_TRUE(after.valid);
  ASSERT_EQ(after.count, before.count);
  for (uint16_t i = 0; i < after.count; ++i) {
    EXPECT_EQ(after.entries[i].offset, entries[i].offset);
    EXPECT_EQ(after.entries[i].lineFeeds, entries[i].lineFeeds);
  }
  ASSERT_TRUE(checkpointIn("A.TXT", a.size() - 1, found));
  EXPECT_EQ(found.offset, far.offset);
  EXPECT_EQ(found.lineFeeds, far.lineFeeds);
  // A written meanwhile: the index taken back no longer answers for it.
  fake::changeFile("A.TXT", "new\n" + a);
  takeBackLineIndex(kept);
  EXPECT_FALSE(checkpointIn("A.TXT", a.size() - 1, found));
}

}  // namespace
