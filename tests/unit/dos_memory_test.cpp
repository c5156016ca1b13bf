// The memory access built on the byte access (platform/dos_memory.cpp), on
// the fake memory image: word reads and overlapping moves.
#include "platform/dos_memory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/fakes/fake_platform.h"

namespace {

constexpr uint16_t kSegment = 0x2000;

void putText(uint16_t offset, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) fake::memoryImage()[(uint32_t{kSegment} << 4) + offset + i] = text[i];
}

std::string textAt(uint16_t offset, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text.push_back(static_cast<char>(fake::memoryImage()[(uint32_t{kSegment} << 4) + offset + i]));
  return text;
}

TEST(DosMemory, WordsAreLittleEndianAndStayInTheirSegment) {
  fake::resetAll();
  putText(0x10, "\x34\x12");
  EXPECT_EQ(platform::readMemoryWord(kSegment, 0x10), 0x1234);
  // The byte after offset FFFFh is offset 0 of the same segment.
  putText(0xFFFF, "\xCD");
  putText(0x0000, "\xAB");
  EXPECT_EQ(platform::readMemoryWord(kSegment, 0xFFFF), 0xABCD);
}

struct MoveCase {
  const char* what;
  uint16_t from, to, count;
  const char* expected;  // the 12 bytes from offset 0x100 afterwards
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.what; }

class DosMemoryMoveTest : public ::testing::TestWithParam<MoveCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(DosMemoryMoveTest, MovesKeepOverlappingRunsIntact) {
  const MoveCase& c = GetParam();
  putText(0x100, "abcdefghij..");
  platform::moveMemoryBytes(kSegment, c.from, c.to, c.count);
  EXPECT_EQ(textAt(0x100, 12), c.expected);
  // Nothing outside the 10 letters is read or written.
  for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
    const uint32_t first = (uint32_t{kSegment} << 4) + 0x100;
    EXPECT_TRUE(access.address >= first && access.address < first + 10) << access.address;
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, DosMemoryMoveTest,
                         ::testing::Values(MoveCase{"up, overlapping", 0x100, 0x102, 6, "ababcdefij.."},
                                           MoveCase{"down, overlapping", 0x102, 0x100, 6, "cdefghghij.."},
                                           MoveCase{"apart", 0x100, 0x106, 3, "abcdefabcj.."},
                                           MoveCase{"onto itself", 0x103, 0x103, 4, "abcdefghij.."},
                                           MoveCase{"nothing", 0x100, 0x105, 0, "abcdefghij.."}));

}  // namespace
