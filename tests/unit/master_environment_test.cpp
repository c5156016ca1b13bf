// The update of the parent's environment block, on memory images laid out
// by dos_image.h.
#include "pathset/master_environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/unit/dos_image.h"

namespace {

using namespace pathset;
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

  // Reads only the PSP fields, the MCBs that lead to the block (the chain's
  // first one as putEnvironment lays it out, the block's own, and any of
  // `headers`) and the block; writes only the block.
  bool stayedInside(uint16_t shellField = 0x2C, const std::vector<uint16_t>& headers = {}) const {
    const uint32_t block = dos_image::linear(kBlock, 0);
    std::vector<dos_image::Range> readable = {
        {dos_image::linear(kOwnPsp, 0x16), dos_image::linear(kOwnPsp, 0x17)},
        {dos_image::linear(kShellPsp, 0x16), dos_image::linear(kShellPsp, 0x17)},
        {dos_image::linear(kShellPsp, shellField), dos_image::linear(kShellPsp, shellField + 1)},
        {dos_image::linear(dos_image::kChainStart, 0), dos_image::linear(dos_image::kChainStart, 4)},
        {block - 16, block - 1},
        {block, block + size() - 1}};
    for (uint16_t mcb : headers) readable.push_back({dos_image::linear(mcb, 0), dos_image::linear(mcb, 4)});
    return dos_image::accessesWithin(readable, {{block, block + size() - 1}});
  }

  bool nothingWritten() const {
    for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
      if (access.write) return false;
    }
    return true;
  }

  uint16_t paragraphs_ = 0;
};

// The entries with their NULs and the end marker.
std::string listBytes(const Entries& entries) {
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry + '\0';
  return bytes + '\0';
}

// The count word and the strings behind an end marker.
std::string trailing(const std::vector<std::string>& strings) {
  std::string bytes;
  bytes += static_cast<char>(strings.size() & 0xFF);
  bytes += static_cast<char>(strings.size() >> 8);
  for (const std::string& text : strings) bytes += text + '\0';
  return bytes;
}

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

// ---- The room for the new variable ----------------------------------------
// Each row lays out a block and names the longest text that fits: that one
// is written, one byte more is refused with the block unchanged, and neither
// reads nor writes outside the block.
struct RoomCase {
  const char* what;
  platform::DosVersion version;
  Entries entries;
  std::string tail;  // the bytes behind the end marker: count word and strings
  uint16_t paragraphs;
  uint16_t longest;
  // After the write the tail follows the new end marker intact; otherwise
  // the rest of the block was all room and the end marker is its last byte.
  bool tailKept;
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.what; }

class RoomTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<RoomCase> {};

const RoomCase kRoomCases[] = {
    // 32 bytes; "A=1" and its NUL take 4, so E = 4 and F = 28.
    {"DOS 5, a count of 0: the rest of the block is room", {5, 0}, {"A=1"}, trailing({}), 2, 26, false},
    // "PATH=C:\OLD" (12 with its NUL) and "A=1": E = 16; with the old
    // variable out, E = 4 and F = 28. The refused text leaves the old PATH.
    {"DOS 5, the old variable counts as room", {5, 0}, {"PATH=C:\\OLD", "A=1"}, trailing({}), 2, 26, false},
    // 64 bytes: "A=1" (4), the end marker at 4, the count word 1, then
    // "C:\COMMAND.COM" from 7 with its NUL at T = 21: F = 64 - 1 - 21 = 42.
    {"DOS 4.0, one trailing string counts as used and moves up intact",
     {4, 0},
     {"A=1"},
     trailing({"C:\\COMMAND.COM"}),
     4,
     40,
     true},
    // With the old PATH out, E = 4 and the string ends at T = 21 as above.
    // Where the old PATH still stands, 5 and 6 hold "TH", no plausible count.
    {"DOS 5, the trailing strings measured where they will stand without the old variable",
     {5, 0},
     {"A=1", "PATH=C:\\OLD"},
     trailing({"C:\\COMMAND.COM"}),
     4,
     40,
     true},
    {"DOS 3.30, trailing strings count as room and are pushed off",
     {3, 30},
     {"A=1"},
     trailing({"C:\\COMMAND.COM"}),
     4,
     58,
     false},
    // "AB=1" (5): E = 5 in 64 bytes, so F0 = 59, odd, and the limit of the
    // count is (59 + 1) / 2 = 30. The strings are empty: one NUL each, from 8.
    {"DOS 5, a count at its limit (F0 + 1) / 2 whose strings end inside",
     {5, 0},
     {"AB=1"},
     trailing(Entries(30, "")),
     4,
     64 - 1 - 37 - 2,
     true},
    {"DOS 5, a count above its limit: no trailing strings", {5, 0}, {"AB=1"}, trailing(Entries(31, "")), 4, 57, false},
    {"DOS 5, two strings", {5, 0}, {"A=1"}, trailing({"AB", "CD"}), 4, 64 - 1 - 12 - 2, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, RoomTest, ::testing::ValuesIn(kRoomCases));

TEST_P(RoomTest, TheLongestTextFitsAndOneByteMoreIsRefused) {
  const RoomCase& c = GetParam();
  fake::setDosVersion(c.version.major, c.version.minor);
  shellWith({c.entries, {}, false}, c.paragraphs);
  std::string block = listBytes(c.entries) + c.tail;
  ASSERT_LE(block.size(), size());
  block.resize(size(), '\0');
  dos_image::putBytes(kBlock, block);
  fake::clearMemoryAccessLog();
  const std::string before = bytes();

  EXPECT_EQ(update("PATH=" + std::string(c.longest + 1 - 5, 'L')), EnvironmentUpdateStatus::OutOfEnvironmentSpace);
  EXPECT_EQ(bytes(), before) << "a refused text leaves the block as it was";
  EXPECT_TRUE(stayedInside());

  fake::clearMemoryAccessLog();
  const std::string text = "PATH=" + std::string(c.longest - 5, 'L');
  ASSERT_EQ(update(text), EnvironmentUpdateStatus::Updated);
  EXPECT_TRUE(stayedInside());
  Entries expected;
  bool oldOneOut = false;
  for (const std::string& entry : c.entries) {
    if (!oldOneOut && entry.rfind("PATH=", 0) == 0) {
      oldOneOut = true;
    } else {
      expected.push_back(entry);
    }
  }
  expected.push_back(text);
  EXPECT_EQ(entries(), expected);
  std::string list;
  for (const std::string& entry : expected) list += entry + '\0';
  if (c.tailKept) {
    EXPECT_EQ(bytes().substr(list.size(), 1 + c.tail.size()), '\0' + c.tail) << "the end marker, then the tail";
  } else {
    EXPECT_EQ(list.size(), size() - 1u) << "the end marker in the last byte";
    EXPECT_EQ(bytes()[size() - 1], '\0');
  }
}

// ---- The room measured on broken and implausible trailing strings --------
struct FreeSpaceCase {
  const char* what;
  std::string tail;  // the bytes from the end marker on, behind "A=1"
  uint16_t expected;
};

void PrintTo(const FreeSpaceCase& c, std::ostream* os) { *os << c.what; }

class FreeSpaceTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<FreeSpaceCase> {};

// 64 bytes, "A=1" and its NUL, so E = 4 and F0 = 60.
const FreeSpaceCase kFreeSpaceCases[] = {
    {"count 0", std::string("\0\0\0", 3), 60},
    {"count above (F0 + 1) / 2", std::string("\0\x1F\0", 3), 60},
    {"count at (F0 + 1) / 2, strings run past the end", std::string("\0\x1E\0", 3) + std::string(57, 'S'), 60},
    {"a string without its NUL", std::string("\0\x01\0", 3) + std::string(57, 'S'), 60},
    {"two strings", std::string("\0\x02\0AB\0CD\0", 9), 64 - 1 - 12},
    {"a string ending in the last byte", std::string("\0\x01\0", 3) + std::string(56, 'S') + '\0', 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, FreeSpaceTest, ::testing::ValuesIn(kFreeSpaceCases));

TEST_P(FreeSpaceTest, Dos4TakesAnImplausibleOrBrokenCountAsNoTrailingStrings) {
  fake::setDosVersion(5, 0);
  shellWith({{"A=1"}, {}}, 4);
  std::string block = bytes().substr(0, 4) + GetParam().tail;
  block.resize(64, '\0');
  dos_image::putBytes(kBlock, block);
  fake::clearMemoryAccessLog();
  EXPECT_EQ(freeSpace(EnvironmentBlock{kBlock, 64, 4}), GetParam().expected);
  EXPECT_TRUE(stayedInside());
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

// ---- Where the block is found ----------------------------------------------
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

struct ShellFieldCase {
  platform::DosVersion version;
  uint16_t field;
};

void PrintTo(const ShellFieldCase& c, std::ostream* os) { *os << int(c.version.major) << "." << int(c.version.minor); }

class ShellFieldTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<ShellFieldCase> {};

INSTANTIATE_TEST_SUITE_P(Rows, ShellFieldTest,
                         ::testing::Values(ShellFieldCase{{2, 11}, 0x0B1C}, ShellFieldCase{{3, 0}, 0x0B69},
                                           ShellFieldCase{{3, 10}, 0x0BD3}, ShellFieldCase{{3, 20}, 0x0C05},
                                           ShellFieldCase{{3, 30}, 0x002C}));

TEST_P(ShellFieldTest, TopLevelShellKeepsItsBlockWhereItsVersionSays) {
  const ShellFieldCase& c = GetParam();
  fake::setDosVersion(c.version.major, c.version.minor);
  shellWith({{"PATH=C:\\OLD"}, {}}, 4);
  // Only the version's field names the block; the PSP's own field names
  // another one where it should not be used.
  if (c.field != 0x2C) {
    dos_image::putWord(kShellPsp, 0x2C, 0x0700);
    dos_image::putWord(kShellPsp, c.field, kBlock);
  }
  fake::clearMemoryAccessLog();
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"PATH=C:\\NEW"}));
  EXPECT_TRUE(stayedInside(c.field));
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

// ---- Only a real memory block of the parent's is written -------------------
// Each row changes the standard layout (the shell's 8-paragraph block at
// kBlock, the last link of a chain from kChainStart) so that the paragraph
// in front of the block is no real memory block header, or the block is the
// shell's own program. Nothing may be written, and nothing read but the PSP
// fields and the headers the row names.
struct NotABlockCase {
  const char* what;
  std::function<void()> layOut;
  std::vector<uint16_t> headers;  // MCB positions the lookup may read as well
};

void PrintTo(const NotABlockCase& c, std::ostream* os) { *os << c.what; }

class NotABlockTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<NotABlockCase> {};

const NotABlockCase kNotABlockCases[] = {
    {"a header without a signature", [] { dos_image::putByte(kBlock - 1, 0, 0); }, {}},
    {"a header with another signature", [] { dos_image::putByte(kBlock - 1, 0, 'm'); }, {}},
    {"the block named is the shell's own PSP segment",
     [] {
       dos_image::putWord(kShellPsp, 0x2C, kShellPsp);
       dos_image::putChain(dos_image::kChainStart, {{kBlock, 8, kShellPsp}, {kShellPsp, 0x20, kShellPsp}});
     },
     {kShellPsp - 1}},
    {"a header inside another block of the chain",
     [] {
       dos_image::putChain(dos_image::kChainStart, {{dos_image::kChainStart + 1, 0x0A00, 8}, {0x0B00, 0x10, 0}});
     },
     {}},
    {"a header behind the chain's last block",
     [] {
       dos_image::putChain(dos_image::kChainStart, {{dos_image::kChainStart + 1, 0x10, 8}});
     },
     {}},
    {"a chain broken before the header",
     [] {
       dos_image::putMcb(dos_image::kChainStart + 1, 8, 0x100);
       dos_image::putByte(dos_image::kChainStart + 0x101, 0, 0);
     },
     {dos_image::kChainStart + 0x101}},
    {"a header below the first MCB whose links do not lead to it",
     [] {
       dos_image::putChain(0x0A00, {{0x0A01, 0x10, 8}});
       dos_image::putByte(kBlock - 1, 0, 'M');
     },
     {0x0A00, kBlock + 8}},
    {"a first MCB that is no header", [] { fake::setFirstMemoryControlBlock(0x0050); }, {0x0050}},
    {"a header below a first MCB that is no header, its links leading there",
     [] {
       fake::setFirstMemoryControlBlock(kBlock + 8);
       dos_image::putByte(kBlock - 1, 0, 'M');
     },
     {kBlock + 8}},
};

INSTANTIATE_TEST_SUITE_P(Rows, NotABlockTest, ::testing::ValuesIn(kNotABlockCases));

TEST_P(NotABlockTest, IsNotFoundAndNothingIsWritten) {
  shellWith({{"PATH=C:\\OLD", "A=1"}, {}}, 8);
  GetParam().layOut();
  const std::string before = bytes();
  const std::vector<uint8_t> image = fake::memoryImage();
  fake::clearMemoryAccessLog();
  EnvironmentBlock block{};
  EXPECT_EQ(locateMasterEnvironment(block), LocateOutcome::NotFound);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::EnvironmentNotFound);
  EXPECT_TRUE(nothingWritten());
  EXPECT_EQ(fake::memoryImage(), image);
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(stayedInside(0x2C, GetParam().headers));
}

TEST_F(MasterEnvironmentTest, BlockFoundThroughSeveralLinksOfTheChain) {
  shellWith({{"PATH=C:\\OLD"}, {}}, 8);
  dos_image::putChain(0x0060, {{0x0061, 0x20, 8}, {0x0100, 0x40, 0}, {kBlock, 8, kShellPsp}, {0x0A00, 0x10, 0}});
  fake::clearMemoryAccessLog();
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"PATH=C:\\NEW"}));
  // The walk: 0x0060, the free block laid in the gap at 0x0081, the block
  // at 0x0100, the free block at 0x0140, then the block's own MCB.
  EXPECT_TRUE(stayedInside(0x2C, {0x0060, 0x0081, 0x00FF, 0x0140}));
}

TEST_F(MasterEnvironmentTest, BlockBelowTheFirstMcbWhoseLinksLeadToItIsFound) {
  // DOSBox keeps its shell's program and environment blocks in front of
  // the first MCB it names, each with an MCB, the last ending where the
  // first MCB begins.
  shellWith({{"PATH=C:\\OLD"}, {}}, 8);
  dos_image::putMcb(kBlock, kShellPsp, 8, 'M');
  dos_image::putChain(kBlock + 8, {{kBlock + 9, 0x100, 8}});
  fake::clearMemoryAccessLog();
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
  EXPECT_EQ(entries(), (Entries{"PATH=C:\\NEW"}));
  EXPECT_TRUE(stayedInside(0x2C, {kBlock + 8}));
}

// ---- A block in upper memory -----------------------------------------------
// A command interpreter keeps its environment in an upper memory block when
// a UMB provider is loaded. The conventional chain runs from 0070h to the
// top of conventional memory at 9FFFh; there DOS's block over the video
// memory (owner 8) leads on to the upper blocks from C800h on, where the
// shell's environment lies at D000h. While upper memory is linked, the
// conventional chain runs on through all of it; while it is unlinked, the
// conventional chain ends at 9FFFh and only the start that DOS names for
// upper memory leads there.
constexpr uint16_t kUpperBlock = 0xD000;
constexpr uint16_t kUpperStart = 0x9FFF;

const std::vector<dos_image::ChainBlock> kConventionalBlocks = {
    {0x0071, 0x0100, 8}, {kShellPsp, 0x0200, kShellPsp}, {0x1201, kUpperStart - 0x1201, 0}};

// The upper blocks from 9FFFh on: the block over the video memory, a free
// block filling the gap to the shell's, the shell's, a free one behind it.
std::vector<dos_image::ChainBlock> upperBlocks(uint16_t owner = kShellPsp) {
  return {{kUpperStart + 1, 0xC7FF - (kUpperStart + 1), 8}, {kUpperBlock, 8, owner}, {kUpperBlock + 9, 0x0100, 0}};
}

void linkedUpperMemory() {
  std::vector<dos_image::ChainBlock> chain = kConventionalBlocks;
  for (const dos_image::ChainBlock& block : upperBlocks()) chain.push_back(block);
  dos_image::putChain(dos_image::kChainStart, chain);
}

void unlinkedUpperMemory() {
  dos_image::putChain(dos_image::kChainStart, kConventionalBlocks);
  dos_image::putLinks(kUpperStart, upperBlocks());
}

struct UpperMemoryCase {
  const char* what;
  std::function<void()> layOut;
  bool found;
};

void PrintTo(const UpperMemoryCase& c, std::ostream* os) { *os << c.what; }

class UpperMemoryTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<UpperMemoryCase> {
 protected:
  static constexpr uint16_t kUpperSize = 8 * 16;

  std::string upperBytes() const { return dos_image::blockBytes(kUpperBlock, kUpperSize); }

  // Reads only the PSP words, MCB headers (the first five bytes of a
  // paragraph) and the block; writes only the block.
  static bool stayedInsideTheUpperBlock() {
    const uint32_t block = dos_image::linear(kUpperBlock, 0);
    const uint32_t pspWords[] = {dos_image::linear(kOwnPsp, 0x16), dos_image::linear(kShellPsp, 0x16),
                                 dos_image::linear(kShellPsp, 0x2C)};
    for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
      const bool inBlock = access.address >= block && access.address < block + kUpperSize;
      bool pspWord = false;
      for (uint32_t word : pspWords) pspWord = pspWord || access.address == word || access.address == word + 1;
      if (access.write ? !inBlock : !(inBlock || pspWord || access.address % 16 <= 4)) return false;
    }
    return true;
  }
};

const UpperMemoryCase kUpperMemoryCases[] = {
    {"linked, with the start of upper memory named",
     [] {
       linkedUpperMemory();
       fake::setUpperMemoryChainStart(kUpperStart);
     },
     true},
    {"linked, with no start of upper memory named: the chain as linked", linkedUpperMemory, true},
    {"unlinked, with the start of upper memory named",
     [] {
       unlinkedUpperMemory();
       fake::setUpperMemoryChainStart(kUpperStart);
     },
     true},
    {"unlinked, with no start of upper memory named", unlinkedUpperMemory, false},
    {"unlinked, the start named is no MCB",
     [] {
       unlinkedUpperMemory();
       fake::setUpperMemoryChainStart(kUpperStart - 0x10);
     },
     false},
    {"unlinked, the start named lies above the block",
     [] {
       unlinkedUpperMemory();
       fake::setUpperMemoryChainStart(kUpperBlock + 8);
     },
     false},
    {"unlinked, a header inside another upper block",
     [] {
       dos_image::putChain(dos_image::kChainStart, kConventionalBlocks);
       dos_image::putLinks(kUpperStart, {{kUpperStart + 1, 0x4000, 8}});
       dos_image::putMcb(kUpperBlock, kShellPsp, 8);
       fake::setUpperMemoryChainStart(kUpperStart);
     },
     false},
    {"unlinked, a header behind the last upper block",
     [] {
       dos_image::putChain(dos_image::kChainStart, kConventionalBlocks);
       dos_image::putLinks(kUpperStart, {{kUpperStart + 1, 0x27FF, 8}});
       dos_image::putMcb(kUpperBlock, kShellPsp, 8);
       fake::setUpperMemoryChainStart(kUpperStart);
     },
     false},
    {"unlinked, the block is another owner's",
     [] {
       dos_image::putChain(dos_image::kChainStart, kConventionalBlocks);
       dos_image::putLinks(kUpperStart, upperBlocks(0x2000));
       fake::setUpperMemoryChainStart(kUpperStart);
     },
     false},
    {"unlinked, a header with another signature",
     [] {
       unlinkedUpperMemory();
       dos_image::putByte(kUpperBlock - 1, 0, 'm');
       fake::setUpperMemoryChainStart(kUpperStart);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, UpperMemoryTest, ::testing::ValuesIn(kUpperMemoryCases));

TEST_P(UpperMemoryTest, BlockIsTakenWhereOneOfDosChainsReachesIt) {
  const UpperMemoryCase& c = GetParam();
  dos_image::putPsp(kShellPsp, kShellPsp, kUpperBlock);
  c.layOut();
  dos_image::putBytes(kUpperBlock, dos_image::blockImage({{"COMSPEC=A:\\COMMAND.COM", "PATH=A:\\"}, {}}, kUpperSize));
  const std::vector<uint8_t> image = fake::memoryImage();
  fake::clearMemoryAccessLog();
  if (c.found) {
    EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::Updated);
    EXPECT_EQ(dos_image::entriesOf(kUpperBlock, kUpperSize), (Entries{"COMSPEC=A:\\COMMAND.COM", "PATH=C:\\NEW"}));
  } else {
    EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::EnvironmentNotFound);
    EXPECT_EQ(fake::memoryImage(), image) << "nothing written";
  }
  EXPECT_TRUE(stayedInsideTheUpperBlock());
}

// ---- Blocks that are no valid environment ----------------------------------
struct MalformedCase {
  const char* what;
  std::string bytes;  // the block's 32 bytes
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }

class MalformedBlockTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<MalformedCase> {};

INSTANTIATE_TEST_SUITE_P(Rows, MalformedBlockTest,
                         ::testing::Values(MalformedCase{"no end marker: the last entry runs to the end",
                                                         std::string("A=") + std::string(30, 'B')},
                                           MalformedCase{"no end marker: every byte is an entry",
                                                         std::string(32, 'X')}));

TEST_P(MalformedBlockTest, IsNeitherReadBeyondNorWritten) {
  shellWith({{}, {}, false}, 2);
  dos_image::putBytes(kBlock, GetParam().bytes);
  dos_image::putByte(kBlock, 32, 0);  // behind the block: a NUL that a walk past the end would take
  fake::clearMemoryAccessLog();
  const std::string before = bytes();
  EnvironmentBlock located{};
  EXPECT_EQ(locateMasterEnvironment(located), LocateOutcome::Malformed);
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::InvalidEnvironment);
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(stayedInside());
}

class BlockSizeTest : public MasterEnvironmentTest, public ::testing::WithParamInterface<uint16_t> {};

INSTANTIATE_TEST_SUITE_P(Rows, BlockSizeTest, ::testing::Values(0, 0x1000, 0xFFFF));

TEST_P(BlockSizeTest, SizesOutsideOneSegmentAreMalformed) {
  shellWith({{"A=1"}, {}}, 2);
  dos_image::putMcb(kBlock, kShellPsp, GetParam());
  fake::clearMemoryAccessLog();
  EXPECT_EQ(update("PATH=C:\\NEW"), EnvironmentUpdateStatus::InvalidEnvironment);
  EXPECT_FALSE(fake::memoryAccessLog().empty());
  for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
    EXPECT_FALSE(access.write);
    const bool inBlock =
        access.address >= dos_image::linear(kBlock, 0) && access.address < dos_image::linear(kShellPsp, 0);
    EXPECT_FALSE(inBlock) << "the block is not touched";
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
