// The screen image's cells laid out again for another size, in place.
#include "platform/host/image_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

constexpr int kBlank = -1;

// Cell values that name their row and column: row * 1000 + column.
std::vector<int> numberedImage(ImageSize size, size_t room) {
  std::vector<int> cells(room, -7);
  for (int row = 0; row < size.rows; ++row)
    for (int column = 0; column < size.columns; ++column) cells[row * size.columns + column] = row * 1000 + column;
  return cells;
}

TEST(ImageSize, EveryCellInsideBothSizesKeepsItsRowAndColumn) {
  const struct {
    ImageSize from, to;
  } cases[] = {
      {{25, 80}, {40, 120}},  {{40, 120}, {25, 80}},  {{25, 80}, {25, 81}},   {{25, 81}, {25, 80}},
      {{25, 80}, {26, 80}},   {{26, 80}, {25, 80}},   {{25, 255}, {255, 80}}, {{255, 80}, {25, 255}},
      {{255, 255}, {25, 80}}, {{25, 80}, {255, 255}}, {{30, 100}, {30, 100}},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.from.columns) + "x" + std::to_string(c.from.rows) + " to " +
                             std::to_string(c.to.columns) + "x" + std::to_string(c.to.rows);
    const size_t room = 255 * 255 + 1;  // one cell more than the largest image
    std::vector<int> cells = numberedImage(c.from, room);
    moveToNewSize(cells.data(), c.from, c.to, kBlank);
    for (int row = 0; row < c.to.rows; ++row) {
      for (int column = 0; column < c.to.columns; ++column) {
        const bool kept = row < c.from.rows && column < c.from.columns;
        ASSERT_EQ(cells[row * c.to.columns + column], kept ? row * 1000 + column : kBlank)
            << what << ", row " << row << ", column " << column;
      }
    }
    // Nothing past the larger of the two sizes is touched.
    const size_t used = std::max(c.from.rows * c.from.columns, c.to.rows * c.to.columns);
    for (size_t index = used; index < room; ++index) ASSERT_EQ(cells[index], -7) << what << ", index " << index;
  }
}

}  // namespace
