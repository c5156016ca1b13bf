// Drawing the browse window: the bytes of the file from the top line onward
// become the rows of the window, one screen write per row, by the rules of
// row_renderer.h.
//
// The target chooses how its text is shown (platform/text.h): on DOS every
// byte is one cell with its PC sign and a line feed acts as on a teletype
// (down a row in the same column; lines ended by CR LF show one per row);
// on Linux a line feed starts the next line at the first column, with a
// UTF-8 locale UTF-8 text is drawn character by character, and in any
// locale the text's formatting is drawn as what it asks for
// (text_readers.h). Tabs go to the next stop every tabWidth cells of the
// line; the first colOffset cells of every line are hidden; a line is cut
// at the window's right edge.
#pragma once

#include <cstdint>

#include "viewer/engine/browse_buffer.h"
#include "viewer/engine/row_checkpoints.h"
#include "viewer/engine/row_renderer.h"

namespace viewer {

// Draws every row of `window` from the line that starts at read position
// `top` of `buffer`, with the first `colOffset` cells of every line
// hidden; with LongLines::Wrap `top` may also start a row within a line
// (and no cells are hidden). True when drawing needed a byte beyond the
// end of the data (the engine's end mark). Afterwards `top` names the same
// file byte as before, wherever the reading has slid the buffer.
// `lineStart` is the file offset of the start of top's line (wrapping: a
// row within it is drawn as the line's judgement of UTF-8 shows it, with
// `rowStyle`, the style its formatting carries into that row, as walkRows()
// told it).
// Where window.numberColumn is not 0 (-N, where the viewer takes options)
// its cells left of the window show the number of the line each row
// starts, from window.firstNumber on (blanks where a row starts none).
bool DrawWindow(BrowseBuffer& buffer, uint16_t& top, const BrowseWindow& window, int16_t colOffset,
                LongLines longLines = LongLines::Cut, FileOffset lineStart = kNothingLoaded,
                const RowStyle& rowStyle = RowStyle{});

// Told where each row starts as walkRows() lays the rows out.
class RowWalker {
 public:
  // The next row starts at file offset `offset`, as the first row of a
  // line when `lineStart`, with `style` carried into it from the
  // formatting of its line before it. False stops the walk.
  virtual bool rowStarts(FileOffset offset, bool lineStart, const RowStyle& style) = 0;
  // Rows start at `first`, first + step, ... (`count` of them, 1 or more),
  // none a line's first, each with `style`: as that many rowStarts() would
  // be told them, one after the other. How many were told before one
  // stopped the walk (goOn false), or `count` (goOn true).
  virtual platform::LineNumber rowsStart(FileOffset first, FileOffset step, platform::LineNumber count,
                                         const RowStyle& style, bool& goOn) {
    for (platform::LineNumber i = 0; i < count; ++i) {
      if (!rowStarts(first + static_cast<FileOffset>(i) * step, false, style)) {
        goOn = false;
        return i + 1;
      }
    }
    goOn = true;
    return count;
  }

 protected:
  ~RowWalker() = default;
};

// Lays out the rows of `window`'s width from the row that starts at file
// offset `rowStart` as DrawWindow() draws them with LongLines::Wrap,
// drawing nothing, and tells `walker` where each following row starts
// until it stops the walk. True when the data ended first. The buffer may
// lie anywhere afterwards: positions are found again by their offsets.
// `lineStart`: where the row's line starts; `rowStyle`: the style carried
// into the row (as a walk told it).
bool walkRows(BrowseBuffer& buffer, FileOffset rowStart, FileOffset lineStart, const BrowseWindow& window,
              RowWalker& walker, const RowStyle& rowStyle);

}  // namespace viewer
