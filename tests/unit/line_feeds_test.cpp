// The line feed scans against plain byte loops: every result must be the
// one a byte at a time gives, wherever the range starts and ends (vector
// and word alignment, the tails), however dense the line feeds are, and
// past the point where the scans' per-byte counters must be summed (255
// rounds).
#include "viewer/engine/line_feeds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

using viewer::countLineFeeds;
using viewer::findLastLineFeed;
using viewer::findLineFeed;

namespace {

uint32_t countByBytes(const std::vector<uint8_t>& data, uint16_t from, uint16_t to) {
  uint32_t count = 0;
  for (uint16_t i = from; i < to; ++i) count += data[i] == '\n';
  return count;
}

uint16_t firstByBytes(const std::vector<uint8_t>& data, uint16_t from, uint16_t to) {
  for (uint16_t i = from; i < to; ++i)
    if (data[i] == '\n') return i;
  return to;
}

uint16_t lastByBytes(const std::vector<uint8_t>& data, uint16_t from, uint16_t to) {
  for (uint16_t i = to; i > from; --i)
    if (data[i - 1] == '\n') return static_cast<uint16_t>(i - 1);
  return to;
}

// Bytes of which `percent` in a hundred are line feeds; the others are
// every other byte value, bytes next to 0x0A among them.
std::vector<uint8_t> bytesWith(int percent, size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) {
    if (static_cast<int>(rng() % 100) < percent) {
      byte = '\n';
    } else {
      do byte = static_cast<uint8_t>(rng());
      while (byte == '\n');
    }
  }
  return data;
}

struct Density {
  const char* what;
  int percent;
};

void PrintTo(const Density& d, std::ostream* out) { *out << d.what; }

class LineFeedScanTest : public ::testing::TestWithParam<Density> {};

// Every start from 0 to 40 and every end in the 200 bytes after it.
TEST_P(LineFeedScanTest, ShortRangesAtEveryAlignment) {
  const std::vector<uint8_t> data = bytesWith(GetParam().percent, 400, 7);
  for (uint16_t from = 0; from <= 40; ++from) {
    for (uint16_t to = from; to <= from + 200; ++to) {
      ASSERT_EQ(countLineFeeds(data.data(), from, to), countByBytes(data, from, to)) << from << ".." << to;
      ASSERT_EQ(findLineFeed(data.data(), from, to), firstByBytes(data, from, to)) << from << ".." << to;
      ASSERT_EQ(findLastLineFeed(data.data(), from, to), lastByBytes(data, from, to)) << from << ".." << to;
    }
  }
}

// Ranges of tens of KiB, up to the largest a 16-bit end allows: the counts
// pass 255 rounds of vectors and words many times over.
TEST_P(LineFeedScanTest, LongRangesUpToTheLargestBlock) {
  const std::vector<uint8_t> data = bytesWith(GetParam().percent, 65535, 11);
  const struct {
    uint16_t from, to;
  } kRanges[] = {{0, 65535}, {1, 65535}, {3, 65534}, {0, 16320}, {0, 16321}, {17, 32768}, {15, 61440}, {63, 65472}};
  for (const auto& range : kRanges) {
    EXPECT_EQ(countLineFeeds(data.data(), range.from, range.to), countByBytes(data, range.from, range.to))
        << range.from << ".." << range.to;
    EXPECT_EQ(findLineFeed(data.data(), range.from, range.to), firstByBytes(data, range.from, range.to))
        << range.from << ".." << range.to;
    EXPECT_EQ(findLastLineFeed(data.data(), range.from, range.to), lastByBytes(data, range.from, range.to))
        << range.from << ".." << range.to;
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, LineFeedScanTest,
                         ::testing::Values(Density{"none", 0}, Density{"one in a hundred", 1}, Density{"half", 50},
                                           Density{"all", 100}));

// One line feed, at each place of a block with none else: the first and
// the last scan find it, the count is 1, and a range that leaves it out
// (after it or before it) finds nothing.
TEST(LineFeedScanTest, ALoneLineFeedIsFoundWhereverItLies) {
  std::vector<uint8_t> data(300, 'x');
  for (uint16_t at = 0; at < 300; ++at) {
    data[at] = '\n';
    ASSERT_EQ(findLineFeed(data.data(), 0, 300), at);
    ASSERT_EQ(findLastLineFeed(data.data(), 0, 300), at);
    ASSERT_EQ(countLineFeeds(data.data(), 0, 300), 1u);
    ASSERT_EQ(findLineFeed(data.data(), static_cast<uint16_t>(at + 1), 300), 300);
    ASSERT_EQ(findLastLineFeed(data.data(), 0, at), at);
    ASSERT_EQ(countLineFeeds(data.data(), 0, at), 0u);
    data[at] = 'x';
  }
}

}  // namespace
