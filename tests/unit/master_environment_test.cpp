// The update of the parent's environment block, on memory images laid out
// by dos_image.h.
#include "pathset/master_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/unit/dos_image.h"

namespace {

using dos_image::Environment;
using Entries = std::vector<std::string>;

constexpr uint16_t kOwnPsp = 0x3000;
constexpr uint16_t kShellPsp = 0x1000;
constexpr uint16_t kBlock = 0x0900;

class MasterEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::setOwnPspSegment(kOwnPsp);
    dos_image::putPsp(kOwnPsp, kShellPsp, 0x2800);
  }

  // A top-level shell (its PSP names itself as parent) with its block at
  // kBlock, found through the PSP's environment field (DOS 3.30 and later).
  void shellWith(const Environment& environment, uint16_t paragraphs) {
    paragraphs_ = paragraphs;
    dos_image::putPsp(kShellPsp, kShellPsp, kBlock);
    dos_image::putEnvironment(kBlock, kShellPsp, paragraphs, environment);
    fake::clearMemoryAccessLog();
  }

  EnvironmentUpdateStatus update(const std::string& text) {
    return updateMasterEnvironment(text.data(), static_cast<uint16_t>(text.size()));
  }

  uint16_t size() const { return static_cast<uint16_t>(paragraphs_ * 16); }
  Entries entries() const { return dos_image::entriesOf(kBlock, size()); }
  std::string bytes() const { return dos_image::blockBytes(kBlock, size()); }

  // Reads only the PSP fields, the MCB and the block; writes only the block.
  bool stayedInside(uint16_t shellField = 0x2C) const {
    const uint32_t block = dos_image::linear(kBlock, 0);
    const std::vector<dos_image::Range> readable = {
        {dos_image::linear(kOwnPsp, 0x16), dos_image::linear(kOwnPsp, 0x17)},
        {dos_image::linear(kShellPsp, 0x16), dos_image::linear(kShellPsp, 0x17)},
        {dos_image::linear(kShellPsp, shellField), dos_image::linear(kShellPsp, shellField + 1)},
        {block - 16, block - 1},
        {block, block + size() - 1}};
    return dos_image::accessesWithin(readable, {{block, block + size() - 1}});
  }

  uint16_t paragraphs_ = 0;
};

TEST_F(MasterEnvironmentTest, AddsTheVariableAsTheLastEntryWhenThereIsNone) {
  shellWith({{"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G"}, {}}, 8);
  EXPECT_EQ(update("PATH=C:\\DOS;C:\\UTIL"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G", "PATH=C:\\DOS;C:\\UTIL"}));
  EXPECT_TRUE(stayedInside());
}

TEST_F(MasterEnvironmentTest, AddsToAnEmptyList) {
  shellWith({{}, {}}, 2);
  EXPECT_EQ(update("PATH=C:\\DOS"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(bytes().substr(0, 13), std::string("PATH=C:\\DOS\0\0", 13)) << "the entry, its NUL, the end marker";
  EXPECT_EQ(entries(), (Entries{"PATH=C:\\DOS"}));
}

TEST_F(MasterEnvironmentTest, ReplacesAnOldPathInTheMiddle) {
  shellWith({{"A=1", "PATH=C:\\OLD;C:\\OLDER", "B=2"}, {}}, 8);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"A=1", "B=2", "PATH=C:\\NEW"}));
  // The end marker lies right behind the new entry.
  const std::string expected = std::string("A=1\0B=2\0PATH=C:\\NEW\0\0", 21);
  EXPECT_EQ(bytes().substr(0, expected.size()), expected);
  EXPECT_TRUE(stayedInside());
}

TEST_F(MasterEnvironmentTest, LeavesMixedCaseAndLongerNamesAlone) {
  shellWith({{"Path=C:\\MIXED", "PATHX=C:\\X", "XPATH=C:\\Y"}, {}}, 8);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"Path=C:\\MIXED", "PATHX=C:\\X", "XPATH=C:\\Y", "PATH=C:\\NEW"}));
}

TEST_F(MasterEnvironmentTest, ReplacesOnlyTheFirstOfTwo) {
  shellWith({{"PATH=C:\\ONE", "X=1", "PATH=C:\\TWO"}, {}}, 8);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"X=1", "PATH=C:\\TWO", "PATH=C:\\NEW"}));
}

TEST_F(MasterEnvironmentTest, UpperCasesTheNameAndKeepsTheValue) {
  shellWith({{"PATH=C:\\OLD", "X=1"}, {}}, 8);
  EXPECT_EQ(update("pAth=c:\\Mixed"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"X=1", "PATH=c:\\Mixed"}));
}

TEST_F(MasterEnvironmentTest, FitsAtFreeSpaceMinusTwo) {
  // 32 bytes; "A=1" and its NUL take 4, so E = 4 and F = 28 on DOS 5
  // without trailing strings (count word 0).
  for (uint16_t length : {26, 27}) {
    SetUp();
    shellWith({{"A=1"}, {}}, 2);
    const std::string before = bytes();
    const std::string text = "PATH=" + std::string(length - 5, 'D');
    if (length == 26) {
      EXPECT_EQ(update(text), EnvironmentUpdateStatus::Updated);
      EXPECT_EQ(entries(), (Entries{"A=1", text}));
      EXPECT_EQ(bytes()[31], '\0') << "the end marker in the last byte";
    } else {
      EXPECT_EQ(update(text), EnvironmentUpdateStatus::OutOfEnvironmentSpace);
      EXPECT_EQ(bytes(), before);
    }
    EXPECT_TRUE(stayedInside());
  }
}

TEST_F(MasterEnvironmentTest, OldVariableCountsAsRoomAndStaysWhenTheNewOneDoesNotFit) {
  // 32 bytes: "PATH=C:\OLD" (12 with its NUL) and "A=1" (4): E = 16. With the
  // old variable out, E = 4 and F = 28.
  for (uint16_t length : {26, 27}) {
    SetUp();
    shellWith({{"PATH=C:\\OLD", "A=1"}, {}}, 2);
    const std::string before = bytes();
    const std::string text = "PATH=" + std::string(length - 5, 'N');
    if (length == 26) {
      EXPECT_EQ(update(text), EnvironmentUpdateStatus::Updated);
      EXPECT_EQ(entries(), (Entries{"A=1", text}));
    } else {
      EXPECT_EQ(update(text), EnvironmentUpdateStatus::OutOfEnvironmentSpace);
      EXPECT_EQ(bytes(), before) << "the old PATH stays";
    }
  }
}

TEST_F(MasterEnvironmentTest, Dos4MovesOneTrailingStringIntactAndCountsItAsUsed) {
  fake::setDosVersion(4, 0);
  // 64 bytes: "A=1" (4), the end marker at 4, the count word 1, then
  // "C:\COMMAND.COM" from 7 with its NUL at T = 21: F = 64 - 1 - 21 = 42.
  const Environment environment{{"A=1"}, {"C:\\COMMAND.COM"}};
  shellWith(environment, 4);
  EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 64, 4}), 42);
  const std::string before = bytes();
  EXPECT_EQ(update("PATH=" + std::string(36, 'L')), EnvironmentUpdateStatus::OutOfEnvironmentSpace);  // 41
  EXPECT_EQ(bytes(), before);
  const std::string text = "PATH=" + std::string(35, 'L');  // 40 = F - 2
  EXPECT_EQ(update(text), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(bytes(), std::string("A=1\0", 4) + text + std::string("\0\0\x01\0C:\\COMMAND.COM\0\0", 20));
  EXPECT_TRUE(stayedInside());
}

TEST_F(MasterEnvironmentTest, Dos4MeasuresTheTrailingStringsWhereTheyWillStandWithoutTheOldVariable) {
  fake::setDosVersion(5, 0);
  // 64 bytes: "A=1" (4) and "PATH=C:\OLD" (12): E = 16, the count word 1 at
  // 17, "C:\COMMAND.COM" from 19. With the old PATH out, E = 4, the count
  // word at 5, the string from 7 with its NUL at T = 21: F = 64 - 1 - 21 = 42.
  // Where the old PATH still stands, 5 and 6 hold "TH", no plausible count.
  const Environment environment{{"A=1", "PATH=C:\\OLD"}, {"C:\\COMMAND.COM"}};
  shellWith(environment, 4);
  const std::string before = bytes();
  EXPECT_EQ(update("PATH=" + std::string(36, 'L')), EnvironmentUpdateStatus::OutOfEnvironmentSpace);  // 41 = F - 1
  EXPECT_EQ(bytes(), before) << "the old PATH stays";
  EXPECT_TRUE(stayedInside());

  fake::clearMemoryAccessLog();
  const std::string text = "PATH=" + std::string(35, 'L');  // 40 = F - 2
  EXPECT_EQ(update(text), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(bytes(), std::string("A=1\0", 4) + text + std::string("\0\0\x01\0C:\\COMMAND.COM\0\0", 20));
  EXPECT_TRUE(stayedInside());
}

TEST_F(MasterEnvironmentTest, Dos4CountAtItsLimitIsTakenWhenItsStringsEndInsideTheBlock) {
  fake::setDosVersion(5, 0);
  // "AB=1" (5): E = 5 in 64 bytes, so F0 = 59, odd, and the limit of the
  // count is (59 + 1) / 2 = 30. The strings are empty: one NUL each, from 8.
  struct Case {
    uint16_t count;
    uint16_t expected;
  };
  const Case cases[] = {
      {30, 64 - 1 - 37},  // at the limit: 30 NULs at 8 to 37
      {31, 59},           // above it: taken as no trailing strings
  };
  for (const Case& c : cases) {
    SetUp();
    shellWith({{"AB=1"}, std::vector<std::string>(c.count, "")}, 4);
    ASSERT_EQ(dos_image::byteAt(kBlock, 6), c.count) << c.count;
    fake::clearMemoryAccessLog();
    EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 64, 5}), c.expected) << c.count;
    EXPECT_TRUE(stayedInside()) << c.count;
  }
}

TEST_F(MasterEnvironmentTest, Dos3CountsTrailingStringsAsFreeRoom) {
  fake::setDosVersion(3, 30);
  shellWith({{"A=1"}, {"C:\\COMMAND.COM"}}, 4);
  EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 64, 4}), 60);
  const std::string text = "PATH=" + std::string(53, 'L');  // 58 = F - 2
  EXPECT_EQ(update(text), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"A=1", text}));
  EXPECT_EQ(bytes()[63], '\0') << "the end marker in the last byte; the trailing string pushed off";
}

TEST_F(MasterEnvironmentTest, Dos4TakesAnImplausibleOrBrokenCountAsNoTrailingStrings) {
  fake::setDosVersion(5, 0);
  struct Case {
    const char* what;
    std::string tail;  // the bytes from the end marker on
    uint16_t expected;
  };
  const Case cases[] = {
      {"count 0", std::string("\0\0\0", 3), 60},
      {"count above (F0 + 1) / 2", std::string("\0\x1F\0", 3), 60},
      {"count at (F0 + 1) / 2, strings run past the end", std::string("\0\x1E\0", 3) + std::string(57, 'S'), 60},
      {"a string without its NUL", std::string("\0\x01\0", 3) + std::string(57, 'S'), 60},
      {"two strings", std::string("\0\x02\0AB\0CD\0", 9), 64 - 1 - 12},
      {"a string ending in the last byte", std::string("\0\x01\0", 3) + std::string(56, 'S') + '\0', 0},
  };
  for (const Case& c : cases) {
    SetUp();
    shellWith({{"A=1"}, {}}, 4);
    std::string block = bytes().substr(0, 4) + c.tail;
    block.resize(64, '\0');
    dos_image::putBytes(kBlock, block);
    fake::clearMemoryAccessLog();
    EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 64, 4}), c.expected) << c.what;
    EXPECT_TRUE(stayedInside()) << c.what;
  }
}

TEST_F(MasterEnvironmentTest, Dos4CountWordOutsideTheBlockIsNotRead) {
  fake::setDosVersion(5, 0);
  // The end marker in the last byte: no count word can follow it.
  std::string full = std::string(30, 'V');  // 31 bytes with its NUL
  full.replace(0, 2, "V=");
  shellWith({{full}, {}, false}, 2);
  EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 32, 31}), 1);
  EXPECT_EQ(update("PATH=X"), EnvironmentUpdateStatus::OutOfEnvironmentSpace);
  EXPECT_TRUE(stayedInside());
}

TEST_F(MasterEnvironmentTest, Dos4CountWordHalfOutsideTheBlockIsNotRead) {
  fake::setDosVersion(5, 0);
  // The end marker at 30 of 32 bytes: the count word's low byte would lie
  // at 31, its high byte at 32, outside the block. F = F0 = 2.
  std::string full = std::string(29, 'V');  // 30 bytes with its NUL
  full.replace(0, 2, "V=");
  shellWith({{full}, {}, false}, 2);
  dos_image::putByte(kBlock, 31, 1);
  dos_image::putByte(kBlock, 32, 0);  // a count of 1 to a read past the end
  fake::clearMemoryAccessLog();
  EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 32, 30}), 2);
  EXPECT_TRUE(stayedInside());
  EXPECT_EQ(update("PATH=X"), EnvironmentUpdateStatus::OutOfEnvironmentSpace);
  EXPECT_TRUE(stayedInside());
}

TEST_F(MasterEnvironmentTest, ShellOffsetTableByVersion) {
  struct Case {
    uint8_t major;
    uint8_t minor;
    uint16_t offset;
  };
  const Case cases[] = {{2, 0, 0x0B1C},  {2, 11, 0x0B1C}, {3, 0, 0x0B69},  {3, 9, 0x0B69},  {3, 10, 0x0BD3},
                        {3, 11, 0x0C05}, {3, 20, 0x0C05}, {3, 29, 0x0C05}, {3, 30, 0x002C}, {3, 31, 0x002C},
                        {4, 0, 0x002C},  {5, 0, 0x002C},  {7, 10, 0x002C}};
  for (const Case& c : cases) {
    EXPECT_EQ(shellEnvironmentOffset(platform::DosVersion{c.major, c.minor}), c.offset)
        << int(c.major) << "." << int(c.minor);
  }
}

TEST_F(MasterEnvironmentTest, TopLevelShellKeepsItsBlockWhereItsVersionSays) {
  struct Case {
    uint8_t major;
    uint8_t minor;
    uint16_t field;
  };
  const Case cases[] = {{2, 11, 0x0B1C}, {3, 0, 0x0B69}, {3, 10, 0x0BD3}, {3, 20, 0x0C05}, {3, 30, 0x002C}};
  for (const Case& c : cases) {
    SetUp();
    fake::setDosVersion(c.major, c.minor);
    shellWith({{"PATH=C:\\OLD"}, {}}, 4);
    // Only the version's field names the block; the PSP's own field names
    // another one where it should not be used.
    if (c.field != 0x2C) {
      dos_image::putWord(kShellPsp, 0x2C, 0x0700);
      dos_image::putWord(kShellPsp, c.field, kBlock);
    }
    fake::clearMemoryAccessLog();
    EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(entries(), (Entries{"PATH=C:\\NEW"})) << int(c.major) << "." << int(c.minor);
    EXPECT_TRUE(stayedInside(c.field)) << int(c.major) << "." << int(c.minor);
  }
}

TEST_F(MasterEnvironmentTest, ParentThatIsNotAShellHasItsOwnBlockChanged) {
  // Another program (PSP 2000h, started by the shell) started routel: on
  // DOS 3.20 its block is still found through its PSP's field at 2Ch.
  fake::setDosVersion(3, 20);
  constexpr uint16_t kProgram = 0x2000;
  dos_image::putPsp(kOwnPsp, kProgram, 0x2800);
  dos_image::putPsp(kProgram, kShellPsp, kBlock);
  dos_image::putWord(kProgram, 0x0C05, 0x0700);
  dos_image::putEnvironment(kBlock, kProgram, 4, {{"PATH=C:\\OLD"}, {}});
  paragraphs_ = 4;
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"PATH=C:\\NEW"}));
}

TEST_F(MasterEnvironmentTest, NoParentOrAnotherOwnerMeansNotFoundAndNothingWritten) {
  shellWith({{"PATH=C:\\OLD"}, {}}, 4);
  const std::string before = bytes();
  dos_image::putMcb(kBlock, 0x1234, 4);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::EnvironmentNotFound);
  EXPECT_EQ(bytes(), before);

  dos_image::putMcb(kBlock, kShellPsp, 4);
  dos_image::putPsp(kOwnPsp, 0, 0x2800);
  EnvironmentBlock block{};
  EXPECT_EQ(locateMasterEnvironment(block), LocateOutcome::NotFound);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::EnvironmentNotFound);
  EXPECT_EQ(bytes(), before);

  dos_image::putPsp(kOwnPsp, kShellPsp, 0x2800);
  dos_image::putWord(kShellPsp, 0x2C, 0);  // the shell names no block
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::EnvironmentNotFound);
  EXPECT_EQ(bytes(), before);
}

TEST_F(MasterEnvironmentTest, LocatesTheBlockItsSizeAndItsEndMarker) {
  shellWith({{"A=1", "BB=22"}, {}}, 5);
  EnvironmentBlock block{};
  ASSERT_EQ(locateMasterEnvironment(block), LocateOutcome::Located);
  EXPECT_EQ(block.segment, kBlock);
  EXPECT_EQ(block.size, 80);
  EXPECT_EQ(block.endMarker, 10);
}

TEST_F(MasterEnvironmentTest, MalformedBlocksAreNeitherReadBeyondNorWritten) {
  struct Case {
    const char* what;
    Environment environment;
    uint16_t paragraphs;
  };
  const Case cases[] = {
      {"no end marker: the last entry runs to the end",
       {{std::string("A=") + std::string(29, 'B')}, {}, false, 'Z'},
       2},
      {"no end marker: every byte is an entry", {{}, {}, false, 'X'}, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    shellWith(c.environment, c.paragraphs);
    // Behind the block: a NUL that a walk past the end would take.
    std::string block = std::string(32, c.environment.fill);
    if (!c.environment.entries.empty()) block = c.environment.entries[0] + 'B';
    dos_image::putBytes(kBlock, block);
    dos_image::putByte(kBlock, 32, 0);
    fake::clearMemoryAccessLog();
    const std::string before = bytes();
    EnvironmentBlock located{};
    EXPECT_EQ(locateMasterEnvironment(located), LocateOutcome::Malformed) << c.what;
    EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::InvalidEnvironment) << c.what;
    EXPECT_EQ(bytes(), before) << c.what;
    EXPECT_TRUE(stayedInside()) << c.what;
  }
}

TEST_F(MasterEnvironmentTest, BlockSizesOutsideOneSegmentAreMalformed) {
  for (uint16_t paragraphs : {0, 0x1000, 0xFFFF}) {
    SetUp();
    shellWith({{"A=1"}, {}}, 2);
    dos_image::putMcb(kBlock, kShellPsp, paragraphs);
    fake::clearMemoryAccessLog();
    EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::InvalidEnvironment) << paragraphs;
    EXPECT_FALSE(fake::memoryAccessLog().empty());
    for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
      EXPECT_FALSE(access.write) << paragraphs;
      const bool inBlock =
          access.address >= dos_image::linear(kBlock, 0) && access.address < dos_image::linear(kShellPsp, 0);
      EXPECT_FALSE(inBlock) << "the block is not touched, " << paragraphs;
    }
  }
}

TEST_F(MasterEnvironmentTest, TextsThatAreNoVariableAreRefusedBeforeTheBlockIsTouched) {
  shellWith({{"PATH=C:\\OLD"}, {}}, 8);
  const std::string before = bytes();
  EXPECT_EQ(update("PATH"), EnvironmentUpdateStatus::InvalidEnvironment);
  EXPECT_EQ(update("=C:\\DOS"), EnvironmentUpdateStatus::InvalidEnvironment);
  EXPECT_EQ(update(std::string("PATH=C:\\\0DOS", 12)), EnvironmentUpdateStatus::InvalidEnvironment);
  EXPECT_EQ(update(std::string(65, 'N') + "=1"), EnvironmentUpdateStatus::NoWorkingStorage);
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(fake::memoryAccessLog().empty());
  EXPECT_EQ(update(std::string(64, 'N') + "=1"), EnvironmentUpdateStatus::Updated);
}

}  // namespace
