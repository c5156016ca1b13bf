// The packer of the .COM programs: the stream's exact form (which the
// start-up code's unpacker reads), at the edges of its codes too; round
// trips of many kinds of program; the bytes no copy may read; streams the
// unpacker would go wrong on; and the sum the start-up code checks.
#include "platform/dos/com_pack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using compack::packProgram;
using compack::unpackProgram;
using compack::Unread;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Unpacks `packed` behind image[0, from) and returns the whole image.
Bytes unpacked(const Bytes& packed, const Bytes& image, size_t from) {
  Bytes out(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(from));
  out.resize(image.size(), 0xEE);
  EXPECT_TRUE(unpackProgram(packed, out, from, image.size()));
  return out;
}

// A pseudo-random byte sequence: no repeats worth a copy.
Bytes noise(size_t length, uint32_t seed) {
  Bytes out(length);
  for (auto& byte : out) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  return out;
}

TEST(ComPackTest, TheStreamHasTheFormTheUnpackerReads) {
  struct Case {
    const char* what;
    std::string image;
    size_t from;
    Bytes stream;
  };
  const std::vector<Case> cases = {
      // Flags 0 0 1, h = 2 (1 0 0), the byte 01h (distance 2), n = 1 (0).
      {"bytes, then a copy", "abab", 0, {0x30, 'a', 'b', 0x01}},
      // Flags 0 0 0 1, h = 2, 02h (distance 3), n = 1, then a new flag
      // byte: 0, 'y', 1, h = 1 (the distance before), n = 1.
      {"a copy from the distance before", "abxabyab", 0, {0x18, 'a', 'b', 'x', 0x02, 0x40, 'y'}},
      // The start-up code's bytes are in place: the copy reaches into them.
      {"a copy from the start-up code", "abcabc", 3, {0xC8, 0x02}},
      // One copy repeats its own first byte: n = 5 (1 0 1 1 0).
      {"a run", "zzzzzzz", 0, {0x65, 'z', 0x00, 0x80}},
      {"nothing to pack", "abc", 3, {}},
      // Flags 0 0, 'a', 00h: a stream ending in 0 gets one more byte.
      {"a closing byte after a final 0", std::string("a\0", 2), 0, {0x00, 'a', 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = bytesOf(c.image);
    const Bytes packed = packProgram(image, c.from);
    EXPECT_EQ(packed, c.stream);
    EXPECT_EQ(unpacked(packed, image, c.from), image);
  }
}

// The stream of one copy, written out from the form start.S describes: a
// flag 1, the number h, the byte b of a new distance, the number n.
class CopyStream {
 public:
  CopyStream(size_t distance, size_t length) {
    flag(true);
    number(((distance - 1) >> 8) + 2);
    bytes_.push_back(static_cast<uint8_t>(distance - 1));
    number(length - 1);
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void flag(bool set) {
    if (bits_ % 8 == 0) {
      flagByte_ = bytes_.size();
      bytes_.push_back(0);
    }
    if (set) bytes_[flagByte_] = static_cast<uint8_t>(bytes_[flagByte_] | (0x80 >> (bits_ % 8)));
    ++bits_;
  }
  void number(size_t value) {
    int digits = 0;
    while ((value >> (digits + 1)) != 0) ++digits;
    for (int digit = digits - 1; digit >= 0; --digit) {
      flag(true);
      flag(((value >> digit) & 1) != 0);
    }
    flag(false);
  }
  Bytes bytes_;
  size_t flagByte_ = 0;
  int bits_ = 0;
};

TEST(ComPackTest, CopiesAtTheEdgesOfTheCodesTakeTheirExactForm) {
  // The start-up code holds zeros and, `distance` back from its end, a
  // marker of bytes found nowhere else; the rest of the program repeats the
  // marker from there (periodically where the copy overlaps its source):
  // one copy is the cheapest stream (far ones of 4 bytes, since 2 bytes as
  // they are take fewer bits than a copy from that far).
  struct Case {
    size_t distance, length;
  };
  const std::vector<Case> cases = {
      // Distances: around each new binary digit of h and beyond 32,767.
      {1, 2},
      {2, 3},
      {3, 4},
      {255, 2},
      {256, 2},
      {257, 2},
      {512, 2},
      {513, 2},
      {1536, 2},
      {1537, 2},
      {32768, 4},
      {32769, 4},
      {65535, 4},
      // Lengths: around each new binary digit of n, and the longest.
      {300, 3},
      {300, 4},
      {300, 5},
      {300, 255},
      {300, 256},
      {300, 257},
      {300, 4096},
      {300, 4097},
      {300, 65534},
      {40, 65535},
      {65535, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance) + ", " + std::to_string(c.length) + " bytes");
    const size_t from = c.distance + 10;
    Bytes image(from, 0);
    const Bytes marker = noise(std::min(c.distance, c.length), static_cast<uint32_t>(c.distance));
    std::copy(marker.begin(), marker.end(), image.end() - static_cast<std::ptrdiff_t>(c.distance));
    for (size_t i = 0; i < c.length; ++i) image.push_back(image[image.size() - c.distance]);
    const Bytes packed = packProgram(image, from);
    Bytes expected = CopyStream(c.distance, c.length).bytes();
    if (expected.back() == 0x00) expected.push_back(0xFF);  // the closing byte
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(unpacked(packed, image, from), image);
  }
}

TEST(ComPackTest, ProgramsOfEveryKindComeBackAsTheyWere) {
  Bytes farRepeat = noise(3000, 7);
  const Bytes between = noise(50000, 8);
  farRepeat.insert(farRepeat.end(), between.begin(), between.end());
  farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 3000);  // 53,000 bytes back
  Bytes tooFar = noise(2000, 9);
  const Bytes gap = noise(70000, 10);
  tooFar.insert(tooFar.end(), gap.begin(), gap.end());
  tooFar.insert(tooFar.end(), tooFar.begin(), tooFar.begin() + 2000);  // beyond the farthest distance
  Bytes text;
  for (int i = 0; i < 400; ++i) {
    const Bytes line = bytesOf("line " + std::to_string(i * 37 % 101) + " of some text\r\n");
    text.insert(text.end(), line.begin(), line.end());
  }
  // Real machine code: the start of this test program's own file.
  std::ifstream self("/proc/self/exe", std::ios::binary);
  Bytes code((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
  ASSERT_GT(code.size(), 60000u);
  code.resize(60000);
  Bytes mixed = noise(500, 11);
  mixed.insert(mixed.end(), 300, 0x00);
  mixed.insert(mixed.end(), text.begin(), text.begin() + 700);
  mixed.insert(mixed.end(), mixed.begin() + 10, mixed.begin() + 400);
  struct Case {
    const char* what;
    Bytes image;
    size_t from;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 0},
      {"nothing behind the start-up code", {1, 2, 3}, 3},
      {"one byte", {0x42}, 0},
      {"one byte behind the start-up code", {1, 2, 3, 0x42}, 3},
      {"noise", noise(5000, 1), 100},
      {"a run longer than the longest copy", Bytes(150000, 0xAA), 1},
      {"a repeat 53,000 bytes back", farRepeat, 0},
      {"a repeat farther back than a copy reaches", tooFar, 0},
      {"text", text, 0},
      {"noise, a run, text and repeats", mixed, 64},
      {"machine code", code, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes packed = packProgram(c.image, c.from);
    EXPECT_EQ(unpacked(packed, c.image, c.from), c.image);
  }
}

TEST(ComPackTest, RepeatsAreCopied) {
  struct Case {
    const char* what;
    Bytes image;
    size_t mostBytes;
  };
  Bytes twice = noise(1000, 3);
  twice.insert(twice.end(), twice.begin(), twice.end());
  const std::vector<Case> cases = {
      {"10,000 zeros", Bytes(10000, 0), 8},
      {"1,000 bytes twice", twice, 1000 + 1000 / 8 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LE(packProgram(c.image, 0).size(), c.mostBytes);
  }
}

TEST(ComPackTest, NoCopyReadsTheBytesThatDifferInTheFile) {
  // The start-up code holds "WORD" and "LONG" where the file will hold
  // other bytes; the rest repeats them and the bytes around them.
  Bytes image = bytesOf("head:WORD:tail:LONG:end");
  const size_t from = image.size();
  const Bytes rest = bytesOf("xx:WORD:tail:WORD:yy:LONG:end");
  image.insert(image.end(), rest.begin(), rest.end());
  const std::vector<Unread> words{{5, 9}, {15, 19}};
  const Bytes packed = packProgram(image, from, words);
  Bytes inFile(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(from));
  for (const Unread& run : words) {
    for (size_t at = run.from; at < run.to; ++at) inFile[at] = '#';
  }
  inFile.resize(image.size());
  ASSERT_TRUE(unpackProgram(packed, inFile, from, image.size()));
  EXPECT_EQ(Bytes(inFile.begin() + static_cast<std::ptrdiff_t>(from), inFile.end()), rest);
}

TEST(ComPackTest, StreamsTheUnpackerWouldGoWrongOnAreRefused) {
  struct Case {
    const char* what;
    Bytes stream;
    size_t from, end;
  };
  const std::vector<Case> cases = {
      {"it ends before the program does", {0x00, 'a'}, 0, 2},
      {"no flag byte at all", {}, 0, 1},
      {"a copy from before the image", {0xC0, 0x05}, 2, 4},
      {"the distance before, with no copy before", {0x80}, 2, 4},
      {"a copy past the end", {0xC8, 0x00}, 2, 4},
      // h = 257 and FFh: distance 65,536, which the unpacker's AX wraps to 0.
      {"a distance beyond 65,535", {0xD5, 0x55, 0x80, 0xFF}, 66000, 66002},
      // n = 65,535: 65,536 bytes, which the unpacker's CX wraps to none.
      {"a copy longer than 65,535 bytes", {0xCF, 0x00, 0xFF, 0xFF, 0xFF, 0xC0}, 1, 65537},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image(c.end, 'q');
    EXPECT_FALSE(unpackProgram(c.stream, image, c.from, c.end));
  }
}

TEST(ComPackTest, TheSumIsTheOneTheStartUpCodeChecks) {
  struct Case {
    Bytes bytes;
    uint16_t sum;
  };
  // Each byte in turn: the sum rotated right by one bit, plus the byte.
  const std::vector<Case> cases = {
      {{}, 0x0000},
      {{0x01}, 0x0001},
      {{0x01, 0x00}, 0x8000},
      {{0x01, 0x00, 0x00}, 0x4000},
      {{0x80, 0x01}, 0x0041},
      {{0xFF, 0xFF}, 0x807F + 0xFF},
      {Bytes(17, 0x00), 0x0000},
  };
  for (const Case& c : cases) EXPECT_EQ(compack::fileSum(c.bytes), c.sum) << ::testing::PrintToString(c.bytes);
}

TEST(ComPackTest, AFileCutShortOrChangedFailsTheSum) {
  const Bytes packed = packProgram(noise(300, 5), 0);
  const uint16_t sum = compack::fileSum(packed);
  // A change of one byte changes the sum whatever the byte and the change:
  // each step maps a different sum before it to a different sum after it.
  for (size_t at = 0; at < packed.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes changed = packed;
      changed[at] = static_cast<uint8_t>(changed[at] ^ (1 << bit));
      ASSERT_NE(compack::fileSum(changed), sum) << "byte " << at << ", bit " << bit;
    }
  }
  // The start-up code sums as many bytes as the file should hold: what
  // lies in memory where the missing end should be is summed instead.
  for (size_t missing : {1, 10, 150}) {
    Bytes cut(packed.begin(), packed.end() - static_cast<std::ptrdiff_t>(missing));
    cut.resize(packed.size(), 0x00);
    EXPECT_NE(compack::fileSum(cut), sum) << missing << " bytes missing";
  }
  // A program ending in zeros: its stream does not, so even the loss of
  // one byte reads back differently from memory that holds zeros.
  Bytes zeros = noise(300, 7);
  zeros.resize(400, 0x00);
  const Bytes packedZeros = packProgram(zeros, 0);
  ASSERT_NE(packedZeros.back(), 0x00);
  Bytes cut(packedZeros.begin(), packedZeros.end() - 1);
  cut.push_back(0x00);
  EXPECT_NE(compack::fileSum(cut), compack::fileSum(packedZeros));
}

}  // namespace
