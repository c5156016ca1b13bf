// The viewer's state, seen at once: its one record, owned by runViewer() for
// the whole run and handed by reference to the commands (const where they
// only read it), and beside it the states the viewer's modules keep, each
// in its own source file. All are static storage: the DOS program is one
// 64 KiB segment with no heap, whose statics the start-up code clears, and
// the sizes are fixed. resetViewerModules() (viewer.cpp) puts every one
// that lives on from call to call back to its start, in one place, first
// thing in runViewer(), so that a run never sees what an earlier one left
// (the tests run the viewer many times in one process).
//
// Each state: where it lives; what it holds; how long it lives; what puts
// it back to its start.
// - The record, ViewerState (viewer.cpp): the names, screen size, colours,
//   key and action words, the engine's record, the browse buffer. The whole
//   run. ViewerState{}.
// - The browse engine (engine/browse_engine.cpp): its window, the buffer
//   over browseBuffer with its file and handle, the top line, its number,
//   the end mark. From Open to Close, file after file. resetBrowseEngine().
// - The line index (engine/line_index.cpp): the checkpoints and identity of
//   the file counted last. From one count to the next. forgetLineIndex().
// - Where the last count ended (engine/line_count.cpp): its line feeds,
//   last line and last bytes, to count on a file that grew. From one count
//   to the next; used only with the index it made, so forgetLineIndex()
//   puts it out of use.
// - Standard input as it arrives (commands/input_copy.cpp): whether it is
//   still read, whether the window stays at its end. From the copy's start
//   to the input's end. forgetArrivals().
// - The match marks (engine/match_marks.cpp): the text whose matches the
//   window marks. From one Find to the next. forgetFindText().
// - Find (commands/find_command.cpp): the last text searched for, whether
//   it was found, the running search's progress. The run. forgetFindText().
// - The prompts (commands/prompt.cpp): a new screen size noticed during a
//   search, until it is followed; the field as the question put it, for
//   one question. forgetNotedSize().
// - The line editor (screen/line_editor.cpp): the field's place, the insert
//   state, the cursor shape to put back, where the last edit left the
//   cursor (for a resume). From edit to edit. forgetEditField().
// - The pager keys (commands/pager_keys.cpp, Linux): a repeated move under
//   way, a jump's start, the rows of d and u. The run. forgetPagerKeys().
// - The marks (commands/marks.cpp, Linux): the 52 letters' places and the
//   last jump's start. The file shown: opening a file forgets them.
//   forgetPagerKeys() (forgetMarks()).
// - The key feed (screen/keyboard.cpp, Linux): keys given ahead of the
//   keyboard (a key given back during a repeated move). The run.
//   forgetFedKeys().
// - The screen (screen/screen.cpp): the display class, the video memory,
//   the retrace rule. From StartScreen(), which finds them anew.
// - The copy of standard input (commands/input_copy.cpp): whether the file
//   shown is a decompressed copy. From one file to the next.
//   forgetDecompression().
// - The DOS error word (common/dos_error.cpp): the error of the last file
//   operation. From one file operation to the next. resetDosError(), and
//   every beginFileOperation().
//
// Scratch storage needs no reset, as each use fills it before reading it:
// the whole-file block (engine/whole_file_block: the read block of the line
// count, Find, go to line and the copy of standard input), the row
// renderers (engine/browse_window.cpp), the file prompt's and the go-to's
// fields (one prompt each).
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/commands/options.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/find_rules.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

namespace viewer {

// Room for a name: the longest name the file operations take, one more
// character (so that a name given longer than that is kept long enough to
// be refused as "Bad filename", never cut into a shorter name that might
// exist), and the NUL behind it.
constexpr uint16_t kNameStorage = platform::kLongestFileName + 2;

// The three attributes of the screen.
struct ColourScheme {
  TextAttr barAttr;     // title bar, bottom bar, prompt, status line, DOS error notice
  TextAttr windowAttr;  // the screen when it is first cleared, and the text window
  TextAttr errorAttr;   // the prompt's error messages
};

constexpr ColourScheme kColourScheme{0x70, 0x17, 0x4F};
constexpr ColourScheme kMonochromeScheme{0x70, 0x0F, 0x0F};

struct ViewerState {
  // The engine's text buffer, obtained once at start-up, zero-filled.
  uint8_t (*browseBuffer)[kBrowseBufferSize];
  // The name of the file to browse, NUL-terminated: the command-line name,
  // then each name the prompt accepts. The prompt edits a copy of it, so
  // it holds the file shown until another name passes the checks.
  char fileName[kNameStorage];
  // The name shown at the right end of the bottom bar: fileName without
  // its drive and directory.
  char displayName[kNameStorage];
  platform::LineNumber totalLines;  // shown after "/" in the status line; -1: the count failed; kCountGoesOn
  uint16_t screenRows;
  uint16_t screenCols;
  ColourScheme colours;
  uint16_t monoSwitchPos;  // 1-based position of "/BW" in the command tail; 0 = none
  bool acceptGivenName;    // the next prompt checks fileName without showing the field
  bool newFileRequested;   // F2 ended browsing
  bool fileShown;          // a file is open in the engine (Esc at the prompt goes back to it)
  KeyCode browseKey;       // the key word shared with BrowseFile
  KeyCode promptKey;       // the key word shared with the line editor (27 = Esc)
  BrowseAction action;
  BrowseParams params;
  ViewerOptions options;  // from the command line (commands/options.h)
  // How Find treats case where it follows a pager's rule (engine/find_rules.h):
  // letters keep their case unless -i or -I asks otherwise.
  FindCase findCase;
  const char* titleText;
  const char* helpText;
};

}  // namespace viewer
