// The keys of a Linux pager while a file is shown, where the target's users
// expect them (platform::viewerTakesPagerKeys(): on Linux, not on DOS): q
// (and Q) quit like Esc, the space bar pages down like PgDn, b pages up like
// PgUp; "/" finds like Alt+F (and "?", n and N are Find's own:
// viewer/commands/find_command.h); g goes to a line like Alt+G; h shows the
// keys like F1. At the file prompt and the Find and Go to line prompts these keys
// are typed as any other.
#pragma once

#include "viewer/screen/keyboard.h"

namespace viewer {

// The PC key a pager key stands for; any other key as it is.
KeyCode pagerKeyMeaning(KeyCode key);

}  // namespace viewer
