// The help box: F1 (and h where the pager keys are taken, viewer/commands/pager_keys.h)
// while a file is shown lists the viewer's keys in a box over the top of the
// window, in the bars' attribute. Any key closes it and the window is drawn
// again as it was; the key is not acted on further.
//
// Decisions:
// - The box is centred in the columns and starts at the window's top row;
//   on a screen smaller than the box it is cut to the window, so nothing
//   outside the window is ever touched.
// - The lines of the pager keys are shown only where those keys are taken.
// - A new screen size while the box is open closes it: the screen is laid
//   out anew for the new size.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

constexpr uint16_t kHelpBoxRows = 13;     // a blank row, up to 11 lines, a blank row
constexpr uint16_t kHelpBoxColumns = 44;  // a blank column either side of the text

// Shows the box, waits for a key, takes the box away; browseKey is left
// Key::None.
void showHelpBox(ViewerState& state);

}  // namespace viewer
