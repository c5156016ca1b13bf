#include "pathset/master_environment.h"

#include "common/ascii.h"
#include "platform/dos_memory.h"

namespace pathset {
namespace {

constexpr uint16_t kPspParentSegment = 0x16;
constexpr uint16_t kPspEnvironmentSegment = 0x2C;
constexpr uint16_t kMcbSignature = 0;
constexpr uint16_t kMcbOwner = 1;
constexpr uint16_t kMcbParagraphs = 3;
constexpr uint8_t kMcbNotLast = 'M';
constexpr uint8_t kMcbLast = 'Z';
// A block must be addressable with 16-bit offsets from its segment.
constexpr uint16_t kLargestBlockParagraphs = 0x0FFF;
constexpr uint16_t kNameCopySize = 64;

// Where a top-level shell keeps its environment segment, by the first DOS
// version (major * 256 + minor) each offset applies to.
struct ShellOffsetRow {
  uint16_t fromVersion;
  uint16_t offset;
};
constexpr ShellOffsetRow kShellOffsets[] = {
    {0x0000, 0x0B1C},  // 2.x
    {0x0300, 0x0B69},  // 3.00 to 3.09
    {0x030A, 0x0BD3},  // 3.10
    {0x030B, 0x0C05},  // 3.11 to 3.29
    {0x031E, 0x002C},  // 3.30 and later: the PSP's own environment field
};

// The block's bytes as they will stand once `removedLength` bytes at
// `removedAt` are taken out: the bytes behind them one run lower, the last
// `removedLength` bytes of the block keeping what they held. With nothing
// removed it is the block as it stands. This lets the room be measured
// before anything is moved.
struct BlockView {
  EnvironmentBlock block;  // its end marker as it will stand
  uint16_t removedAt;
  uint16_t removedLength;

  uint8_t byteAt(uint16_t offset) const {
    const uint16_t movedEnd = static_cast<uint16_t>(block.size - removedLength);
    if (offset >= removedAt && offset < movedEnd) offset = static_cast<uint16_t>(offset + removedLength);
    return platform::readMemoryByte(block.segment, offset);
  }
};

uint16_t measureFreeSpace(const BlockView& view) {
  const uint16_t size = view.block.size;
  const uint16_t end = view.block.endMarker;
  const uint16_t whole = static_cast<uint16_t>(size - end);
  if (platform::dosVersion().major <= 3) return whole;
  // The count word at E + 1 must lie inside the block to be looked at.
  if (static_cast<uint32_t>(end) + 3 > size) return whole;
  const uint16_t count = static_cast<uint16_t>(view.byteAt(static_cast<uint16_t>(end + 1)) |
                                               (view.byteAt(static_cast<uint16_t>(end + 2)) << 8));
  if (count == 0 || count > (static_cast<uint32_t>(whole) + 1) / 2) return whole;
  uint16_t offset = static_cast<uint16_t>(end + 3);
  uint16_t lastNul = 0;
  for (uint16_t string = 0; string < count; ++string) {
    while (true) {
      if (offset >= size) return whole;  // a string runs past the block
      if (view.byteAt(offset) == 0) break;
      ++offset;
    }
    lastNul = offset++;
  }
  return static_cast<uint16_t>(size - 1 - lastNul);
}

// The offset of the end marker, walking the entries from the start. False
// when an entry runs past the block or no end marker lies inside it.
bool findEndMarker(uint16_t segment, uint16_t size, uint16_t& endMarker) {
  uint32_t offset = 0;
  while (offset < size) {
    if (platform::readMemoryByte(segment, static_cast<uint16_t>(offset)) == 0) {
      endMarker = static_cast<uint16_t>(offset);
      return true;
    }
    while (offset < size && platform::readMemoryByte(segment, static_cast<uint16_t>(offset)) != 0) ++offset;
    ++offset;  // the entry's NUL
  }
  return false;
}

// The entry at `offset` (inside the list) is NAME=... for the name.
bool entryHasName(uint16_t segment, uint16_t offset, const char* name, uint16_t nameLength) {
  for (uint16_t i = 0; i < nameLength; ++i) {
    if (platform::readMemoryByte(segment, static_cast<uint16_t>(offset + i)) != static_cast<uint8_t>(name[i]))
      return false;
  }
  return platform::readMemoryByte(segment, static_cast<uint16_t>(offset + nameLength)) == '=';
}

// Finds the first entry of the name before the end marker: its offset V and
// the offset N of the entry behind it. The entries end with a NUL before E
// (findEndMarker has made sure), so the walk stays inside the list.
bool findVariable(const EnvironmentBlock& block, const char* name, uint16_t nameLength, uint16_t& at, uint16_t& next) {
  uint16_t offset = 0;
  while (offset < block.endMarker) {
    uint16_t after = offset;
    while (platform::readMemoryByte(block.segment, after) != 0) ++after;
    ++after;
    if (entryHasName(block.segment, offset, name, nameLength)) {
      at = offset;
      next = after;
      return true;
    }
    offset = after;
  }
  return false;
}

// The text holds a name before a '=' and no NUL; gives the name's length.
bool splitVariable(const char* text, uint16_t length, uint16_t& nameLength) {
  nameLength = length;
  for (uint16_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return false;
    if (text[i] == '=' && nameLength == length) nameLength = i;
  }
  return nameLength != 0 && nameLength != length;
}

// Moves the end marker and everything behind it up by L + 1 (the last L + 1
// bytes of the block drop off) and writes the variable and its NUL at E.
void insertVariable(const EnvironmentBlock& block, const char* text, uint16_t length, uint16_t nameLength) {
  const uint16_t end = block.endMarker;
  const uint16_t shift = static_cast<uint16_t>(length + 1);
  platform::moveMemoryBytes(block.segment, end, static_cast<uint16_t>(end + shift),
                            static_cast<uint16_t>(block.size - shift - end));
  for (uint16_t i = 0; i < length; ++i) {
    const char c = i < nameLength ? upperCaseByte(text[i]) : text[i];
    platform::writeMemoryByte(block.segment, static_cast<uint16_t>(end + i), static_cast<uint8_t>(c));
  }
  platform::writeMemoryByte(block.segment, static_cast<uint16_t>(end + length), 0);
}

bool isMemoryControlBlock(uint16_t mcb) {
  const uint8_t signature = platform::readMemoryByte(mcb, kMcbSignature);
  return signature == kMcbNotLast || signature == kMcbLast;
}

// True when the links from the MCB `from` on, each an "M" that names the
// size of its block, arrive exactly at the MCB `to` (at or above `from`).
// The walk ends at the first link past `to`, at the last link ("Z") or at
// a paragraph that is no MCB (a broken chain).
bool chainLeadsTo(uint16_t from, uint16_t to) {
  uint32_t link = from;
  while (link < to) {
    const uint16_t segment = static_cast<uint16_t>(link);
    if (platform::readMemoryByte(segment, kMcbSignature) != kMcbNotLast) return false;
    link += platform::readMemoryWord(segment, kMcbParagraphs) + 1u;
  }
  return link == to;
}

// True when the MCB `mcb` is a link of one of DOS's chains. The
// conventional chain: `mcb` is reached from the first MCB (and, while upper
// memory is linked, that walk runs on into it), or, for a block below the
// first MCB, the links from `mcb` on lead exactly to the first MCB. The
// second form is how DOSBox keeps its shell: the shell's program and
// environment blocks lie below the first MCB, each with an MCB of its own,
// and the last of them ends where the first MCB begins. The upper-memory
// chain, from the start DOS names for it: there command interpreters keep
// their environment when a UMB provider is loaded, and while upper memory
// is unlinked the conventional chain ends below it. Either way the block's
// extent is the one DOS's chain gives it, so writes inside it cannot reach
// another block.
bool isInMemoryChain(uint16_t mcb) {
  const uint16_t first = platform::firstMemoryControlBlock();
  if (isMemoryControlBlock(first) && (mcb >= first ? chainLeadsTo(first, mcb) : chainLeadsTo(mcb, first))) {
    return true;
  }
  const uint16_t upper = platform::upperMemoryChainStart();
  return upper != platform::kNoUpperMemory && mcb >= upper && chainLeadsTo(upper, mcb);
}

}  // namespace

uint16_t shellEnvironmentOffset(platform::DosVersion version) {
  const uint16_t number = static_cast<uint16_t>((version.major << 8) | version.minor);
  uint16_t offset = kShellOffsets[0].offset;
  for (const ShellOffsetRow& row : kShellOffsets) {
    if (number >= row.fromVersion) offset = row.offset;
  }
  return offset;
}

LocateOutcome locateMasterEnvironment(EnvironmentBlock& block) {
  const uint16_t parent = platform::readMemoryWord(platform::ownPspSegment(), kPspParentSegment);
  if (parent == 0) return LocateOutcome::NotFound;
  const bool parentIsShell = platform::readMemoryWord(parent, kPspParentSegment) == parent;
  const uint16_t field = parentIsShell ? shellEnvironmentOffset(platform::dosVersion()) : kPspEnvironmentSegment;
  const uint16_t segment = platform::readMemoryWord(parent, field);
  // The parent's own program block is no environment: writing there would
  // shift the parent's code.
  if (segment == 0 || segment == parent) return LocateOutcome::NotFound;
  // A real memory block of the parent's: a memory control block in front
  // of it that names the parent as owner and is a link of DOS's chain (a
  // paragraph that only looks like one could lead to writes over the
  // blocks behind it).
  const uint16_t mcb = static_cast<uint16_t>(segment - 1);
  if (!isMemoryControlBlock(mcb)) return LocateOutcome::NotFound;
  if (platform::readMemoryWord(mcb, kMcbOwner) != parent) return LocateOutcome::NotFound;
  if (!isInMemoryChain(mcb)) return LocateOutcome::NotFound;
  const uint16_t paragraphs = platform::readMemoryWord(mcb, kMcbParagraphs);
  if (paragraphs == 0 || paragraphs > kLargestBlockParagraphs) return LocateOutcome::Malformed;
  block.segment = segment;
  block.size = static_cast<uint16_t>(paragraphs * 16);
  if (!findEndMarker(block.segment, block.size, block.endMarker)) return LocateOutcome::Malformed;
  return LocateOutcome::Located;
}

uint16_t freeSpace(const EnvironmentBlock& block) { return measureFreeSpace(BlockView{block, 0, 0}); }

EnvironmentUpdateStatus updateMasterEnvironment(const char* text, uint16_t length) {
  uint16_t nameLength = 0;
  if (!splitVariable(text, length, nameLength)) return EnvironmentUpdateStatus::InvalidEnvironment;
  if (nameLength > kNameCopySize) return EnvironmentUpdateStatus::NoWorkingStorage;
  char name[kNameCopySize];
  for (uint16_t i = 0; i < nameLength; ++i) name[i] = upperCaseByte(text[i]);

  EnvironmentBlock block{};
  const LocateOutcome located = locateMasterEnvironment(block);
  if (located == LocateOutcome::NotFound) return EnvironmentUpdateStatus::EnvironmentNotFound;
  if (located == LocateOutcome::Malformed) return EnvironmentUpdateStatus::InvalidEnvironment;

  // The room once the old variable is out, measured before anything moves,
  // so that a variable that does not fit leaves the old one in place.
  uint16_t oldAt = 0;
  uint16_t oldNext = 0;
  const bool hasOld = findVariable(block, name, nameLength, oldAt, oldNext);
  const uint16_t oldLength = hasOld ? static_cast<uint16_t>(oldNext - oldAt) : 0;
  EnvironmentBlock afterRemoval = block;
  afterRemoval.endMarker = static_cast<uint16_t>(block.endMarker - oldLength);
  const uint16_t room = measureFreeSpace(BlockView{afterRemoval, oldAt, oldLength});
  if (static_cast<uint32_t>(length) + 2 > room) return EnvironmentUpdateStatus::OutOfEnvironmentSpace;

  if (hasOld) {
    platform::moveMemoryBytes(block.segment, oldNext, oldAt, static_cast<uint16_t>(block.size - oldNext));
  }
  insertVariable(afterRemoval, text, length, nameLength);
  return EnvironmentUpdateStatus::Updated;
}

}  // namespace pathset
