// Lays out DOS memory structures in the fake memory image for the tests of
// the environment update: PSPs, memory control blocks (MCBs) and the chain
// DOS keeps them in, environment blocks with their trailing strings; and
// reads them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"

namespace dos_image {

inline uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 4) + offset; }

inline void putByte(uint16_t segment, uint16_t offset, uint8_t value) {
  fake::memoryImage().at(linear(segment, offset)) = value;
}

inline void putWord(uint16_t segment, uint16_t offset, uint16_t value) {
  putByte(segment, offset, static_cast<uint8_t>(value));
  putByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

inline uint8_t byteAt(uint16_t segment, uint16_t offset) { return fake::memoryImage().at(linear(segment, offset)); }

// A PSP: the parent's PSP segment at 16h, the environment segment at 2Ch.
inline void putPsp(uint16_t psp, uint16_t parent, uint16_t environment) {
  putWord(psp, 0x16, parent);
  putWord(psp, 0x2C, environment);
}

// The MCB one paragraph below `block`: its signature ("M", or "Z" for the
// last block of the chain) at offset 0, owner at 1, size at 3.
inline void putMcb(uint16_t block, uint16_t owner, uint16_t paragraphs, char signature = 'M') {
  putByte(static_cast<uint16_t>(block - 1), 0, static_cast<uint8_t>(signature));
  putWord(static_cast<uint16_t>(block - 1), 1, owner);
  putWord(static_cast<uint16_t>(block - 1), 3, paragraphs);
}

// A block of DOS's chain: its segment (its MCB lies one paragraph below),
// its size and its owner (0 for a free block, 8 for DOS itself).
struct ChainBlock {
  uint16_t segment;
  uint16_t paragraphs;
  uint16_t owner;
};

// Lays out a chain of memory blocks from the MCB at `first`: the listed
// blocks in ascending order, free blocks filling the gaps in front of them,
// the last listed one marked as the end of the chain.
inline void putLinks(uint16_t first, const std::vector<ChainBlock>& blocks) {
  uint32_t next = first;  // where the next MCB lies
  for (size_t i = 0; i < blocks.size(); ++i) {
    const uint32_t mcb = blocks[i].segment - 1u;
    if (mcb < next) {
      ADD_FAILURE() << "chain blocks overlap or are out of order at " << blocks[i].segment;
      return;
    }
    if (mcb > next) putMcb(static_cast<uint16_t>(next + 1), 0, static_cast<uint16_t>(mcb - next - 1));
    putMcb(blocks[i].segment, blocks[i].owner, blocks[i].paragraphs, i + 1 == blocks.size() ? 'Z' : 'M');
    next = mcb + 1 + blocks[i].paragraphs;
  }
}

// Lays out DOS's chain of memory blocks as putLinks() does, from the MCB at
// `first`, which becomes the first MCB that DOS names.
inline void putChain(uint16_t first, const std::vector<ChainBlock>& blocks) {
  fake::setFirstMemoryControlBlock(first);
  putLinks(first, blocks);
}

// Where the chain starts when putEnvironment() lays it out.
constexpr uint16_t kChainStart = 0x0070;

// What an environment block holds, front to back.
struct Environment {
  std::vector<std::string> entries;   // NAME=value texts
  std::vector<std::string> trailing;  // strings behind the end marker
  bool countWord = true;              // write the count word behind the end marker
  uint8_t fill = 0;                   // the free bytes behind all that
};

// The block's bytes: the entries with their NULs, the end marker, the count
// word and trailing strings, then `fill` up to `size` bytes.
inline std::string blockImage(const Environment& environment, uint16_t size) {
  std::string bytes;
  for (const std::string& entry : environment.entries) bytes += entry + '\0';
  bytes += '\0';
  if (environment.countWord) {
    const size_t count = environment.trailing.size();
    bytes += static_cast<char>(count & 0xFF);
    bytes += static_cast<char>(count >> 8);
    for (const std::string& text : environment.trailing) bytes += text + '\0';
  }
  bytes.resize(size, static_cast<char>(environment.fill));
  return bytes;
}

inline void putBytes(uint16_t segment, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) putByte(segment, static_cast<uint16_t>(i), static_cast<uint8_t>(bytes[i]));
}

// An environment block of `paragraphs` at `block` with its MCB, as a link of
// DOS's chain: the chain starts at kChainStart with a free block up to it,
// and the environment block is its last block.
inline void putEnvironment(uint16_t block, uint16_t owner, uint16_t paragraphs, const Environment& environment) {
  putChain(kChainStart, {{block, paragraphs, owner}});
  putBytes(block, blockImage(environment, static_cast<uint16_t>(paragraphs * 16)));
}

inline std::string blockBytes(uint16_t block, uint16_t size) {
  std::string bytes;
  for (uint16_t i = 0; i < size; ++i) bytes += static_cast<char>(byteAt(block, i));
  return bytes;
}

// The entries up to the end marker (at most `size` bytes are looked at).
inline std::vector<std::string> entriesOf(uint16_t block, uint16_t size) {
  std::vector<std::string> entries;
  uint16_t offset = 0;
  while (offset < size && byteAt(block, offset) != 0) {
    std::string entry;
    while (offset < size && byteAt(block, offset) != 0) entry += static_cast<char>(byteAt(block, offset++));
    entries.push_back(entry);
    ++offset;
  }
  return entries;
}

// A linear address range, both ends included.
struct Range {
  uint32_t first;
  uint32_t last;
};

// True when every access since the log was cleared lies in one of the
// ranges (reads) or in one of `writable` (writes).
inline bool accessesWithin(const std::vector<Range>& readable, const std::vector<Range>& writable) {
  auto inside = [](uint32_t address, const std::vector<Range>& ranges) {
    for (const Range& r : ranges) {
      if (address >= r.first && address <= r.last) return true;
    }
    return false;
  };
  for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
    if (!inside(access.address, access.write ? writable : readable)) return false;
  }
  return true;
}

}  // namespace dos_image
