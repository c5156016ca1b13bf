// Standard input shown as a file, where the platform reads it
// (platform::viewerReadsStandardInput(): Linux, not DOS). What another
// program writes into the viewer's standard input is copied into a
// temporary file (platform/standard_input.h), and the copy is shown as it
// arrives: counted and browsed like any file (Find, go to line and the line
// index work on it as on any other) while the rest comes. The keys come from
// the terminal, as always, never from standard input.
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
// - The first window shows what has arrived within about a timer tick (a
//   window's lines, when they come sooner), then the window's loop takes in
//   what arrives at every round: the keyboard's poll ends as soon as
//   standard input has bytes, so nothing runs while nothing comes, and one
//   round copies at most kBlocksPerRound blocks, so that a fast writer never
//   holds the keys up. The copy is counted on as it grows (file_change.h):
//   the total on the status line grows with it. A window that shows the
//   end of what has come fills as more comes; after End the window stays at
//   the arriving end, until another key moves it; F follows the end
//   (follow.h).
// - Ctrl-C while it arrives stops reading (as Esc and q do while F follows
//   it): what has arrived stays shown, and standard input is closed, so
//   that its writer ends (SIGPIPE) rather than waits. Esc and q in the
//   window end the viewer as always, which closes it as well. While a
//   question is asked (Find, go to line, F2) nothing is read: the writer
//   waits.
// - A read or a write that fails ends the copy as well: the DOS error
//   notice names the failure, and what was copied stays shown.
// - The bottom bar names the copy "(stdin)": short enough to stay clear
//   of the status text on 80 columns.
// - At F2 the field starts blank: the copy's own name (on Linux
//   /proc/self/fd/N) is nothing to edit into another name. Esc there goes
//   back to the copy; once another file is taken, standard input is read no
//   more and not shown again.
// - A compressed file named on the command line (showsCompressedFile()) is
//   decompressed into the copy whole before it is shown, with its progress
//   on the bottom row ("Decompressing: N bytes, M lines (Esc stops)", M the
//   line feeds so far, at every timer tick) and Esc (or q) stopping it: what
//   came before then shows.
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

// The decompression's progress text for `bytes` and `lines` so far, into
// `text` (room for kArrivalTextRoom bytes, no terminator); its length:
// "Decompressing: 5 bytes, 1 line (Esc stops)".
uint16_t formatArrival(platform::FileOffset bytes, platform::FileOffset lines, char* text);

// With the screen laid out: makes the copy the file shown. Standard input:
// its first screen is taken in, and the rest as it arrives (takeArrivals(),
// showArrivals()); fileName is the copy's name, displayName "(stdin)" and
// totalLines its count so far. A compressed file: its text is copied whole
// first, with the progress, and displayName is the file's own name. Then the
// help bar is drawn. A failure of the copy has had its notice.
void copyStandardInput(ViewerState& state);

// Whether standard input is still read.
bool standardInputArrives();
// Takes in what has arrived on standard input by now, without waiting, and
// counts the copy on; true when anything came.
bool takeArrivals(ViewerState& state);
// Once a round of the window's loop, before the engine's call: takes in
// what has arrived, and has the engine show it (the key word End after End,
// a redraw of a window that shows the end) when no key waits. Stops reading
// at a Ctrl-C, and once another file is shown.
void showArrivals(ViewerState& state);
// Reads standard input no more; what has arrived stays.
void stopStandardInput();
// Forgets an earlier run's input (the inventory in viewer_state.h).
void forgetArrivals();

// Whether `name` is the copy's name.
bool isInputCopy(const char* name);

}  // namespace viewer
