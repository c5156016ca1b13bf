#include "viewer/engine/match_marks.h"

#include "common/utf8.h"
#include "platform/pattern_search.h"
#include "viewer/engine/find_text.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

// Room for the characters of a text as Unicode, where the screen may show
// UTF-8 (a character takes at least one byte of the text).
constexpr uint16_t kUnicodeRoom = platform::kTextMayBeUtf8 ? kLongestFindText : 1;
// A row as UTF-8 for the pattern, and the cell each byte came from, where
// patterns are searched (a cell's character and its marks, 4 bytes each).
constexpr uint16_t kRowTextRoom = platform::kPatternsMayBeSearched ? kRowCells * 4 * (1 + platform::kMarksPerCell) : 1;

struct Marks {
  uint8_t bytes[kLongestFindText];  // PC codes, a to z as A to Z where case is ignored
  uint32_t unicode[kUnicodeRoom];   // the same as Unicode characters (UTF-8 screens)
  uint16_t length;                  // characters; 0: nothing is marked, unless a pattern is
  bool ignoreCase;
  bool pattern;
};
Marks marks;

char rowText[kRowTextRoom];
uint16_t rowTextCell[kRowTextRoom];

TextAttr reversed(TextAttr attr) { return static_cast<TextAttr>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07)); }

void mark(const BrowseWindow& window, uint16_t row, uint16_t from, uint16_t to) {
  const TextAttr attr = reversed(static_cast<TextAttr>(window.textAttr));
  const auto screenRow = static_cast<uint16_t>(window.topRow + row - 1);  // 0-based
  for (uint16_t at = from; at < to; ++at)
    WriteCellAttr(screenRow, static_cast<uint16_t>(window.leftCol - 1 + at), attr);
}

uint32_t folded(uint32_t c) { return c < 0x80 && marks.ignoreCase ? foldedByte(static_cast<uint8_t>(c)) : c; }

// The Unicode character a cell shows, ASCII letters as capitals where
// case is ignored.
uint32_t shownCharacter(const platform::TextCell& cell) {
  return folded(cell.unicode != 0 ? cell.unicode : platform::pcCharacterUnicode(cell.pcCode));
}

// Whether the text shows from cell `at` of a row of UTF-8 text; `end` is
// then the cell after it (the right half of a wide character in it
// included).
bool utf8MatchAt(const platform::TextCell* cells, uint16_t width, uint16_t at, uint16_t& end) {
  for (uint16_t i = 0; i < marks.length; ++i) {
    if (at >= width || cells[at].unicode == platform::kRightHalf) return false;
    if (shownCharacter(cells[at]) != marks.unicode[i]) return false;
    ++at;
    if (at < width && cells[at].unicode == platform::kRightHalf) ++at;
  }
  end = at;
  return true;
}

// Appends the UTF-8 of `c`; false when there is no room.
bool appendUtf8(uint32_t c, uint16_t& length, uint16_t cell) {
  uint8_t bytes[4];
  const uint8_t count = utf8Encode(c, bytes);
  if (length + count > kRowTextRoom) return false;
  for (uint8_t i = 0; i < count; ++i) {
    rowText[length] = static_cast<char>(bytes[i]);
    rowTextCell[length++] = cell;
  }
  return true;
}

// Marks every non-empty match of the pattern in the row's text of
// `length` bytes; `cellCount` cells, rowTextCell mapping bytes to cells.
void markPatternMatches(const BrowseWindow& window, uint16_t row, uint16_t length, uint16_t cellCount,
                        bool showsLineStart) {
  const platform::PatternText text{rowText, length, showsLineStart, true};
  uint32_t from = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  while (from <= length && platform::findPattern(text, from, start, end)) {
    if (end == start) {
      // An empty match marks nothing; the next search starts a byte on.
      from = start + 1;
      continue;
    }
    // To the cell of the byte after the match, or past the cell of its
    // last byte where that is the same cell (a mark drawn over it).
    uint16_t last = end < length ? rowTextCell[end] : cellCount;
    if (last <= rowTextCell[end - 1]) last = static_cast<uint16_t>(rowTextCell[end - 1] + 1);
    mark(window, row, rowTextCell[start], last);
    from = end;
  }
}

}  // namespace

void markMatchesOf(const MarkedText& marked) {
  marks.ignoreCase = marked.ignoreCase;
  marks.pattern = platform::patternsSearched() && marked.pattern;
  const uint16_t length = marked.length < kLongestFindText ? marked.length : kLongestFindText;
  marks.length = 0;
  if (marks.pattern) return;
  if (platform::kTextMayBeUtf8 && platform::textConventions().utf8) {
    // The characters of the UTF-8 text; a byte that is no UTF-8 stands
    // for itself.
    for (uint16_t at = 0; at < length;) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(marked.text + at);
      uint8_t count = utf8Length(bytes[0]);
      for (uint8_t i = 1; count > 1 && i < count; ++i)
        if (at + i >= length || !utf8Follows(bytes[0], i, bytes[i])) count = 1;
      marks.unicode[marks.length++] = folded(count <= 1 ? bytes[0] : utf8Character(bytes, count));
      at = static_cast<uint16_t>(at + (count == 0 ? 1 : count));
    }
    return;
  }
  for (uint16_t i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(marked.text[i]);
    marks.bytes[i] = marks.ignoreCase ? foldedByte(c) : c;
  }
  marks.length = length;
}

void markNoMatches() {
  marks.length = 0;
  marks.pattern = false;
}

void markMatchesInRow(const BrowseWindow& window, uint16_t row, const uint8_t* cells, bool showsLineStart) {
  if (platform::patternsSearched() && marks.pattern) {
    // The row up to its last character: the blank cells behind the text
    // are no part of the line; a blank cell inside it (a tab's) reads as a
    // space.
    uint16_t shown = window.width;
    while (shown > 0 && cells[shown - 1] == 0) --shown;
    uint16_t length = 0;
    for (uint16_t at = 0; at < shown && length < kRowTextRoom; ++at) {
      rowText[length] = cells[at] == 0 ? ' ' : static_cast<char>(cells[at]);
      rowTextCell[length++] = at;
    }
    markPatternMatches(window, row, length, shown, showsLineStart);
    return;
  }
  const uint16_t length = marks.length;
  if (length == 0) return;
  for (uint16_t at = 0; at + length <= window.width; ++at) {
    uint16_t i = 0;
    while (i < length && (marks.ignoreCase ? foldedByte(cells[at + i]) : cells[at + i]) == marks.bytes[i]) ++i;
    if (i < length) continue;
    mark(window, row, at, static_cast<uint16_t>(at + length));
    at = static_cast<uint16_t>(at + length - 1);
  }
}

void markMatchesInRow(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells, bool showsLineStart) {
  if (platform::patternsSearched() && marks.pattern) {
    // The row's characters and the marks drawn over them; the right half
    // of a wide character adds nothing.
    uint16_t shown = window.width;
    while (shown > 0 && cells[shown - 1].unicode == 0 && cells[shown - 1].pcCode == 0) --shown;
    uint16_t length = 0;
    bool room = true;
    for (uint16_t at = 0; at < shown && room; ++at) {
      const platform::TextCell& cell = cells[at];
      if (cell.unicode == platform::kRightHalf) continue;
      room = appendUtf8(cell.unicode != 0 ? cell.unicode : platform::pcCharacterUnicode(cell.pcCode), length, at);
      for (uint16_t m = 0; room && m < platform::kMarksPerCell && cell.marks[m] != 0; ++m)
        room = appendUtf8(cell.marks[m], length, at);
    }
    markPatternMatches(window, row, length, shown, showsLineStart);
    return;
  }
  if (marks.length == 0) return;
  for (uint16_t at = 0; at < window.width; ++at) {
    uint16_t end = 0;
    if (!utf8MatchAt(cells, window.width, at, end)) continue;
    mark(window, row, at, end);
    at = static_cast<uint16_t>(end - 1);
  }
}

}  // namespace viewer
