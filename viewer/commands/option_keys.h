// Options changed while a file is shown, as a pager takes them where the
// target takes options (Linux): "-" asks for the option's letter on the
// bottom row ("-", the cursor after it), and the letter changes it:
//   S   long lines cut at the window's edge, or wrapped (the -S option);
//       the window is drawn again from its top line (a wrapped line from
//       its first row)
//   i   Find ignores case while its text holds no capital (the -i
//       option), or keeps it again
//   I   Find ignores case always (the -I option), or keeps it again
// Find's case rule is told on the bottom row for a message's pause, and
// holds from the next search on. Any other key leaves everything as it
// was.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

constexpr KeyCode kOptionKey = '-';

constexpr char kCaseKept[] = "Searches keep case";
constexpr char kCaseIgnoredWithoutCapitals[] = "Searches ignore case unless they hold a capital";
constexpr char kCaseIgnored[] = "Searches ignore case";

void changeOptionByKey(ViewerState& state);

}  // namespace viewer
