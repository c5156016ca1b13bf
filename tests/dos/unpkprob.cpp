// UNPKPROB.COM: writes its own program image, as the start-up code unpacked
// it, to standard output (from the end of the start-up code to the end of
// the program), for the DOSBox test that compares it with the image the
// linker made. Besides its few instructions the image holds a block of
// data built so that its packed form meets the edges of the stream's codes
// (platform/dos/start.S): copies of lengths on either side of each new
// binary digit of the length, distances on either side of each new digit of
// the distance's head and beyond 32,767 (the top bit of the register the
// distance is built in), copies that overlap their source, runs, a copy
// from the distance before and copies of thousands of bytes at once.
#include <cstddef>
#include <cstdint>

#include "platform/process.h"

// The start-up code's own symbols: where the unpacked part begins, and the
// word the packer wrote with the end of the program.
extern "C" const char __startup_end[];
extern "C" const uint16_t unpackedEnd;

namespace {

constexpr size_t kBlobSize = 46300;

struct Blob {
  uint8_t bytes[kBlobSize] = {};
  size_t size = 0;
  uint32_t seed = 1;
  bool inOrder = true;  // every far copy reads the bytes it is meant to

  constexpr void noise(size_t count) {
    for (; count > 0; --count) {
      seed = seed * 1103515245u + 12345u;
      bytes[size++] = static_cast<uint8_t>(seed >> 16);
    }
  }
  constexpr void run(size_t count, uint8_t value) {
    for (; count > 0; --count) bytes[size++] = value;
  }
  // The bytes from `distance` back, one at a time, so that a copy may
  // overlap what it copies.
  constexpr void copy(size_t distance, size_t count) {
    for (; count > 0; --count, ++size) bytes[size] = bytes[size - distance];
  }
  // Text with a period of 16 bytes (it packs into a few long copies), up
  // to `end`.
  constexpr void fillTo(size_t end) {
    for (; size < end; ++size) bytes[size] = static_cast<uint8_t>("Filler, period16"[size % 16]);
  }
  // The 16 bytes from `source` on, copied from `distance` back: the filler
  // first grows the block far enough.
  constexpr void farCopy(size_t distance, size_t source) {
    fillTo(distance + source - 4);
    noise(4);
    inOrder = inOrder && size == distance + source;
    copy(distance, 16);
  }
};

constexpr Blob makeBlob() {
  Blob blob;
  // Bytes that repeat nowhere else, for the copies to read.
  blob.noise(2600);
  // Near distances, each after a few new bytes: 1 and 2 overlap the copy.
  constexpr size_t kNear[] = {1, 2, 3, 255, 256, 257, 512, 513, 1536, 1537};
  for (size_t distance : kNear) {
    blob.noise(4);
    blob.copy(distance, 8);
  }
  // Lengths around each new binary digit of n = length - 1, each copied
  // from its own stretch of the first bytes.
  constexpr size_t kLengths[] = {2, 3, 4, 5, 8, 9, 16, 17, 32, 33, 255, 256, 257, 258, 1000};
  size_t from = 0;
  for (size_t length : kLengths) {
    blob.noise(3);
    blob.copy(blob.size - from, length);
    from += length;
  }
  // A copy, one changed byte, and the rest from the distance before.
  blob.noise(3);
  blob.copy(4000, 12);
  blob.bytes[blob.size] = static_cast<uint8_t>(~blob.bytes[blob.size - 4000]);
  ++blob.size;
  blob.copy(4000, 12);
  blob.run(700, 0x55);
  blob.run(300, 0x00);
  // Far distances: each new binary digit of the head h = (distance - 1) /
  // 256 + 2 and the top bit of a 16-bit distance, with long copies of the
  // filler between them. Each reads its own 16 bytes of new ones, which
  // nothing else copies.
  constexpr size_t kFar[] = {3584, 3585, 7680, 7681, 15872, 15873, 32256, 32257, 32768, 32769, 40000};
  const size_t sources = blob.size;
  blob.noise(24 * (sizeof kFar / sizeof kFar[0]));
  for (size_t i = 0; i < sizeof kFar / sizeof kFar[0]; ++i) blob.farCopy(kFar[i], sources + 24 * i);
  blob.fillTo(kBlobSize);
  return blob;
}

constexpr Blob kBlob = makeBlob();
static_assert(kBlob.inOrder, "each copy reads the bytes it was meant to");

}  // namespace

extern "C" uint8_t dosMain() {
  // The block is part of the image only if the program refers to it.
  asm volatile("" : : "r"(kBlob.bytes) : "memory");
  const uint16_t start = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__startup_end));
  platform::writeStandardOutput(__startup_end, static_cast<uint16_t>(unpackedEnd - start));
  return 0;
}
