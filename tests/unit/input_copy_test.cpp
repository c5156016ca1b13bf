// Standard input shown as a file (viewer/commands/input_copy.h): the progress text,
// when standard input is taken, and the whole viewer on the fakes with a
// scripted pipe: the copy and its progress, Esc while it arrives, failures,
// and the copy browsed like any file.
#include "viewer/commands/input_copy.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

constexpr uint16_t kBottom = 24;

std::string lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "Line " + std::to_string(i) + "\n";
  return text;
}

std::string bottom() { return fake::rowText(kBottom); }
// The status text from column 40, as long as `expected`.
std::string statusAs(const std::string& expected) { return bottom().substr(39, expected.size()); }
// The start of a row as the screen shows it: a cell holding character 0
// shows as a blank.
std::string rowStart(uint16_t row, size_t length) {
  std::string text = fake::rowText(row).substr(0, length);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

TEST(FormatArrival, CountsBytesAndLinesWithTheirUnitsWhileReadingAndOnceEnded) {
  const struct {
    platform::FileOffset bytes;
    platform::FileOffset lines;
    bool reading;
    const char* text;
  } cases[] = {
      {0, 0, true, "Reading standard input: 0 bytes, 0 lines (Esc stops)"},
      {1, 1, true, "Reading standard input: 1 byte, 1 line (Esc stops)"},
      {2, 0, true, "Reading standard input: 2 bytes, 0 lines (Esc stops)"},
      {1288895, 200000, true, "Reading standard input: 1288895 bytes, 200000 lines (Esc stops)"},
      {10, 1, false, "Standard input: 10 bytes, 1 line"},
      {uint64_t{5} << 32, uint64_t{1} << 32, false, "Standard input: 21474836480 bytes, 4294967296 lines"},
  };
  for (const auto& c : cases) {
    char text[kArrivalTextRoom];
    const uint16_t length = formatArrival(c.bytes, c.lines, c.reading, text);
    EXPECT_EQ(std::string(text, length), c.text);
  }
}

TEST(FormatArrival, TheLargestCountsFitTheRoom) {
  constexpr platform::FileOffset kMost = std::numeric_limits<platform::FileOffset>::max();
  char text[kArrivalTextRoom + 1];
  text[kArrivalTextRoom] = '#';
  const uint16_t length = formatArrival(kMost, kMost, true, text);
  EXPECT_LE(length, kArrivalTextRoom);
  EXPECT_EQ(text[kArrivalTextRoom], '#');
  EXPECT_EQ(std::string(text, length),
            "Reading standard input: 18446744073709551615 bytes, 18446744073709551615 lines (Esc stops)");
}

TEST(ShowsStandardInput, ByTheNameGivenAndWhatStandardInputIs) {
  const struct {
    const char* what;
    bool readsStandardInput;  // the platform's choice
    bool piped;
    const char* name;
    bool shown;
    const char* nameAfter;
  } cases[] = {
      {"no name, a pipe", true, true, "", true, ""},
      {"-, a pipe", true, true, "-", true, "-"},
      {"-, a terminal: the prompt asks", true, false, "-", false, ""},
      {"no name, a terminal", true, false, "", false, ""},
      {"a name, a pipe", true, true, "A.TXT", false, "A.TXT"},
      {"-- is a name", true, true, "--", false, "--"},
      {"where standard input is never read, - is a name", false, true, "-", false, "-"},
      {"where standard input is never read, a pipe is left alone", false, true, "", false, ""},
  };
  for (const auto& c : cases) {
    fake::resetAll();
    fake::readStandardInput(c.readsStandardInput);
    if (c.piped) fake::pipeStandardInput({"x"});
    ViewerState state{};
    std::string(c.name).copy(state.fileName, sizeof state.fileName - 1);
    EXPECT_EQ(showsStandardInput(state), c.shown) << c.what;
    EXPECT_STREQ(state.fileName, c.nameAfter) << c.what;
  }
}

// Runs the viewer with standard input as the test has set it (the Linux
// habits: pager keys and standard input read). What happens while the
// copy is made is the test's own (onStandardInputRead); once it is done
// (or when there is none), the steps follow one at a time, each when the
// loop has polled three times with nothing waiting: its check, then its
// keys. A run still going after the last step is ended with Esc, and the
// test fails.
class InputCopyTest : public ::testing::Test {
 protected:
  struct Step {
    std::function<void()> check;
    std::vector<Press> keys;
    std::string typed = "";
  };

  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::readStandardInput(true);
    fake::usePagerKeys(true);
    fake::useLinuxLineEnds(true);
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, false});
  }

  static void pipe(const std::vector<std::string>& pieces) { fake::pipeStandardInput(pieces); }

  uint8_t run(const std::string& tail, std::vector<Step> steps) {
    fake::setCommandArguments(tail.empty() ? std::vector<std::string>{} : std::vector<std::string>{tail});
    size_t next = 0;
    int quietPolls = 0;
    fake::onIdlePoll([&](int) {
      // The polls of the copy's progress are the test's own.
      if (fake::standardInputReads() > 0 && !fake::standardInputStopped()) return;
      if (++quietPolls < 3) return;
      quietPolls = 0;
      if (next == steps.size()) {
        ADD_FAILURE() << "the viewer still runs after the last step";
        push(kEsc);
        return;
      }
      Step& step = steps[next++];
      if (step.check) step.check();
      for (const Press& k : step.keys) push(k);
      for (char c : step.typed) fake::pushKey(static_cast<uint8_t>(c), 0);
    });
    uint16_t length = 0;
    const char* tailText = platform::commandTail(length);
    const uint8_t status = runViewer(tailText, length);
    EXPECT_EQ(next, steps.size()) << "steps left over";
    return status;
  }
};

TEST_F(InputCopyTest, APipeIsCopiedWholeAndBrowsedLikeAFileNamedStdin) {
  // Pieces of every size: one longer than any read takes, and waits
  // between them.
  const std::vector<std::string> pieces = {lines(1, 10), "", lines(11, 12000), "", "", lines(12001, 12500)};
  pipe(pieces);
  // Find, End and the status line work on it as on any file.
  const uint8_t status = run("", {{[] {
                                     EXPECT_EQ(rowStart(1, 7), "Line 1 ");
                                     EXPECT_EQ(rowStart(23, 8), "Line 23 ");
                                     EXPECT_EQ(statusAs("       1/12500(TOF)"), "       1/12500(TOF)");
                                     EXPECT_EQ(bottom().substr(73), "(stdin)");
                                   },
                                   {kSlash},
                                   "Line 7777\r"},
                                  {[] {
                                     EXPECT_EQ(statusAs("    7777/12500 "), "    7777/12500 ");
                                     EXPECT_EQ(rowStart(1, 10), "Line 7777 ");
                                   },
                                   {kEnd}},
                                  {[] {
                                     EXPECT_EQ(statusAs("   12479/12500(EOF)"), "   12479/12500(EOF)");
                                     EXPECT_EQ(rowStart(22, 11), "Line 12500 ");
                                   },
                                   {kQ}}});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fake::inputCopy(), lines(1, 12500));
  EXPECT_TRUE(fake::standardInputStopped());
  EXPECT_EQ(fake::standardOutput(), "");
}

TEST_F(InputCopyTest, TheBottomRowCountsWhatHasArrivedAtEveryTick) {
  // The clock moves only while a read waits (an empty piece): the progress
  // is drawn at the start, then once after each wait.
  pipe({"ab\n", "c", "", "d\nef\n", "", "", "g"});
  std::vector<std::string> shown;
  fake::onStandardInputRead([&](int) { shown.push_back(bottom().substr(0, 56)); });
  run("-", {{[] { EXPECT_EQ(statusAs("       1/4(TOF)"), "       1/4(TOF)"); }, {kEsc}}});
  const std::string start = "Reading standard input: 0 bytes, 0 lines (Esc stops)    ";
  const std::string afterFirstWait = "Reading standard input: 4 bytes, 1 line (Esc stops)     ";
  const std::string afterSecondWait = "Reading standard input: 9 bytes, 3 lines (Esc stops)    ";
  EXPECT_EQ(shown, (std::vector<std::string>{start, start, start, afterFirstWait, afterFirstWait, afterSecondWait,
                                             afterSecondWait, afterSecondWait}));
  EXPECT_EQ(fake::inputCopy(), "ab\ncd\nef\ng");
}

TEST_F(InputCopyTest, BetweenTicksTheCopyNeverWaitsOnTheKeyboard) {
  // A thousand pieces within one tick: not one poll of the keyboard.
  std::vector<std::string> pieces;
  for (int i = 1; i <= 1000; ++i) pieces.push_back(lines(i, i));
  pipe(pieces);
  int pollsAtLastRead = -1;
  fake::onStandardInputRead([&](int readsMade) {
    if (readsMade == 1000) pollsAtLastRead = fake::idlePolls();
  });
  run("", {{nullptr, {kEsc}}});
  EXPECT_EQ(pollsAtLastRead, 0);
  EXPECT_EQ(fake::inputCopy(), lines(1, 1000));
}

// The copy is counted and indexed as it arrives: once the input has ended
// the window shows with the total and nothing of the copy is read to count
// it (no read of the count's block), and End jumps by the index.
TEST_F(InputCopyTest, NothingIsLeftToCountOnceTheInputHasEnded) {
  pipe({lines(1, 6000), "", lines(6001, 12500), "", "", lines(12501, 12600)});
  int readsBeforeEnd = 0;
  run("", {{[&] {
              EXPECT_EQ(statusAs("       1/12600(TOF)"), "       1/12600(TOF)");
              EXPECT_LT(fake::largestReadRequest(), kLineCountBlock) << "the copy was read again to count it";
              EXPECT_TRUE(viewLineIndex().valid);
              readsBeforeEnd = fake::callCount(fake::Call::Read);
            },
            {kEnd}},
           {[&] {
              EXPECT_EQ(statusAs("   12579/12600(EOF)"), "   12579/12600(EOF)");
              // From the index's last checkpoint: not the copy's 9 blocks
              // of 16 KiB from its start.
              EXPECT_LE(fake::callCount(fake::Call::Read) - readsBeforeEnd, 5) << "End read the copy";
            },
            {kQ}}});
  EXPECT_EQ(fake::inputCopy(), lines(1, 12600));
}

TEST_F(InputCopyTest, EscOrQWhileItArrivesStopsReadingAndShowsWhatHasArrived) {
  for (const Press& stop : {kEsc, kQ}) {
    SetUp();
    pipe({lines(1, 30), "", lines(31, 40), "", lines(41, 100)});
    fake::onStandardInputRead([&](int readsMade) {
      if (readsMade != 1) return;
      // Keys typed while the lines arrive: PgDn is dropped, the stop key
      // ends the reading at the next tick.
      push(kPgDn);
      push(stop);
    });
    run("", {{[] {
                EXPECT_EQ(statusAs("       1/30(TOF)"), "       1/30(TOF)");
                EXPECT_EQ(rowStart(1, 7), "Line 1 ");
              },
              {kEsc}}});
    EXPECT_EQ(fake::inputCopy(), lines(1, 30)) << stop.character;
    EXPECT_TRUE(fake::standardInputStopped());
    EXPECT_EQ(fake::standardInputReads(), 2) << "read on after the stop";
  }
}

TEST_F(InputCopyTest, AFailedReadOrWriteEndsTheCopyWithANoticeAndShowsWhatWasCopied) {
  const struct {
    const char* what;
    bool write;
    platform::DosCode code;
    const char* message;
  } cases[] = {
      {"read", false, platform::DosErrorCode::AccessDenied, "Access denied"},
      {"write", true, platform::DosErrorCode::DiskFull, "Disk is full"},
  };
  for (const auto& c : cases) {
    SetUp();
    pipe({lines(1, 5), lines(6, 9), lines(10, 20)});
    if (c.write) {
      fake::failInputCopyWrite(2, c.code);
    } else {
      fake::failStandardInputRead(2, c.code);
    }
    std::string notice = std::string("DOS Error: ") + c.message + " (press any key...)";
    notice.resize(80, ' ');
    run("", {{[&] { EXPECT_EQ(bottom(), notice) << c.what; }, {kEnter}},
             {[&] { EXPECT_EQ(statusAs("       1/5(TOF)"), "       1/5(TOF)") << c.what; }, {kEsc}}});
    EXPECT_EQ(fake::inputCopy(), lines(1, 5)) << c.what;
    EXPECT_TRUE(fake::standardInputStopped()) << c.what;
  }
}

TEST_F(InputCopyTest, ACopyThatCannotBeMadeIsReportedBeforeTheScreenIsTaken) {
  pipe({"text\n"});
  fake::failInputCopyCreation(platform::DosErrorCode::AccessDenied);
  EXPECT_EQ(run("", {}), 0);
  EXPECT_EQ(fake::standardOutput(), "\nAccess denied\n");
  EXPECT_EQ(fake::videoStarts(), 0);
  EXPECT_EQ(fake::standardInputReads(), 0);
}

TEST_F(InputCopyTest, EmptyInputIsAnEmptyFile) {
  pipe({});
  run("", {{[] {
              EXPECT_EQ(statusAs("       1/0(TOF)"), "       1/0(TOF)");
              EXPECT_EQ(bottom().substr(73), "(stdin)");
            },
            {kEsc}}});
  EXPECT_EQ(fake::inputCopy(), "");
}

TEST_F(InputCopyTest, AtF2TheFieldStartsBlankAndEscGoesBackToTheCopy) {
  pipe({lines(1, 50)});
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 2) field = bottom();  // the Esc after F2 and End
  });
  run("", {{nullptr, {kEnd}},
           {nullptr, {kF2, kEsc}},
           {[] {
              EXPECT_EQ(statusAs("       1/50(TOF)"), "       1/50(TOF)");
              EXPECT_EQ(bottom().substr(73), "(stdin)");
            },
            {kEsc}}});
  EXPECT_EQ(field, "File to browse: " + std::string(64, ' '));
}

TEST_F(InputCopyTest, ANameOrATerminalLeavesStandardInputAlone) {
  fake::addFile("A.TXT", "a file\n");
  pipe({"piped\n"});
  run("A.TXT", {{[] { EXPECT_EQ(bottom().substr(75), "A.TXT"); }, {kEsc}}});
  EXPECT_EQ(fake::standardInputReads(), 0);
  EXPECT_FALSE(fake::standardInputStopped());

  // "-" with a terminal on standard input: the prompt asks, as with no name.
  SetUp();
  std::string promptRow;
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) promptRow = bottom();
  });
  push(kEsc);
  run("-", {});
  EXPECT_EQ(promptRow, "File to browse: " + std::string(64, ' '));
}

TEST_F(InputCopyTest, WhereStandardInputIsNeverReadADashIsAName) {
  fake::readStandardInput(false);
  fake::addFile("-", "dash\n");
  pipe({"piped\n"});
  run("-", {{[] {
               EXPECT_EQ(rowStart(1, 5), "dash ");
               EXPECT_EQ(bottom().substr(79), "-");
             },
             {kEsc}}});
  EXPECT_EQ(fake::standardInputReads(), 0);
}

TEST_F(InputCopyTest, ANewScreenSizeWhileItArrivesLaysTheScreenOutAnew) {
  fake::useResizableScreen(true);
  pipe({"one\n", "", "two\n", "", "three\n"});
  std::string bottomAfterResize;
  fake::onStandardInputRead([&](int readsMade) {
    if (readsMade == 1) fake::resizeScreen(30, 100);
    if (readsMade == 4) bottomAfterResize = fake::rowText(29);
  });
  run("", {{[] { EXPECT_EQ(fake::rowText(29).substr(39, 15), "       1/3(TOF)"); }, {kEsc}}});
  EXPECT_EQ(bottomAfterResize, "Reading standard input: 8 bytes, 2 lines (Esc stops)" + std::string(48, ' '));
}

}  // namespace

// A compressed file named on the command line: its text goes through the
// copy as standard input does, under the file's own name, and damage is
// said on the bottom row before what came before it shows.
TEST_F(InputCopyTest, ACompressedFileIsCopiedAsItsTextUnderItsOwnName) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    SetUp();
    fake::compressFile("LOGS/APP.LOG.GZ", {lines(1, 10), "", lines(11, 40)}, damaged);
    std::vector<std::string> shown;
    fake::onStandardInputRead([&](int) { shown.push_back(bottom().substr(0, 13)); });
    std::vector<Step> steps;
    if (damaged) {
      steps.push_back(
          {[] { EXPECT_EQ(bottom().substr(0, 44), "Damaged compressed data: the text ends there"); }, {kSpaceBar}});
    }
    steps.push_back({[] {
                       EXPECT_EQ(rowStart(1, 7), "Line 1 ");
                       EXPECT_EQ(statusAs("       1/40(TOF)"), "       1/40(TOF)");
                       EXPECT_EQ(bottom().substr(70), "APP.LOG.GZ");
                     },
                     {kQ}});
    EXPECT_EQ(run("LOGS/APP.LOG.GZ", steps), 0);
    EXPECT_EQ(fake::inputCopy(), lines(1, 40));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Decompressing");
  }
}
