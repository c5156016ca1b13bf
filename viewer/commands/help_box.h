// The help box: F1 (and h where the pager keys are taken, viewer/commands/pager_keys.h)
// while a file is shown lists the viewer's keys in a box over the top of the
// window, in the bars' attribute. Any key closes it and the window is drawn
// again as it was; the key is not acted on further.
//
// Decisions:
// - The box is centred in the columns and starts at the window's top row;
//   on a screen smaller than the box it is cut to the window, so nothing
//   outside the window is ever touched.
// - Where the pager keys are taken (Linux) the box lists them all, with
//   the PC keys beside their twins, the number before a key, the marks,
//   the option key (- S) and the ":" commands, in a wider and taller box;
//   elsewhere (DOS) it lists the PC keys.
// - A new screen size while the box is open closes it: the screen is laid
//   out anew for the new size.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// A blank row above and below the lines, a blank column either side of
// the text.
constexpr uint16_t kHelpBoxRows = 11;          // the PC keys' 9 lines
constexpr uint16_t kHelpBoxColumns = 44;       // lines of up to 40 characters
constexpr uint16_t kPagerHelpBoxRows = 22;     // the pager keys' 20 lines
constexpr uint16_t kPagerHelpBoxColumns = 58;  // lines of up to 54 characters

// Shows the box, waits for a key, takes the box away; browseKey is left
// Key::None.
void showHelpBox(ViewerState& state);

}  // namespace viewer
