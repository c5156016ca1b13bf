// The matches the window shows marked. Once Find has found a text, every
// drawing of the window marks each place of a row where the text's
// characters show whole, one after the other, in the reverse of the
// window's attribute. The places are found in the row as the drawing
// composes it (compared as the search compares, a to z as A to Z), so a
// match that runs past the window's right edge is not marked, and one that
// ends in its last column is.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "viewer/engine/row_renderer.h"

namespace viewer {

// From the next drawing on, the matches of `text` (`length` bytes, at most
// kLongestFindText) are marked; a length of 0 marks none.
void markMatchesOf(const char* text, uint16_t length);

// Marks the matches in a row of the window just written to the screen
// (`row` counted from the window's top row), composed of `cells`.
void markMatchesInRow(const BrowseWindow& window, uint16_t row, const uint8_t* cells);
void markMatchesInRow(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells);

}  // namespace viewer
