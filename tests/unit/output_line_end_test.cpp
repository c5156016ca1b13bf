// Lines of standard output end as the target's users expect: CR LF on DOS,
// LF alone on Linux. The programs' texts are written once; each line end is
// the target's. (The tests of the programs' output check the DOS habit
// throughout; these the Linux one, and the conversion for both.)
#include <gtest/gtest.h>

#include <string>

#include "pathset/console.h"
#include "pathset/routel.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/dos_image.h"
#include "viewer/viewer.h"

namespace {

class OutputLineEndTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_F(OutputLineEndTest, TextWithCrLfLinesIsWrittenWithTheTargetsLineEnds) {
  const struct {
    std::string text;
    std::string onDos;
    std::string onLinux;
  } cases[] = {
      {"one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"\r\n\r\nafter two empty lines\r\n", "\r\n\r\nafter two empty lines\r\n", "\n\nafter two empty lines\n"},
      {"a lone CR\rstays\r\n", "a lone CR\rstays\r\n", "a lone CR\rstays\n"},
      {"CR CR LF\r\r\n", "CR CR LF\r\r\n", "CR CR LF\r\n"},
      {"LF alone\nstays", "LF alone\nstays", "LF alone\nstays"},
      {"no line end at the end", "no line end at the end", "no line end at the end"},
      {"ends in CR\r", "ends in CR\r", "ends in CR\r"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    for (const bool onLinux : {false, true}) {
      fake::resetAll();
      fake::useLinuxLineEnds(onLinux);
      pathset::printCrLfLines(c.text.c_str());
      EXPECT_EQ(fake::standardOutput(), onLinux ? c.onLinux : c.onDos) << c.text << (onLinux ? " on Linux" : " on DOS");
    }
  }
}

TEST_F(OutputLineEndTest, LinesAndCountsEndWithTheTargetsLineEnd) {
  for (const bool onLinux : {false, true}) {
    fake::resetAll();
    fake::useLinuxLineEnds(onLinux);
    pathset::printLine("");
    pathset::printLine("a line");
    pathset::printText("entries: ");
    pathset::printCount(65536);
    EXPECT_EQ(fake::standardOutput(), onLinux ? "\na line\nentries: 65536 \n" : "\r\na line\r\nentries: 65536 \r\n");
  }
}

// routel from command tail to exit status with the Linux line ends, every
// kind of output: usage, a refusal, a rejection report, the final report.
TEST_F(OutputLineEndTest, TheWholeOutputOfThePathSetterEndsItsLinesWithLf) {
  constexpr uint16_t kOwnPsp = 0x3000;
  constexpr uint16_t kShellPsp = 0x1000;
  constexpr uint16_t kBlock = 0x0900;
  const struct {
    const char* what;
    const char* tail;
    uint8_t status;
    std::string output;
  } cases[] = {
      {"usage", "", 0,
       "\n"
       "Routel - correct syntax is:\n"
       "\n"
       "ROUTEL [D:\\PATH\\]FILENAME.EXT\n"
       "\n"
       "FILENAME.EXT is the name of the ASCII file which\n"
       "contains the DOS PATH specifications (one path\n"
       "per line).  These specifications will override the\n"
       "current DOS PATH specification.\n"},
      {"refusal", "none.lst", 1, "\nRoutel - cannot find path file: NONE.LST\n"},
      {"a rejection and the new PATH", "paths.lst", 0,
       "\n"
       "Routel - invalid drive specification: C:\\NOWHERE\n"
       "Path file record #2 \n"
       "Continuing with next record\n"
       "\n"
       "Routel - New DOS PATH created, total entries: 1 \n"
       "\n"
       "PATH=C:\\DOS\n"},
  };
  for (const auto& c : cases) {
    fake::resetAll();
    fake::useLinuxLineEnds(true);
    fake::setOwnPspSegment(kOwnPsp);
    dos_image::putPsp(kOwnPsp, kShellPsp, 0x2800);
    dos_image::putPsp(kShellPsp, kShellPsp, kBlock);
    dos_image::putEnvironment(kBlock, kShellPsp, 0x100, {{"PATH=C:\\OLD"}, {}});
    fake::addDirectory("C:\\DOS");
    fake::addFile("PATHS.LST", "c:\\dos\r\nc:\\nowhere\r\n");
    fake::setCommandTail(c.tail);
    EXPECT_EQ(pathset::runRoutel(), c.status) << c.what;
    EXPECT_EQ(fake::standardOutput(), c.output) << c.what;
  }
}

TEST_F(OutputLineEndTest, TheViewersCommandLineMessagesEndTheirLinesWithLf) {
  fake::resetScreen(25, 80);
  fake::useLinuxLineEnds(true);
  fake::addFile("A.TXT", "a");
  fake::addFile("B.TXT", "b");
  fake::setCommandTail("*.txt");
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  EXPECT_EQ(viewer::runViewer(tail, length), 0);
  EXPECT_EQ(fake::standardOutput(), "\nYou must use a valid file name\n");
}

}  // namespace
