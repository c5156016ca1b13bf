// Ctrl-Break during the PATH setter's run, on the fakes: the exit status
// tells whether the shell's PATH changed, wherever DOS notices the key.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pathset/routel.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/dos_image.h"

namespace {

using Entries = std::vector<std::string>;

constexpr uint16_t kOwnPsp = 0x3000;
constexpr uint16_t kShellPsp = 0x1000;
constexpr uint16_t kBlock = 0x0900;
constexpr uint16_t kParagraphs = 0x20;

const Entries kShellEntries = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\OLD", "PROMPT=$P$G"};
const Entries kNewEntries = {"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G", "PATH=C:\\DOS;C:\\UTIL"};

// The whole output of the run, and the part of it written before the
// environment: the initial empty line and the report of the rejected
// second record.
const std::string kBeforeTheWrite =
    "\r\n"
    "Routel - invalid drive specification: Q:\\BAD\r\n"
    "Path file record #2 \r\n"
    "Continuing with next record\r\n";
const std::string kWholeRun = kBeforeTheWrite +
                              "\r\n"
                              "Routel - New DOS PATH created, total entries: 2 \r\n"
                              "\r\n"
                              "PATH=C:\\DOS;C:\\UTIL\r\n";

// The parameter: the write to standard output at which DOS notices the
// Ctrl-Break. The run makes fewer writes than the last one.
constexpr int kLastWrite = 40;

struct BreakAt {
  int write;  // from 1
};

void PrintTo(const BreakAt& b, std::ostream* out) { *out << "at write " << b.write; }

std::vector<BreakAt> everyWrite() {
  std::vector<BreakAt> writes;
  for (int write = 1; write <= kLastWrite; ++write) writes.push_back({write});
  return writes;
}

class RoutelBreakTest : public ::testing::TestWithParam<BreakAt> {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::setDrives("ACZ");
    fake::setOwnPspSegment(kOwnPsp);
    dos_image::putPsp(kOwnPsp, kShellPsp, 0x2800);
    dos_image::putPsp(kShellPsp, kShellPsp, kBlock);
    dos_image::putEnvironment(kBlock, kShellPsp, kParagraphs, {kShellEntries, {}});
    fake::addDirectory("C:\\DOS");
    fake::addDirectory("C:\\UTIL");
    fake::addFile("PATHS.LST", "c:\\dos\r\nq:\\bad\r\nc:\\util\r\n");
    fake::setCommandTail("paths.lst");
  }

  static Entries shellEntries() { return dos_image::entriesOf(kBlock, kParagraphs * 16); }
};

INSTANTIATE_TEST_SUITE_P(Writes, RoutelBreakTest, ::testing::ValuesIn(everyWrite()));

TEST_P(RoutelBreakTest, StatusOneWhileThePathIsOldAndZeroOnceItIsNew) {
  fake::breakAtOutput(GetParam().write);
  const uint8_t returned = pathset::runRoutel();
  const std::string& written = fake::standardOutput();
  ASSERT_EQ(kWholeRun.compare(0, written.size(), written), 0) << "the output is the start of the whole run's";

  if (fake::endedByBreak() < 0) {
    // Past the run's last write: no Ctrl-Break came.
    EXPECT_EQ(written, kWholeRun);
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(shellEntries(), kNewEntries);
    return;
  }
  ASSERT_NE(GetParam().write, kLastWrite) << "the run writes more often than the cases cover";
  if (written.size() < kBeforeTheWrite.size()) {
    EXPECT_EQ(fake::endedByBreak(), 1);
    EXPECT_EQ(shellEntries(), kShellEntries) << "the PATH is as it was";
  } else {
    EXPECT_EQ(fake::endedByBreak(), 0);
    EXPECT_EQ(shellEntries(), kNewEntries) << "the new PATH is written";
  }
}

}  // namespace
