// Finding and counting line feeds in a run of bytes, as fast as the target
// allows: 16 bytes at a time in vector registers where the target has them
// (Linux), a machine word at a time otherwise (DOS: 4 bytes). Every result
// is exactly what a loop over single bytes gives; only the speed differs.
// The browse buffer's scans and the line count both use these.
#pragma once

#include <cstdint>

#include "common/ascii.h"

namespace viewer {

// The number of line feeds in [from, to).
uint32_t countLineFeeds(const uint8_t* data, uint16_t from, uint16_t to);
// The number of line feeds among the first `length` bytes.
inline uint32_t countLineFeeds(const uint8_t* data, uint16_t length) { return countLineFeeds(data, 0, length); }

// The position of the first line feed in [from, to), or `to` when there is
// none.
uint16_t findLineFeed(const uint8_t* data, uint16_t from, uint16_t to);

// The position of the last line feed in [from, to), or `to` when there is
// none.
uint16_t findLastLineFeed(const uint8_t* data, uint16_t from, uint16_t to);

}  // namespace viewer
