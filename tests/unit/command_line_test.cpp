// The viewer's command line: the name and the "/BW" switch, by the DOS rule
// (a switch anywhere) and by the Linux rule (a switch only as an argument
// of its own), on tails up to the longest the platform gives.
#include "viewer/commands/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "viewer/commands/start_commands.h"

namespace {

using platform::kLongestCommandTail;
using platform::kLongestFileName;

// Feeds made-up command lines to viewer::readCommandLine through the fake platform and checks what
// lands in the ViewerState, the given names and the fed start keys. A test resets the fake, hands
// it a tail, arguments or TOLO, gets the tail and its length from platform::commandTail and passes
// both to the reader. The fake keeps its settings between calls, so the reset has to come before
// anything is set. What the fake was told picks the rule: a tail, arguments, or arguments with the
// Linux viewer's ways on. Tables of cases drive most checks; a few single tests cover what a table
// row can't show.
struct Read {
  std::string name;
  uint16_t switchPos;
};

// Used under both the DOS and the Linux rule: the reader is called the same way, and only what the
// test handed to the fake before differs. The tail or the arguments must therefore be set before
// this is called.
Read readTail() {
  uint16_t length = 0;
  // Fills in length as well, so it has to run before the reader, which is given the tail together
  // with that length.
  const char* tail = platform::commandTail(length);
  viewer::ViewerState state{};
  viewer::readCommandLine(tail, length, state);
  // The name is copied into a std::string here, because the state it comes from ends with this
  // function.
  return Read{state.fileName, state.monoSwitchPos};
}

// Small letters by default, for input; the expected names ask for 'A', so a long name checks the
// upper-casing along with the length.
std::string letters(size_t count, char letter = 'a') { return std::string(count, letter); }

// ---- The DOS rule: one tail, a switch anywhere ---------------------------------

struct TailCase {
  const char* what;
  // A std::string and not a char pointer, so that a tail can hold NULs; such cases give the length
  // themselves, as in 8 letters, 2 blanks and 2 NULs making 12.
  std::string tail;
  std::string name;
  // Counted from 1 at the first character that is neither a leading blank nor a leading tab; 0
  // means no switch was found. In "FILE.TXT /BW" the name takes 1 to 8 and the blank 9, so the
  // slash stands at 10.
  uint16_t switchPos;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// TailCase. With it a failing case is shown by its description and not as raw bytes.
void PrintTo(const TailCase& c, std::ostream* out) { *out << c.what; }

class DosRuleTest : public ::testing::TestWithParam<TailCase> {
 protected:
  // Runs before each case of the table, so no tail from the case before is left in the fake.
  void SetUp() override { fake::resetAll(); }
};

TEST_P(DosRuleTest, TakesTheSwitchAnywhereAndTheRestAsTheName) {
  fake::setCommandTail(GetParam().tail);
  const Read read = readTail();
  EXPECT_EQ(read.name, GetParam().name);
  EXPECT_EQ(read.switchPos, GetParam().switchPos);
}

// A switch found is replaced by three blanks, not cut out: "a/bwc.txt" becomes "A   C.TXT", and "x
// /bw /bw" keeps its own two blanks plus three, five in all, before the second "/BW", which stays
// in the name. Blanks left at either end are then trimmed. For a tail of L = kLongestCommandTail
// characters ending in the switch, the slash is at L - 2; with three blanks in front and L - 6
// letters it is at L - 5, since those blanks aren't counted. Names too long come out at
// kLongestFileName + 1, one more than is allowed.
INSTANTIATE_TEST_SUITE_P(
    Tails, DosRuleTest,
    ::testing::Values(TailCase{"empty", "", "", 0}, TailCase{"blanks only", "   ", "", 0},
                      TailCase{"a name is upper-cased", "readme.txt", "README.TXT", 0},
                      TailCase{"blanks and tabs around the name go", " \t file.txt  ", "FILE.TXT", 0},
                      TailCase{"trailing NULs go", std::string("file.txt  \0\0", 12), "FILE.TXT", 0},
                      TailCase{"trailing tabs go", "file.txt\t \t", "FILE.TXT", 0},
                      TailCase{"blanks, tabs and NULs at the end go", std::string("file.txt \t\0 \t\0", 15), "FILE.TXT",
                               0},
                      TailCase{"the switch behind a tab", "file.txt\t/bw\t", "FILE.TXT", 10},
                      // The blanks in front of the name go.
                      TailCase{"the switch in front", "/BW FILE.TXT", "FILE.TXT", 1},
                      TailCase{"the switch behind", "FILE.TXT /BW", "FILE.TXT", 10},
                      TailCase{"the switch in small letters", "file.txt /bw", "FILE.TXT", 10},
                      TailCase{"the switch alone after blanks", "  /bw", "", 1},
                      TailCase{"the switch in mixed case", "/Bw", "", 1},
                      // Positions count from the first character after the blanks.
                      TailCase{"blanks in front of a name with the switch", "   x/bw", "X", 2},
                      // Inside a name it counts too; the blanks it leaves stay.
                      TailCase{"the switch inside a name", "a/bwc.txt", "A   C.TXT", 2},
                      TailCase{"only the first switch", "x /bw /bw", "X     /BW", 3},
                      TailCase{"tabs around the switch", "\t/BW\tFILE", "FILE", 1},
                      TailCase{"a blank inside is no switch", "/B W", "/B W", 0},
                      TailCase{"a path with a blank", "C:\\DOCS\\A B.TXT", "C:\\DOCS\\A B.TXT", 0},
                      TailCase{"only a to z change", "\xE9t\xE9.txt", "\xE9T\xE9.TXT", 0},
                      // Longer than the file operations take, so it is refused, not cut
                      // into a name that might exist.
                      TailCase{"a name too long for the storage stays too long", letters(kLongestFileName + 100),
                               letters(kLongestFileName + 1, 'A'), 0},
                      TailCase{"the switch at the end of the longest tail", letters(kLongestCommandTail - 3) + "/BW",
                               letters(kLongestFileName + 1, 'A'), kLongestCommandTail - 2},
                      TailCase{"the switch behind the longest tail is cut off", letters(kLongestCommandTail) + "/BW",
                               letters(kLongestFileName + 1, 'A'), 0},
                      TailCase{"blanks in front of the longest tail", "   " + letters(kLongestCommandTail - 6) + "/bw",
                               letters(kLongestFileName + 1, 'A'), kLongestCommandTail - 5}));

// ---- The Linux rule: arguments, a switch only as one of its own ----------------

struct ArgumentsCase {
  const char* what;
  // Kept apart and not joined, since this rule depends on where one argument ends: {"x", "/bw"}
  // would hold a switch, {"x /bw"} holds none.
  std::vector<std::string> arguments;
  std::string name;
  // Counted as if the arguments stood in one text with a single character between them. For
  // {"docs/bw", "/BW"} the first takes 1 to 7, the gap 8, and the slash is at 9.
  uint16_t switchPos;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.what; }

class LinuxRuleTest : public ::testing::TestWithParam<ArgumentsCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(LinuxRuleTest, TakesTheSwitchOnlyAsAnArgumentOfItsOwn) {
  // Handing over arguments instead of a tail is what brings in the Linux rule; the reading below
  // is the one the DOS cases use.
  fake::setCommandArguments(GetParam().arguments);
  const Read read = readTail();
  EXPECT_EQ(read.name, GetParam().name);
  EXPECT_EQ(read.switchPos, GetParam().switchPos);
}

// The positions follow from the joined text after its leading blanks are dropped. In {" x", "/BW"}
// the slash is fourth, and third once the blank is gone; in {"\t", "/bw", "f"} the tab and the gap
// both go, which leaves it first. Behind a name of kLongestFileName letters comes the gap at + 1
// and the slash at + 2; one letter more moves it to + 3. Only the first argument equal to the
// switch is taken, so a second "/BW" is left as the name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LinuxRuleTest,
    ::testing::Values(
        ArgumentsCase{"no arguments", {}, "", 0}, ArgumentsCase{"the switch first", {"/BW", "file.txt"}, "FILE.TXT", 1},
        ArgumentsCase{"the switch last", {"file.txt", "/BW"}, "FILE.TXT", 10},
        ArgumentsCase{"the switch in small letters", {"file.txt", "/bw"}, "FILE.TXT", 10},
        ArgumentsCase{"the switch alone", {"/bW"}, "", 1},
        ArgumentsCase{"part of a path", {"a/bwc.txt"}, "A/BWC.TXT", 0},
        ArgumentsCase{"a directory named bw", {"docs/bw/x.txt"}, "DOCS/BW/X.TXT", 0},
        ArgumentsCase{"the first that stands alone", {"docs/bw", "/BW"}, "DOCS/BW", 9},
        ArgumentsCase{"one argument that holds a blank", {"x /bw"}, "X /BW", 0},
        ArgumentsCase{"a longer argument", {"/bwx"}, "/BWX", 0},
        ArgumentsCase{"twice: the second is the name", {"/BW", "/BW"}, "/BW", 1},
        // The blanks in front go from the text, not from where the
        // arguments stand.
        ArgumentsCase{"an argument with blanks in front", {" x", "/BW"}, "X", 3},
        ArgumentsCase{"a tab as the first argument", {"\t", "/bw", "f"}, "F", 1},
        ArgumentsCase{"the longest name, then the switch",
                      {letters(kLongestFileName), "/BW"},
                      letters(kLongestFileName, 'A'),
                      kLongestFileName + 2},
        ArgumentsCase{
            "the switch, then the longest name", {"/BW", letters(kLongestFileName)}, letters(kLongestFileName, 'A'), 1},
        ArgumentsCase{"a name too long, then the switch",
                      {letters(kLongestFileName + 1), "/bw"},
                      letters(kLongestFileName + 1, 'A'),
                      kLongestFileName + 3}));

}  // namespace

// ---- The Linux viewer's ways: the arguments one by one, and the options ------

// What the reading gave: the names, the options set (their letters, in
// the order of ViewerOptions), the tab width, and the start keys fed (Enter
// as "\r", Alt+C, which clears a prompt's field, as "#").
struct Taken {
  std::vector<std::string> names;
  std::string switches;
  // One byte wide, so 255 is the highest width that fits; the refusals below include 256 as well
  // as 0.
  uint8_t tabWidth;
  std::string fedKeys;
};

// The order of the letters is fixed here, not taken from the command line, so "i" in TOLO followed
// by "-SI" is expected as "SiI". An option that sets no flag leaves no letter: "-FRX" gives "FX".
std::string switchesOf(const viewer::ViewerOptions& options) {
  std::string letters;
  if (options.chopLongLines) letters += 'S';
  if (options.lineNumbers) letters += 'N';
  if (options.quitIfOneScreen) letters += 'F';
  if (options.keepLastScreen) letters += 'X';
  if (options.findIgnoresCase) letters += 'i';
  if (options.findAlwaysIgnoresCase) letters += 'I';
  return letters;
}

// Turns the start keys into text that a case can spell out: "+/x" feeds the slash, Alt+C, the x
// and Enter, which gives "/#x\r". A "#" in a searched text would look the same as Alt+C, so the
// cases use none.
std::string fedKeys() {
  std::string keys;
  for (uint16_t i = 0; i < viewer::startKeyCount(); ++i) {
    const viewer::KeyCode key = viewer::startKey(i);
    if (key == viewer::Key::AltC) {
      keys += '#';
    } else {
      // Codes from kStartTextByte up carry a byte of text added to that base, and subtracting it
      // gives the byte back; lower codes are taken as the character itself.
      keys += static_cast<char>(key >= viewer::kStartTextByte ? key - viewer::kStartTextByte : key);
    }
  }
  return keys;
}

struct OptionsCase {
  const char* what;
  // The dash is needed because an empty string is a case of its own: TOLO is then set, but to
  // nothing.
  std::string variable;  // TOLO; "-" for none
  std::vector<std::string> arguments;
  Taken taken;
};

void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.what; }

class LinuxOptionsTest : public ::testing::TestWithParam<OptionsCase> {
 protected:
  void SetUp() override {
    fake::resetAll();
    // Has to follow the reset, which leaves these ways off; DosOptionsTest relies on that and only
    // resets.
    fake::useLinuxViewerWays(true);
  }
};

// Sets up the fake and reads once. The caller owns the state, so it can look at it afterwards or
// pass the same one to a second reading.
viewer::OptionsOutcome readArguments(const std::string& variable, const std::vector<std::string>& arguments,
                                     viewer::ViewerState& state) {
  // Leaves TOLO as it is for "-", so after a reset the variable isn't set at all.
  if (variable != "-") fake::setEnvironmentVariable("TOLO", variable);
  fake::setCommandArguments(arguments);
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  return viewer::readCommandLine(tail, length, state);
}

TEST_P(LinuxOptionsTest, TakesTheOptionsThenTheNamesAsGiven) {
  const OptionsCase& c = GetParam();
  viewer::ViewerState state{};
  const viewer::OptionsOutcome outcome = readArguments(c.variable, c.arguments, state);
  // Stops the case here on a refusal and shows the argument refused; the comparisons below only
  // make sense for a reading that was taken.
  ASSERT_EQ(outcome.result, viewer::OptionsRead::Taken) << outcome.argument;
  std::vector<std::string> names;
  for (uint16_t i = 0; i < viewer::givenNameCount(); ++i) names.emplace_back(viewer::givenName(i));
  EXPECT_EQ(names, c.taken.names);
  // The state holds just the first of the names, the one to open, and an empty text when none was
  // given.
  EXPECT_EQ(std::string(state.fileName), names.empty() ? "" : names[0]);
  EXPECT_EQ(switchesOf(state.options), c.taken.switches);
  EXPECT_EQ(state.options.tabWidth, c.taken.tabWidth);
  EXPECT_EQ(fedKeys(), c.taken.fedKeys);
}

// An -x takes the rest of its argument as the value, or the next argument if nothing is left:
// "-SNx3" is S, N and a width of 3, while "-NXx" takes the "2" behind it. Options end at the first
// name or at "--", after which "-S" and "+G" are names, but one "/BW" is still taken out wherever
// it stands alone. TOLO is read before the arguments, so "-x4" there gives way to "-x 6" on the
// line, and "+G" there followed by "+10" feeds "G10g".
INSTANTIATE_TEST_SUITE_P(
    Arguments, LinuxOptionsTest,
    ::testing::Values(
        OptionsCase{"no arguments: tabs of 8, lines wrapped", "-", {}, {{}, "", 8, ""}},
        OptionsCase{"a name keeps its case", "-", {"Docs/ReadMe.txt"}, {{"Docs/ReadMe.txt"}, "", 8, ""}},
        OptionsCase{"a name with blanks is one name", "-", {"my -S file"}, {{"my -S file"}, "", 8, ""}},
        OptionsCase{"several names, in their order", "-", {"b", "a b", "c"}, {{"b", "a b", "c"}, "", 8, ""}},
        OptionsCase{"-S", "-", {"-S", "a.txt"}, {{"a.txt"}, "S", 8, ""}},
        OptionsCase{"-N", "-", {"-N", "a.txt"}, {{"a.txt"}, "N", 8, ""}},
        OptionsCase{"-F", "-", {"-F", "a.txt"}, {{"a.txt"}, "F", 8, ""}},
        OptionsCase{"-X", "-", {"-X", "a.txt"}, {{"a.txt"}, "X", 8, ""}},
        OptionsCase{"-R is taken and changes nothing", "-", {"-R", "a.txt"}, {{"a.txt"}, "", 8, ""}},
        OptionsCase{"-i", "-", {"-i", "a.txt"}, {{"a.txt"}, "i", 8, ""}},
        OptionsCase{"-I", "-", {"-I", "a.txt"}, {{"a.txt"}, "I", 8, ""}},
        OptionsCase{"-i and -I together, from TOLO and the line", "i", {"-SI"}, {{}, "SiI", 8, ""}},
        OptionsCase{"git's FRX in one argument", "-", {"-FRX"}, {{}, "FX", 8, ""}},
        OptionsCase{"each option once more changes nothing", "-", {"-NN", "-N"}, {{}, "N", 8, ""}},
        OptionsCase{"-x and its value apart", "-", {"-x", "4", "a.txt"}, {{"a.txt"}, "", 4, ""}},
        OptionsCase{"-x and its value together", "-", {"-x12", "a.txt"}, {{"a.txt"}, "", 12, ""}},
        OptionsCase{"switches, then -x with its value", "-", {"-SNx3"}, {{}, "SN", 3, ""}},
        OptionsCase{"switches, then -x, the value apart", "-", {"-NXx", "2"}, {{}, "NX", 2, ""}},
        OptionsCase{"the last -x counts", "-", {"-x2", "-x", "255"}, {{}, "", 255, ""}},
        OptionsCase{"an option behind a name is a name", "-", {"a.txt", "-S"}, {{"a.txt", "-S"}, "", 8, ""}},
        OptionsCase{"- alone is a name", "-", {"-S", "-"}, {{"-"}, "S", 8, ""}},
        OptionsCase{"+ alone is a name", "-", {"+", "-S"}, {{"+", "-S"}, "", 8, ""}},
        OptionsCase{"-- ends the options", "-", {"--", "-S", "+G"}, {{"-S", "+G"}, "", 8, ""}},
        OptionsCase{"an option before --", "-", {"-x", "5", "--", "-x"}, {{"-x"}, "", 5, ""}},
        OptionsCase{"-- behind a name is a name", "-", {"a", "--"}, {{"a", "--"}, "", 8, ""}},
        OptionsCase{"/BW among the options", "-", {"-S", "/bw", "-N", "a"}, {{"a"}, "SN", 8, ""}},
        OptionsCase{"/BW among the names", "-", {"a", "/BW", "b"}, {{"a", "b"}, "", 8, ""}},
        OptionsCase{"/BW behind --", "-", {"--", "/Bw", "-N"}, {{"-N"}, "", 8, ""}},
        OptionsCase{"/BW twice: the second is a name", "-", {"/BW", "/BW"}, {{"/BW"}, "", 8, ""}},
        OptionsCase{"+G: the end", "-", {"+G", "a"}, {{"a"}, "", 8, "G"}},
        OptionsCase{"+N: line N", "-", {"+120", "a"}, {{"a"}, "", 8, "120g"}},
        OptionsCase{"+/text: the first match, Enter ending the text", "-", {"+/a b", "a"}, {{"a"}, "", 8, "/#a b\r"}},
        OptionsCase{"+?text: searching backward", "-", {"+?x"}, {{}, "", 8, "?#x\r"}},
        OptionsCase{"+F: following", "-", {"+F"}, {{}, "", 8, "F"}},
        OptionsCase{"start commands one after the other", "-", {"+G", "-N", "+/x"}, {{}, "N", 8, "G/#x\r"}},
        OptionsCase{"TOLO gives defaults", "-S -x4", {"a"}, {{"a"}, "S", 4, ""}},
        OptionsCase{"TOLO in git's way, without the dash", "FRX", {}, {{}, "FX", 8, ""}},
        OptionsCase{"TOLO with its letters after a dash", "-FRX", {}, {{}, "FX", 8, ""}},
        OptionsCase{"TOLO, then the command line", "-x4 -N", {"-x", "6", "-S"}, {{}, "SN", 6, ""}},
        OptionsCase{"TOLO with blanks and tabs around", " \t-N\t ", {}, {{}, "N", 8, ""}},
        OptionsCase{"TOLO empty", "", {"a"}, {{"a"}, "", 8, ""}},
        OptionsCase{"a start command in TOLO comes first", "+G", {"+10"}, {{}, "", 8, "G10g"}}));

// A refusal: what it says, and what it names.
struct RefusalCase {
  const char* what;
  std::string variable;
  std::vector<std::string> arguments;
  viewer::OptionsRead result;
  // The option letter at fault, or 0 where no single letter is to blame, as with "--frx", a start
  // command too long or a name in TOLO.
  char letter;
  // For a bad width this is the value, "0" or "256", even when it was typed together with the -x;
  // for a missing value it is the argument that holds the -x.
  std::string argument;
  // Tells whether the refused text came from TOLO or from the command line, which the argument
  // alone wouldn't show.
  bool inVariable;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class LinuxRefusalTest : public ::testing::TestWithParam<RefusalCase> {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::useLinuxViewerWays(true);
  }
};

TEST_P(LinuxRefusalTest, NamesWhatItRefuses) {
  const RefusalCase& c = GetParam();
  viewer::ViewerState state{};
  const viewer::OptionsOutcome outcome = readArguments(c.variable, c.arguments, state);
  EXPECT_EQ(outcome.result, c.result);
  EXPECT_EQ(outcome.letter, c.letter);
  EXPECT_EQ(std::string(outcome.argument), c.argument);
  EXPECT_EQ(outcome.inVariable, c.inVariable);
  // Each result refused here must also have a text to show the user; its wording is left open.
  EXPECT_STRNE(viewer::refusalText(outcome.result), "");
}

using viewer::OptionsRead;
// The message room counts the whole argument, so "-q" plus letters is cut to kShownArgument
// characters, two of them the "-q". A search for kStartKeyRoom letters needs three keys more, for
// the slash, Alt+C and Enter, and so can't fit the feed. A value must come from the same source as
// its -x: TOLO ending in "-x" is refused even though "4" is the first argument. Words in TOLO are
// letters with or without a dash, so "a.txt" fails at its 'a', and behind "--" it is refused as a
// name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LinuxRefusalTest,
    ::testing::Values(
        RefusalCase{"an unknown letter", "-", {"-q", "a.txt"}, OptionsRead::UnknownOption, 'q', "-q", false},
        RefusalCase{
            "an unknown letter among known ones", "-", {"-FqX"}, OptionsRead::UnknownOption, 'q', "-FqX", false},
        RefusalCase{"a long option", "-", {"--frx", "a"}, OptionsRead::UnknownOption, 0, "--frx", false},
        RefusalCase{"-x last", "-", {"-x"}, OptionsRead::MissingValue, 'x', "-x", false},
        RefusalCase{"-x last, with other letters", "-", {"-Nx"}, OptionsRead::MissingValue, 'x', "-Nx", false},
        RefusalCase{"-x 0", "-", {"-x", "0"}, OptionsRead::BadTabWidth, 'x', "0", false},
        RefusalCase{"-x 256", "-", {"-x256"}, OptionsRead::BadTabWidth, 'x', "256", false},
        RefusalCase{"-x and a word", "-", {"-x", "a.txt"}, OptionsRead::BadTabWidth, 'x', "a.txt", false},
        RefusalCase{"-x takes the next argument, whatever it is",
                    "-",
                    {"-x", "-3"},
                    OptionsRead::BadTabWidth,
                    'x',
                    "-3",
                    false},
        RefusalCase{"a refused argument is cut for its message",
                    "-",
                    {"-q" + letters(100)},
                    OptionsRead::UnknownOption,
                    'q',
                    "-q" + letters(viewer::kShownArgument - 2),
                    false},
        RefusalCase{"start commands longer than the feed",
                    "-",
                    {"+/" + letters(viewer::kStartKeyRoom)},
                    OptionsRead::LongStartCommand,
                    0,
                    "+/" + letters(viewer::kShownArgument - 2),
                    false},
        RefusalCase{"an unknown letter in TOLO", "-Sq", {"a"}, OptionsRead::UnknownOption, 'q', "-Sq", true},
        RefusalCase{"TOLO ends waiting for a value", "-x", {"4"}, OptionsRead::MissingValue, 'x', "-x", true},
        RefusalCase{"a word in TOLO is its letters", "-N a.txt", {}, OptionsRead::UnknownOption, 'a', "a.txt", true},
        RefusalCase{"TOLO holds a name behind --", "-N -- a.txt", {}, OptionsRead::NameInVariable, 0, "a.txt", true},
        RefusalCase{
            "TOLO is right, the command line not", "-N", {"-Z"}, OptionsRead::UnknownOption, 'Z', "-Z", false}));

// Whatever refused, no name is taken.
TEST(LinuxRefusalTest, TakesNoNameAfterARefusal) {
  // A plain TEST doesn't run the SetUp of the class that shares its name, so the reset and the
  // Linux ways are set here by hand.
  fake::resetAll();
  fake::useLinuxViewerWays(true);
  viewer::ViewerState state{};
  // Takes two names first, so that the refusal below has something to clear; starting with the
  // refusal would find an empty list either way.
  EXPECT_EQ(readArguments("-", {"a", "b"}, state).result, OptionsRead::Taken);
  EXPECT_EQ(viewer::givenNameCount(), 2);
  EXPECT_EQ(readArguments("-", {"-q", "a"}, state).result, OptionsRead::UnknownOption);
  EXPECT_EQ(viewer::givenNameCount(), 0);
  // The same state held "a" after the first reading, so the refused one must have emptied it.
  EXPECT_STREQ(state.fileName, "");
}

// A name longer than the name storage is kept long enough to be refused.
TEST(LinuxOptionsTest, KeepsANameTooLongTooLong) {
  fake::resetAll();
  fake::useLinuxViewerWays(true);
  viewer::ViewerState state{};
  const std::string name = letters(kLongestFileName + 100);
  ASSERT_EQ(readArguments("-", {"-N", name}, state).result, OptionsRead::Taken);
  // One character over the limit is enough for the name to be seen as too long. The letters stay
  // small, since these ways keep the case.
  EXPECT_EQ(std::string(state.fileName), letters(kLongestFileName + 1));
  // The list of given names keeps the full text, all kLongestFileName + 100 letters; only the copy
  // in the state is cut.
  EXPECT_EQ(std::string(viewer::givenName(0)), name);
}

// On DOS the tail holds a name and /BW alone: "-S" is a name, upper-cased,
// and the tabs stay at 4; TOLO is not read, and no keys are fed.
TEST(DosOptionsTest, DashesAreNamesThere) {
  fake::resetAll();
  // Set to options that would show if they were read: -N would turn on the line numbers checked
  // below.
  fake::setEnvironmentVariable("TOLO", "-N +G");
  fake::setCommandTail("-s -x 3");
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  viewer::ViewerState state{};
  EXPECT_EQ(viewer::readCommandLine(tail, length, state).result, viewer::OptionsRead::Taken);
  EXPECT_EQ(std::string(state.fileName), "-S -X 3");
  // Would be 3 if "-x 3" had been read as an option.
  EXPECT_EQ(state.options.tabWidth, 4);
  EXPECT_FALSE(state.options.chopLongLines);
  EXPECT_FALSE(state.options.lineNumbers);
  // The list of names belongs to the Linux ways; here the name is found in the state alone.
  EXPECT_EQ(viewer::givenNameCount(), 0);
}
