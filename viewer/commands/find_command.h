// Find in the viewer: the keys, the Find prompt on the bottom row, the
// search's progress and the marking of matches in the window. The search
// itself is viewer/engine/find_text.h.
//
// Keys while a file is shown: Alt+F opens the prompt "Find: " with the last
// text searched for in the field (the line editor, letters as typed);
// Enter searches forward from the line after the top line, and the line of
// the first match becomes the top line. F3 finds the next match, Shift+F3
// the previous one (before the top line); with no text searched for yet
// they open the prompt and then search their way. On Linux "/" does the
// same as Alt+F (viewer/commands/pager_keys.h), "?" opens the prompt
// "Find backward: " and searches backward from the line before the top
// line, n searches again in the direction of the last search begun at a
// prompt and N in the other; on DOS they are not taken, as the pager keys
// are not: there only the PC keys act.
//
// On Linux the text is a POSIX extended regular expression
// (platform/pattern_search.h) wherever it holds a character with a
// meaning in one (engine/find_rules.h); a text without one is searched as
// plain text, the faster way. Case follows a pager's rule there
// (ViewerState::findCase): letters keep their case, unless -i (case
// ignored while the text holds no capital) or -I (ignored always) says
// otherwise; on DOS the letters a to z always match A to Z. A pattern that
// does not compile shows the C library's words for the fault on the
// bottom row, for the prompt's pause, and searches nothing.
//
// Decisions:
// - The field is 60 characters wide (fewer on a narrow screen); blanks at
//   the end of the field are not part of the text. A blank field, and Esc,
//   search nothing and keep the last text.
// - Keys other than Enter and Esc that end the edit (Up, F-keys, ...) are
//   ignored and editing goes on.
// - Matches are found in the file's text as the window shows it; a line
//   holding several matches is one stop for F3 and Shift+F3 (and n, N).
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
constexpr char kFindBackwardLabel[] = "Find backward: ";
constexpr char kTextNotFound[] = "Text not found";
constexpr char kFileShortened[] = "The file got shorter";

// A pager's keys for Find (where the viewer takes them): "?" asks for a
// text to search backward, n searches again the way the last search from
// a prompt went, N the other way.
constexpr KeyCode kFindBackwardKey = '?';
constexpr KeyCode kFindAgainKey = 'n';
constexpr KeyCode kFindAgainReversedKey = 'N';

// Alt+F, F3 and Shift+F3, and where the viewer takes a pager's keys the
// three above.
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
