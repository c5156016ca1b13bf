// Following the end of a file (F, viewer/commands/follow.h) in the whole
// viewer on the fakes, with the Linux habits: the window at each new end as
// the file grows, its total on the status line, nothing read while nothing
// changes, the keys that stop it, a file truncated, written again or
// replaced while it is followed, and F where growth is not followed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/viewer.h"

namespace {

using namespace pc_keys;

constexpr uint16_t kBottom = 24;
constexpr Press kFollow{'F', 0x21};
constexpr Press kCtrlBreak{0, 0};

// "<word> N" lines with line feeds, from `first` to `last`.
std::string lines(int first, int last, const std::string& word = "Line") {
  std::string text;
  for (int i = first; i <= last; ++i) text += word + " " + std::to_string(i) + "\n";
  return text;
}

std::string bottom() { return fake::rowText(kBottom); }
// The status text from column 40, as long as `expected`.
std::string statusAs(const std::string& expected) { return bottom().substr(39, expected.size()); }
// The start of a row as the screen shows it (character 0 as a blank).
std::string rowStart(uint16_t row, size_t length) {
  std::string text = fake::rowText(row).substr(0, length);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// Runs the viewer on F.TXT; each step comes when the viewer has polled
// three times with nothing waiting (following polls as the window does):
// its check, then its change of the file, then its keys.
class FollowTest : public ::testing::Test {
 protected:
  struct Step {
    std::function<void()> check;
    std::function<void()> change;
    std::vector<Press> keys;
  };

  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::usePagerKeys(true);
    fake::followGrowth(true);
    fake::useLinuxLineEnds(true);
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, false});
  }

  void run(const std::string& contents, std::vector<Step> steps) {
    fake::addFile("F.TXT", contents);
    fake::setCommandArguments({"F.TXT"});
    size_t next = 0;
    int quietPolls = 0;
    fake::onIdlePoll([&](int) {
      if (++quietPolls < 3) return;
      quietPolls = 0;
      if (next == steps.size()) {
        ADD_FAILURE() << "the viewer still runs after the last step";
        push(kEsc);
        return;
      }
      Step& step = steps[next++];
      if (step.check) step.check();
      if (step.change) step.change();
      for (const Press& k : step.keys) push(k);
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    EXPECT_EQ(viewer::runViewer(tail, length), 0);
    EXPECT_EQ(next, steps.size()) << "steps left over";
  }

  // F.TXT grown to `last` lines.
  static std::function<void()> growTo(int last) {
    return [last] { fake::changeFile("F.TXT", lines(1, last)); };
  }
};

TEST_F(FollowTest, TheWindowShowsEachNewEndWithItsTotalAndNothingIsReadMeanwhile) {
  int reads = 0;
  run(lines(1, 30), {{[] { EXPECT_EQ(statusAs("       1/30(TOF)"), "       1/30(TOF)"); }, nullptr, {kFollow}},
                     {[] { EXPECT_EQ(statusAs("       9/30(EOF)"), "       9/30(EOF)"); }, growTo(40), {}},
                     {[&] {
                        EXPECT_EQ(statusAs("      19/40(EOF)"), "      19/40(EOF)");
                        EXPECT_EQ(rowStart(22, 8), "Line 40 ");
                        reads = fake::callCount(fake::Call::Read);
                      },
                      nullptr,
                      {}},
                     // Nothing changed: nothing was read.
                     {[&] { EXPECT_EQ(fake::callCount(fake::Call::Read), reads); }, growTo(1000), {}},
                     {[] {
                        EXPECT_EQ(statusAs("     979/1000(EOF)"), "     979/1000(EOF)");
                        EXPECT_EQ(rowStart(22, 10), "Line 1000 ");
                      },
                      nullptr,
                      {kQ, kQ}}});  // the first stops following
}

// A log of 20 MB: a growth reads the bytes added (and the few before them
// that are checked), the window's place and the new end: not the file from
// a checkpoint of its line index up to the window again (they lie up to
// 128 KiB apart there), which takes three reads more.
TEST_F(FollowTest, AGrowthIsShownFromTheBytesAddedAlone) {
  std::string log = lines(1, 2000000);
  int reads = 0;
  run(log, {{nullptr, nullptr, {kFollow}},
            {[&] { reads = fake::callCount(fake::Call::Read); },
             [&] {
               log += lines(2000001, 2000010);
               fake::changeFile("F.TXT", log);
             },
             {}},
            {[&] {
               EXPECT_EQ(statusAs(" 1999989/2000010(EOF)"), " 1999989/2000010(EOF)");
               EXPECT_LE(fake::callCount(fake::Call::Read) - reads, 7);
             },
             nullptr,
             {kQ, kQ}}});
}

TEST_F(FollowTest, AnyKeyStopsFollowingUnusedAndTheWindowStaysThere) {
  for (const Press& stop : {kUp, kCtrlBreak, kEsc, kQ}) {
    SCOPED_TRACE(stop.character + 256 * stop.scanCode);
    SetUp();
    run(lines(1, 30), {{nullptr, nullptr, {kFollow}},
                       {[] { EXPECT_EQ(statusAs("       9/30(EOF)"), "       9/30(EOF)"); }, nullptr, {stop}},
                       // The key is not acted on (Esc and q do not quit);
                       // what is written now is not followed.
                       {[] { EXPECT_EQ(statusAs("       9/30(EOF)"), "       9/30(EOF)"); }, growTo(60), {}},
                       {[] { EXPECT_EQ(statusAs("       9/30(EOF)"), "       9/30(EOF)"); }, nullptr, {kDown}},
                       // The next key counts the file as it is now.
                       {[] { EXPECT_EQ(statusAs("      10/60 "), "      10/60 "); }, nullptr, {kQ}}});
  }
}

TEST_F(FollowTest, AFileTruncatedOrWrittenAgainStartsAgainFromItsNewEndWithANotice) {
  const struct {
    const char* what;
    std::string now;
    const char* status;
    const char* lastRow;  // row 22
  } cases[] = {
      {"truncated", lines(1, 10, "New"), "       1/10(TOF)", "        "},
      {"truncated and written to again", lines(1, 50, "New"), "      29/50(EOF)", "New 50  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    run(lines(1, 40), {{nullptr, nullptr, {kFollow}},
                       {nullptr, [&] { fake::changeFile("F.TXT", c.now); }, {}},
                       {[&] {
                          EXPECT_EQ(bottom().substr(0, 38), "File truncated: following its new end ");
                          EXPECT_EQ(rowStart(22, 8), c.lastRow);
                          // No line of the file before it shows.
                          for (uint16_t row = 1; row < kBottom; ++row) EXPECT_NE(rowStart(row, 5), "Line ") << row;
                        },
                        [] { fake::changeFile("F.TXT", lines(1, 60, "New")); },
                        {}},
                       // The notice goes once the file grows.
                       {[] {
                          EXPECT_EQ(statusAs("      39/60(EOF)"), "      39/60(EOF)");
                          EXPECT_EQ(rowStart(22, 8), "New 60  ");
                          EXPECT_EQ(bottom().substr(0, 5), " \x1B\x18\x19\x1A");
                        },
                        nullptr,
                        {kQ, kQ}}});
  }
}

TEST_F(FollowTest, AFileReplacedUnderItsNameIsFollowedFromTheNewFilesEnd) {
  run(lines(1, 40), {{nullptr, nullptr, {kFollow}},
                     {nullptr, [] { fake::replaceFile("F.TXT", lines(1, 70, "New")); }, {}},
                     {[] {
                        EXPECT_EQ(bottom().substr(0, 37), "File replaced: following the new file");
                        EXPECT_EQ(rowStart(22, 8), "New 70  ");
                      },
                      [] { fake::changeFile("F.TXT", lines(1, 75, "New")); },
                      {}},
                     {[] {
                        EXPECT_EQ(statusAs("      54/75(EOF)"), "      54/75(EOF)");
                        EXPECT_EQ(rowStart(22, 8), "New 75  ");
                      },
                      nullptr,
                      {kQ, kQ}}});
}

TEST_F(FollowTest, WhereGrowthIsNotFollowedFIsNoKey) {
  fake::followGrowth(false);
  run(lines(1, 30), {{nullptr, nullptr, {kFollow}},
                     {[] { EXPECT_EQ(statusAs("       1/30(TOF)"), "       1/30(TOF)"); }, nullptr, {kQ}}});
}

}  // namespace
