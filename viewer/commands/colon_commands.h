// The ":" commands, where the viewer takes a pager's keys (Linux;
// viewer/commands/pager_keys.h): ":" shows ":" on the bottom row, and the
// next key names the command:
//   q   quit, as Esc
//   e   another file, as F2 (the file prompt)
//   f   the name and the place in the file, as = (viewer/commands/place_info.h)
// Esc, or a key that names no command, does nothing. Each command is one
// row of the table in colon_commands.cpp.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

constexpr char kColonLabel[] = ":";

// Asks for the command's key and runs the command. What the command leaves
// in state.browseKey (a PC key such as Esc or F2, a key typed after it, or
// Key::None) is acted on next, as if it had been typed.
void runColonCommand(ViewerState& state);

}  // namespace viewer
