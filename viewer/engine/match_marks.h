// The matches the window shows marked. Once Find has found a text, every
// drawing of the window marks each place of a row where the text's
// characters show whole, one after the other, in the reverse of the
// window's attribute. The places are found in the row as the drawing
// composes it, after any formatting is taken away, so a match shows marked
// wherever formatting sat between its characters; a match that runs past
// the window's right edge is not marked, and one that ends in its last
// column is. The letters a to z match A to Z, as the search compares; where
// the screen shows UTF-8, a typed character matches the character shown
// with the same sign (its PC code's Unicode character), a wide one with
// both its cells.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "viewer/engine/row_renderer.h"

namespace viewer {

// From the next drawing on, the matches of `text` (`length` characters as
// typed, PC codes, at most kFindFieldWidth) are marked; a length of 0
// marks none.
void markMatchesOf(const char* text, uint16_t length);

// Marks the matches in a row of the window just written to the screen
// (`row` counted from the window's top row), composed of `cells`.
void markMatchesInRow(const BrowseWindow& window, uint16_t row, const uint8_t* cells);
void markMatchesInRow(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells);

}  // namespace viewer
