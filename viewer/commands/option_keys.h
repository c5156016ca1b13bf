// Options changed while a file is shown, as a pager takes them where the
// target takes options (Linux): "-" asks for the option's letter on the
// bottom row ("-", the cursor after it), and the letter changes it:
//   S   long lines cut at the window's edge, or wrapped (the -S option)
// The window is drawn again from its top line (a wrapped line from its
// first row); any other key leaves everything as it was.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

constexpr KeyCode kOptionKey = '-';

void changeOptionByKey(ViewerState& state);

}  // namespace viewer
