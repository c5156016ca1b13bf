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

TEST(FormatArrival, CountsBytesAndLinesWithTheirUnits) {
  const struct {
    platform::FileOffset bytes;
    platform::FileOffset lines;
    const char* text;
  } cases[] = {
      {0, 0, "Decompressing: 0 bytes, 0 lines (Esc stops)"},
      {1, 1, "Decompressing: 1 byte, 1 line (Esc stops)"},
      {2, 0, "Decompressing: 2 bytes, 0 lines (Esc stops)"},
      {1288895, 200000, "Decompressing: 1288895 bytes, 200000 lines (Esc stops)"},
      {uint64_t{5} << 32, uint64_t{1} << 32, "Decompressing: 21474836480 bytes, 4294967296 lines (Esc stops)"},
  };
  for (const auto& c : cases) {
    char text[kArrivalTextRoom];
    const uint16_t length = formatArrival(c.bytes, c.lines, text);
    EXPECT_EQ(std::string(text, length), c.text);
  }
}

TEST(FormatArrival, TheLargestCountsFitTheRoom) {
  constexpr platform::FileOffset kMost = std::numeric_limits<platform::FileOffset>::max();
  char text[kArrivalTextRoom + 1];
  text[kArrivalTextRoom] = '#';
  const uint16_t length = formatArrival(kMost, kMost, text);
  EXPECT_LE(length, kArrivalTextRoom);
  EXPECT_EQ(text[kArrivalTextRoom], '#');
  EXPECT_EQ(std::string(text, length),
            "Decompressing: 18446744073709551615 bytes, 18446744073709551615 lines (Esc stops)");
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
    fake::followGrowth(true);
    fake::usePagerKeys(true);
    fake::useLinuxLineEnds(true);
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, false});
  }

  static void pipe(const std::vector<std::string>& pieces) { fake::pipeStandardInput(pieces); }

  bool stepsWhileArriving = false;

  uint8_t run(const std::string& tail, std::vector<Step> steps) {
    fake::setCommandArguments(tail.empty() ? std::vector<std::string>{} : std::vector<std::string>{tail});
    size_t next = 0;
    int quietPolls = 0;
    fake::onIdlePoll([&](int) {
      // The polls while the input arrives are the test's own, unless it
      // takes its steps meanwhile.
      if (!stepsWhileArriving && fake::standardInputReads() > 0 && !fake::standardInputStopped()) return;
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

// A key that stops reading while the input arrives, and the follow key.
constexpr Press kCtrlBreak{0, 0};
constexpr Press kFollow{'F', 0x21};

// What the screen showed before a read of standard input.
struct Seen {
  std::string status;  // from column 40
  std::string top;
  std::string last;  // row 23, the window's last
};

TEST_F(InputCopyTest, TheFirstLinesShowAtOnceAndTheWindowFillsAndCountsWhileTheRestArrives) {
  // Empty pieces: nothing arrives at that round.
  pipe({lines(1, 3), "", "", "", lines(4, 30), "", "", "", lines(31, 40)});
  std::vector<Seen> seen;
  fake::onStandardInputRead([&](int) {
    seen.push_back({statusAs("       1/3(TOF)"), rowStart(1, 7), rowStart(23, 8)});
  });
  run("", {{[] {
              EXPECT_EQ(statusAs("       1/40(TOF)"), "       1/40(TOF)");
              EXPECT_EQ(rowStart(23, 8), "Line 23 ");
            },
            {kEnd}},
           {[] {
              EXPECT_EQ(statusAs("      19/40(EOF)"), "      19/40(EOF)");
              EXPECT_EQ(rowStart(22, 8), "Line 40 ");
            },
            {kQ}}});
  ASSERT_EQ(seen.size(), 10u);
  // The first three lines show while the rest is still to come, with their
  // total; the window fills once more has come, and the total grows.
  EXPECT_EQ(seen[3].status, "       1/3(TOF)");
  EXPECT_EQ(seen[3].top, "Line 1 ");
  EXPECT_EQ(seen[3].last, "        ");
  EXPECT_EQ(seen[6].status, "       1/30(TOF");
  EXPECT_EQ(seen[6].last, "Line 23 ");
  EXPECT_EQ(fake::inputCopy(), lines(1, 40));
  EXPECT_TRUE(fake::standardInputStopped());
}

TEST_F(InputCopyTest, AfterEndTheWindowStaysAtTheArrivingEndUntilAnotherKeyMovesIt) {
  pipe({lines(1, 30), "", lines(31, 60), "", "", lines(61, 100), "", lines(101, 120)});
  std::vector<Seen> seen;
  fake::onStandardInputRead([&](int readsMade) {
    seen.push_back({statusAs("       1/30(TOF)"), rowStart(1, 8), rowStart(22, 9)});
    if (readsMade == 1) push(kEnd);
    if (readsMade == 5) push(kUp);  // after lines 61 to 100
  });
  run("", {{[] {
              // Up left the end: what came after it did not move the window.
              EXPECT_EQ(statusAs("      78/120 "), "      78/120 ");
              EXPECT_EQ(rowStart(22, 9), "Line 99  ");
            },
            {kQ}}});
  // The window went on to each new end as it came, with no key. (The
  // screen is seen before each read: the first two before it is drawn.)
  ASSERT_EQ(seen.size(), 9u);  // the last read finds the end
  EXPECT_EQ(seen[4].status, "      39/60(EOF)");
  EXPECT_EQ(seen[4].last, "Line 60  ");
  EXPECT_EQ(seen[7].status, "      79/100(EOF");
  EXPECT_EQ(seen[7].last, "Line 100 ");
}

TEST_F(InputCopyTest, CtrlCWhileItArrivesStopsReadingAndWhatHasComeStaysShown) {
  pipe({lines(1, 30), "", lines(31, 40), "", lines(41, 100)});
  fake::onStandardInputRead([&](int readsMade) {
    if (readsMade == 2) push(kCtrlBreak);
  });
  stepsWhileArriving = true;
  run("", {{nullptr, {}},
           {[] {
              EXPECT_TRUE(fake::standardInputStopped());
              EXPECT_EQ(statusAs("       1/40(TOF)"), "       1/40(TOF)");
            },
            {kQ}}});
  EXPECT_EQ(fake::inputCopy(), lines(1, 40));
  // The read after the lines that came with the Ctrl-C was the last.
  EXPECT_EQ(fake::standardInputReads(), 4) << "read on after Ctrl-C";
}

TEST_F(InputCopyTest, EscQOrCtrlCStopFollowingAndReadingAnyOtherKeyStopsFollowingOnly) {
  for (const Press& stop : {kEsc, kQ, kCtrlBreak, kDown}) {
    SCOPED_TRACE(stop.character);
    SetUp();
    const bool stopsReading = stop.scanCode != kDown.scanCode;
    pipe({lines(1, 30), "", lines(31, 40), "", lines(41, 50), "", lines(51, 60)});
    std::vector<Seen> seen;
    fake::onStandardInputRead([&](int readsMade) {
      seen.push_back({statusAs("      29/50(EOF)"), "", rowStart(22, 8)});
      if (readsMade == 1) push(kFollow);
      if (readsMade == 5) push(stop);  // after lines 41 to 50
    });
    // Following, the window went to each end as it came; the key left it
    // there, not acted on.
    const std::string total = stopsReading ? "50" : "60";
    EXPECT_EQ(run("", {{[&] {
                          EXPECT_EQ(fake::standardInputStopped(), true);
                          EXPECT_EQ(statusAs("      29/" + total), "      29/" + total);
                          EXPECT_EQ(rowStart(22, 8), "Line 50 ");
                        },
                        {kQ}}}),
              0);
    // (The screen is seen before each read: the first two before it is
    // drawn; the lines 41 to 50 and the read after them in one round.)
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[2].status, "       9/30(EOF)");
    EXPECT_EQ(seen[4].status, "      19/40(EOF)");
    EXPECT_EQ(fake::inputCopy(), lines(1, std::stoi(total)));
  }
}

TEST_F(InputCopyTest, AFastWriterNeverHoldsTheKeysUp) {
  // A thousand lines, one a read, with nothing between them: End is taken
  // while they still come.
  std::vector<std::string> pieces;
  for (int i = 1; i <= 1000; ++i) pieces.push_back(lines(i, i));
  pipe(pieces);
  int readsAtEnd = -1;
  fake::onStandardInputRead([&](int readsMade) {
    if (readsMade == 30) push(kEnd);
  });
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) readsAtEnd = fake::standardInputReads();
  });
  run("", {{[] { EXPECT_EQ(statusAs("     979/1000(EOF)"), "     979/1000(EOF)"); }, {kQ}}});
  EXPECT_GT(readsAtEnd, 30);
  EXPECT_LT(readsAtEnd, 30 + 2 * 16);
  EXPECT_EQ(fake::inputCopy(), lines(1, 1000));
}

// The copy is counted and indexed as it arrives: once the input has ended
// the window shows its total, and End jumps by the index.
TEST_F(InputCopyTest, TheCopyIsCountedAndIndexedAsItArrives) {
  pipe({lines(1, 6000), "", lines(6001, 12500), "", "", lines(12501, 12600)});
  int readsBeforeEnd = 0;
  run("", {{[&] {
              EXPECT_EQ(statusAs("       1/12600(TOF)"), "       1/12600(TOF)");
              EXPECT_TRUE(viewLineIndex().valid);
              readsBeforeEnd = fake::callCount(fake::Call::Read);
            },
            {kEnd}},
           {[&] {
              EXPECT_EQ(statusAs("   12579/12600(EOF)"), "   12579/12600(EOF)");
              // The file's start again (the copy grew since the window
              // read it), then from the index's last checkpoint: not the
              // copy's 9 blocks of 16 KiB from its start.
              EXPECT_LE(fake::callCount(fake::Call::Read) - readsBeforeEnd, 6) << "End read the copy";
            },
            {kQ}}});
  EXPECT_EQ(fake::inputCopy(), lines(1, 12600));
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
  fake::onStandardInputRead([&](int readsMade) {
    if (readsMade == 2) fake::resizeScreen(30, 100);
  });
  // What came after the new size shows in the window laid out for it.
  run("", {{[] {
              EXPECT_EQ(fake::rowText(29).substr(39, 15), "       1/3(TOF)");
              EXPECT_EQ(rowStart(3, 6), "three ");
            },
            {kEsc}}});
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
