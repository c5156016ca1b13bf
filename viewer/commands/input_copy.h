// Standard input shown as a file, where the platform reads it
// (platform::viewerReadsStandardInput(): Linux, not DOS). What another
// program writes into the viewer's standard input is copied into a
// temporary file (platform/standard_input.h) while the bottom row shows
// how much has come; then the copy is counted and browsed like any file
// (Find, go to line and the line index work on it as on any other). The
// keys come from the terminal, as always, never from standard input.
//
// Decisions:
// - Standard input is shown when the command line's name is "-", or when
//   it names no file and standard input is not a terminal
//   (`command | tolo`). A "-" while standard input is a terminal has
//   nothing to read: the prompt asks for a file, as without a name. At the
//   prompt "-" is a name like any other.
// - The copy is created before the screen is taken; when it cannot be,
//   the error is written to standard output as the other start-up errors
//   are, and the viewer ends.
// - While the input arrives the window stays blank and the bottom row
//   shows "Reading standard input: N bytes, M lines (Esc stops)", M being
//   the line feeds so far: at the start, then at every timer tick (about
//   18 times a second), when the keys are read too. Between the ticks the
//   copy goes on undisturbed. The copy is counted (and goes into the line
//   index) block by block as it arrives, so that once the input has ended
//   (or Esc stopped it) it shows at once, with its total: nothing is left
//   to count, and no key waits behind a count. Only a copy that failed
//   part of the way is counted again afterwards, as any file is.
// - Esc (and q, where the pager keys are taken) stops reading: what has
//   arrived is shown, and standard input is closed, so that its writer
//   ends (SIGPIPE) rather than waits. Other keys typed meanwhile are
//   dropped. A new screen size is followed at once.
// - A read or a write that fails ends the copy as well: the DOS error
//   notice names the failure, then what was copied is shown.
// - The bottom bar names the copy "(stdin)": short enough to stay clear
//   of the status text on 80 columns.
// - At F2 the field starts blank: the copy's own name (on Linux
//   /proc/self/fd/N) is nothing to edit into another name. Esc there goes
//   back to the copy; once another file is taken, standard input is not
//   shown again.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/viewer_state.h"

namespace viewer {

constexpr char kStandardInputName[] = "-";
constexpr char kStandardInputDisplayName[] = "(stdin)";
// Room for the progress text.
constexpr uint16_t kArrivalTextRoom = 96;

// Whether the viewer is to show standard input, by the name the command
// line gave (state.fileName). A "-" that has nothing to read is cleared,
// so that the prompt asks.
bool showsStandardInput(ViewerState& state);

// Whether the file the command line names (state.fileName) is compressed
// in a form the platform decompresses (Linux: gzip, bzip2, xz, zstd, told
// by their first bytes). Its text is then copied as standard input is,
// with "Decompressing: ..." as the progress, and shown under the file's
// own name. Where the data is damaged or cut off, what came before shows
// and the bottom row says "Damaged compressed data: the text ends there
// (press any key...)" until a key is typed.
bool showsCompressedFile(const ViewerState& state);
// Forgets that the last file shown was decompressed.
void forgetDecompression();

// Creates the copy, as a file operation: false, with the error recorded,
// when it cannot be.
bool createInputCopy();

// The progress text for `bytes` and `lines` so far, into `text` (room for
// kArrivalTextRoom bytes, no terminator); its length. While `reading`:
// "Reading standard input: 5 bytes, 1 line (Esc stops)"; once the copy
// has ended, while it is counted: "Standard input: 5 bytes, 1 line".
// With `decompressed` the text starts "Decompressing: " and "Decompressed: ".
uint16_t formatArrival(platform::FileOffset bytes, platform::FileOffset lines, bool reading, char* text,
                       bool decompressed = false);

// With the screen laid out: copies standard input until it ends, a key
// stops it or a call fails, showing the progress, counting and indexing
// the copy as it goes. Then fileName is the copy's name, displayName
// "(stdin)" and totalLines its count (-1 when a count afterwards failed,
// the error recorded for the caller's DOS error notice); the help bar is
// drawn. A failure of the copy has had its notice before.
void copyStandardInput(ViewerState& state);

// Whether `name` is the copy's name.
bool isInputCopy(const char* name);

}  // namespace viewer
