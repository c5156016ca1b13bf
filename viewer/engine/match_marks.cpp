#include "viewer/engine/match_marks.h"

#include "viewer/engine/find_text.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

struct MarkedText {
  uint8_t typed[kFindFieldWidth];  // PC codes, a to z as A to Z
  uint16_t length;                 // 0: nothing is marked
};
MarkedText marked;

TextAttr reversed(TextAttr attr) { return static_cast<TextAttr>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07)); }

void mark(const BrowseWindow& window, uint16_t row, uint16_t from, uint16_t to) {
  const TextAttr attr = reversed(static_cast<TextAttr>(window.textAttr));
  const auto screenRow = static_cast<uint16_t>(window.topRow + row - 1);  // 0-based
  for (uint16_t at = from; at < to; ++at)
    WriteCellAttr(screenRow, static_cast<uint16_t>(window.leftCol - 1 + at), attr);
}

// The Unicode character a cell shows, ASCII letters as capitals.
uint32_t shownCharacter(const platform::TextCell& cell) {
  const uint32_t shown = cell.unicode != 0 ? cell.unicode : platform::pcCharacterUnicode(cell.pcCode);
  return shown < 0x80 ? foldedByte(static_cast<uint8_t>(shown)) : shown;
}

// Whether the typed text shows from cell `at` of a row of UTF-8 text; `end`
// is then the cell after it (the right half of a wide character in it
// included).
bool utf8MatchAt(const platform::TextCell* cells, uint16_t width, uint16_t at, uint16_t& end) {
  for (uint16_t i = 0; i < marked.length; ++i) {
    if (at >= width || cells[at].unicode == platform::kRightHalf) return false;
    const uint32_t typed = platform::pcCharacterUnicode(marked.typed[i]);
    if (shownCharacter(cells[at]) != (typed < 0x80 ? foldedByte(static_cast<uint8_t>(typed)) : typed)) return false;
    ++at;
    if (at < width && cells[at].unicode == platform::kRightHalf) ++at;
  }
  end = at;
  return true;
}

}  // namespace

void markMatchesOf(const char* text, uint16_t length) {
  marked.length = length < kFindFieldWidth ? length : kFindFieldWidth;
  for (uint16_t i = 0; i < marked.length; ++i) marked.typed[i] = foldedByte(static_cast<uint8_t>(text[i]));
}

void markMatchesInRow(const BrowseWindow& window, uint16_t row, const uint8_t* cells) {
  const uint16_t length = marked.length;
  if (length == 0) return;
  for (uint16_t at = 0; at + length <= window.width; ++at) {
    uint16_t i = 0;
    while (i < length && foldedByte(cells[at + i]) == marked.typed[i]) ++i;
    if (i < length) continue;
    mark(window, row, at, static_cast<uint16_t>(at + length));
    at = static_cast<uint16_t>(at + length - 1);
  }
}

void markMatchesInRow(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells) {
  if (marked.length == 0) return;
  for (uint16_t at = 0; at < window.width; ++at) {
    uint16_t end = 0;
    if (!utf8MatchAt(cells, window.width, at, end)) continue;
    mark(window, row, at, end);
    at = static_cast<uint16_t>(end - 1);
  }
}

}  // namespace viewer
