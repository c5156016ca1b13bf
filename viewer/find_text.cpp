#include "viewer/find_text.h"

#include "common/dos_error.h"
#include "platform_limits.h"
#include "viewer/whole_file_block.h"

namespace viewer {
namespace {

using platform::FileOffset;

constexpr uint8_t kLineFeed = 0x0A;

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

// Where the vector registers allow (platform_limits.h), whole vectors of
// places are passed over at a time while at none of them both the text's
// first byte and its last byte (`lastAt` bytes further on) pass their
// tests; a target without them (DOS) passes over nothing here. The
// compiler's vector types of 16 bytes: one SSE2 register on x86-64, one
// NEON register on ARM; a comparison gives all ones in every byte that is
// equal.
template <unsigned kBytes, typename = void>
struct CandidateVectors {
  static uint16_t skip(const uint8_t*, uint16_t at, uint16_t, ByteTest, ByteTest, uint16_t) { return at; }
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
  // The first place from `at` of a vector in which some place may be a
  // candidate; every place of the vector lies below `stop`.
  static uint16_t skip(const uint8_t* data, uint16_t at, uint16_t stop, ByteTest first, ByteTest last,
                       uint16_t lastAt) {
    for (; at + 16 <= stop; at = static_cast<uint16_t>(at + 16)) {
      const Quads both = reinterpret_cast<Quads>(passing(data + at, first) & passing(data + at + lastAt, last));
      if ((both[0] | both[1]) != 0) break;
    }
    return at;
  }
};

using Vectors = CandidateVectors<platform::kScanVectorBytes>;

// The first place from `at` below `stop` whose byte passes the first
// byte's test, a machine word at a time (4 bytes on DOS, 8 on Linux) after
// the vectors; `stop` when none.
using Word = uintptr_t;
constexpr Word kOnes = ~Word{0} / 0xFF;
constexpr Word kHighBits = kOnes * 0x80;

uint16_t nextCandidate(const uint8_t* data, uint16_t at, uint16_t stop, ByteTest first, ByteTest last,
                       uint16_t lastAt) {
  at = Vectors::skip(data, at, stop, first, last, lastAt);
  const Word wordMask = kOnes * first.mask;
  const Word wordValue = kOnes * first.value;
  while (at + sizeof(Word) <= stop) {
    Word w;
    __builtin_memcpy(&w, data + at, sizeof w);
    const Word x = (w | wordMask) ^ wordValue;
    // Nonzero when some byte of x is 0 (a byte above a zero byte may show
    // one too, never one below it: the bytes are checked one by one).
    if (((x - kOnes) & ~x & kHighBits) != 0) break;
    at = static_cast<uint16_t>(at + sizeof(Word));
  }
  for (; at < stop; ++at)
    if ((data[at] | first.mask) == first.value) return at;
  return stop;
}

// ---- The two directions ----------------------------------------------------

FindOutcome findForward(uint8_t* work, uint16_t handle, const FindRequest& request, FileOffset size,
                        FindProgress progress, FileOffset& matchOffset) {
  if (!seekFileTo(handle, request.lineStart)) return FindOutcome::Failed;
  const uint16_t length = request.length;
  const ByteTest first = testOf(request.text[0]);
  const ByteTest last = testOf(request.text[length - 1]);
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
    if (pastFirstLine) {
      for (uint16_t at = from; end - at >= length; ++at) {
        at = nextCandidate(work, at, static_cast<uint16_t>(end - length + 1), first, last, length - 1);
        if (end - at < length) break;
        if (matchesAt(work + at, request.text, length)) {
          matchOffset = workOffset + at;
          return FindOutcome::Found;
        }
      }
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
    for (uint16_t at = static_cast<uint16_t>(end >= length ? end - length + 1 : 0); at > 0; --at) {
      if (matchesAt(work + at - 1, request.text, length)) {
        matchOffset = blockStart + at - 1;
        return FindOutcome::Found;
      }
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
