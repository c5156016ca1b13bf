// Find in the viewer: the keys, the Find prompt on the bottom row, the
// search's progress and the marking of matches in the window. The search
// itself is viewer/engine/find_text.h.
//
// Keys while a file is shown: Alt+F opens the prompt "Find: " with the last
// text searched for in the field (the line editor, letters as typed);
// Enter searches forward from the line after the top line, and the line of
// the first match becomes the top line. F3 finds the next match, Shift+F3
// the previous one (before the top line); with no text searched for yet
// they open the prompt and then search their way. On Linux "/", n and N do
// the same as Alt+F, F3 and Shift+F3 (viewer/commands/pager_keys.h); on DOS they are
// not taken, as the pager keys are not: there only the PC keys act.
//
// Decisions:
// - The field is 60 characters wide (fewer on a narrow screen); blanks at
//   the end of the field are not part of the text. A blank field, and Esc,
//   search nothing and keep the last text.
// - Keys other than Enter and Esc that end the edit (Up, F-keys, ...) are
//   ignored and editing goes on.
// - Matches are found in the file's bytes; a line holding several matches
//   is one stop for F3 and Shift+F3.
// - No match: "Text not found" on the bottom row in the error attribute
//   for the prompt's pause; the window stays as it was. A read error shows
//   its DOS message the same way, and a file that got shorter during the
//   search (so that the part still to search is gone) "The file got
//   shorter".
// - The search reads the file the window shows, through the engine's
//   handle: a file replaced by another under its name (renamed over, as
//   editors save and logs rotate) is searched as the window shows it,
//   until F2 takes the name again.
// - A search that takes longer than a timer tick shows "Searching", a
//   turning bar and how far it has come on the bottom row, and takes keys:
//   Esc stops it and leaves the window where it was; other keys pressed
//   meanwhile are dropped.
// - When the screen changes its size at the prompt, the screen is laid out
//   anew and the edit goes on; during a search, once the search ends.
// - Once a text has been found, its matches that show whole in a window
//   row are drawn in the reverse of the window's attribute whenever the
//   window is drawn (viewer/engine/match_marks.h): the text searched for
//   last, also when that search found nothing.
#pragma once

#include "viewer/screen/keyboard.h"
#include "viewer/viewer_state.h"

namespace viewer {

constexpr char kFindLabel[] = "Find: ";
constexpr char kTextNotFound[] = "Text not found";
constexpr char kFileShortened[] = "The file got shorter";

// Alt+F, F3 and Shift+F3.
bool isFindKey(KeyCode key);

// Carries out the find key in state.browseKey. On a match it asks the
// engine to move there: params.seekPos is set (the browse key cleared), or
// for a match in the file's first line the browse key becomes Home.
// Otherwise the browse key is cleared and the window stays. The bottom row
// shows the help bar again afterwards.
void runFindKey(ViewerState& state);

// Forgets the last text: a run of the viewer starts with none.
void forgetFindText();

}  // namespace viewer
