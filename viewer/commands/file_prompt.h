// The file prompt: asks for a file name on the bottom row with the line
// editor, checks it, reports what is wrong and asks again, and describes
// the file it accepts (its display name and its number of lines).
//
// Decisions of the prompt:
// - The input field is 60 characters wide (on a screen narrower than 76
//   columns, as wide as the screen leaves: 24 on 40 columns). A name that
//   fits shows as it is. A longer one (a Linux name can have up to 4,095
//   bytes) is never cut into another name: the field shows the mark "«"
//   and the name's last characters (59 of them in a field of 60), where its
//   file name is. A field that the edit leaves as it was shown (Enter at
//   once, or after Alt+R) keeps the name it showed, whole; a changed field
//   is the name typed. So Enter on the field as shown always takes the same
//   name, long or short, and the checks and the file shown are the same as
//   before.
// - The field starts with the name of the file shown; blank while the copy
//   of standard input is shown (viewer/commands/input_copy.h).
// - A wildcard name that matches exactly one file is replaced by that
//   file's real name (the pattern's drive and directory, then the entry's
//   whole name as the file system spells it), so that the display name,
//   the line count and the opening all use the real file.
// - The prompt asks and shows its messages through viewer/commands/prompt.h:
//   a key pressed while a message shows ends its pause and is not typed
//   into the field; a new screen size lays the screen out anew with the
//   prompt on the new bottom row, and the edit goes on where it was.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// The prompt's texts and place. The texts are inline, so that the files
// that use one share one copy of it.
inline constexpr char kPromptLabel[] = "File to browse: ";
constexpr uint16_t kFieldColumn = 17;  // just after the label
constexpr uint16_t kFieldWidth = 60;
constexpr char kCutMark = '\xAE';  // "«" in the PC character set
inline constexpr char kSeveralMatches[] = "You must type a valid file name";
inline constexpr char kNoMatch[] = "File not found";

// Asks until a name passes the checks or Esc is pressed. With
// acceptGivenName set, fileName is checked at once without showing the
// field (the flag is cleared); when it fails, the prompt asks.
// On return either promptKey is 27 (Esc: fileName, displayName and
// totalLines are as they were) or fileName is the accepted name,
// displayName its name without drive and directory and totalLines its
// line count (-1 when the count failed; the error then stays recorded for
// the caller's DOS error notice). The cursor is hidden.
void promptForFile(ViewerState& state);

}  // namespace viewer
