// Fuzz target: the environment update on arbitrary memory images.
//
// Input: byte 0 picks the DOS version; byte 1 the shape of the parent and
// its block (bit 0: the parent is a top-level shell; bit 1: no parent;
// bits 2-3: the block's MCB signature "M", "Z" or another byte; bit 4: an
// MCB owner other than the parent; bits 5-6: how the block is linked to
// DOS's chains of MCBs - from a first MCB below it, leading into the first
// MCB from below as DOSBox keeps its shell, an arbitrary first MCB, or in
// upper memory while it is unlinked: the conventional chain ends below it
// and the upper chain starts at an arbitrary MCB (below it: with a free
// block up to it); bit 7: the block's segment taken from the input); a word: the block's
// size in paragraphs; a byte and a length byte: the text to write, "PATH="
// and a value or raw bytes; the rest: the block's bytes.
//
// Checked for every input: nothing is written outside the block the MCB
// gives, and nothing at all unless the status is Updated; nothing is read
// but the PSP words, MCB headers and the block. After Updated the block
// is valid: the entries are the old ones without the first of the name,
// in their order, and the new variable (its name upper-cased) last; the end
// marker behind it; the bytes behind the end marker moved along with it,
// and on DOS 4 and later the trailing strings, when their count is
// plausible, still inside the block.
#include <string>
#include <vector>

#include "pathset/master_environment.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::check;

constexpr uint16_t kOwnPsp = 0x8000;
constexpr uint16_t kParent = 0x1000;
constexpr uint16_t kUsualBlock = 0x2000;
constexpr uint16_t kChainStart = 0x0070;

uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 4) + offset; }

void putByte(uint16_t segment, uint16_t offset, uint8_t value) { fake::memoryImage()[linear(segment, offset)] = value; }

void putWord(uint16_t segment, uint16_t offset, uint16_t value) {
  putByte(segment, offset, static_cast<uint8_t>(value));
  putByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t byteAt(uint16_t segment, uint16_t offset) { return fake::memoryImage()[linear(segment, offset)]; }

uint16_t wordAt(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(byteAt(segment, offset) | (byteAt(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void putMcb(uint16_t mcb, uint8_t signature, uint16_t owner, uint16_t paragraphs) {
  putByte(mcb, 0, signature);
  putWord(mcb, 1, owner);
  putWord(mcb, 3, paragraphs);
}

// The entries of a block image up to its end marker; false when no end
// marker lies inside it. `end` is the end marker's offset.
bool parseEntries(const std::string& block, std::vector<std::string>& entries, size_t& end) {
  size_t at = 0;
  while (at < block.size()) {
    if (block[at] == '\0') {
      end = at;
      return true;
    }
    const size_t nul = block.find('\0', at);
    if (nul == std::string::npos) return false;
    entries.push_back(block.substr(at, nul - at));
    at = nul + 1;
  }
  return false;
}

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

const platform::DosVersion kVersions[] = {{2, 11}, {3, 0}, {3, 10}, {3, 20}, {3, 30}, {4, 0}, {5, 0}, {6, 22}, {7, 10}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::Input input(bytes, size);
  const platform::DosVersion version = kVersions[input.byte() % 9];
  const uint8_t shape = input.byte();
  const uint16_t paragraphs = static_cast<uint16_t>(input.word() % 0x1100);
  const uint8_t textChoice = input.byte();
  std::string text = input.bytes(input.byte());
  if (textChoice & 1) text = "PATH=" + text;
  const uint16_t block = (shape & 0x80) ? input.word() : kUsualBlock;
  const uint16_t chainWord = input.word();
  const uint8_t otherSignature = input.byte();
  const std::string contents = input.rest();

  fake::resetAll();
  // Segment:offset reaches 64 KiB past the first MiB; the image covers it.
  fake::memoryImage().resize(0x110000, 0);
  fake::setDosVersion(version.major, version.minor);
  fake::setOwnPspSegment(kOwnPsp);

  // The block's bytes first, then the structures over them.
  for (size_t i = 0; i < contents.size() && i < 0x10000; ++i) {
    putByte(block, static_cast<uint16_t>(i), static_cast<uint8_t>(contents[i]));
  }
  const uint16_t mcb = static_cast<uint16_t>(block - 1);
  const uint8_t signatures[4] = {'M', 'Z', otherSignature, 'M'};
  const uint8_t signature = signatures[(shape >> 2) & 3];
  const uint16_t owner = (shape & 0x10) ? chainWord : kParent;
  switch ((shape >> 5) & 3) {
    case 0:  // a first MCB below, whose free block ends at the block's MCB
      if (mcb > kChainStart) putMcb(kChainStart, 'M', 0, static_cast<uint16_t>(mcb - kChainStart - 1));
      fake::setFirstMemoryControlBlock(kChainStart);
      break;
    case 1: {  // below the first MCB, leading into it
      const uint16_t first = static_cast<uint16_t>(block + paragraphs);
      putMcb(first, 'Z', 0, 0x10);
      fake::setFirstMemoryControlBlock(first);
      break;
    }
    case 2:
      fake::setFirstMemoryControlBlock(chainWord);
      break;
    default:  // in upper memory, unlinked
      putMcb(kChainStart, 'Z', 0, 0x10);
      fake::setFirstMemoryControlBlock(kChainStart);
      if (chainWord < mcb) putMcb(chainWord, 'M', 8, static_cast<uint16_t>(mcb - chainWord - 1));
      fake::setUpperMemoryChainStart(chainWord);
      break;
  }
  putMcb(mcb, signature, owner, paragraphs);
  const bool parentIsShell = (shape & 1) != 0;
  putWord(kParent, 0x16, parentIsShell ? kParent : 0x0F00);
  const uint16_t field = parentIsShell ? pathset::shellEnvironmentOffset(version) : 0x2C;
  putWord(kParent, field, block);
  putWord(kOwnPsp, 0x16, (shape & 2) ? 0 : kParent);

  // What the update will find, read before it runs.
  const uint16_t parent = wordAt(kOwnPsp, 0x16);
  const uint16_t parentField =
      wordAt(parent, 0x16) == parent ? pathset::shellEnvironmentOffset(version) : static_cast<uint16_t>(0x2C);
  const uint16_t segment = wordAt(parent, parentField);
  const uint32_t blockSize = uint32_t{wordAt(static_cast<uint16_t>(segment - 1), 3)} * 16;
  // Only a block inside one segment can be written; a larger one is only
  // looked at through the access log.
  const bool writable = blockSize <= 0xFFF0;
  std::string before;
  for (uint32_t i = 0; writable && i < blockSize; ++i) {
    before += static_cast<char>(fake::memoryImage()[linear(segment, 0) + i]);
  }
  fake::clearMemoryAccessLog();

  const pathset::EnvironmentUpdateStatus status =
      pathset::updateMasterEnvironment(text.data(), static_cast<uint16_t>(text.size()));
  const bool updated = status == pathset::EnvironmentUpdateStatus::Updated;

  const uint32_t blockStart = linear(segment, 0);
  auto inBlock = [&](uint32_t address) { return address >= blockStart && address < blockStart + blockSize; };
  auto isPspWord = [&](uint32_t address) {
    for (uint32_t word : {linear(kOwnPsp, 0x16), linear(parent, 0x16), linear(parent, parentField)}) {
      if (address == word || address == word + 1) return true;
    }
    return false;
  };
  for (const fake::MemoryAccess& access : fake::memoryAccessLog()) {
    if (access.write) {
      check(updated, "nothing is written unless the variable is written");
      check(inBlock(access.address), "nothing is written outside the block");
    } else {
      check(inBlock(access.address) || isPspWord(access.address) || access.address % 16 <= 4,
            "nothing is read but the PSP words, MCB headers and the block");
    }
  }
  if (!updated) return 0;
  check(writable, "only a block inside one segment is written");

  // The text was NAME=value with a name of at most 64 bytes and no NUL.
  const size_t equals = text.find('=');
  check(equals != std::string::npos && equals != 0 && equals <= 64 && text.find('\0') == std::string::npos,
        "only a NAME=value text is written");
  const std::string name = upperCased(text.substr(0, equals));
  const std::string written = name + text.substr(equals);

  std::vector<std::string> oldEntries;
  size_t oldEnd = 0;
  check(parseEntries(before, oldEntries, oldEnd), "only a block with an end marker is written");
  std::string after;
  for (uint32_t i = 0; i < blockSize; ++i) after += static_cast<char>(fake::memoryImage()[blockStart + i]);
  std::vector<std::string> newEntries;
  size_t newEnd = 0;
  check(parseEntries(after, newEntries, newEnd), "the block keeps an end marker");

  std::vector<std::string> expected = oldEntries;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].compare(0, name.size() + 1, name + "=") == 0) {
      expected.erase(expected.begin() + static_cast<long>(i));
      break;
    }
  }
  expected.push_back(written);
  check(newEntries == expected, "the entries are the old ones without the first of the name, and the new one last");

  // Everything behind the end marker moved along with it, as far as both
  // places lie inside the block.
  for (size_t k = 0; newEnd + k < blockSize && oldEnd + k < blockSize; ++k) {
    check(after[newEnd + k] == before[oldEnd + k], "the bytes behind the end marker moved along intact");
  }
  // DOS 4 and later count plausible trailing strings as used: they stay
  // whole inside the block.
  if (version.major >= 4 && oldEnd + 3 <= blockSize) {
    const size_t count = static_cast<uint8_t>(before[oldEnd + 1]) | (static_cast<uint8_t>(before[oldEnd + 2]) << 8);
    if (count != 0 && count <= (blockSize - oldEnd + 1) / 2) {
      size_t at = oldEnd + 3;
      size_t strings = 0;
      while (strings < count && at < blockSize) {
        const size_t nul = before.find('\0', at);
        if (nul == std::string::npos) break;
        at = nul + 1;
        ++strings;
      }
      if (strings == count) {
        check(newEnd + (at - oldEnd) <= blockSize, "the trailing strings stay inside the block");
      }
    }
  }
  return 0;
}
