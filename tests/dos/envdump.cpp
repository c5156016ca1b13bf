// ENVDUMP.COM: writes the environment block of the program that started it
// (normally the command interpreter) to standard output, byte for byte: the
// 16-byte memory control block in front of it, then all the paragraphs
// that block gives it. The FreeDOS tests compare the dumps taken before and
// after a program that must leave the block as it found it. Ends with
// status 0, or 1 (and writes nothing) when the parent has no environment.
#include "platform/dos_memory.h"
#include "platform/process.h"

namespace {

constexpr uint16_t kPspParentSegment = 0x16;
constexpr uint16_t kPspEnvironmentSegment = 0x2C;
constexpr uint16_t kMcbSizeOffset = 3;
constexpr uint16_t kChunk = 256;

char chunk[kChunk];

// Writes `count` bytes from segment:offset, a chunk at a time.
void writeFar(uint16_t segment, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const uint16_t length = count - done < kChunk ? static_cast<uint16_t>(count - done) : kChunk;
    // Offsets past 64 KiB go on in the next segment.
    const uint16_t base = static_cast<uint16_t>(segment + (done >> 4));
    const uint16_t offset = static_cast<uint16_t>(done & 15);
    for (uint16_t i = 0; i < length; ++i)
      chunk[i] = static_cast<char>(platform::readMemoryByte(base, static_cast<uint16_t>(offset + i)));
    platform::writeStandardOutput(chunk, length);
    done += length;
  }
}

}  // namespace

extern "C" uint8_t dosMain() {
  const uint16_t parent = platform::readMemoryWord(platform::ownPspSegment(), kPspParentSegment);
  const uint16_t environment = platform::readMemoryWord(parent, kPspEnvironmentSegment);
  if (environment == 0) return 1;
  const uint16_t mcb = static_cast<uint16_t>(environment - 1);
  const uint16_t paragraphs = platform::readMemoryWord(mcb, kMcbSizeOffset);
  writeFar(mcb, 16 + static_cast<uint32_t>(paragraphs) * 16);
  return 0;
}
