// One way to ask and to wait. Every question on the bottom row (the file
// prompt, Find, go to line), every wait for a key (the DOS error notice,
// the help box), every message's pause and every poll for keys during long
// work (a long search, the copy of standard input) goes through here, and
// so does the notice of a new screen size that any of them may read: the
// screen is laid out anew here (layOutScreenAnew), what the bottom row
// showed is drawn again on the new bottom row, and the asking or waiting
// goes on. The callers never see the notice.
//
// Decisions:
// - A key pressed during a message's pause ends the pause and is taken:
//   it is not acted on, so Esc after "Text not found" does not quit and a
//   letter is not typed into the field that comes back. A key typed ahead
//   of the message counts as pressed during it (the keyboard cannot tell
//   them apart). Ctrl-Break, which reads as no key, does not end it.
// - After a new screen size the field of a question shows as it was
//   edited, with the cursor where it was and the insert state kept; Alt+R
//   still brings back the text the field showed when the question was put.
// - The polls and the pause read the keyboard alone (ReadTypedKey): the
//   keys fed ahead of it (the start commands', viewer/commands/
//   start_commands.h) stay for the window and the questions they were fed
//   for.
// - The main loop follows a new size the engine's poll found with
//   layOutScreenAnew() too; nothing else lays the screen out again.
#pragma once

#include <cstdint>

#include "viewer/screen/keyboard.h"
#include "viewer/screen/line_editor.h"
#include "viewer/viewer_state.h"

namespace viewer {

// The widest field a question edits.
constexpr uint16_t kWidestQuestionField = 60;
// A message's pause: 36 ticks, about two seconds.
constexpr int16_t kMessagePause = 36;

// What the bottom row shows while the viewer waits: `length` bytes of
// `text` from its first column, the rest of the row blank, all in `attr`.
// A null text leaves the row as it is.
struct BottomRow {
  const char* text;
  uint16_t length;
  TextAttr attr;
};

// A question: the label from the bottom row's first column, then the field
// from the column after it, in the bars' attribute.
struct Question {
  const char* label;  // NUL-terminated
  char* field;        // `width` characters (at most kWidestQuestionField), edited in place
  uint16_t width;
  FieldChars chars;
  LetterCase letters;
  // Whether every key that ends the edit ends the question, or only Enter
  // and Esc: then the other keys (the cursor keys up and down, function
  // keys) are passed over and the edit goes on.
  enum class Ends : uint8_t { AtAnyKey, AtEnterOrEsc } ends;
  // Null, or the field's characters beyond the PC set, `width` of them, in
  // and out as the line editor takes them (line_editor.h), where the field
  // takes such characters.
  uint32_t* characters = nullptr;
};

// Asks: draws the label and the field (drawn from `field` on a fresh start;
// as it stands in `field` when `editKey` asks for a resume, EditStart) and
// edits it with the line editor until a key ends the question. `editKey`
// is then that key, `field` the field's characters; the result is their
// length without trailing spaces.
uint16_t askOnBottomRow(ViewerState& state, const Question& question, KeyCode& editKey);

// Shows `shown` and waits for a key press (Ctrl-Break, which reads as no
// key, is waited past); gives its key code. After a new screen size the
// wait goes on, `shown` drawn on the new bottom row; where `newSizeEnds`
// the wait ends then instead, with Key::None (whatever was drawn over the
// window is gone with the new layout).
KeyCode waitForKey(ViewerState& state, const BottomRow& shown, bool newSizeEnds = false);

// Shows a message in the error attribute for the pause; a key pressed
// meanwhile ends it and is taken, not acted on.
void pauseForMessage(ViewerState& state, const char* message);

// Takes a key that waits, without waiting; Key::None when none does. A new
// screen size is followed at once, `shown` drawn on the new bottom row,
// and gives Key::None.
KeyCode pollForKey(ViewerState& state, const BottomRow& shown);
// The same during a file operation, where the screen is not laid out anew
// (drawing the window reads the file): a new size is noted, and followed
// by the next question, wait or pause, or by followNotedScreenSize().
KeyCode pollForKeyNotingNewSize();
void followNotedScreenSize(ViewerState& state);
// Forgets a new size noted by an earlier run.
void forgetNotedSize();

// After the notice of a new screen size: the screen takes the new size and
// is laid out anew (screen_layout.h), and the window is drawn again from
// the same top line (blank while no file is open). The bottom row shows
// the help bar; keys are left alone.
void layOutScreenAnew(ViewerState& state);
// The window drawn again for a new width or height (the top line from its
// first row, as rows of another width fall elsewhere), blank while no file
// is open.
void drawWindowAgain(ViewerState& state);

}  // namespace viewer
