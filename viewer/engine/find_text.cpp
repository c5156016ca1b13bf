#include "viewer/engine/find_text.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "common/utf8.h"
#include "platform/pattern_search.h"
#include "platform_limits.h"
#include "viewer/engine/formatting.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {
namespace {

using platform::FileOffset;

// ---- Matching --------------------------------------------------------------

bool matchesAt(const uint8_t* data, const char* text, uint16_t length, bool ignoreCase) {
  if (!ignoreCase) {
    for (uint16_t i = 0; i < length; ++i)
      if (data[i] != static_cast<uint8_t>(text[i])) return false;
    return true;
  }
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

ByteTest testOf(char textByte, bool ignoreCase) {
  const uint8_t folded = foldedByte(static_cast<uint8_t>(textByte));
  if (ignoreCase && folded >= 'A' && folded <= 'Z') return ByteTest{0x20, static_cast<uint8_t>(folded | 0x20)};
  return ByteTest{0, static_cast<uint8_t>(textByte)};
}

bool passes(uint8_t c, ByteTest test) { return (c | test.mask) == test.value; }

// The text searched for, with the tests of its first and last byte.
struct SearchText {
  const char* text;
  uint16_t length;
  ByteTest first;
  ByteTest last;
  bool ignoreCase;
};

SearchText searchTextOf(const FindRequest& request) {
  const bool fold = request.ignoreCase;
  return SearchText{request.text, request.length, testOf(request.text[0], fold),
                    testOf(request.text[request.length - 1], fold), fold};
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
    if (matchesAt(data + at, s.text, s.length, s.ignoreCase)) return true;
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
    // The file is shorter than it was when the search began: the bytes
    // the search stands on have gone.
    if (got != count) return FindOutcome::Shortened;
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

// ---- The visible text ---------------------------------------------------------

// For each byte of the decoded text, the place in the raw bytes it came
// from (only where the text may be formatted).
uint16_t visibleSource[platform::kTextMayBeUtf8 ? kFindBlock : 1];

bool isFormattingByte(uint8_t c) { return c == kEscape || c == kBackspace; }

// Whether bytes [from, end) hold an escape or a backspace, 16 at a time
// where the target has vectors.
bool holdsFormatting(const uint8_t* data, uint16_t from, uint16_t end) {
  if constexpr (platform::kScanVectorBytes == 16) {
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    typedef uint64_t Quads __attribute__((vector_size(16)));
    // Four vectors a test: most blocks hold neither byte, and the test is
    // what costs.
    for (; from + 64 <= end; from = static_cast<uint16_t>(from + 64)) {
      Bytes v[4];
      __builtin_memcpy(v, data + from, sizeof v);
      const Bytes any = (v[0] == kEscape) | (v[0] == kBackspace) | (v[1] == kEscape) | (v[1] == kBackspace) |
                        (v[2] == kEscape) | (v[2] == kBackspace) | (v[3] == kEscape) | (v[3] == kBackspace);
      const Quads hit = reinterpret_cast<Quads>(any);
      if ((hit[0] | hit[1]) != 0) return true;
    }
    for (; from + 16 <= end; from = static_cast<uint16_t>(from + 16)) {
      Bytes v;
      __builtin_memcpy(&v, data + from, sizeof v);
      const Quads hit = reinterpret_cast<Quads>((v == kEscape) | (v == kBackspace));
      if ((hit[0] | hit[1]) != 0) return true;
    }
  }
  for (; from < end; ++from)
    if (isFormattingByte(data[from])) return true;
  return false;
}

// The bytes of the character that starts at `at` (ASCII: 1, a lead byte
// with its following bytes: 2 to 4), 0 when there is none there.
uint16_t characterBytes(const uint8_t* data, uint16_t at, uint16_t end) {
  const uint8_t length = utf8Length(data[at]);
  if (length == 0 || at + length > end) return 0;
  for (uint8_t i = 1; i < length; ++i)
    if (!utf8Follows(data[at], i, data[at + i])) return 0;
  return length;
}

// Decodes bytes [0, end) of `data` in place into the text the window
// shows, and visibleSource[i] the place each decoded byte came from; the
// decoded length. The same rules as the window's reader (text_readers.h):
// a formatting escape sequence is taken out, the ESC of any other is (its
// mark is not matched), and a character, a backspace and a character are
// one: the second, or the first when the second is an underscore.
uint16_t decodeVisible(uint8_t* data, uint16_t end) {
  uint16_t out = 0;
  uint16_t last = 0;  // bytes of the last character put out, 0: none to overstrike
  EscapeScanner scanner;
  for (uint16_t in = 0; in < end;) {
    const uint8_t c = data[in];
    if (c == kEscape) {
      scanner.start();
      EscapeVerdict verdict = EscapeVerdict::More;
      uint16_t next = static_cast<uint16_t>(in + 1);
      while (verdict == EscapeVerdict::More && next < end && data[next] != kLineFeed)
        verdict = scanner.feed(data[next++]);
      in = verdict == EscapeVerdict::Style || verdict == EscapeVerdict::Hidden ? next : static_cast<uint16_t>(in + 1);
      last = 0;
      continue;
    }
    if (c == kBackspace && last != 0 && in + 1 < end) {
      const uint16_t length = data[in + 1] >= 0x20 && data[in + 1] != 0x7F ? characterBytes(data, in + 1, end) : 0;
      if (length != 0) {
        const uint8_t* second = data + in + 1;
        bool same = length == last;
        for (uint16_t i = 0; same && i < length; ++i) same = second[i] == data[out - last + i];
        if (!same && second[0] != '_') {
          out = static_cast<uint16_t>(out - last);
          for (uint16_t i = 0; i < length; ++i) {
            visibleSource[out] = static_cast<uint16_t>(in + 1 + i);
            data[out++] = second[i];
          }
          last = length;
        }
        in = static_cast<uint16_t>(in + 1 + length);
        continue;
      }
    }
    const uint16_t length = c >= 0x80 ? characterBytes(data, in, end) : 1;
    if (length == 0) {
      last = 0;
      visibleSource[out] = in;
      data[out++] = data[in++];
      continue;
    }
    last = c < 0x20 ? 0 : length;
    for (uint16_t i = 0; i < length; ++i) {
      visibleSource[out] = in;
      data[out++] = data[in++];
    }
  }
  return out;
}

// Whether the line that holds place `at` of `data` (`length` bytes, its
// line start taken as the first byte when none comes before) shows as
// UTF-8: its bytes from its start, up to its end or the window's judged
// length, are all well-formed UTF-8 (text_readers.h judges a line so).
bool lineShownAsUtf8(const uint8_t* data, uint16_t length, uint16_t at) {
  constexpr uint16_t kJudged = 4096;
  uint16_t start = at;
  while (start > 0 && data[start - 1] != kLineFeed) --start;
  for (uint16_t i = start; i < length && i - start < kJudged && data[i] != kLineFeed;) {
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    const uint16_t bytes = characterBytes(data, i, length);
    // A sequence cut off by the end of what was read counts as well-formed.
    if (bytes == 0 && !(utf8Length(data[i]) > length - i)) return false;
    i = static_cast<uint16_t>(i + (bytes == 0 ? 1 : bytes));
  }
  return true;
}

// The PC form's match nearest the search's side among `places` that lies
// in a line not shown as UTF-8.
bool nearestPcMatch(const uint8_t* data, uint16_t length, Places places, const SearchText& s, uint16_t& at) {
  while (nearestMatch(data, places, s, at)) {
    if (!lineShownAsUtf8(data, length, at)) return true;
    if (places.backward) {
      places.high = at;
    } else {
      places.low = static_cast<uint16_t>(at + 1);
    }
  }
  return false;
}

// The first decoded byte that came from place `at` or later.
uint16_t decodedIndexOf(uint16_t at, uint16_t decoded) {
  uint16_t low = 0;
  uint16_t high = decoded;
  while (low < high) {
    const uint16_t middle = static_cast<uint16_t>(low + (high - low) / 2);
    if (visibleSource[middle] < at) {
      low = static_cast<uint16_t>(middle + 1);
    } else {
      high = middle;
    }
  }
  return low;
}

// Searches the visible text block by block: each block [blockStart,
// blockStart + count) is read with the edges beside it, decoded when it
// holds formatting, and searched for the match nearest the search's side
// that starts in it (forward, in the first block: after its first line
// feed).
FindOutcome findVisible(uint8_t* work, uint16_t handle, const FindRequest& request, FileOffset size,
                        FindProgress progress, FileOffset& matchOffset) {
  const SearchText text = searchTextOf(request);
  FindRequest pcRequest = request;
  pcRequest.text = request.pcText;
  pcRequest.length = request.pcLength;
  const bool withPc = request.pcLength > 0 && request.pcText != nullptr;
  const SearchText pcText = withPc ? searchTextOf(pcRequest) : text;
  const bool backward = request.backward;
  const FileOffset limit = backward ? (request.lineStart < size ? request.lineStart : size) : size;
  FileOffset blockStart = backward ? limit : request.lineStart;
  bool pastFirstLine = backward;
  for (;;) {
    const FileOffset done = backward ? limit - blockStart : blockStart - request.lineStart;
    if (!progress(done, backward ? limit : size - request.lineStart)) return FindOutcome::Stopped;
    uint16_t count;
    if (backward) {
      if (blockStart == 0) return FindOutcome::NotFound;
      count = blockStart < kVisibleBlock ? static_cast<uint16_t>(blockStart) : kVisibleBlock;
      blockStart -= count;
    } else {
      if (blockStart >= size) return FindOutcome::NotFound;
      count = size - blockStart < kVisibleBlock ? static_cast<uint16_t>(size - blockStart) : kVisibleBlock;
    }
    const uint16_t lead = blockStart < kVisibleEdge ? static_cast<uint16_t>(blockStart) : kVisibleEdge;
    const FileOffset after = blockStart + count;
    const uint16_t trail = limit - after < kVisibleEdge ? static_cast<uint16_t>(limit - after) : kVisibleEdge;
    const uint16_t wanted = static_cast<uint16_t>(lead + count + trail);
    uint16_t got = 0;
    if (!seekFileTo(handle, blockStart - lead) || !readUpTo(handle, work, wanted, got)) return FindOutcome::Failed;
    // The file is shorter than it was when the search began.
    if (got != wanted) return FindOutcome::Shortened;
    uint16_t first = lead;  // the block's places, as places of work
    uint16_t end = static_cast<uint16_t>(lead + count);
    if (!pastFirstLine) {
      while (first < end && work[first] != kLineFeed) ++first;
      if (first < end) {
        ++first;
        pastFirstLine = true;
      }
    }
    if (first < end) {
      // Without formatting the visible text is the bytes themselves.
      const uint8_t* visible = work;
      uint16_t length = got;
      uint16_t low = first;
      uint16_t high = end;
      uint16_t start = 0;  // where decoding started
      const bool decoded = holdsFormatting(work, 0, got);
      if (decoded) {
        // From the last line start in the lead, where no formatting runs
        // on from before (or from the lead's start).
        start = lead;
        while (start > 0 && work[start - 1] != kLineFeed) --start;
        visible = work + start;
        length = decodeVisible(work + start, static_cast<uint16_t>(got - start));
        low = decodedIndexOf(static_cast<uint16_t>(first - start), length);
        high = decodedIndexOf(static_cast<uint16_t>(end - start), length);
      }
      const uint16_t lastPlace = length >= text.length ? static_cast<uint16_t>(length - text.length + 1) : 0;
      const uint16_t lastPcPlace = length >= pcText.length ? static_cast<uint16_t>(length - pcText.length + 1) : 0;
      const uint16_t pcHigh = high < lastPcPlace ? high : lastPcPlace;
      if (high > lastPlace) high = lastPlace;
      uint16_t at = 0;
      bool found = low < high && nearestMatch(visible, Places{low, high, backward}, text, at);
      uint16_t pcAt = 0;
      if (withPc && low < pcHigh && nearestPcMatch(visible, length, Places{low, pcHigh, backward}, pcText, pcAt)) {
        if (!found || (backward ? pcAt > at : pcAt < at)) at = pcAt;
        found = true;
      }
      if (found) {
        matchOffset = blockStart - lead + (decoded ? start + visibleSource[at] : at);
        return FindOutcome::Found;
      }
    }
    if (!backward) blockStart = after;
  }
}

// ---- Patterns -----------------------------------------------------------------

// A pattern is searched for in pieces of whole lines, a block long at most:
// a line longer than a block is searched in block-long runs, each run
// starting kRunOverlap bytes before the cut that ended the one before, so
// that a match across a cut is found whenever it is at most kRunOverlap
// bytes long (a longer one across a cut is not). Each piece is decoded
// into its visible text where the request asks for it and the piece holds
// formatting; a piece starts at a line start, so nothing runs on into it.
//
// Where the request names a text that every match holds, the piece is
// searched for that text first, and only the lines that hold it are given
// to the pattern, one by one; once kLinesTriedAlone lines of a piece have
// held the text without a match, the rest of the piece goes to the pattern
// at once, which costs less than a line at a time where most lines hold
// the text.
constexpr uint16_t kLinesTriedAlone = 16;
// The bytes two runs of a long line share: a quarter of a block.
constexpr uint16_t kRunOverlap = kFindBlock / 4;

// A decoded piece of the file: `length` bytes of visible text at `text`,
// and whether its first byte starts a line and its end ends one.
struct Piece {
  const uint8_t* text;
  uint16_t length;
  bool startsLine;
  bool endsLine;

  platform::PatternText part(uint16_t from, uint16_t to) const {
    return platform::PatternText{reinterpret_cast<const char*>(text + from), static_cast<uint32_t>(to - from),
                                 from > 0 || startsLine, to < length || endsLine};
  }
  uint16_t lineStartBefore(uint16_t at, uint16_t low) const {
    while (at > low && text[at - 1] != kLineFeed) --at;
    return at;
  }
  uint16_t lineEndFrom(uint16_t at) const {
    while (at < length && text[at] != kLineFeed) ++at;
    return at;
  }
};

// The first match in the piece's lines from `from` to `to`: its start.
bool firstMatchFrom(const Piece& piece, uint16_t from, uint16_t to, uint16_t& at) {
  uint32_t start = 0;
  uint32_t end = 0;
  if (!platform::findPattern(piece.part(0, to), from, start, end)) return false;
  at = static_cast<uint16_t>(start);
  return true;
}

// The first match of the last line before `to` that has one: its start.
bool lastMatchBefore(const Piece& piece, uint16_t to, uint16_t& at) {
  bool found = false;
  uint16_t from = 0;
  uint16_t start = 0;
  while (from <= to && firstMatchFrom(piece, from, to, start)) {
    found = true;
    at = start;
    const uint16_t lineEnd = piece.lineEndFrom(start);
    if (lineEnd >= to) break;
    from = static_cast<uint16_t>(lineEnd + 1);
  }
  return found;
}

// The match nearest the search's side in the piece (forward the first,
// backward the first of the last line that has one); `literal` null where
// the request names no text every match holds.
bool patternMatchInPiece(const Piece& piece, const SearchText* literal, bool backward, uint16_t& at) {
  if (literal == nullptr)
    return backward ? lastMatchBefore(piece, piece.length, at) : firstMatchFrom(piece, 0, piece.length, at);
  const uint16_t length = piece.length;
  uint16_t low = 0;        // forward: the lines from here on are left
  uint16_t high = length;  // backward: the lines before here are left
  for (uint16_t tries = 0;; ++tries) {
    const uint16_t places = high - low >= literal->length ? static_cast<uint16_t>(high - literal->length + 1) : low;
    uint16_t found = 0;
    if (places <= low || !nearestMatch(piece.text, Places{low, places, backward}, *literal, found)) return false;
    const uint16_t lineStart = piece.lineStartBefore(found, low);
    const uint16_t lineEnd = piece.lineEndFrom(static_cast<uint16_t>(found + literal->length));
    if (tries == kLinesTriedAlone)
      return backward ? lastMatchBefore(piece, lineEnd, at) : firstMatchFrom(piece, lineStart, length, at);
    uint32_t start = 0;
    uint32_t end = 0;
    if (platform::findPattern(piece.part(lineStart, lineEnd), 0, start, end)) {
      at = static_cast<uint16_t>(lineStart + start);
      return true;
    }
    if (backward) {
      if (lineStart == 0) return false;
      high = static_cast<uint16_t>(lineStart - 1);
    } else {
      if (lineEnd >= length) return false;
      low = static_cast<uint16_t>(lineEnd + 1);
    }
  }
}

// Decodes bytes [first, end) of `work` into the piece, where asked for and
// needed; `decoded` tells whether visibleSource maps it back.
Piece pieceOf(uint8_t* work, uint16_t first, uint16_t end, bool visibleText, bool startsLine, bool endsLine,
              bool& decoded) {
  uint16_t length = static_cast<uint16_t>(end - first);
  decoded = platform::kTextMayBeUtf8 && visibleText && holdsFormatting(work, first, end);
  if (decoded) length = decodeVisible(work + first, length);
  return Piece{work + first, length, startsLine, endsLine};
}

FindOutcome findPatternForward(uint8_t* work, uint16_t handle, const FindRequest& request, FileOffset size,
                               FindProgress progress, FileOffset& matchOffset) {
  const SearchText literal = request.length > 0 ? searchTextOf(request) : SearchText{};
  const SearchText* withLiteral = request.length > 0 ? &literal : nullptr;
  FileOffset at = request.lineStart;  // the file offset of work[0]
  bool pastFirstLine = false;
  bool startsLine = true;  // work[0] starts a line
  for (;;) {
    if (!progress(at - request.lineStart, size - request.lineStart)) return FindOutcome::Stopped;
    if (at >= size) return FindOutcome::NotFound;
    const uint16_t wanted = size - at < kFindBlock ? static_cast<uint16_t>(size - at) : kFindBlock;
    uint16_t got = 0;
    if (!seekFileTo(handle, at) || !readUpTo(handle, work, wanted, got)) return FindOutcome::Failed;
    if (got == 0) return FindOutcome::NotFound;
    uint16_t first = 0;
    if (!pastFirstLine) {
      while (first < got && work[first] != kLineFeed) ++first;
      if (first == got) {
        at += got;
        continue;
      }
      ++first;
      pastFirstLine = true;
    }
    // The piece ends before the last line feed of the block (or of the
    // file); a block without one after `first` is a run of a long line.
    const bool atEnd = at + got >= size;
    uint16_t end = got;
    while (end > first && work[end - 1] != kLineFeed) --end;
    const bool cut = !atEnd && end == first;
    if (cut) {
      end = got;
    } else if (!atEnd || end == got) {
      if (end > first) --end;
    } else {
      end = got;  // the file's last line, without a line feed
    }
    bool decoded = false;
    const Piece piece = pieceOf(work, first, end, request.visibleText, startsLine, !cut, decoded);
    uint16_t match = 0;
    if (patternMatchInPiece(piece, withLiteral, false, match)) {
      matchOffset = at + first + (decoded ? visibleSource[match] : match);
      return FindOutcome::Found;
    }
    startsLine = !cut;
    // The next run of a cut line starts kRunOverlap before the cut, where
    // the run was long enough to leave that much behind the top line.
    if (!cut) {
      at += end + 1;
    } else {
      at += end - first > 2 * kRunOverlap ? end - kRunOverlap : end;
    }
  }
}

FindOutcome findPatternBackward(uint8_t* work, uint16_t handle, const FindRequest& request, FileOffset size,
                                FindProgress progress, FileOffset& matchOffset) {
  const SearchText literal = request.length > 0 ? searchTextOf(request) : SearchText{};
  const SearchText* withLiteral = request.length > 0 ? &literal : nullptr;
  FileOffset limit = request.lineStart < size ? request.lineStart : size;  // the lines before it are left
  const FileOffset total = limit;
  bool endsLine = true;  // limit ends a line (it starts the next, or ends the file)
  while (limit > 0) {
    if (!progress(total - limit, total)) return FindOutcome::Stopped;
    const uint16_t count = limit < kFindBlock ? static_cast<uint16_t>(limit) : kFindBlock;
    const FileOffset blockStart = limit - count;
    uint16_t got = 0;
    if (!seekFileTo(handle, blockStart) || !readUpTo(handle, work, count, got)) return FindOutcome::Failed;
    // The file is shorter than it was when the search began.
    if (got != count) return FindOutcome::Shortened;
    uint16_t end = count;
    if (endsLine && work[end - 1] == kLineFeed) --end;
    uint16_t first = 0;
    bool cut = false;
    if (blockStart > 0) {
      while (first < end && work[first] != kLineFeed) ++first;
      cut = first == end;
      first = cut ? 0 : static_cast<uint16_t>(first + 1);
    }
    bool decoded = false;
    const Piece piece = pieceOf(work, first, end, request.visibleText, !cut, endsLine, decoded);
    uint16_t match = 0;
    if (patternMatchInPiece(piece, withLiteral, true, match)) {
      matchOffset = blockStart + first + (decoded ? visibleSource[match] : match);
      return FindOutcome::Found;
    }
    // A cut line goes on in the block before, which then takes in the
    // first kRunOverlap bytes of this one (a cut block is a whole block).
    const FileOffset next = blockStart + first;
    limit = cut ? blockStart + kRunOverlap : next < limit ? next : blockStart;
    endsLine = !cut;
  }
  return FindOutcome::NotFound;
}

}  // namespace

// `work` holds the block and, in front of it (forward) or behind it
// (backward), the bytes kept from the block before.
FindOutcome findText(uint16_t handle, const FindRequest& request, FindProgress progress, uint8_t* work,
                     FileOffset& matchOffset) {
  const bool pattern = platform::patternsSearched() && request.pattern;
  if ((request.length == 0 && !pattern) || request.length > kLongestFindText) return FindOutcome::NotFound;
  beginFileOperation();
  FindOutcome outcome = FindOutcome::Failed;
  FileOffset size = 0;
  if (fileSizeOf(handle, size)) {
    if (pattern) {
      outcome = request.backward ? findPatternBackward(work, handle, request, size, progress, matchOffset)
                                 : findPatternForward(work, handle, request, size, progress, matchOffset);
    } else if (platform::kTextMayBeUtf8 && request.visibleText) {
      outcome = findVisible(work, handle, request, size, progress, matchOffset);
    } else if (request.backward) {
      outcome = findBackward(work, handle, request, size, progress, matchOffset);
    } else {
      outcome = findForward(work, handle, request, size, progress, matchOffset);
    }
  }
  endFileOperation();
  return outcome;
}

}  // namespace viewer
