#include "platform/dos/com_pack.h"

#include <algorithm>
#include <limits>

namespace compack {
namespace {

// ---- The stream -------------------------------------------------------------
// Flag bits eight to a byte, most significant first; a flag byte has its
// place in the stream where its first flag is written (the unpacker takes it
// when the flags before it are used up), between the bytes of the steps.

class StreamWriter {
 public:
  void flag(bool set) {
    if (flagsLeft_ == 0) {
      flagByte_ = bytes_.size();
      bytes_.push_back(0);
      flagsLeft_ = 8;
    }
    --flagsLeft_;
    if (set) bytes_[flagByte_] = static_cast<uint8_t>(bytes_[flagByte_] | (1u << flagsLeft_));
  }

  void byte(uint8_t value) { bytes_.push_back(value); }

  // A number of 1 or more: its binary digits after the first 1, each one
  // after a flag 1, then a flag 0.
  void number(size_t value) {
    int digit = std::numeric_limits<size_t>::digits - 1;
    while ((value >> digit) == 0) --digit;
    while (digit-- > 0) {
      flag(true);
      flag(((value >> digit) & 1) != 0);
    }
    flag(false);
  }

  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  size_t flagByte_ = 0;
  int flagsLeft_ = 0;
};

class StreamReader {
 public:
  explicit StreamReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool flag(bool& set) {
    if (flagsLeft_ == 0) {
      if (!byte(flags_)) return false;
      flagsLeft_ = 8;
    }
    --flagsLeft_;
    set = ((flags_ >> flagsLeft_) & 1) != 0;
    return true;
  }

  bool byte(uint8_t& value) {
    if (at_ >= bytes_.size()) return false;
    value = bytes_[at_++];
    return true;
  }

  bool number(size_t& value) {
    value = 1;
    for (;;) {
      bool more, digit;
      if (!flag(more)) return false;
      if (!more) return true;
      if (!flag(digit)) return false;
      value = value * 2 + (digit ? 1 : 0);
      if (value > 0xFFFF) return false;  // more than the unpacker's CX holds
    }
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
  uint8_t flags_ = 0;
  int flagsLeft_ = 0;
};

// ---- The costs of the steps, in bits -----------------------------------------

uint32_t numberBits(size_t value) {
  uint32_t digits = 0;
  while ((value >> digits) > 1) ++digits;
  return 2 * digits + 1;
}

constexpr uint32_t kByteBits = 1 + 8;

// h of a new distance (see start.S): 2 and more.
size_t distanceHead(size_t distance) { return ((distance - 1) >> 8) + 2; }

uint32_t copyBits(size_t length) { return 1 + numberBits(length - 1); }
uint32_t newDistanceBits(size_t distance) { return numberBits(distanceHead(distance)) + 8; }
constexpr uint32_t kSameDistanceBits = 1;  // h = 1

// ---- Choosing the steps ------------------------------------------------------

struct Step {
  uint32_t bits = std::numeric_limits<uint32_t>::max();  // to reach here
  size_t length = 0;                                     // 0: a byte as it is
  size_t distance = 0;
  size_t lastDistance = 0;  // of the last copy on the way here
};

// How many bytes from `earlier` on repeat at `at`, up to the longest copy and
// short of every `unread` run.
size_t commonLength(const std::vector<uint8_t>& image, size_t at, size_t earlier, const std::vector<Unread>& unread) {
  size_t most = std::min(kLongestCopy, image.size() - at);
  for (const Unread& run : unread) {
    if (earlier < run.to && earlier + most > run.from) most = earlier < run.from ? run.from - earlier : 0;
  }
  size_t length = 0;
  while (length < most && image[at + length] == image[earlier + length]) ++length;
  return length;
}

}  // namespace

std::vector<uint8_t> packProgram(const std::vector<uint8_t>& image, size_t from, const std::vector<Unread>& unread) {
  const size_t end = image.size();
  // steps[i]: the cheapest way found to have image[from, i) unpacked. The
  // distance of the copy before is taken from that way only, which keeps the
  // search simple at the price of a few bits.
  std::vector<Step> steps(end + 1);
  steps[from].bits = 0;
  // Earlier places with the same first two bytes, the nearest first.
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  std::vector<size_t> newest(0x10000, kNone);
  std::vector<size_t> before(end, kNone);
  auto pairAt = [&](size_t at) { return static_cast<size_t>(image[at] | (image[at + 1] << 8)); };
  auto remember = [&](size_t at) {
    if (at + 1 >= end) return;
    before[at] = newest[pairAt(at)];
    newest[pairAt(at)] = at;
  };
  for (size_t at = 0; at < from; ++at) remember(at);

  auto offer = [&](size_t at, uint32_t bits, size_t length, size_t distance) {
    Step& step = steps[at + length];
    if (bits < step.bits) {
      step.bits = bits;
      step.length = length;
      step.distance = distance;
      step.lastDistance = distance;
    }
  };
  // A copy of kTakeAtOnce bytes or more is taken as it is, without a look
  // at the places inside it: that keeps long runs of the same bytes from
  // costing time by the square of their length, and loses next to nothing.
  constexpr size_t kTakeAtOnce = 256;
  size_t skipTo = from;
  // Offers the copies of `length` bytes and fewer, down to `shortest`.
  auto offerCopies = [&](size_t at, size_t shortest, size_t length, uint32_t bits, size_t distance) {
    if (length >= kTakeAtOnce) {
      offer(at, bits + copyBits(length), length, distance);
      skipTo = std::max(skipTo, at + length);
      length = kTakeAtOnce - 1;
    }
    for (size_t n = shortest; n <= length; ++n) offer(at, bits + copyBits(n), n, distance);
  };
  for (size_t at = from; at < end; ++at) {
    if (at < skipTo) {
      remember(at);
      continue;
    }
    const Step here = steps[at];
    if (steps[at + 1].bits > here.bits + kByteBits) {
      steps[at + 1] = Step{here.bits + kByteBits, 0, 0, here.lastDistance};
    }
    if (here.lastDistance != 0) {
      const size_t length = commonLength(image, at, at - here.lastDistance, unread);
      offerCopies(at, 2, length, here.bits + kSameDistanceBits, here.lastDistance);
    }
    // Each farther place is worth a look only for longer copies; the
    // search stops at the longest possible copy, and after kMostPlaces
    // places (which only long runs of the same bytes reach).
    constexpr int kMostPlaces = 4096;
    const size_t mostLength = std::min(kLongestCopy, end - at);
    size_t longest = 1;
    int places = 0;
    if (at + 1 < end) {
      for (size_t earlier = newest[pairAt(at)]; earlier != kNone && at - earlier <= kFarthestDistance &&
                                                longest < mostLength && longest < kTakeAtOnce && places < kMostPlaces;
           earlier = before[earlier], ++places) {
        const size_t distance = at - earlier;
        const size_t length = commonLength(image, at, earlier, unread);
        if (length > longest) {
          offerCopies(at, longest + 1, length, here.bits + newDistanceBits(distance), distance);
          longest = length;
        }
      }
    }
    remember(at);
  }

  // The chosen steps, from the end back, then written in order.
  std::vector<size_t> path;
  for (size_t at = end; at > from; at -= steps[at].length == 0 ? 1 : steps[at].length) path.push_back(at);
  StreamWriter stream;
  size_t lastDistance = 0;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Step& step = steps[*it];
    if (step.length == 0) {
      stream.flag(false);
      stream.byte(image[*it - 1]);
      continue;
    }
    stream.flag(true);
    if (step.distance == lastDistance) {
      stream.number(1);
    } else {
      stream.number(distanceHead(step.distance));
      stream.byte(static_cast<uint8_t>((step.distance - 1) & 0xFF));
      lastDistance = step.distance;
    }
    stream.number(step.length - 1);
  }
  std::vector<uint8_t> packed = stream.take();
  // The stream never ends in a 0 byte. Memory after a loaded file may hold
  // zeros (DOSBox's does), and a file that lost trailing zeros would then
  // read back whole and pass the sum; one more byte, which the unpacker
  // never reaches, makes any cut change what the sum reads.
  if (!packed.empty() && packed.back() == 0) packed.push_back(0xFF);
  return packed;
}

bool unpackProgram(const std::vector<uint8_t>& packed, std::vector<uint8_t>& image, size_t from, size_t end) {
  StreamReader stream(packed);
  size_t at = from;
  size_t distance = 0;
  while (at < end) {
    bool copy;
    if (!stream.flag(copy)) return false;
    if (!copy) {
      if (!stream.byte(image[at])) return false;
      ++at;
      continue;
    }
    size_t head, length;
    if (!stream.number(head)) return false;
    if (head > 1) {
      uint8_t low;
      if (!stream.byte(low)) return false;
      distance = ((head - 2) << 8) + low + 1;
    }
    if (!stream.number(length)) return false;
    ++length;
    // The unpacker's 16-bit registers hold neither a longer copy nor a
    // farther distance.
    if (length > kLongestCopy || distance == 0 || distance > kFarthestDistance || distance > at || at + length > end) {
      return false;
    }
    for (; length > 0; --length, ++at) image[at] = image[at - distance];
  }
  return true;
}

uint16_t fileSum(const std::vector<uint8_t>& bytes) {
  uint16_t sum = 0;
  for (uint8_t byte : bytes) sum = static_cast<uint16_t>(((sum >> 1) | (sum << 15)) + byte);
  return sum;
}

}  // namespace compack
