// The engine with the line index of a counted file: End and a seek far
// ahead start from a checkpoint, so they read a few blocks instead of the
// file, and show the same lines with the same numbers as a full scan; a
// file changed since the count, or another file of the same name, is
// scanned in full.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/unit/browse_driver.h"
#include "viewer/engine/line_count.h"

using namespace viewer;

namespace {

// 40,000 lines of 100 bytes ("L<number>", dots, CR LF): 4,000,000 bytes.
std::string hundredByteLines() {
  std::string data;
  for (int i = 1; i <= 40000; ++i) {
    std::string line = "L" + std::to_string(i);
    line.resize(98, '.');
    data += line + "\r\n";
  }
  return data;
}

enum class Before { Nothing, Counted, CountedThenChanged, OtherFileCounted };

struct Case {
  const char* what;
  Before before;
  bool fewReads;  // the index is used: a handful of reads, not the file
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class IndexedBrowseTest : public ::testing::TestWithParam<Case> {
 protected:
  // Opens the file in a window of 23 rows after what the case does first.
  void open(const std::string& data) {
    driver.reset(2, 1, 23, 80, 4);
    switch (GetParam().before) {
      case Before::Nothing:
        driver.open(data);
        return;
      case Before::Counted:
        driver.countAndOpen(data);
        return;
      case Before::CountedThenChanged: {
        // Rewritten with the same size: line 2 becomes two short lines.
        driver.countAndOpen(data, false);
        std::string changed = data;
        changed[150] = '\n';
        fake::changeFile(driver.name, changed);
        driver.call(BrowseAction::Open);
        return;
      }
      case Before::OtherFileCounted: {
        BrowseDriver other;
        other.name = "OTHER.TXT";
        other.countAndOpen(data, false);
        driver.open(data);
        return;
      }
    }
  }
  int readsDuring(KeyCode key) {
    const int before = fake::callCount(fake::Call::Read);
    driver.press(key);
    return fake::callCount(fake::Call::Read) - before;
  }
  BrowseDriver driver;
};

TEST_P(IndexedBrowseTest, EndShowsTheLastLinesWithTheirNumbers) {
  open(hundredByteLines());
  const int reads = readsDuring(Key::End);
  const bool changed = GetParam().before == Before::CountedThenChanged;
  // 40,000 lines (40,001 after the change) end the file: the last on the
  // window's second-to-last row, 23 - 2 lines above it.
  EXPECT_EQ(driver.params.lineNumber, changed ? -39980 : -39979);
  const std::vector<std::string> rows = driver.windowRows();
  EXPECT_EQ(rows[21].substr(0, 7), "L40000.");
  EXPECT_EQ(rows[22], std::string(80, '\0'));  // blank cells
  if (GetParam().fewReads) {
    // The blocks around the checkpoint and the end, and one read again at
    // the end, which finds whether the file has grown since.
    EXPECT_LE(reads, 5);
  } else {
    EXPECT_GE(reads, 200);  // 4,000,000 bytes in blocks of 16 KiB
  }
}

TEST_P(IndexedBrowseTest, ASeekFarAheadShowsTheLineThatHoldsTheOffset) {
  open(hundredByteLines());
  driver.params.seekPos = 3000050;  // inside line 30,001
  const int before = fake::callCount(fake::Call::Read);
  driver.call(BrowseAction::Continue);
  const int reads = fake::callCount(fake::Call::Read) - before;
  const bool changed = GetParam().before == Before::CountedThenChanged;
  EXPECT_EQ(driver.params.lineNumber, changed ? 30002 : 30001);
  EXPECT_EQ(driver.windowRows()[0].substr(0, 7), "L30001.");
  if (GetParam().fewReads) {
    EXPECT_LE(reads, 4);
  } else {
    EXPECT_GE(reads, 150);
  }
}

// From the end, a seek far back: with the index from the checkpoint before
// the target, a few reads; without one from the first line (nearer than
// the end), a forward scan of a quarter of the file and not the way back
// over three quarters. A seek a few lines back steps back over them. The
// numbers are those of a full scan every time.
TEST_P(IndexedBrowseTest, ASeekFarBackShowsTheLineThatHoldsTheOffset) {
  open(hundredByteLines());
  driver.press(Key::End);
  const bool changed = GetParam().before == Before::CountedThenChanged;
  const struct {
    platform::FileOffset target;
    int line;  // of the unchanged file
    int mostReads;
  } steps[] = {
      {1000050, 10001, GetParam().fewReads ? 4 : 70},  // 1,000,000 bytes from the start: 62 blocks of 16 KiB
      {999000, 9991, 2},                               // ten lines back
      {3000, 31, GetParam().fewReads ? 4 : 70},
  };
  for (const auto& step : steps) {
    const int before = fake::callCount(fake::Call::Read);
    driver.seek(step.target);
    const int reads = fake::callCount(fake::Call::Read) - before;
    EXPECT_EQ(driver.params.lineNumber, changed ? step.line + 1 : step.line) << step.target;
    const std::string text = "L" + std::to_string(step.line) + ".";
    EXPECT_EQ(driver.windowRows()[0].substr(0, text.size()), text) << step.target;
    EXPECT_LE(reads, step.mostReads) << step.target;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexedBrowseTest,
                         ::testing::Values(Case{"no count", Before::Nothing, false},
                                           Case{"counted", Before::Counted, true},
                                           Case{"changed after the count", Before::CountedThenChanged, false},
                                           Case{"another file counted", Before::OtherFileCounted, false}));

// Up after End, and End again: the numbers stay those of a full scan.
TEST(IndexedBrowseTest, MovingAfterAnIndexedEndKeepsExactNumbers) {
  BrowseDriver driver;
  driver.reset(2, 1, 23, 80, 4);
  driver.countAndOpen(hundredByteLines());
  driver.press(Key::End);
  driver.press(Key::PgUp);
  EXPECT_EQ(driver.params.lineNumber, 39979 - 23);
  EXPECT_EQ(driver.windowRows()[0].substr(0, 7), "L39956.");
  driver.press(Key::Home);
  EXPECT_EQ(driver.params.lineNumber, 1);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -39979);
}

// A file whose last line is 1 MiB long, after 40 short lines: End finds
// where that line starts from the index (the line before the tail), not by
// reading the whole line back from the end; and where lines wrap, End
// after Home comes to the rows kept from the first End without reading the
// line again. The position is the one of a full scan either way.
TEST(IndexedBrowseTest, EndOnAFileThatEndsInALongLineReadsOnlyAroundTheLine) {
  std::string data;
  for (int i = 1; i <= 40; ++i) data += "line " + std::to_string(i) + "\n";
  const std::string::size_type longStart = data.size();
  for (int i = 0; data.size() < longStart + (1u << 20); ++i) data += "word" + std::to_string(i % 10) + " ";
  data += "\n";
  for (bool wrap : {false, true}) {
    BrowseDriver driver;
    driver.reset(2, 1, 23, 80, 4);
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, false, false});
    fake::useLinuxViewerWays(true);  // where lines wrap, cut with -S or not
    driver.params.wrapLongLines = wrap ? 1 : 0;
    driver.countAndOpen(data);
    int before = fake::callCount(fake::Call::Read);
    driver.press(Key::End);
    // Drawing (cut) or laying out (wrapped) the long line reads it once,
    // forward: 64 blocks of 16 KiB; stepping back over it read as many again.
    EXPECT_LE(fake::callCount(fake::Call::Read) - before, 80) << wrap;
    if (!wrap) {
      EXPECT_EQ(driver.params.lineNumber, -20);  // line 41 on the 22nd row
      EXPECT_EQ(driver.windowRows()[21].substr(0, 5), "word0");
      continue;
    }
    EXPECT_EQ(driver.params.lineNumber, -41);
    const auto lastRow = driver.params.topRowOfLine;
    EXPECT_GT(lastRow, 10000);
    const std::vector<std::string> rows = driver.windowRows();
    driver.press(Key::Home);
    before = fake::callCount(fake::Call::Read);
    driver.press(Key::End);
    // A few blocks about the end and the rows kept; reading the line, from
    // its start or back from its end, takes 64 blocks.
    EXPECT_LE(fake::callCount(fake::Call::Read) - before, 12);
    EXPECT_EQ(driver.params.lineNumber, -41);
    EXPECT_EQ(driver.params.topRowOfLine, lastRow);
    EXPECT_EQ(driver.windowRows(), rows);
  }
  fake::useLinuxViewerWays(false);
}

// A wrapped line of 2 MiB of plain ASCII (with a tab and a UTF-8 letter
// in its middle), between short lines: counted, its plain runs are passed
// without reading them; every key then shows what it shows without a
// count, where the whole line is read.
TEST(IndexedBrowseTest, PlainRunsOfAWrappedLineShowTheRowsOfAWalk) {
  std::string data;
  for (int i = 1; i <= 30; ++i) data += "line " + std::to_string(i) + "\n";
  const size_t longStart = data.size();
  while (data.size() < longStart + 2 * 1024 * 1024) data += "plain words of text ";
  data[longStart + 1000000] = '\t';
  data.replace(longStart + 1500000, 2, "\xC3\xA9");
  data += "\n";
  for (int i = 31; i <= 60; ++i) data += "line " + std::to_string(i) + "\n";
  const platform::FileOffset middle = longStart + 1200001;
  struct Shown {
    std::vector<std::string> rows;
    platform::LineNumber line;
    platform::LineNumber row;
    platform::FileOffset top;
    bool operator==(const Shown& o) const { return rows == o.rows && line == o.line && row == o.row && top == o.top; }
  };
  const platform::FileOffset afterLong = data.find("line 31\n");
  const KeyCode keys[] = {Key::Up, Key::PgUp, Key::Up, Key::PgUp, Key::Down, Key::PgDn, Key::Home, Key::End};
  std::vector<Shown> shown[2];
  int reads[2] = {0, 0};
  for (int counted = 0; counted < 2; ++counted) {
    BrowseDriver driver;
    driver.reset(2, 1, 23, 80, 8);
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true, true});
    fake::useLinuxViewerWays(true);
    driver.params.wrapLongLines = 1;
    if (counted) {
      driver.countAndOpen(data);
    } else {
      driver.open(data);
    }
    const auto look = [&] {
      shown[counted].push_back(
          Shown{driver.windowRows(), driver.params.lineNumber, driver.params.topRowOfLine, driver.topOffset()});
    };
    // From the line after the long one, Up comes to the long line's last row.
    driver.seek(afterLong);
    const int before = fake::callCount(fake::Call::Read);
    for (KeyCode key : keys) {
      driver.press(key);
      look();
    }
    driver.seek(middle);
    look();
    driver.seek(longStart + 100000);
    look();
    driver.press(Key::PgDn);
    look();
    reads[counted] = fake::callCount(fake::Call::Read) - before;
  }
  fake::useLinuxViewerWays(false);
  ASSERT_EQ(shown[0].size(), shown[1].size());
  for (size_t i = 0; i < shown[0].size(); ++i) {
    EXPECT_EQ(shown[1][i].rows, shown[0][i].rows) << "step " << i;
    EXPECT_EQ(shown[1][i].line, shown[0][i].line) << "step " << i;
    EXPECT_EQ(shown[1][i].row, shown[0][i].row) << "step " << i;
    EXPECT_EQ(shown[1][i].top, shown[0][i].top) << "step " << i;
  }
  EXPECT_EQ(shown[0][0].line, 31);  // Up: the long line's last row on top
  EXPECT_GT(shown[0][0].row, 26000);
  if (platform::kPlainRuns > 0) {
    // The counted walks read around the tab and the letter, not the line.
    EXPECT_LT(reads[1] * 3, reads[0]) << reads[1] << " against " << reads[0];
  }
}

// A window of no columns over a counted plain line: the keys move through
// rows of no cells without laying any out at once.
TEST(IndexedBrowseTest, AWindowOfNoColumnsOverAPlainLineMovesNoRows) {
  BrowseDriver driver;
  driver.reset(2, 10, 5, 0, 8);
  fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true, true});
  fake::useLinuxViewerWays(true);
  driver.params.wrapLongLines = 1;
  driver.countAndOpen("ab\n" + std::string(300 * 1024, 'p') + "\ncd\n");
  for (KeyCode key : {Key::Down, Key::Down, Key::End, Key::Up, Key::PgUp, Key::Home}) driver.press(key);
  EXPECT_EQ(driver.params.lineNumber, 1);
  EXPECT_EQ(driver.params.topRowOfLine, 0);
  fake::useLinuxViewerWays(false);
}

// A counted file of 5 GiB (53,687,091 lines of 100 bytes and 20 bytes of one
// more): the index reaches past 4 GiB to the last line, with the numbers
// of 64-bit line counts.
TEST(IndexedBrowseTest, AFileOf5GiBIsIndexedToItsEnd) {
  if (sizeof(platform::FileOffset) == 4) GTEST_SKIP() << "64-bit file offsets only";
  BrowseDriver driver;
  driver.reset(2, 1, 5, 100, 4);
  std::string pattern;  // 41 lines of 100 bytes, CR LF
  for (int i = 0; i < 41; ++i) pattern += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  fake::addRepeatingFile(driver.name, pattern, 5ull << 30);
  std::vector<uint8_t> block(platform::kWholeFileReadBlock);
  EXPECT_EQ(viewer::countLines(driver.name.c_str(), block.data(), platform::kWholeFileReadBlock), 53687092);
  driver.call(BrowseAction::Open);

  int before = fake::callCount(fake::Call::Read);
  driver.press(Key::End);
  // The blocks around the checkpoint and the end, and one read again at the
  // end, which finds whether the file has grown since.
  EXPECT_LE(fake::callCount(fake::Call::Read) - before, 5);
  EXPECT_EQ(driver.params.lineNumber, -53687089);
  EXPECT_EQ(driver.topOffset(), 5368708800u);
  EXPECT_EQ(driver.windowRows()[3], rowOf(pattern.substr(100 * (53687091 % 41), 20), 100));

  driver.press(Key::Home);
  before = fake::callCount(fake::Call::Read);
  driver.seek(static_cast<platform::FileOffset>(4294967300u));  // the first line that starts past 4 GiB
  // From the checkpoint before it: 512 entries over 5 GiB lie at most
  // 16 MiB apart, 1,024 reads of 16 KiB; a scan from the top takes 262,144.
  EXPECT_LE(fake::callCount(fake::Call::Read) - before, 1030);
  EXPECT_EQ(driver.params.lineNumber, 42949674);
  EXPECT_EQ(driver.topOffset(), 4294967300u);
}

}  // namespace
