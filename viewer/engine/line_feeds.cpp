// Line feed scans: vectors of kScanVectorBytes bytes (the target's choice,
// platform_limits.h), then machine words, then single bytes for the rest;
// the backward scan the same way from the end of its range.
#include "viewer/engine/line_feeds.h"

#include "platform_limits.h"

namespace viewer {
namespace {

// ---- A machine word at a time ------------------------------------------------
using Word = uintptr_t;
constexpr uint16_t kWordSize = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kLow7 = kOnes * 0x7F;
constexpr Word kLineFeeds = kOnes * kLineFeed;
constexpr Word kPairOnes = ~Word{0} / 0xFFFF;  // 0x0001 in every 16-bit pair
constexpr Word kLowBytes = kPairOnes * 0xFF;

inline Word loadWord(const uint8_t* at) {
  Word w;
  __builtin_memcpy(&w, at, sizeof w);
  return w;
}

// 0x80 in every byte of `w` that is a line feed, 0 in every other byte. The
// sum never carries from one byte into the next, so the result is exact.
inline Word lineFeedBits(Word w) {
  const Word x = w ^ kLineFeeds;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Counts the line feeds of the whole words from `from` on and moves `from`
// past them.
uint32_t countWords(const uint8_t* data, uint16_t& from, uint16_t to) {
  uint32_t count = 0;
  while (from + kWordSize <= to) {
    // Each byte of `lanes` counts the line feeds of its column, at most
    // 255, and is added up before it could overflow: pairs of lanes into
    // 16-bit sums, then every pair into the top one.
    Word lanes = 0;
    for (int i = 0; i < 255 && from + kWordSize <= to; ++i, from = static_cast<uint16_t>(from + kWordSize))
      lanes += lineFeedBits(loadWord(data + from)) >> 7;
    const Word pairs = (lanes & kLowBytes) + ((lanes >> 8) & kLowBytes);
    count += static_cast<uint32_t>((pairs * kPairOnes) >> (8 * (kWordSize - 2))) & 0xFFFF;
  }
  return count;
}

// Moves `from` over the whole words that hold no line feed.
void skipWords(const uint8_t* data, uint16_t& from, uint16_t to) {
  while (from + kWordSize <= to && lineFeedBits(loadWord(data + from)) == 0)
    from = static_cast<uint16_t>(from + kWordSize);
}

// Moves `to` back over the whole words before it that hold no line feed.
void skipWordsBack(const uint8_t* data, uint16_t from, uint16_t& to) {
  while (to - from >= kWordSize && lineFeedBits(loadWord(data + to - kWordSize)) == 0)
    to = static_cast<uint16_t>(to - kWordSize);
}

// ---- A vector at a time --------------------------------------------------------
// The compiler's vector types of 16 bytes: on x86-64 one SSE2 register, on
// ARM one NEON register. A comparison gives -1 (all ones) in every byte
// that is equal. Only a target that scans with them compiles code that
// uses them: the scans are templates, made only for that target.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Pairs16 __attribute__((vector_size(16)));
typedef uint64_t Quads16 __attribute__((vector_size(16)));

// A target without vector registers (kScanVectorBytes 0) scans words alone.
template <unsigned kBytes, typename = void>
struct Vectors {
  static uint32_t count(const uint8_t*, uint16_t&, uint16_t) { return 0; }
  static void skip(const uint8_t*, uint16_t&, uint16_t) {}
  static void skipBack(const uint8_t*, uint16_t, uint16_t&) {}
};

template <typename Unused>
struct Vectors<16, Unused> {
  static constexpr unsigned kBytes = 16;
  typedef Bytes16 Bytes;
  typedef Pairs16 Pairs;
  typedef Quads16 Quads;

  static Bytes load(const uint8_t* at) {
    Bytes v;
    __builtin_memcpy(&v, at, sizeof v);
    return v;
  }
  static Bytes lineFeedsIn(const uint8_t* at) { return reinterpret_cast<Bytes>(load(at) == kLineFeed); }

  // The sum of all byte lanes.
  static uint32_t sum(Bytes lanes) {
    const Pairs pairs = reinterpret_cast<Pairs>(lanes);
    const Pairs sums = (pairs & 0xFF) + (pairs >> 8);
    uint32_t total = 0;
    for (unsigned i = 0; i < kBytes / 2; ++i) total += sums[i];
    return total;
  }

  // Counts the line feeds of whole rounds of four vectors from `from` on
  // and moves `from` past them.
  static uint32_t count(const uint8_t* data, uint16_t& from, uint16_t to) {
    constexpr unsigned kRound = 4 * kBytes;
    uint32_t total = 0;
    while (from + kRound <= to) {
      // Four lanes of counts, each byte at most 255 before it is summed:
      // subtracting -1 adds one.
      Bytes a = {}, b = {}, c = {}, d = {};
      for (int i = 0; i < 255 && from + kRound <= to; ++i, from = static_cast<uint16_t>(from + kRound)) {
        a -= lineFeedsIn(data + from);
        b -= lineFeedsIn(data + from + kBytes);
        c -= lineFeedsIn(data + from + 2 * kBytes);
        d -= lineFeedsIn(data + from + 3 * kBytes);
      }
      total += sum(a) + sum(b) + sum(c) + sum(d);
    }
    return total;
  }

  static bool anyLineFeedIn(const uint8_t* at) {
    const Quads found = reinterpret_cast<Quads>(lineFeedsIn(at));
    uint64_t any = 0;
    for (unsigned i = 0; i < kBytes / 8; ++i) any |= found[i];
    return any != 0;
  }

  // Moves `from` over the whole vectors that hold no line feed.
  static void skip(const uint8_t* data, uint16_t& from, uint16_t to) {
    while (from + kBytes <= to && !anyLineFeedIn(data + from)) from = static_cast<uint16_t>(from + kBytes);
  }

  // Moves `to` back over the whole vectors before it that hold no line
  // feed.
  static void skipBack(const uint8_t* data, uint16_t from, uint16_t& to) {
    while (static_cast<unsigned>(to - from) >= kBytes && !anyLineFeedIn(data + to - kBytes))
      to = static_cast<uint16_t>(to - kBytes);
  }
};

using TargetVectors = Vectors<platform::kScanVectorBytes>;

}  // namespace

uint32_t countLineFeeds(const uint8_t* data, uint16_t from, uint16_t to) {
  uint32_t count = TargetVectors::count(data, from, to);
  count += countWords(data, from, to);
  for (; from < to; ++from) count += data[from] == kLineFeed;
  return count;
}

uint16_t findLineFeed(const uint8_t* data, uint16_t from, uint16_t to) {
  TargetVectors::skip(data, from, to);
  skipWords(data, from, to);
  while (from < to && data[from] != kLineFeed) ++from;
  return from;
}

uint16_t findLastLineFeed(const uint8_t* data, uint16_t from, uint16_t to) {
  uint16_t at = to;
  TargetVectors::skipBack(data, from, at);
  skipWordsBack(data, from, at);
  while (at > from) {
    if (data[--at] == kLineFeed) return at;
  }
  return to;
}

}  // namespace viewer
