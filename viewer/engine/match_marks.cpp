#include "viewer/engine/match_marks.h"

#include "viewer/engine/find_text.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

struct MarkedText {
  uint8_t folded[kLongestFindText];  // as the search compares it
  uint16_t length;                   // 0: nothing is marked
};
MarkedText marked;

// The character a cell shows, as the search compares it; -1 for a cell
// that shows no byte of the text (a Unicode character or its right half).
int16_t comparedChar(uint8_t cell) { return foldedByte(cell); }
int16_t comparedChar(const platform::TextCell& cell) { return cell.unicode == 0 ? foldedByte(cell.pcCode) : -1; }

TextAttr reversed(TextAttr attr) { return static_cast<TextAttr>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07)); }

template <typename Cell>
void markRow(const BrowseWindow& window, uint16_t row, const Cell* cells) {
  const uint16_t length = marked.length;
  if (length == 0 || length > window.width) return;
  const TextAttr mark = reversed(static_cast<TextAttr>(window.textAttr));
  const auto screenRow = static_cast<uint16_t>(window.topRow + row - 1);  // 0-based
  const auto firstColumn = static_cast<uint16_t>(window.leftCol - 1);
  for (uint16_t at = 0; at + length <= window.width; ++at) {
    uint16_t i = 0;
    while (i < length && comparedChar(cells[at + i]) == marked.folded[i]) ++i;
    if (i < length) continue;
    for (i = 0; i < length; ++i) WriteCellAttr(screenRow, static_cast<uint16_t>(firstColumn + at + i), mark);
    at = static_cast<uint16_t>(at + length - 1);
  }
}

}  // namespace

void markMatchesOf(const char* text, uint16_t length) {
  marked.length = length < kLongestFindText ? length : kLongestFindText;
  for (uint16_t i = 0; i < marked.length; ++i) marked.folded[i] = foldedByte(static_cast<uint8_t>(text[i]));
}

void markMatchesInRow(const BrowseWindow& window, uint16_t row, const uint8_t* cells) { markRow(window, row, cells); }

void markMatchesInRow(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells) {
  markRow(window, row, cells);
}

}  // namespace viewer
