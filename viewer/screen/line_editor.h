// The line editor: edits a fixed-width, one-line text field in place on the
// screen.
//
// The field lives in the screen cells themselves. A fresh start draws the
// caller's text into the field; while editing, the characters exist only in
// the screen cells, which the editor reads and rewrites cell by cell; when
// editing ends, the field's characters are copied back into the caller's
// text. Cursor movement, insertion, deletion, Alt+C (clear) and Alt+R
// (restore) are handled here; every other key ends the edit and is handed
// back to the caller.
//
// The editor keeps one saved state for the whole program (the field's
// place, the insert state, the cursor shape to put back, the cursor where
// the last edit ended), so that a caller can resume an edit where the last
// one ended: start mode 1 resumes with the cursor where it was, mode 2 with
// the cursor on a given column; the field's characters are then taken as
// the screen shows them.
//
// Decisions of this editor:
// - A field that would run past the screen's last column (or column 255)
//   is cut to the columns that fit; the text beyond it is left as it is.
// - A fresh start with an empty text, or with a field that lies wholly
//   outside the screen, sets up no field and returns at once; a resume that
//   follows it is served as a fresh start.
// - A resume with a text shorter than the field copies back, and Alt+R
//   restores, only as many characters as the text holds; Alt+R blanks the
//   cells beyond it.
#pragma once

#include <cstdint>

#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

namespace viewer {

// Start modes of EditField's editKey: any other value is a fresh start.
namespace EditStart {
constexpr KeyCode Fresh = 0;           // the field drawn anew from the text
constexpr KeyCode ResumeAtCursor = 1;  // where the last edit left the cursor
constexpr KeyCode ResumeAtColumn = 2;  // on the column the call gives
}  // namespace EditStart

// Which characters can be typed into a field.
enum class FieldChars : uint8_t {
  Any,        // every character 32 to 255
  Numeric,    // 0-9, "-", "+", ".", "E" and "e"
  LineCount,  // 0-9 and "%": a line number or a percentage
};

// How the letters a-z are shown and stored in a field.
enum class LetterCase : uint8_t {
  AsTyped,
  Upper,  // shown and stored as A-Z
};

// Edits the field of `length` cells (the length of `text`) at the 1-based
// `row` and `column`, and returns when a key ends editing.
// - text: in, the field's text (drawn on a fresh start; Alt+R brings it
//   back); out, the field's characters. It keeps its length.
// - trimmedLength: out, the cells up to and including the last one whose
//   character is not a space; 0 when the field holds only spaces.
// - editKey: in, the start mode (EditStart); out, the key that ended the
//   edit: its character code, or minus its scan code for an extended key
//   (0 for Ctrl-Break).
// - chars: what can be typed; letters: how a-z are shown and stored.
// - exitAttr: every field cell's attribute when editing ends; editAttr:
//   the field's attribute while it is edited.
// - characters: null, or (where the screen shows UTF-8) room for `length`
//   characters beyond the PC set, which a field of FieldChars::Any then
//   takes as typed (platform::kUnicodeCharacterScanCode keys: one cell
//   each): in, a nonzero characters[i] is drawn in cell i in place of
//   text[i]; out, the character beyond the PC set each cell holds, 0 where
//   it holds text[i] (whose byte is then kBeyondPcSet). Alt+R brings back
//   both. Elsewhere such keys are passed over.
// An empty text returns at once and changes nothing.
void EditField(char* text, uint16_t length, uint16_t& trimmedLength, KeyCode& editKey, FieldChars chars,
               LetterCase letters, TextAttr exitAttr, TextAttr editAttr, uint16_t row, uint16_t column,
               uint32_t* characters = nullptr);

// The byte of `text` for a cell that holds a character beyond the PC set.
constexpr char kBeyondPcSet = '?';

// Forgets the field an earlier edit set up: the next edit starts afresh
// whatever its start mode.
void forgetEditField();

// Moves the field that the last fresh start set up to the 1-based `row`,
// its columns and the cursor's column unchanged: the caller has drawn the
// screen anew with the field's characters on that row (the screen changed
// its size), and the next resume edits them there. Before any field has
// been set up a resume starts afresh anyway.
void moveEditField(uint16_t row);

}  // namespace viewer
