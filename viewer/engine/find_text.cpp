#include "viewer/engine/find_text.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform_limits.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {
namespace {

using platform::FileOffset;

// ---- Matching --------------------------------------------------------------

bool matchesAt(const uint8_t* data, const char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i)
    if (foldedByte(data[i]) != foldedByte(static_cast<uint8_t>(text[i]))) return false;
  return true;
}

// A byte test: a byte passes when its value ORed with `mask` is `value`.
// For a letter the mask is 20h and the value its small letter, so exactly
// its two cases pass; for any other byte the mask is 0.
struct ByteTest {
  uint8_t mask;
  uint8_t value;
};

ByteTest testOf(char textByte) {
  const uint8_t folded = foldedByte(static_cast<uint8_t>(textByte));
  if (folded >= 'A' && folded <= 'Z') return ByteTest{0x20, static_cast<uint8_t>(folded | 0x20)};
  return ByteTest{0, static_cast<uint8_t>(textByte)};
}

bool passes(uint8_t c, ByteTest test) { return (c | test.mask) == test.value; }

// The text searched for, with the tests of its first and last byte.
struct SearchText {
  const char* text;
  uint16_t length;
  ByteTest first;
  ByteTest last;
};

SearchText searchTextOf(const FindRequest& request) {
  return SearchText{request.text, request.length, testOf(request.text[0]), testOf(request.text[request.length - 1])};
}

// The places of a block where a match may still start, low to high - 1. A
// search takes them from one side: from low forward, from high backward.
struct Places {
  uint16_t low;
  uint16_t high;
  bool backward;

  uint16_t left() const { return static_cast<uint16_t>(high - low); }
  // The first of the `count` places nearest the side the search comes from.
  uint16_t nearest(uint16_t count) const { return backward ? static_cast<uint16_t>(high - count) : low; }
  void passOver(uint16_t count) {
    if (backward) {
      high = static_cast<uint16_t>(high - count);
    } else {
      low = static_cast<uint16_t>(low + count);
    }
  }
};

// Where the vector registers allow (platform_limits.h), whole vectors of
// places are passed over at a time while at none of them both the text's
// first byte and its last byte pass their tests; a target without them
// (DOS) passes over nothing here. The compiler's vector types of 16 bytes:
// one SSE2 register on x86-64, one NEON register on ARM; a comparison
// gives all ones in every byte that is equal.
template <unsigned kBytes, typename = void>
struct CandidateVectors {
  static void skip(const uint8_t*, Places&, const SearchText&) {}
};

template <typename Unused>
struct CandidateVectors<16, Unused> {
  typedef uint8_t Bytes __attribute__((vector_size(16)));
  typedef uint64_t Quads __attribute__((vector_size(16)));

  static Bytes passing(const uint8_t* at, ByteTest test) {
    Bytes v;
    __builtin_memcpy(&v, at, sizeof v);
    return reinterpret_cast<Bytes>((v | test.mask) == test.value);
  }
  // Some place of the 16 from `at` may start a match.
  static bool anyAt(const uint8_t* at, const SearchText& s) {
    const Quads both = reinterpret_cast<Quads>(passing(at, s.first) & passing(at + s.length - 1, s.last));
    return (both[0] | both[1]) != 0;
  }
  // The direction is settled outside the loops, which take most of the
  // search's time.
  static void skip(const uint8_t* data, Places& places, const SearchText& s) {
    if (places.backward) {
      while (places.left() >= 16 && !anyAt(data + places.high - 16, s))
        places.high = static_cast<uint16_t>(places.high - 16);
    } else {
      while (places.left() >= 16 && !anyAt(data + places.low, s)) places.low = static_cast<uint16_t>(places.low + 16);
    }
  }
};

using Vectors = CandidateVectors<platform::kScanVectorBytes>;

// After the vectors, a machine word at a time (4 bytes on DOS, 8 on
// Linux) by the first byte's test alone.
using Word = uintptr_t;
constexpr uint16_t kWordSize = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;
constexpr Word kHighBits = kOnes * 0x80;

// Some byte of the word at `at` passes `test`.
bool anyPassing(const uint8_t* at, ByteTest test) {
  Word w;
  __builtin_memcpy(&w, at, sizeof w);
  const Word x = (w | kOnes * test.mask) ^ kOnes * test.value;
  // Nonzero exactly when some byte of x is 0 (the bit may show in a byte
  // above a zero byte too, so the bytes are then checked one by one).
  return ((x - kOnes) & ~x & kHighBits) != 0;
}

// Passes over the places nearest the search's side whose byte fails the
// first byte's test; false when no place is left.
bool toCandidate(const uint8_t* data, Places& places, const SearchText& s) {
  Vectors::skip(data, places, s);
  while (places.left() >= kWordSize && !anyPassing(data + places.nearest(kWordSize), s.first))
    places.passOver(kWordSize);
  while (places.left() > 0 && !passes(data[places.nearest(1)], s.first)) places.passOver(1);
  return places.left() > 0;
}

// The match among `places` nearest the search's side (the first forward,
// the last backward): true, with `at` its place.
bool nearestMatch(const uint8_t* data, Places places, const SearchText& s, uint16_t& at) {
  while (toCandidate(data, places, s)) {
    at = places.nearest(1);
    if (matchesAt(data + at, s.text, s.length)) return true;
    places.passOver(1);
  }
  return false;
}

// ---- The two directions ----------------------------------------------------

FindOutcome findForward(uint8_t* work, uint16_t handle, const FindRequest& request, FileOffset size,
                        FindProgress progress, FileOffset& matchOffset) {
  if (!seekFileTo(handle, request.lineStart)) return FindOutcome::Failed;
  const uint16_t length = request.length;
  const SearchText text = searchTextOf(request);
  FileOffset workOffset = request.lineStart;  // the file offset of work[0]
  uint16_t kept = 0;
  bool pastFirstLine = false;
  for (;;) {
    if (!progress(workOffset - request.lineStart, size - request.lineStart)) return FindOutcome::Stopped;
    uint16_t got = 0;
    if (!readUpTo(handle, work + kept, kFindBlock, got)) return FindOutcome::Failed;
    if (got == 0) return FindOutcome::NotFound;
    const uint16_t end = static_cast<uint16_t>(kept + got);
    uint16_t from = 0;
    if (!pastFirstLine) {
      while (from < end && work[from] != kLineFeed) ++from;
      if (from < end) {
        ++from;
        pastFirstLine = true;
      }
    }
    uint16_t at = 0;
    if (pastFirstLine && end - from >= length &&
        nearestMatch(work, Places{from, static_cast<uint16_t>(end - length + 1), false}, text, at)) {
      matchOffset = workOffset + at;
      return FindOutcome::Found;
    }
    // The last bytes that may begin a match go in front of the next block.
    const uint16_t searchable = static_cast<uint16_t>(end - from);
    const uint16_t keep = pastFirstLine ? (searchable < length - 1 ? searchable : length - 1) : 0;
    for (uint16_t i = 0; i < keep; ++i) work[i] = work[end - keep + i];
    workOffset += end - keep;
    kept = keep;
  }
}

FindOutcome findBackward(uint8_t* work, uint16_t handle, const FindRequest& request, FileOffset size,
                         FindProgress progress, FileOffset& matchOffset) {
  const uint16_t length = request.length;
  const SearchText text = searchTextOf(request);
  FileOffset blockStart = request.lineStart < size ? request.lineStart : size;
  const FileOffset total = blockStart;
  uint16_t kept = 0;  // bytes behind the block, from the block read before
  while (blockStart > 0) {
    if (!progress(total - blockStart, total)) return FindOutcome::Stopped;
    const uint16_t count = blockStart < kFindBlock ? static_cast<uint16_t>(blockStart) : kFindBlock;
    // The kept bytes move up behind the room for the new block.
    for (uint16_t i = kept; i > 0; --i) work[count + i - 1] = work[i - 1];
    blockStart -= count;
    uint16_t got = 0;
    if (!seekFileTo(handle, blockStart) || !readUpTo(handle, work, count, got)) return FindOutcome::Failed;
    if (got != count) {
      // The file is shorter than it was: nothing before this can be read.
      recordDosError(platform::DosErrorCode::InvalidFunction);
      return FindOutcome::Failed;
    }
    const uint16_t end = static_cast<uint16_t>(count + kept);
    uint16_t at = 0;
    if (end >= length && nearestMatch(work, Places{0, static_cast<uint16_t>(end - length + 1), true}, text, at)) {
      matchOffset = blockStart + at;
      return FindOutcome::Found;
    }
    // The first bytes, which may end a match in the block before, stay
    // where they are.
    kept = static_cast<uint16_t>(end < length - 1 ? end : length - 1);
  }
  return FindOutcome::NotFound;
}

}  // namespace

// `work` holds the block and, in front of it (forward) or behind it
// (backward), the bytes kept from the block before.
FindOutcome findText(const char* fileName, const FindRequest& request, FindProgress progress, uint8_t* work,
                     FileOffset& matchOffset) {
  if (request.length == 0 || request.length > kLongestFindText) return FindOutcome::NotFound;
  beginFileOperation();
  FindOutcome outcome = FindOutcome::Failed;
  uint16_t handle = 0;
  if (openToRead(fileName, handle)) {
    FileOffset size = 0;
    if (fileSizeOf(handle, size)) {
      outcome = request.backward ? findBackward(work, handle, request, size, progress, matchOffset)
                                 : findForward(work, handle, request, size, progress, matchOffset);
    }
    if (!closeAfterReading(handle)) outcome = FindOutcome::Failed;
  }
  endFileOperation();
  return outcome;
}

}  // namespace viewer
