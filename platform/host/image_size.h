// Sizes of the screen image (terminal_image.h) and how its cells are laid
// out again when it takes another size.
#pragma once

#include <cstdint>

namespace host {

struct ImageSize {
  uint16_t rows, columns;
};

// Lays the cells of an image of size `from` (row after row, `from.columns`
// to a row) out for size `to` in place: each cell inside both sizes keeps
// its row and column, the others become `blank`. Cells move towards higher
// indices when the rows get longer and towards lower ones when they get
// shorter, so the moves run from the end or from the start, and every cell
// is read before it is overwritten. Only the cells of the two sizes are
// touched; `cells` has room for the larger.
template <typename Cell>
void moveToNewSize(Cell* cells, ImageSize from, ImageSize to, const Cell& blank) {
  const auto place = [&](uint32_t row, uint32_t column) {
    const bool kept = row < from.rows && column < from.columns;
    cells[row * to.columns + column] = kept ? cells[row * from.columns + column] : blank;
  };
  if (to.columns >= from.columns) {
    for (uint32_t row = to.rows; row-- > 0;)
      for (uint32_t column = to.columns; column-- > 0;) place(row, column);
  } else {
    for (uint32_t row = 0; row < to.rows; ++row)
      for (uint32_t column = 0; column < to.columns; ++column) place(row, column);
  }
}

}  // namespace host
