// The pager keys: what each stands for, and the whole viewer on the fakes
// with them taken (the Linux habit) and not taken (DOS): tables of key
// sequences and the top line each leaves (rows, windows, half windows,
// line numbers, percentages, marks, repeats, numbers dropped), q and :q
// ending browsing, = telling the place, r sending the screen anew, and at
// the file prompt the keys typed.
#include "viewer/commands/pager_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/viewer.h"

using namespace viewer;

namespace {

using namespace pc_keys;

TEST(PagerCommandOf, EachPagerKeyHasItsCommandAndOtherKeysNone) {
  using C = PagerCommand;
  constexpr auto ctrl = [](char letter) { return static_cast<KeyCode>(letter - '@'); };
  const struct {
    KeyCode key;
    PagerCommand command;
  } cases[] = {
      {'j', C::RowDown},
      {'e', C::RowDown},
      {Key::Enter, C::RowDown},
      {ctrl('N'), C::RowDown},
      {ctrl('E'), C::RowDown},
      {ctrl('J'), C::RowDown},
      {Key::Down, C::RowDown},
      {'k', C::RowUp},
      {'y', C::RowUp},
      {ctrl('P'), C::RowUp},
      {ctrl('Y'), C::RowUp},
      {ctrl('K'), C::RowUp},
      {Key::Up, C::RowUp},
      {'f', C::PageDown},
      {' ', C::PageDown},
      {ctrl('F'), C::PageDown},
      {ctrl('V'), C::PageDown},
      {Key::PgDn, C::PageDown},
      {'b', C::PageUp},
      {ctrl('B'), C::PageUp},
      {Key::PgUp, C::PageUp},
      {'d', C::HalfDown},
      {ctrl('D'), C::HalfDown},
      {'u', C::HalfUp},
      {ctrl('U'), C::HalfUp},
      {'g', C::FirstLine},
      {'<', C::FirstLine},
      {Key::Home, C::FirstLine},
      {'G', C::LastLine},
      {'>', C::LastLine},
      {Key::End, C::LastLine},
      {'%', C::Percent},
      {'p', C::Percent},
      {'m', C::Mark},
      {'\'', C::GoToMark},
      {'r', C::Redraw},
      {ctrl('R'), C::Redraw},
      {ctrl('L'), C::Redraw},
      {'=', C::ShowPlace},
      {ctrl('G'), C::ShowPlace},
      {':', C::Colon},
      {'q', C::Quit},
      {'Q', C::Quit},
      {'h', C::Help},
      {'H', C::Help},
      {'/', C::Find},
      {'?', C::Find},
      {Key::AltF, C::Find},
      {'n', C::FindAgain},
      {Key::F3, C::FindAgain},
      {'N', C::FindAgain},
      {Key::ShiftF3, C::FindAgain},
      {Key::AltG, C::GoToPrompt},
      // Keys of the viewer's own, and keys no pager command has.
      {Key::Esc, C::None},
      {Key::F1, C::None},
      {Key::F2, C::None},
      {Key::Left, C::None},
      {Key::Right, C::None},
      {'-', C::None},
      {'x', C::None},
      {'B', C::None},
      {'5', C::None},
      {Key::None, C::None},
      {-16, C::None},  // Alt+Q
      {-48, C::None},  // Alt+B
  };
  for (const auto& c : cases) EXPECT_EQ(pagerCommandOf(c.key), c.command) << c.key;
}

constexpr uint16_t kBottom = 24;

std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// The status text from column 40: line field, "/", total, and the marks.
std::string status() { return fake::rowText(kBottom).substr(39, 24); }

// Runs the viewer on LINES.TXT (120 lines) and presses the keys of one step
// at a time, each step once the loop has polled three times with nothing
// waiting (after a repeated move is done) (keys for the prompt go with the step that opens it, since the
// prompt waits for its keys). Before each step, and once after the last,
// the status text is noted. A viewer still running when the steps are used
// up is ended with Esc, and that is noted.
class PagerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::addFile("LINES.TXT", numberedLines(120));
  }

  uint8_t run(const std::vector<std::vector<Press>>& steps) {
    fake::setCommandTail("lines.txt");
    size_t next = 0;
    int lastPush = 0;
    fake::onIdlePoll([&](int polls) {
      // The engine's polls during a repeated move are not the viewer
      // idling: the count starts once the move is done.
      if (pagerMoveGoesOn()) lastPush = polls;
      if (polls - lastPush < 3) return;
      lastPush = polls;
      statuses.push_back(status());
      if (next < steps.size()) {
        for (const Press& press : steps[next]) push(press);
        ++next;
      } else {
        endedWithEsc = true;
        push(kEsc);
      }
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    return runViewer(tail, length);
  }

  std::vector<std::string> statuses;
  bool endedWithEsc = false;
};

TEST_F(PagerKeysTest, WhereTakenQuitsLikeEscAndSpaceAndBPageLikePgDnAndPgUp) {
  fake::usePagerKeys(true);
  EXPECT_EQ(run({{kSpaceBar}, {kSpaceBar}, {kB}, {kQ}}), 0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"       1/120(TOF)       ", "      24/120            ",
                                                "      47/120            ", "      24/120            "}));
  EXPECT_FALSE(endedWithEsc) << "q ended the viewer";
  EXPECT_EQ(fake::rowText(0), std::string(80, ' '));  // cleared at the end, as after Esc
}

TEST_F(PagerKeysTest, WhereNotTakenTheyDoNothingWhileAFileIsShown) {
  EXPECT_EQ(run({{kSpaceBar}, {kB}, {kQ}}), 0);
  EXPECT_EQ(statuses, std::vector<std::string>(4, "       1/120(TOF)       "));
  EXPECT_TRUE(endedWithEsc) << "q did not end the viewer";
}

TEST_F(PagerKeysTest, AtTheFilePromptTheyAreTypedAsCharacters) {
  fake::usePagerKeys(true);
  std::string field;
  fake::onKeyTaken([&](int taken) {
    if (taken == 7) field = fake::rowText(kBottom).substr(0, 22);  // Esc is next
  });
  // Space pages; at the prompt F2 opened: Alt+C, q, space, b, q, then Esc
  // back to the file, shown again from its first line, where q ends the
  // viewer.
  EXPECT_EQ(run({{kSpaceBar}, {kF2, kAltC, kQ, kSpaceBar, kB, kQ, kEsc}, {kQ}}), 0);
  EXPECT_EQ(field, "File to browse: Q BQ  ");  // the field upper-cases what is typed
  EXPECT_EQ(statuses, (std::vector<std::string>{"       1/120(TOF)       ", "      24/120            ",
                                                "       1/120(TOF)       "}));
  EXPECT_FALSE(endedWithEsc);
}

// The status text with line `top` at the top of the 120-line file.
std::string at(int top, const char* mark = "     ") {
  std::string line = std::to_string(top);
  return std::string(8 - line.size(), ' ') + line + "/120" + mark + std::string(7, ' ');
}
constexpr char kTof[] = "(TOF)";
constexpr char kEof[] = "(EOF)";

struct KeySequence {
  const char* what;
  std::vector<std::string> steps;  // each typed as its characters, one step at a time
  std::vector<std::string> statuses;
};

void PrintTo(const KeySequence& c, std::ostream* out) { *out << c.what; }

class PagerKeySequenceTest : public PagerKeysTest, public ::testing::WithParamInterface<KeySequence> {};

// 120 lines of "Line N" in a window of 23 rows: End (and G) leaves line 99
// on top; a window down is 23 lines, half a window 11; the file has 1,092
// bytes, so 40 % is byte 436 in line 50 and 50 % byte 546 in line 62.
TEST_P(PagerKeySequenceTest, EachStepLeavesTheTopLineExpected) {
  fake::usePagerKeys(true);
  std::vector<std::vector<Press>> steps;
  for (const std::string& step : GetParam().steps) steps.push_back(typed(step));
  run(steps);
  std::vector<std::string> expected{at(1, kTof)};
  for (const std::string& status : GetParam().statuses) expected.push_back(status);
  EXPECT_EQ(statuses, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PagerKeySequenceTest,
    ::testing::Values(
        KeySequence{"rows down and up, with and without a number",
                    {"j", "5j", "k", "3k", "e", "\r", "\x0e", "\x05", "\x0a", "y", "\x10", "\x19", "\x0b", "12e", "4y"},
                    {at(2), at(7), at(6), at(3), at(4), at(5), at(6), at(7), at(8), at(7), at(6), at(5), at(4), at(16),
                     at(12)}},
        KeySequence{"windows down and up; a repeat stops where the end shows",
                    {"f", " ", "2f", "b", "\x02", "\x06", "\x16", "3b", "9f", "b"},
                    {at(24), at(47), at(93), at(70), at(47), at(70), at(93), at(24), at(116, kEof), at(93)}},
        KeySequence{"half windows; a number sets their rows from then on, 0 back to half",
                    {"d", "u", "5d", "d", "u", "0d", "\x04", "\x15"},
                    {at(12), at(1, kTof), at(6), at(11), at(6), at(17), at(28), at(17)}},
        KeySequence{"the first and last lines, and line numbers",
                    {"G", "g", "50g", "77G", ">", "<", "0g", "500G", "1G"},
                    {at(99, kEof), at(1, kTof), at(50), at(77), at(99, kEof), at(1, kTof), at(1, kTof), at(99, kEof),
                     at(1, kTof)}},
        KeySequence{"percentages",
                    {"40%", "p", "50p", "%", "100%", "0p"},
                    {at(50), at(1, kTof), at(62), at(1, kTof), at(99, kEof), at(1, kTof)}},
        KeySequence{"marks, and back to where the last jump started",
                    {"30g", "ma", "G", "'a", "''", "''", "5j", "''", "mZ", "g", "'Z", "'a"},
                    {at(30), at(30), at(99, kEof), at(30), at(99, kEof), at(30), at(35), at(99, kEof), at(99, kEof),
                     at(1, kTof), at(99, kEof), at(30)}},
        KeySequence{"a mark not set, and keys that name no mark, move nothing",
                    {"20j", "'b", "'1", "m1", "'\x1b", "j"},
                    {at(21), at(21), at(21), at(21), at(21), at(22)}},
        KeySequence{"a number is dropped by Esc and by a key that takes none",
                    {"5\x1bj", "7xj", "8\x08", "j"},
                    {at(2), at(3), at(3), at(4)}},
        KeySequence{"n and N repeat with a number; a repeat stops at the last match",
                    {"/ine 5\r", "3n", "N", "2N", "20n"},
                    {at(5), at(52), at(51), at(5), at(59)}},
        KeySequence{"200 rows down stop at the end, 200 up at the first row",
                    {"200j", "200k", "j"},
                    {at(99, kEof), at(1, kTof), at(2)}}));

TEST_F(PagerKeysTest, ANumberBeforeThePcKeysCountsAsBeforeTheirTwins) {
  fake::usePagerKeys(true);
  const Press three{'3', 0};
  const Press two{'2', 0};
  run({{three, kDown}, {two, kPgDn}, {three, kUp}, {kEnd}, {two, kPgUp}, {two, two, kHome}, {three, three, kEnd}});
  EXPECT_EQ(statuses,
            (std::vector<std::string>{at(1, kTof), at(4), at(50), at(47), at(99, kEof), at(53), at(22), at(33)}));
}

TEST_F(PagerKeysTest, EscStopsARepeatedMoveWhereItHasComeAndDoesNotQuit) {
  fake::usePagerKeys(true);
  // The engine's first step of 50j finds the Esc waiting.
  std::vector<Press> keys = typed("50j");
  keys.push_back(kEsc);
  run({keys, typed("j")});
  EXPECT_EQ(statuses, (std::vector<std::string>{at(1, kTof), at(2), at(3)}));
  EXPECT_TRUE(endedWithEsc) << "the Esc that stopped the move quit";
}

TEST_F(PagerKeysTest, QQAndColonQQuitAndColonEAsksForAnotherFile) {
  fake::usePagerKeys(true);
  for (const char* quit : {"q", "Q", ":q", "5q"}) {
    SCOPED_TRACE(quit);
    statuses.clear();
    endedWithEsc = false;
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::addFile("LINES.TXT", numberedLines(120));
    fake::usePagerKeys(true);
    EXPECT_EQ(run({typed("j"), typed(quit)}), 0);
    EXPECT_FALSE(endedWithEsc) << "it did not quit";
    EXPECT_EQ(statuses, (std::vector<std::string>{at(1, kTof), at(2)}));
  }
}

TEST_F(PagerKeysTest, ColonEOpensTheFilePromptAndAKeyNoCommandHasDoesNothing) {
  fake::usePagerKeys(true);
  std::string prompt;
  std::string colon;
  fake::onKeyTaken([&](int taken) {
    if (taken == 3) colon = fake::rowText(kBottom).substr(0, 3);    // the key after ":"
    if (taken == 6) prompt = fake::rowText(kBottom).substr(0, 16);  // Esc at the prompt is next
  });
  // 5j, ":x" (nothing), ":e" and Esc back to the file, from its first line.
  run({typed("5j"), typed(":x"), {typed(":e")[0], typed(":e")[1], kEsc}, typed("j")});
  EXPECT_EQ(colon, ":  ");
  EXPECT_EQ(prompt, "File to browse: ");
  EXPECT_EQ(statuses, (std::vector<std::string>{at(1, kTof), at(6), at(6), at(1, kTof), at(2)}));
}

TEST_F(PagerKeysTest, TheNumberShowsOnTheBottomRowAsItIsTyped) {
  fake::usePagerKeys(true);
  std::vector<std::string> rows;
  fake::onKeyTaken([&](int taken) {
    if (taken >= 1 && taken <= 3) rows.push_back(fake::rowText(kBottom).substr(0, 6));
  });
  run({typed("042G")});
  EXPECT_EQ(rows, (std::vector<std::string>{"0     ", "04    ", "042   "}));
  EXPECT_EQ(statuses, (std::vector<std::string>{at(1, kTof), at(42)}));
  // The help bar is back once the number is taken.
  EXPECT_EQ(fake::rowText(kBottom).substr(0, 1), " ");
}

TEST_F(PagerKeysTest, EqualsTellsThePlaceAndTheKeyThatEndsItActs) {
  fake::usePagerKeys(true);
  std::vector<std::string> shown;
  fake::onKeyTaken([&](int taken) {
    if (taken == 1 || taken == 4 || taken == 11) shown.push_back(fake::rowText(kBottom));
  });
  // At the first line, after 100 % (the end), and with :f after 10j.
  run({typed("=j"), typed("G=k"), typed("g10j:fj")});
  auto trimmed = [](std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); };
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(trimmed(shown[0]), "LINES.TXT lines 1-23/120 byte 198/1092 18%");
  EXPECT_EQ(trimmed(shown[1]), "LINES.TXT lines 99-120/120 byte 1092/1092 100%");
  EXPECT_EQ(trimmed(shown[2]), "LINES.TXT lines 11-33/120 byte 288/1092 26%");
  EXPECT_EQ(statuses, (std::vector<std::string>{at(1, kTof), at(2), at(98), at(12)}));
}

TEST_F(PagerKeysTest, RAndCtrlLDrawTheScreenAgainAndSendItAllAnew) {
  fake::usePagerKeys(true);
  run({typed("5j"), typed("r"), typed("\x0c"), typed("\x12")});
  EXPECT_EQ(fake::displayRepaints(), 3);
  EXPECT_EQ(statuses, (std::vector<std::string>{at(1, kTof), at(6), at(6), at(6), at(6)}));
  EXPECT_EQ(fake::rowText(1).substr(0, 7), "       ");  // cleared at the end
}

}  // namespace

namespace {

// = over wrapped lines, as the Linux viewer shows them: a line of 170
// characters takes three rows of 80, and a top row within it counts its
// line from there. Once with UTF-8 text, once with bytes.
TEST(PlaceInViewer, WrappedLinesAreCountedAsTheWindowShowsThem) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "bytes");
    fake::resetAll();
    fake::resetScreen(25, 80);
    fake::usePagerKeys(true);
    fake::useLinuxViewerWays(true);
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, utf8, utf8});
    std::string text = "Line 1\n" + std::string(170, 'x') + "\n";
    for (int i = 3; i <= 30; ++i) text += "Line " + std::to_string(i) + "\n";
    fake::addFile("lines.txt", text);
    fake::setCommandTail("lines.txt");
    std::vector<std::string> shown;
    fake::onKeyTaken([&](int taken) {
      if (taken == 1 || taken == 5) {
        const std::string row = fake::rowText(kBottom);
        shown.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      }
    });
    int lastPush = 0;
    int step = 0;
    fake::onIdlePoll([&](int polls) {
      if (polls - lastPush < 3) return;
      lastPush = polls;
      // "=" at the top, then j j (the top row within line 2) and "=" again.
      if (step == 0) pushKeys({"=x"});
      if (step == 1) pushKeys({"jj=x"});
      if (step == 2) push(kEsc);
      ++step;
    });
    uint16_t length = 0;
    const char* tail = platform::commandTail(length);
    EXPECT_EQ(runViewer(tail, length), 0);
    // Lines 1 to 21 fill the 23 rows; line 22 starts at byte 323 of 395.
    // From line 2's second row, lines 2 to 23; line 24 starts at byte 339.
    EXPECT_EQ(shown, (std::vector<std::string>{"lines.txt lines 1-21/30 byte 323/395 81%",
                                               "lines.txt lines 2-23/30 byte 339/395 85%"}));
  }
}

}  // namespace
