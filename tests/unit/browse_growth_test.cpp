// The browse engine on a file that grows while it is shown, as a log being
// written does: the keys find the data as it is now, and End goes on to
// the file's new end even while the old end shows; Down and PgDn still move
// nothing while the end shows. Listed cases, then random files, windows,
// keys and growth against the reference model (browse_model.h), the DOS way,
// with Linux line ends and as UTF-8, with and without the line index. And
// a file written again in place: the next key numbers its lines as the
// file is now.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/unit/browse_driver.h"
#include "tests/unit/browse_model.h"

using namespace viewer;

namespace {

std::string numbered(int first, int last) {
  std::string data;
  for (int i = first; i <= last; ++i) data += "Line " + std::to_string(i) + "\r\n";
  return data;
}

// A 23-row, 80-column window at row 2 over a file that can grow.
class GrowingFileTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.reset(2, 1, 23, 80, 8); }
  void open(const std::string& data) {
    contents = data;
    driver.open(contents);
  }
  void grow(const std::string& more) {
    contents += more;
    fake::changeFile(driver.name, contents);
  }
  std::string row(int n) const { return driver.windowRows()[static_cast<size_t>(n)]; }

  BrowseDriver driver;
  std::string contents;
};

TEST_F(GrowingFileTest, EndFollowsALogThatGrows) {
  open(numbered(1, 30));
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -9);
  struct Step {
    int grownTo;         // lines the file has after it grows
    int32_t lineNumber;  // after End
  } steps[] = {{130, -109}, {131, -110}, {5000, -4979}, {40000, -39979}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.grownTo);
    const int had = static_cast<int>(-driver.params.lineNumber) + 21;
    grow(numbered(had + 1, step.grownTo));
    driver.press(Key::End);
    EXPECT_EQ(driver.params.lineNumber, step.lineNumber);
    EXPECT_EQ(row(21), rowOf("Line " + std::to_string(step.grownTo), 80));
    EXPECT_EQ(row(22), std::string(80, '\0'));
  }
}

TEST_F(GrowingFileTest, WhileTheEndShowsOnlyEndMovesAndOnlyWhenTheFileGrew) {
  // The last line has no line feed: lines 78 to 100 fill the window and the
  // end shows.
  open(numbered(1, 99) + "Line 100");
  driver.press(Key::End);
  driver.press(Key::Up);
  ASSERT_EQ(driver.params.lineNumber, -78);
  driver.press(Key::End);  // nothing new: nothing moves
  EXPECT_EQ(driver.params.lineNumber, -78);
  grow("\r\n" + numbered(101, 150));
  driver.press(Key::Down);
  EXPECT_EQ(driver.params.lineNumber, -78);
  driver.press(Key::PgDn);
  EXPECT_EQ(driver.params.lineNumber, -78);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, -129);
  EXPECT_EQ(row(21), rowOf("Line 150", 80));
  // Once it is passed, the old end is a line like any other.
  driver.press(Key::PgUp);
  driver.press(Key::PgUp);
  EXPECT_EQ(driver.params.lineNumber, 83);
  EXPECT_EQ(row(17), rowOf("Line 100", 80));
  EXPECT_EQ(row(18), rowOf("Line 101", 80));
}

struct GrowthCase {
  const char* what;
  std::string before;
  std::string more;
  int32_t lineNumber;  // after End
  int rowOfLast;       // where the last line shows
  std::string last;
};

void PrintTo(const GrowthCase& c, std::ostream* out) { *out << c.what; }

class GrowthTest : public GrowingFileTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthTest, GrowthOfTheLastLineAndOfAnEmptyFile) {
  const GrowthCase& c = GetParam();
  open(c.before);
  driver.press(Key::End);
  grow(c.more);
  driver.press(Key::End);
  EXPECT_EQ(driver.params.lineNumber, c.lineNumber);
  EXPECT_EQ(row(c.rowOfLast), rowOf(c.last, 80));
}

INSTANTIATE_TEST_SUITE_P(Growth, GrowthTest,
                         ::testing::Values(GrowthCase{"the last line grows", "a\r\nb", "cd", -1, 1, "bcd"},
                                           GrowthCase{"the last line gets its line feed", "a\r\nb", "\r\n", -1, 1, "b"},
                                           GrowthCase{"an empty file gets lines", "", numbered(1, 40), -19, 21,
                                                      "Line 40"},
                                           GrowthCase{"a file larger than the buffer", numbered(1, 5000),
                                                      numbered(5001, 6000), -5979, 21, "Line 6000"}));

// ---- Random files, keys and growth against the model -----------------------

using Rng = std::mt19937;

int randomInt(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Lines of letters, tabs, UTF-8 and PC bytes, ended by CR LF, LF or CR; at
// times a line of 20 to 40 KiB.
std::string someText(Rng& rng, size_t size) {
  static const char* const kPieces[] = {
      "a", "b", "x", " ", "\t", "\r\n", "\n", "\r", "\xC3\xA9", "\xE4\xB8\xAD", "\xCC\x81", "\xC4\xBF", "\x1A"};
  std::string data;
  while (data.size() < size) {
    if (randomInt(rng, 1, 400) == 1) {
      data += std::string(static_cast<size_t>(randomInt(rng, 20000, 40000)), 'w') + "\n";
      continue;
    }
    data += kPieces[randomInt(rng, 0, sizeof kPieces / sizeof kPieces[0] - 1)];
  }
  return data;
}

std::string compare(const BrowseDriver& driver, const BrowseModel& model, bool utf8) {
  std::ostringstream out;
  if (driver.key != 0) out << "key word " << driver.key << "; ";
  if (driver.params.lineNumber != model.lineNumber())
    out << "lineNumber " << driver.params.lineNumber << ", model " << model.lineNumber() << "; ";
  if (driver.params.colOffset != model.colOffset())
    out << "colOffset " << driver.params.colOffset << ", model " << model.colOffset() << "; ";
  if ((utf8 ? driver.windowText() : driver.windowRows()) != model.rows()) out << "rows differ";
  return out.str();
}

std::string runCase(uint32_t seed) {
  Rng rng(seed);
  static const platform::TextConventions kConventions[] = {
      {platform::LineEnd::Teletype, false}, {platform::LineEnd::NewLine, false}, {platform::LineEnd::NewLine, true}};
  const platform::TextConventions conventions = kConventions[randomInt(rng, 0, 2)];
  const bool indexed = randomInt(rng, 0, 1) == 1;
  const uint16_t rows = static_cast<uint16_t>(randomInt(rng, 1, 30));
  const uint16_t width = static_cast<uint16_t>(randomInt(rng, 1, 100));
  const uint8_t tabWidth = static_cast<uint8_t>(randomInt(rng, 0, 8));
  std::string data = someText(rng, static_cast<size_t>(randomInt(rng, 0, 3) == 0 ? 0 : randomInt(rng, 1, 70000)));

  BrowseDriver driver;
  driver.reset(1, 1, rows, width, tabWidth);
  fake::setTextConventions(conventions);
  BrowseModel model(data, ModelWindow{rows, width, tabWidth, conventions.lineEnd, conventions.utf8});
  if (indexed) {
    driver.countAndOpen(data);
  } else {
    driver.open(data);
  }
  model.open();
  std::ostringstream where;
  where << "seed " << seed << " (" << data.size() << " bytes, window " << rows << "x" << width << ", tab "
        << int(tabWidth) << (conventions.utf8 ? ", UTF-8" : "") << (indexed ? ", indexed" : "") << ")";
  std::string mismatch = compare(driver, model, conventions.utf8);
  if (!mismatch.empty()) return where.str() + " after Open: " + mismatch;
  static const KeyCode kKeys[] = {Key::End, Key::End,  Key::End,  Key::Down,  Key::Down, Key::PgDn,
                                  Key::Up,  Key::PgUp, Key::Home, Key::Right, Key::Left};
  std::string history;
  const int steps = randomInt(rng, 10, 60);
  for (int i = 0; i < steps; ++i) {
    if (randomInt(rng, 1, 4) == 1) {
      const std::string more =
          someText(rng, static_cast<size_t>(randomInt(rng, 1, randomInt(rng, 0, 1) ? 200 : 40000)));
      data += more;
      fake::changeFile(driver.name, data);
      model.grow(more);
      history += "grow " + std::to_string(more.size()) + ", ";
      continue;
    }
    const KeyCode key = kKeys[randomInt(rng, 0, sizeof kKeys / sizeof kKeys[0] - 1)];
    driver.press(key);
    model.press(key);
    history += std::to_string(key) + ", ";
    mismatch = compare(driver, model, conventions.utf8);
    if (!mismatch.empty()) return where.str() + " at step " + std::to_string(i + 1) + " (" + history + "): " + mismatch;
  }
  return "";
}

TEST(GrowingFileModelTest, KeysOnAGrowingFileMatchTheModel) {
  int failures = 0;
  for (uint32_t seed = 7000000; seed < 7000400 && failures < 3; ++seed) {
    const std::string mismatch = runCase(seed);
    if (mismatch.empty()) continue;
    ADD_FAILURE() << mismatch;
    ++failures;
  }
}

// ---- A file written in place ---------------------------------------------

// Lines "Line N" and a tail of `width` dots, CR LF: files whose lines have
// other lengths put other line numbers at every offset.
std::string numberedWide(int first, int last, size_t width) {
  std::string data;
  for (int i = first; i <= last; ++i) data += "Line " + std::to_string(i) + std::string(width, '.') + "\r\n";
  return data;
}

// The file written again while line 1,500 is the top line (counted first
// when `indexed`); then a key. The line number shown is the one the top
// line has in the file as it is now, and the top row shows that line.
struct WrittenCase {
  const char* what;
  std::string after;
  KeyCode key;
};

void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.what; }

class WrittenInPlaceTest : public ::testing::TestWithParam<std::tuple<WrittenCase, bool>> {};

TEST_P(WrittenInPlaceTest, TheNextKeyNumbersTheLinesAsTheFileIsNow) {
  const WrittenCase& c = std::get<0>(GetParam());
  const bool indexed = std::get<1>(GetParam());
  BrowseDriver driver;
  driver.reset(2, 1, 23, 80, 8);
  const std::string before = numberedWide(1, 3000, 20);
  if (indexed) {
    driver.countAndOpen(before);
  } else {
    driver.open(before);
  }
  driver.seek(before.find("Line 1500."));
  ASSERT_EQ(driver.params.lineNumber, 1500);
  fake::changeFile(driver.name, c.after);
  if (indexed) driver.countAndOpen(c.after, false);  // the viewer counts it again before the key
  driver.press(c.key);
  const platform::FileOffset top = driver.topOffset();
  ASSERT_LE(top, c.after.size());
  const auto number = static_cast<platform::LineNumber>(std::count(c.after.begin(), c.after.begin() + top, '\n') + 1);
  EXPECT_EQ(driver.params.lineNumber < 0 ? -driver.params.lineNumber : driver.params.lineNumber, number);
  const size_t lineEnd = c.after.find('\r', top);
  const std::string topLine = c.after.substr(top, (lineEnd == std::string::npos ? c.after.size() : lineEnd) - top);
  const size_t hidden = std::min<size_t>(static_cast<size_t>(driver.params.colOffset), topLine.size());
  EXPECT_EQ(driver.windowRows()[0], rowOf(topLine.substr(hidden, 80), 80));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WrittenInPlaceTest,
    ::testing::Combine(::testing::Values(WrittenCase{"shorter lines, then Down", numberedWide(1, 9000, 0), Key::Down},
                                         WrittenCase{"longer lines, then Up", numberedWide(1, 2000, 60), Key::Up},
                                         WrittenCase{"shorter lines, then End", numberedWide(1, 9000, 0), Key::End},
                                         WrittenCase{"longer lines, then PgDn", numberedWide(1, 2000, 60), Key::PgDn},
                                         WrittenCase{"cut before the top line, then Up", numberedWide(1, 100, 20),
                                                     Key::Up},
                                         WrittenCase{"lines put in front, then Down",
                                                     numberedWide(1, 700, 3) + numberedWide(1, 3000, 20), Key::Down},
                                         WrittenCase{"lines put in front, then Right",
                                                     numberedWide(1, 700, 3) + numberedWide(1, 3000, 20), Key::Right}),
                       ::testing::Bool()));

}  // namespace
