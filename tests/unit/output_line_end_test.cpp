// Lines of standard output end as the target's users expect: CR LF on DOS,
// LF alone on Linux. The programs' texts are written once; each line end is
// the target's. (The tests of the programs' output check the DOS habit
// throughout; these the Linux one, and the conversion for both.)
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "pathset/console.h"
#include "pathset/routel.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/dos_image.h"
#include "viewer/viewer.h"

namespace {

// Drives the console print functions, routel's whole run and the viewer's run on the fake
// platform, and compares the captured standard output byte by byte with the text expected for the
// target. A test picks the line ends with fake::useLinuxLineEnds before it runs the code, and
// reads fake::standardOutput afterwards. The parameterised fixtures derive from this one, so its
// SetUp resets the fakes before each test and keeps one test's setup from reaching the next. The
// case structs carry the expected bytes, and the PrintTo overloads label a case when it fails.
class OutputLineEndTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }
};

enum class Target { Dos, Linux };

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Target. It also serves the Target inside the tuples of the text cases.
void PrintTo(Target target, std::ostream* out) { *out << (target == Target::Linux ? "on Linux" : "on DOS"); }

struct CrLfTextCase {
  const char* what;
  std::string text;
  // Equal to text in the cases below, because DOS output keeps the CR LF as written; spelled out
  // so that a change to the DOS output fails against fixed bytes.
  std::string onDos;
  std::string onLinux;
};

void PrintTo(const CrLfTextCase& c, std::ostream* out) { *out << c.what; }

class OutputLineEndTextTest : public OutputLineEndTest,
                              public ::testing::WithParamInterface<std::tuple<CrLfTextCase, Target>> {};

// Just the CR directly before an LF is dropped on Linux: "\r\r\n" becomes "\r\n", while a CR
// followed by a letter or by the end of the text stays. An LF without a CR gains none on DOS. The
// text is passed as a C string, so a case with a NUL inside would be cut there.
TEST_P(OutputLineEndTextTest, TextWithCrLfLinesIsWrittenWithTheTargetsLineEnds) {
  const CrLfTextCase& c = std::get<0>(GetParam());
  const bool onLinux = std::get<1>(GetParam()) == Target::Linux;
  fake::useLinuxLineEnds(onLinux);
  pathset::printCrLfLines(c.text.c_str());
  EXPECT_EQ(fake::standardOutput(), onLinux ? c.onLinux : c.onDos);
}

// Combine pairs the eight texts with both targets, which gives 16 tests; a new text needs its
// expected bytes for DOS and for Linux.
INSTANTIATE_TEST_SUITE_P(
    Texts, OutputLineEndTextTest,
    ::testing::Combine(
        ::testing::Values(CrLfTextCase{"two lines", "one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\ntwo\n"},
                          CrLfTextCase{"two empty lines first", "\r\n\r\nafter two empty lines\r\n",
                                       "\r\n\r\nafter two empty lines\r\n", "\n\nafter two empty lines\n"},
                          CrLfTextCase{"a lone CR", "a lone CR\rstays\r\n", "a lone CR\rstays\r\n",
                                       "a lone CR\rstays\n"},
                          CrLfTextCase{"CR CR LF", "CR CR LF\r\r\n", "CR CR LF\r\r\n", "CR CR LF\r\n"},
                          CrLfTextCase{"LF alone", "LF alone\nstays", "LF alone\nstays", "LF alone\nstays"},
                          CrLfTextCase{"no line end at the end", "no line end at the end", "no line end at the end",
                                       "no line end at the end"},
                          CrLfTextCase{"a CR at the end", "ends in CR\r", "ends in CR\r", "ends in CR\r"},
                          CrLfTextCase{"no text", "", "", ""}),
        ::testing::Values(Target::Dos, Target::Linux)));

struct LinesAndCountsCase {
  Target target;
  std::string output;
};

void PrintTo(const LinesAndCountsCase& c, std::ostream* out) { PrintTo(c.target, out); }

class OutputLineEndCountTest : public OutputLineEndTest, public ::testing::WithParamInterface<LinesAndCountsCase> {};

TEST_P(OutputLineEndCountTest, LinesAndCountsEndWithTheTargetsLineEnd) {
  fake::useLinuxLineEnds(GetParam().target == Target::Linux);
  // An empty line must still write its line end, so the expected output starts with a bare CR LF
  // or LF.
  pathset::printLine("");
  pathset::printLine("a line");
  pathset::printText("entries: ");
  // printText adds no line end, so the count lands on the same line; printCount then writes the
  // number, a blank and the line end. 65536 is one more than 16 bits hold, so a count cut to
  // uint16_t would print 0.
  pathset::printCount(65536);
  EXPECT_EQ(fake::standardOutput(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputLineEndCountTest,
                         ::testing::Values(LinesAndCountsCase{Target::Dos, "\r\na line\r\nentries: 65536 \r\n"},
                                           LinesAndCountsCase{Target::Linux, "\na line\nentries: 65536 \n"}));

// routel from command tail to exit status with the Linux line ends, every
// kind of output: usage, a refusal, a rejection report, the final report.
struct PathSetterCase {
  const char* what;
  const char* tail;
  uint8_t status;
  std::string output;
};

void PrintTo(const PathSetterCase& c, std::ostream* out) { *out << c.what; }

class OutputLineEndPathSetterTest : public OutputLineEndTest, public ::testing::WithParamInterface<PathSetterCase> {};

TEST_P(OutputLineEndPathSetterTest, TheWholeOutputOfThePathSetterEndsItsLinesWithLf) {
  constexpr uint16_t kOwnPsp = 0x3000;
  constexpr uint16_t kShellPsp = 0x1000;
  constexpr uint16_t kBlock = 0x0900;
  const PathSetterCase& c = GetParam();
  fake::useLinuxLineEnds(true);
  fake::setOwnPspSegment(kOwnPsp);
  dos_image::putPsp(kOwnPsp, kShellPsp, 0x2800);
  // The shell's PSP names itself as its parent, which marks the end of the chain that starts at
  // routel's own PSP. Its environment segment is kBlock, where the next call puts the old PATH.
  dos_image::putPsp(kShellPsp, kShellPsp, kBlock);
  dos_image::putEnvironment(kBlock, kShellPsp, 0x100, {{"PATH=C:\\OLD"}, {}});
  fake::addDirectory("C:\\DOS");
  fake::addFile("PATHS.LST", "c:\\dos\r\nc:\\nowhere\r\n");
  fake::setCommandTail(c.tail);
  // The run has to come before the output is read, and the exit status is checked with it: a
  // rejected record still ends in 0, a path file that is not found in 1.
  EXPECT_EQ(pathset::runRoutel(), c.status);
  EXPECT_EQ(fake::standardOutput(), c.output);
}

// In the last case c:\dos is a known directory and c:\nowhere is not, so record 2 is reported, the
// count is 1 and the new PATH holds C:\DOS in place of C:\OLD. The blank before some line ends
// comes with the printed number, as in the count cases above.
INSTANTIATE_TEST_SUITE_P(Outputs, OutputLineEndPathSetterTest,
                         ::testing::Values(PathSetterCase{"usage", "", 0,
                                                          "\n"
                                                          "Routel - correct syntax is:\n"
                                                          "\n"
                                                          "ROUTEL [D:\\PATH\\]FILENAME.EXT\n"
                                                          "\n"
                                                          "FILENAME.EXT is the name of the ASCII file which\n"
                                                          "contains the DOS PATH specifications (one path\n"
                                                          "per line).  These specifications will override the\n"
                                                          "current DOS PATH specification.\n"},
                                           PathSetterCase{"refusal", "none.lst", 1,
                                                          "\nRoutel - cannot find path file: NONE.LST\n"},
                                           PathSetterCase{"a rejection and the new PATH", "paths.lst", 0,
                                                          "\n"
                                                          "Routel - invalid drive specification: C:\\NOWHERE\n"
                                                          "Path file record #2 \n"
                                                          "Continuing with next record\n"
                                                          "\n"
                                                          "Routel - New DOS PATH created, total entries: 1 \n"
                                                          "\n"
                                                          "PATH=C:\\DOS\n"}));

// The pattern *.txt matches both files added here, and the viewer answers with its message instead
// of showing one of them. It returns 0 all the same, so the text is what tells this run from a
// normal one.
TEST_F(OutputLineEndTest, TheViewersCommandLineMessagesEndTheirLinesWithLf) {
  fake::resetScreen(25, 80);
  fake::useLinuxLineEnds(true);
  fake::addFile("A.TXT", "a");
  fake::addFile("B.TXT", "b");
  fake::setCommandTail("*.txt");
  uint16_t length = 0;
  // commandTail sets length through its argument, so it is called in a statement of its own.
  // Inside the argument list of runViewer the order of evaluation would be open, and length could
  // still be 0 when it is read.
  const char* tail = platform::commandTail(length);
  EXPECT_EQ(viewer::runViewer(tail, length), 0);
  EXPECT_EQ(fake::standardOutput(), "\nYou must use a valid file name\n");
}

}  // namespace
