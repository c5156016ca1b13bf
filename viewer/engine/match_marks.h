// The matches the window shows marked. Once Find has found a text, every
// drawing of the window marks each place of a row where the text's
// characters show whole, one after the other, in the reverse of the
// window's attribute. The places are found in the row as the drawing
// composes it, after any formatting is taken away, so a match shows marked
// wherever formatting sat between its characters; a match that runs past
// the window's right edge is not marked, and one that ends in its last
// column is. Where the search ignores case, the letters a to z match A to
// Z; where the screen shows UTF-8, the text is read as UTF-8 and a
// character matches the character shown (a PC character by its sign's
// Unicode character), a wide one with both its cells.
//
// A pattern (where the target searches patterns) is matched against each
// row's characters as a line of its own, through the pattern in force
// (platform/pattern_search.h): every non-empty match in the row is marked.
// "^" matches only where the row shows the start of its line: not at the
// first column of a row that continues a wrapped line, nor of a line
// shifted sideways. A row's end is taken as a line's end ("$" may match
// where a long line goes on past the row).
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "viewer/engine/row_renderer.h"

namespace viewer {

struct MarkedText {
  // `length` bytes as the search compares them: UTF-8 where the screen
  // shows UTF-8, PC codes elsewhere; at most kLongestFindText. A length of
  // 0 (and no pattern) marks nothing.
  const char* text;
  uint16_t length;
  bool ignoreCase;  // a to z match A to Z
  bool pattern;     // the pattern in force is marked; `text` is not used
};

// From the next drawing on, the matches of `marked` are marked.
void markMatchesOf(const MarkedText& marked);
// From the next drawing on, nothing is marked.
void markNoMatches();

// Marks the matches in a row of the window just written to the screen
// (`row` counted from the window's top row), composed of `cells`;
// `showsLineStart`: its first cell shows its line's first character.
void markMatchesInRow(const BrowseWindow& window, uint16_t row, const uint8_t* cells, bool showsLineStart);
void markMatchesInRow(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells, bool showsLineStart);

}  // namespace viewer
