// The viewer's one state record, owned by runViewer() for the whole run and
// handed by reference to the file prompt and the bottom bar.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/commands/options.h"
#include "viewer/engine/browse_engine.h"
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
  const char* titleText;
  const char* helpText;
};

}  // namespace viewer
