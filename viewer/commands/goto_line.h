// Go to line: a line number or a percentage of the file, asked for on the
// bottom row, and the jump it leads to.
//
// The field takes digits and "%" only. A number makes that line the top
// line; a number followed by "%" goes to that share of the file's bytes, to
// the start of the line holding the byte there. The start of a line is
// found by reading the file from the line index's checkpoint before it
// (line_index.h), or from the file's start when there is none; the jump is
// carried out by the engine (its seek request, Home or End), which counts
// the lines on the way from its own nearest start, so the status line's
// number stays exact.
//
// Decisions of the go-to:
// - Line 0 and line 1 are the first line (as Home leaves it), and so is 0 %.
// - A line beyond the last one, 100 % and more, and the empty line after a
//   final line feed go to the last line as End leaves it.
// - A line in the last window of the file shows where the engine lets the
//   window go: a window that shows the end of the file goes no further down.
// - An empty field, or one that is no number ("%", "1%2"), changes nothing.
// - Numbers saturate: a line number stops at the largest line number
//   (2,147,483,647 on DOS), where the line count stops too.
// - A file that can no longer be read shows its DOS error on the bottom
//   row for the prompt's pause; the window stays.
// - The file read is the one the window shows, through the engine's
//   handle: a file replaced by another under its name (renamed over) is
//   still the one gone through, until F2 takes the name again.
#pragma once

#include <cstdint>

#include "viewer/engine/browse_engine.h"
#include "viewer/viewer_state.h"

namespace viewer {

constexpr char kGotoLabel[] = "Go to line: ";
constexpr uint16_t kGotoFieldWidth = 11;  // ten digits and "%"

using platform::FileOffset;
using platform::LineNumber;

// What the field asks for.
struct GotoRequest {
  enum class Kind : uint8_t { None, Line, Percent };
  Kind kind;
  LineNumber number;  // the line, or the percentage; never negative
};

// Reads the field: digits, then at most one "%", with blanks around them.
GotoRequest readGotoField(const char* field, uint16_t length);

// Where a request leads.
struct Jump {
  enum class Kind : uint8_t { Stay, FirstLine, LastLine, Offset };
  Kind kind;
  FileOffset offset;  // for Offset: the byte whose line becomes the top line
};

// The offset `percent` per cent into a file of `size` bytes, rounded down;
// 100 and more give `size`.
FileOffset percentOfSize(FileOffset size, uint32_t percent);

// Works out the jump of `request` on the file open as `handle`, read in
// blocks of `blockLength` (at least 256) bytes through `block`; the file
// position is left anywhere. A file operation: Stay, with the error
// recorded, when the file cannot be read.
Jump planJump(uint16_t handle, GotoRequest request, uint8_t* block, uint16_t blockLength);

// The whole go-to while a file is shown: asks on the bottom row (Esc
// changes nothing), plans the jump and hands it to the engine's next call
// through browseKey (Home, End) or the seek request; the bottom row shows
// the help bar again.
void goToLine(ViewerState& state);

// The jump of `request` without asking (a pager's 77g or 40%,
// viewer/commands/pager_keys.h), handed to the engine's next call the same
// way; a file that cannot be read shows its DOS error for the message's
// pause, and the window stays.
void goToRequest(ViewerState& state, GotoRequest request);

}  // namespace viewer
