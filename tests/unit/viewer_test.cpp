// The whole viewer (runViewer) on the fake screen, keyboard and files:
// start-up, the screen layout, the main loop, F2 and Esc, and what goes
// wrong on the way.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/commands/prompt.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

using namespace pc_keys;

constexpr uint16_t kRows = 25;
// Row 0 is the title and row 24 the bottom bar, which leaves rows 1 to 23 as the window. The
// figure of 23 rows returns in the expected line numbers below.
constexpr uint16_t kBottom = kRows - 1;
// The text has 44 characters, but the tests compare only the first 39, up to "Quit": the status
// field begins at index 39 and covers the rest.
const std::string kHelp = std::string(" \x1B\x18\x19\x1A") + "   F2=Load New File     <Esc>=Quit TOLO";

// `count` lines "Line 1" ... with CR LF.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// One char for each cell's attribute, so that a whole row can be compared with a string such as 80
// times '\x70'.
std::string attrsOfRow(uint16_t row, uint16_t columns = 80) {
  std::string attrs;
  for (uint16_t c = 0; c < columns; ++c) attrs.push_back(static_cast<char>(fake::cellAt(row, c).attr));
  return attrs;
}

// A row as the screen shows it: a cell holding character 0 shows as a blank.
std::string shownRow(uint16_t row) {
  std::string text = fake::rowText(row);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// Runs the viewer. Keys for the engine are fed one step at a time, when
// the loop has polled three times with nothing waiting (the key was
// handled, or a file opened, and the status line drawn after it); keys for
// the prompt and the notice are queued with the step that leads to them.
// Each step may look at the screen first.
class ViewerTest : public ::testing::Test {
 protected:
  struct Step {
    std::function<void()> check;
    std::vector<Press> keys;
    std::string typed = "";  // typed after the keys
    std::vector<Press> after = {};
  };

  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(kRows, 80);
    // A pattern that the viewer does not draw itself: a row still full of '#' shows that the
    // screen was left alone.
    fake::fillScreen(ScreenCell{'#', 0x1E});
  }

  // `keys` are queued before the start (for a prompt that comes first).
  uint8_t run(const std::string& tail, std::vector<Step> steps, const std::vector<Press>& keys = {},
              const std::string& typed = "") {
    fake::setCommandTail(tail);
    for (const Press& k : keys) push(k);
    for (char c : typed) fake::pushKey(static_cast<uint8_t>(c), 0);
    steps_ = std::move(steps);
    next_ = 0;
    lastPush_ = 0;
    fake::onIdlePoll([this](int polls) {
      // A run that goes on polling long after its last step would never
      // end: it is stopped with Esc, and the test fails.
      if (next_ >= steps_.size() && polls - lastPush_ > kStrayPolls) {
        ADD_FAILURE() << "the viewer still runs " << kStrayPolls << " polls after the last step";
        push(kEsc);
        lastPush_ = polls;
      }
      if (polls - lastPush_ < 3 || next_ >= steps_.size()) return;
      Step& step = steps_[next_++];
      lastPush_ = polls;
      if (step.check) step.check();
      for (const Press& k : step.keys) push(k);
      for (char c : step.typed) fake::pushKey(static_cast<uint8_t>(c), 0);
      for (const Press& k : step.after) push(k);
    });
    uint16_t length = 0;
    const char* commandTail = platform::commandTail(length);
    const uint8_t status = viewer::runViewer(commandTail, length);
    EXPECT_EQ(next_, steps_.size()) << "steps left over";
    return status;
  }

  static std::string bottom() { return fake::rowText(kBottom); }
  // The status text from column 40, as long as `expected`.
  static std::string statusAs(const std::string& expected) { return bottom().substr(39, expected.size()); }

  // The state the viewer must leave behind: blank rows in attribute 0x07 and the cursor at the top
  // left. Bit 0x20 of the cursor's start line hides it, so that bit must be clear.
  static void expectClearedAndCursorShown() {
    for (uint16_t row = 0; row < kRows; ++row) {
      EXPECT_EQ(fake::rowText(row), std::string(80, ' ')) << row;
      EXPECT_EQ(attrsOfRow(row), std::string(80, '\x07')) << row;
    }
    EXPECT_EQ(fake::cursor().startLine & 0x20, 0);
    EXPECT_EQ(fake::cursor().row, 0);
    EXPECT_EQ(fake::cursor().column, 0);
  }

  // Notes the rows shown in the error attribute during pauses (each once)
  // into `messages`, and types `keys` once the first message's pause has
  // run its time (keys typed during it would end it unused).
  void watchMessages(std::vector<std::string>& messages, const std::vector<Press>& keys) {
    fake::onPause([this, &messages, keys](uint32_t) {
      if (attrsOfRow(kBottom) != std::string(80, '\x4F')) return;
      if (messages.empty() || messages.back() != bottom()) messages.push_back(bottom());
      if (++pausesInMessage_ == viewer::kMessagePause) push(keys);
    });
  }

  static constexpr int kStrayPolls = 1000;
  int pausesInMessage_ = 0;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int lastPush_ = 0;
};

// The title has 20 characters, so 29 + 20 + 31 fill the row. The bottom row is 39 of help, 24 of
// status, 8 blanks and the 9 of GUIDE.TXT, which ends at the right edge. After Right, the +1 takes
// the place of blanks in the status, whose length stays 24.
TEST_F(ViewerTest, ANamedFileIsShownWithTitleWindowAndBottomBarUntilEsc) {
  fake::addFile("GUIDE.TXT", numberedLines(120));
  const uint8_t status = run(
      "guide.txt",
      {
          {[] {
             EXPECT_EQ(fake::rowText(0), std::string(29, ' ') + "TOLO 1.0 Text Viewer" + std::string(31, ' '));
             EXPECT_EQ(attrsOfRow(0), std::string(80, '\x70'));
             EXPECT_EQ(shownRow(1).substr(0, 7), "Line 1 ");
             EXPECT_EQ(shownRow(23).substr(0, 8), "Line 23 ");
             for (uint16_t row = 1; row < kBottom; ++row) EXPECT_EQ(attrsOfRow(row), std::string(80, '\x17')) << row;
             EXPECT_EQ(bottom(), kHelp.substr(0, 39) + "       1/120(TOF)       " + std::string(8, ' ') + "GUIDE.TXT");
             EXPECT_EQ(attrsOfRow(kBottom), std::string(80, '\x70'));
           },
           {kEnd}},
          {[] {
             // After End: the last line on the second-to-last row, N - w + 2 at
             // the top with a window of w = 23 rows.
             EXPECT_EQ(statusAs("      99/120(EOF)       "), "      99/120(EOF)       ");
             EXPECT_EQ(shownRow(22).substr(0, 9), "Line 120 ");
             EXPECT_EQ(shownRow(23), std::string(80, ' '));
           },
           {kRight}},
          {[] { EXPECT_EQ(statusAs("      99/120(EOF)  +1   "), "      99/120(EOF)  +1   "); }, {kEsc}},
      });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fake::standardOutput(), "");
  expectClearedAndCursorShown();
}

// The viewer sets tab stops every 4 columns where the DOS habits are (the
// width it hands the engine, not the renderer's own parameter).
TEST_F(ViewerTest, TabStopsAreEveryFourColumnsOnDos) {
  fake::addFile("TABS.TXT", "ab\tc\r\n\td\te\r\n");
  run("tabs.txt", {{[] {
                      EXPECT_EQ(shownRow(1).substr(0, 6), "ab  c ");
                      EXPECT_EQ(shownRow(2).substr(0, 10), "    d   e ");
                    },
                    {kEsc}}});
}

// An empty file has one line, line 1: the keys that move down keep the
// status line there.
TEST_F(ViewerTest, DownPgDnAndEndOnAnEmptyFileStayOnLineOne) {
  fake::addFile("EMPTY.TXT", "");
  const std::string atLineOne = "       1/0(TOF)       ";
  std::vector<Step> steps;
  for (const Press& key : {kDown, kPgDn, kEnd, kDown}) {
    steps.push_back({[atLineOne] { EXPECT_EQ(statusAs(atLineOne), atLineOne); }, {key}});
  }
  steps.push_back({[atLineOne] { EXPECT_EQ(statusAs(atLineOne), atLineOne); }, {kEsc}});
  run("empty.txt", steps);
}

// The text is 120 lines with `ending`, then `last`. A `last` that is not empty is an open line and
// counts as one more, hence a total of 121.
struct LineEndCase {
  const char* what;
  std::string ending;
  std::string last;  // after the last line end
  int32_t total;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, instead of
// the bytes of the struct. The other PrintTo functions here serve the same end.
void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one ViewerTest already has.
class ViewerLineEndTest : public ViewerTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(ViewerLineEndTest, TheLineFieldAndTheTotalAgreeOnEveryKindOfLineEnd) {
  const LineEndCase& c = GetParam();
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "L" + std::to_string(i) + c.ending;
  fake::addFile("F.TXT", text + c.last);
  // The last line shown with text is line `total`, on the second-to-last
  // row of the 23-row window.
  const std::string top = std::to_string(c.total - 23 + 2);
  // The line number is set to the right in eight cells. A total of 120 gives 99 after six blanks;
  // 121 gives 100 after five.
  const std::string expected = std::string(8 - top.size(), ' ') + top + "/" + std::to_string(c.total) + "(EOF)";
  run("F.TXT", {{nullptr, {kEnd}},
                {[&] {
                   EXPECT_EQ(statusAs(expected), expected);
                   // (Lines ended by LF alone are drawn as a staircase.)
                   const std::string lastLine = c.last.empty() ? "L120" : c.last;
                   if (c.ending == "\r\n") {
                     // The blank after the text is part of the comparison, so a longer line that
                     // merely starts the same way does not pass. In the Ctrl-Z case the 0x1A is
                     // expected on the screen as a character of its own.
                     EXPECT_EQ(shownRow(22).substr(0, lastLine.size() + 1), lastLine + " ");
                   }
                 },
                 {kEsc}}});
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ViewerLineEndTest,
                         ::testing::Values(LineEndCase{"CR LF", "\r\n", "", 120}, LineEndCase{"LF", "\n", "", 120},
                                           LineEndCase{"no line end at the end", "\r\n", "last", 121},
                                           LineEndCase{"LF, last line open", "\n", "last", 121},
                                           LineEndCase{"Ctrl-Z ending the last line", "\r\n", "x\x1A", 121}));

// Only a line feed raises the count, so three carriage returns still leave one line in both
// numbers.
TEST_F(ViewerTest, AFileWhoseLinesEndInCarriageReturnsAloneIsOneLineForTheFieldAndTheTotal) {
  fake::addFile("CR.TXT", "a\rb\rc\r");
  run("CR.TXT", {{[] { EXPECT_EQ(statusAs("       1/1(TOF)       "), "       1/1(TOF)       "); }, {kEsc}}});
}

TEST_F(ViewerTest, WithoutANameThePromptComesAtOnceAndEscThereEnds) {
  std::string bottomAtPrompt;
  // The hook gets the number of keys taken so far. At 0 the first key has not acted yet, so the
  // bottom row still shows the prompt as it was drawn.
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) bottomAtPrompt = bottom();
  });
  EXPECT_EQ(run("", {}, {kEsc}), 0);
  EXPECT_EQ(bottomAtPrompt, "File to browse: " + std::string(64, ' '));
  EXPECT_EQ(fake::rowText(0), std::string(80, ' '));  // cleared at the end
  expectClearedAndCursorShown();
  EXPECT_EQ(fake::standardOutput(), "");
}

// No file is open yet, so row 5 shows that the switch already colours the empty window behind the
// prompt.
TEST_F(ViewerTest, OnlyTheSwitchGivesThePromptInMonochrome) {
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) {
      EXPECT_EQ(attrsOfRow(5), std::string(80, '\x0F'));
      EXPECT_EQ(bottom().substr(0, 16), "File to browse: ");
    }
  });
  EXPECT_EQ(run("/bw", {}, {kEsc}), 0);
}

struct SchemeCase {
  const char* what;
  std::string tail;
  bool colourDisplay;
  TextAttr window;
};

void PrintTo(const SchemeCase& c, std::ostream* out) { *out << c.what; }

class ViewerSchemeTest : public ViewerTest, public ::testing::WithParamInterface<SchemeCase> {};

// Only the window's attribute depends on the scheme, 0x17 or 0x0F; the title and the bottom bar
// are 0x70 in both.
TEST_P(ViewerSchemeTest, TheMonochromeSchemeComesWithTheSwitchOrWithoutColour) {
  const SchemeCase& c = GetParam();
  fake::addFile("A.TXT", "text\r\n");
  // Port 0x3B4 and video mode 7 are those of a monochrome text display. The adapter has to be in
  // place before run(), since the viewer starts there.
  if (!c.colourDisplay) {
    fake::Adapter mono;
    mono.crtPort = 0x3B4;
    mono.videoMode = 7;
    mono.combinationAl = 0;
    mono.egaBl = 0x10;
    fake::setAdapter(mono);
  }
  run(c.tail, {{[&] {
                  EXPECT_EQ(attrsOfRow(0), std::string(80, '\x70'));
                  EXPECT_EQ(attrsOfRow(5), std::string(80, static_cast<char>(c.window)));
                  EXPECT_EQ(attrsOfRow(kBottom), std::string(80, '\x70'));
                  // The last five cells hold the name in capitals, although the command line gives
                  // it in small letters.
                  EXPECT_EQ(bottom().substr(75), "A.TXT");
                },
                {kEsc}}});
}

// The switch is tried in both cases and on both sides of the name.
INSTANTIATE_TEST_SUITE_P(Schemes, ViewerSchemeTest,
                         ::testing::Values(SchemeCase{"colour", "a.txt", true, 0x17},
                                           SchemeCase{"/BW first", "/bw a.txt", true, 0x0F},
                                           SchemeCase{"/BW last", "a.txt /BW", true, 0x0F},
                                           SchemeCase{"a monochrome display", "a.txt", false, 0x0F}));

TEST_F(ViewerTest, F2ThenEscShowsTheSameFileAgainFromItsFirstLine) {
  fake::addFile("GUIDE.TXT", numberedLines(120));
  std::string promptRow;
  run("GUIDE.TXT", {
                       {nullptr, {kPgDn}},
                       {[] { EXPECT_EQ(statusAs("      24/120"), "      24/120"); }, {kF2, kRight, kRight, kEsc}},
                       {[] {
                          EXPECT_EQ(statusAs("       1/120(TOF)       "), "       1/120(TOF)       ");
                          EXPECT_EQ(shownRow(1).substr(0, 7), "Line 1 ");
                          EXPECT_EQ(bottom().substr(71), "GUIDE.TXT");
                          EXPECT_EQ(fake::openHandleCount(), 1);  // closed before it was opened again
                        },
                        {kEsc}},
                   });
  // An empty queue shows that the prompt took all the keys meant for it.
  EXPECT_EQ(fake::keysQueued(), 0);
}

TEST_F(ViewerTest, F2AndANewNameShowTheOtherFile) {
  fake::addFile("ONE.TXT", numberedLines(30));
  fake::addFile("DOCS\\TWO.TXT", numberedLines(5));
  std::string promptRow;
  // Down is key 0 and F2 key 1, so at 2 the prompt is open and Alt+C has not acted. The row then
  // still holds the name of the file on show. Alt+C comes ahead of the typed name so that the two
  // names do not run together.
  fake::onKeyTaken([&](int taken) {
    if (taken == 2) promptRow = bottom();  // the first key after Down and F2
  });
  run("ONE.TXT", {
                     {nullptr, {kDown}},
                     {nullptr, {kF2, kAltC}, "docs\\two.txt", {kEnter}},
                     {[] {
                        EXPECT_EQ(statusAs("       1/5(TOF)       "), "       1/5(TOF)       ");
                        EXPECT_EQ(bottom().substr(73), "TWO.TXT");
                        EXPECT_EQ(shownRow(5).substr(0, 7), "Line 5 ");
                        EXPECT_EQ(fake::openHandleCount(), 1);
                      },
                      {kEsc}},
                 });
  EXPECT_EQ(promptRow, "File to browse: ONE.TXT" + std::string(57, ' '));
}

// Typed ahead (or fed by a script) before the window first shows: the call
// that opens the file polls the first of them, and the loop acts on it as
// on any later key.
struct TypedAheadCase {
  const char* what;
  std::vector<Press> keys;
  std::string typed;
  std::string status;
  std::string name;
};

void PrintTo(const TypedAheadCase& c, std::ostream* out) { *out << c.what; }

class ViewerTypedAheadTest : public ViewerTest, public ::testing::WithParamInterface<TypedAheadCase> {};

TEST_P(ViewerTypedAheadTest, KeysAlreadyWaitingWhenTheFileOpensAreActedOn) {
  const TypedAheadCase& c = GetParam();
  fake::addFile("ONE.TXT", numberedLines(30));
  fake::addFile("TWO.TXT", numberedLines(5));
  for (const Press& k : c.keys) push(k);
  for (char ch : c.typed) fake::pushKey(static_cast<uint8_t>(ch), 0);
  push(kEnter);
  run("ONE.TXT", {{[&] {
                     EXPECT_EQ(statusAs(c.status), c.status);
                     EXPECT_EQ(bottom().substr(80 - c.name.size()), c.name);
                   },
                   {kEsc}}});
  EXPECT_EQ(fake::keysQueued(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerTypedAheadTest,
    ::testing::Values(TypedAheadCase{"F2 and a new name", {kF2, kAltC}, "two.txt", "       1/5(TOF)       ", "TWO.TXT"},
                      TypedAheadCase{"Alt+G and a line", {kAltG}, "5", "       5/30            ", "ONE.TXT"}));

// The fault is a plain function pointer, so the lambdas given for it cannot capture anything.
struct CommandLineErrorCase {
  const char* what;
  std::string tail;
  void (*fault)();
  std::string output;
};

void PrintTo(const CommandLineErrorCase& c, std::ostream* out) { *out << c.what; }

class ViewerCommandLineErrorTest : public ViewerTest, public ::testing::WithParamInterface<CommandLineErrorCase> {};

// Two files exist so that *.txt has more than one match. The fault is planted before run(),
// because the search it disturbs happens during start-up. Even after an error the status is 0.
TEST_P(ViewerCommandLineErrorTest, CommandLineErrorsGoToStandardOutputBeforeTheScreenIsTouched) {
  const CommandLineErrorCase& c = GetParam();
  fake::addFile("A.TXT", "a");
  fake::addFile("B.TXT", "b");
  c.fault();
  EXPECT_EQ(run(c.tail, {}), 0);
  EXPECT_EQ(fake::standardOutput(), c.output);
  EXPECT_EQ(fake::rowText(0), std::string(80, '#'));  // the screen is not touched
  EXPECT_EQ(fake::scrollClearCount(), 0);
}

// The calls that plant a fault take the number of the call to fail and the DOS code: 3 is a
// missing path, and critical error 2 a drive that is not ready. The memory case uses *.txt, which
// would otherwise give the message about a valid name, so running out of memory must be noticed
// first.
INSTANTIATE_TEST_SUITE_P(
    Errors, ViewerCommandLineErrorTest,
    ::testing::Values(CommandLineErrorCase{"several matches", "*.txt", [] {}, "\r\nYou must use a valid file name\r\n"},
                      CommandLineErrorCase{"several matches with the switch", "/BW *.TXT", [] {},
                                           "\r\nYou must use a valid file name\r\n"},
                      CommandLineErrorCase{"a name too long", std::string(platform::kLongestFileName + 1, 'a'), [] {},
                                           "\r\nBad filename\r\n"},
                      CommandLineErrorCase{"a drive that is not ready", "a:x.txt",
                                           [] { fake::raiseCriticalError(fake::Call::FindFirst, 1, 2); },
                                           "\r\nDrive not ready\r\n"},
                      CommandLineErrorCase{"a missing path", "x\\a.txt",
                                           [] { fake::failCall(fake::Call::FindFirst, 1, 3); },
                                           "\r\nPath not found\r\n"},
                      CommandLineErrorCase{"no memory for the buffer", "*.txt", [] { fake::refuseMemoryBlock(); },
                                           "\r\nOut of memory\r\n"}));

// The wildcard is there to produce a message, since the break is noticed on output. The viewer
// must write that message in full and return as usual; -1 means that no break ended the program.
TEST_F(ViewerTest, ACtrlBreakLetsTheViewerGoOnFromItsStart) {
  fake::addFile("A.TXT", "a");
  fake::addFile("B.TXT", "b");
  fake::breakAtOutput(1);  // DOS notices it at the message's first write
  EXPECT_EQ(run("*.TXT", {}), 0);
  EXPECT_EQ(fake::breakHandling(), fake::BreakHandling::GoOn);
  EXPECT_EQ(fake::endedByBreak(), -1);
  EXPECT_EQ(fake::standardOutput(), "\r\nYou must use a valid file name\r\n");
}

TEST_F(ViewerTest, ACommandLineNameThatMatchesNoFileIsReportedOnTheBottomRowThenAskedFor) {
  std::vector<std::string> redRows;
  watchMessages(redRows, {kEsc});
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) field = bottom();
  });
  EXPECT_EQ(run("none.txt", {}), 0);
  ASSERT_EQ(redRows.size(), 1u);
  EXPECT_EQ(redRows[0], "File not found" + std::string(66, ' '));
  EXPECT_EQ(fake::elapsedTicks(), 36u);
  EXPECT_EQ(field, "File to browse: NONE.TXT" + std::string(56, ' '));
  EXPECT_EQ(fake::standardOutput(), "");
  expectClearedAndCursorShown();
}

struct FailedOpenCase {
  const char* what;
  void (*fault)();
  std::string message;
};

void PrintTo(const FailedOpenCase& c, std::ostream* out) { *out << c.what; }

class ViewerFailedOpenTest : public ViewerTest, public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(ViewerFailedOpenTest, AnOpenThatFailsAfterTheCheckIsReportedAndAskedAgainWithoutSpinning) {
  const FailedOpenCase& c = GetParam();
  fake::addFile("A.TXT", "a\r\n");
  c.fault();
  std::vector<std::string> redRows;
  // Esc at the prompt that follows ends the viewer: no file is open.
  watchMessages(redRows, {kEsc});
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) field = bottom();
  });
  EXPECT_EQ(run("a.txt", {}), 0);
  ASSERT_EQ(redRows.size(), 1u);
  EXPECT_EQ(redRows[0], c.message + std::string(80 - c.message.size(), ' '));
  EXPECT_EQ(field, "File to browse: A.TXT" + std::string(59, ' '));
  EXPECT_EQ(fake::openHandleCount(), 0);
  expectClearedAndCursorShown();
}

INSTANTIATE_TEST_SUITE_P(Faults, ViewerFailedOpenTest,
                         ::testing::Values(
                             // Opens: the line count's, the engine's, then the one that names the reason.
                             // (Each planted fault counts the calls that pass it.)
                             FailedOpenCase{"no handle left",
                                            [] {
                                              // The first fault lets open 1 pass and fails open 2.
                                              // The second fault does not count that failed call,
                                              // so its own second is open 3. Together they fail
                                              // the engine's open and the one that asks for the
                                              // reason, both with DOS error 4.
                                              fake::failCall(fake::Call::Open, 2, 4);
                                              fake::failCall(fake::Call::Open, 2, 4);
                                            },
                                            "Too many handles"},
                             // Searches: the start-up count, the prompt's check, the engine's.
                             FailedOpenCase{"the file vanished", [] { fake::failCall(fake::Call::FindFirst, 3, 2); },
                                            "File not found"}));

TEST_F(ViewerTest, AFailedLineCountIsShownAsADosErrorNoticeAndBrowsingStarts) {
  fake::addFile("A.TXT", numberedLines(3));
  // DOS error 5 is "access denied". With no count to show, the total appears as -1, but the text
  // can still be browsed.
  fake::failCall(fake::Call::Read, 1, 5);  // the line count's first read
  std::string notice;
  fake::onKeyTaken([&](int taken) {
    if (taken == 0) notice = bottom();
  });
  // F2 stands for "any key": the notice takes it, and it must not go on to open the prompt.
  run("A.TXT", {{[] { EXPECT_EQ(statusAs("       1/-1(TOF)       "), "       1/-1(TOF)       "); }, {kEsc}}}, {kF2});
  EXPECT_EQ(notice, "DOS Error: Access denied (press any key...)" + std::string(37, ' '));
}

TEST_F(ViewerTest, EscAfterARejectedNameShowsTheFileAgainWithoutANotice) {
  fake::addFile("A.TXT", numberedLines(3));
  // Searches: the start-up count, the prompt's check, the engine's, then
  // the check of the name typed after F2.
  fake::failCall(fake::Call::FindFirst, 4, 3);
  std::vector<std::string> messages;
  watchMessages(messages, {kEsc});
  run("A.TXT", {{nullptr, {kF2, kAltC}, "x\\a.txt", {kEnter}},
                {[] {
                   EXPECT_EQ(statusAs("       1/3(TOF)"), "       1/3(TOF)");
                   EXPECT_EQ(bottom().substr(75), "A.TXT");
                 },
                 {kEsc}}});
  EXPECT_EQ(messages, std::vector<std::string>({"Path not found" + std::string(66, ' ')}));
}

// The spare width is halved: (40 - 20) / 2 = 10, counted from 1, gives 9 blanks before the title,
// as (80 - 20) / 2 = 30 gives 29 on the wide screen. Below, the help fills 39 cells, and neither
// status nor name is expected in the one that remains.
TEST_F(ViewerTest, OnAFortyColumnScreenTheTitleStartsInColumnTen) {
  fake::resetScreen(kRows, 40);
  fake::addFile("A.TXT", "abc\r\n");
  run("A.TXT", {{[] {
                   EXPECT_EQ(fake::rowText(0), std::string(9, ' ') + "TOLO 1.0 Text Viewer" + std::string(11, ' '));
                   EXPECT_EQ(fake::rowText(kBottom), kHelp.substr(0, 39) + " ");
                 },
                 {kEsc}}});
}

}  // namespace
