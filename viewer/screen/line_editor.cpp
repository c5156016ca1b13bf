#include "viewer/screen/line_editor.h"

#include "common/ascii.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

constexpr uint16_t kLastFieldColumn = 255;  // field columns are 8-bit

// Cursor shapes (start and end scan line) of the two modes.
struct ModeShapes {
  CursorShape overwrite;
  CursorShape insert;
};
constexpr ModeShapes kMonochromeShapes{{12, 13}, {6, 13}};  // 14-line cells
constexpr ModeShapes kColourShapes{{6, 7}, {3, 7}};         // 8-line cells

// What the editor keeps from one call to the next.
struct SavedState {
  bool fieldSet;  // a fresh start has set up a field
  uint8_t row;    // the field's row, first and last column (0-based)
  uint8_t firstColumn;
  uint8_t lastColumn;
  uint16_t width;
  bool insertMode;
  bool upperCase;
  TextAttr editAttr;
  CursorShape savedShape;  // found at the last fresh start, put back at the end
  ModeShapes shapes;       // the shapes of the display found then
  uint8_t cursorRow;       // where the last edit ended
  uint8_t cursorColumn;
};

SavedState saved;  // zero-initialised: no field yet

char shownChar(char c, bool upperCase) { return upperCase ? upperCaseByte(c) : c; }

// Whether the field of this call takes characters beyond the PC set.
bool takesCharacters(const uint32_t* characters) {
  return platform::kTextMayBeUtf8 && characters != nullptr && platform::textConventions().utf8;
}

// Writes a character beyond the PC set into a field cell.
void writeCharacterCell(uint8_t column, uint32_t character, TextAttr attr) {
  platform::TextCell cell{};
  cell.unicode = character;
  cell.pcCode = static_cast<uint8_t>(kBeyondPcSet);
  PrintTextAt(&cell, 1, static_cast<uint16_t>(saved.row + 1), static_cast<uint16_t>(column + 1), attr);
}

// The character beyond the PC set a field cell holds, 0 where it holds a
// PC character.
uint32_t cellCharacter(uint8_t column) {
  const uint32_t shown = ReadCellCharacter(saved.row, column);
  return shown == platform::pcCharacterUnicode(ReadCell(saved.row, column).character) ? 0 : shown;
}

// Draws cell i of the field from the caller's text.
void drawFieldCell(uint16_t i, const char* text, const uint32_t* characters, TextAttr attr) {
  const auto column = static_cast<uint8_t>(saved.firstColumn + i);
  if (takesCharacters(characters) && characters[i] != 0) {
    writeCharacterCell(column, characters[i], attr);
    return;
  }
  WriteCell(saved.row, column, ScreenCell{static_cast<uint8_t>(shownChar(text[i], saved.upperCase)), attr});
}

// A line number or a percentage: digits and "%".
bool countChar(uint8_t c) { return (c >= '0' && c <= '9') || c == '%'; }

bool numericChar(uint8_t c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e';
}

void setModeShape() {
  const CursorShape shape = saved.insertMode ? saved.shapes.insert : saved.shapes.overwrite;
  SetCursorShape(shape.start, shape.end);
}

// Insert when the shape's height (end - start, in 8 bits, signed) is 4 or
// more; a hidden cursor (bit 5 of the start) therefore means overwrite.
bool shapeMeansInsert(CursorShape shape) {
  return static_cast<int8_t>(static_cast<uint8_t>(shape.end - shape.start)) >= 4;
}

// The cells of a field of `length` cells at the 1-based `row` and the
// 0-based column `first`, cut to the screen's last column and to column
// 255; 0 when the field lies outside the screen.
uint16_t fieldWidth(uint16_t row, uint16_t first, uint16_t length) {
  uint16_t rows = 0;
  uint16_t columns = 0;
  GetScreenSize(rows, columns);
  const uint16_t limit = columns < kLastFieldColumn + 1 ? columns : kLastFieldColumn + 1;
  if (row == 0 || row > rows || first >= limit) return 0;
  const uint16_t room = static_cast<uint16_t>(limit - first);
  return length < room ? length : room;
}

void freshStart(const char* text, const uint32_t* characters, uint16_t length, LetterCase letters, TextAttr editAttr,
                uint16_t row, uint16_t column) {
  const DisplayClass displayClass = GetDisplayClass();
  const bool monochrome = displayClass == DisplayClass::Monochrome || displayClass == DisplayClass::Hercules;
  saved.shapes = monochrome ? kMonochromeShapes : kColourShapes;
  saved.savedShape = GetCursorShape();
  saved.insertMode = shapeMeansInsert(saved.savedShape);
  const uint16_t first = static_cast<uint16_t>(column - 1);
  saved.row = static_cast<uint8_t>(row - 1);
  saved.firstColumn = static_cast<uint8_t>(first);
  saved.width = fieldWidth(row, first, length);
  saved.lastColumn = static_cast<uint8_t>(first + saved.width - 1);
  saved.upperCase = letters == LetterCase::Upper;
  saved.editAttr = editAttr;
  saved.fieldSet = saved.width > 0;
  for (uint16_t i = 0; i < saved.width; ++i) drawFieldCell(i, text, characters, editAttr);
  saved.cursorRow = saved.row;
  saved.cursorColumn = saved.firstColumn;
}

void resume(KeyCode mode, TextAttr editAttr, uint16_t column) {
  if (mode == EditStart::ResumeAtColumn) {
    const int32_t wanted = static_cast<int32_t>(column) - 1;
    saved.cursorColumn = wanted < saved.firstColumn  ? saved.firstColumn
                         : wanted > saved.lastColumn ? saved.lastColumn
                                                     : static_cast<uint8_t>(wanted);
  }
  for (uint16_t c = saved.firstColumn; c <= saved.lastColumn; ++c) WriteCellAttr(saved.row, c, editAttr);
}

// The cells after the cursor move one to the left; the last cell's
// character becomes a space.
void deleteAtCursor() {
  const uint8_t cursor = saved.cursorColumn;
  if (cursor < saved.lastColumn)
    MoveCells(saved.row, static_cast<uint16_t>(cursor + 1), cursor, static_cast<uint16_t>(saved.lastColumn - cursor));
  WriteCellChar(saved.row, saved.lastColumn, kSpace);
}

// The column of the last cell whose character is not a space, or -1.
int16_t lastNonBlankColumn() {
  for (int16_t c = saved.lastColumn; c >= saved.firstColumn; --c)
    if (ReadCell(saved.row, static_cast<uint16_t>(c)).character != kSpace) return c;
  return -1;
}

void moveToEnd() {
  const int16_t last = lastNonBlankColumn();
  if (last < 0) {
    saved.cursorColumn = saved.firstColumn;
  } else {
    saved.cursorColumn = last == saved.lastColumn ? saved.lastColumn : static_cast<uint8_t>(last + 1);
  }
}

void clearField() {
  FillCells(saved.row, saved.firstColumn, saved.width, ScreenCell{kSpace, saved.editAttr});
  saved.cursorColumn = saved.firstColumn;
}

void restoreField(const char* text, const uint32_t* characters, uint16_t length) {
  for (uint16_t i = 0; i < saved.width; ++i) {
    if (i < length) {
      drawFieldCell(i, text, characters, saved.editAttr);
    } else {
      WriteCell(saved.row, static_cast<uint16_t>(saved.firstColumn + i), ScreenCell{kSpace, saved.editAttr});
    }
  }
}

void finish(char* text, uint32_t* characters, uint16_t length, uint16_t& trimmedLength, KeyCode& editKey,
            KeyCode endingKey, TextAttr exitAttr) {
  saved.cursorRow = saved.row;
  editKey = endingKey;
  const int16_t last = lastNonBlankColumn();
  trimmedLength = last < 0 ? 0 : static_cast<uint16_t>(last - saved.firstColumn + 1);
  const uint16_t copied = length < saved.width ? length : saved.width;
  for (uint16_t i = 0; i < copied; ++i)
    text[i] = static_cast<char>(ReadCell(saved.row, static_cast<uint16_t>(saved.firstColumn + i)).character);
  if (takesCharacters(characters))
    for (uint16_t i = 0; i < copied; ++i) characters[i] = cellCharacter(static_cast<uint8_t>(saved.firstColumn + i));
  for (uint16_t c = saved.firstColumn; c <= saved.lastColumn; ++c) WriteCellAttr(saved.row, c, exitAttr);
  SetCursorShape(saved.savedShape.start, saved.savedShape.end);
}

// Acts on one key; true, with the ending code in `endingKey`, when it ends
// editing.
bool handleKey(Keystroke key, FieldChars chars, const char* text, const uint32_t* characters, uint16_t length,
               KeyCode& endingKey) {
  uint8_t& cursor = saved.cursorColumn;
  if constexpr (platform::kTextMayBeUtf8) {
    if (key.character == 0 && key.scanCode == platform::kUnicodeCharacterScanCode) {
      // A character beyond the PC set: typed where the field takes such
      // characters, else passed over.
      if (!takesCharacters(characters) || chars != FieldChars::Any) return false;
      if (saved.insertMode && cursor < saved.lastColumn)
        MoveCells(saved.row, cursor, static_cast<uint16_t>(cursor + 1),
                  static_cast<uint16_t>(saved.lastColumn - cursor));
      writeCharacterCell(cursor, typedCharacter(), saved.editAttr);
      if (cursor == saved.lastColumn) {
        endingKey = kBeyondPcSet;
        return true;
      }
      ++cursor;
      return false;
    }
  }
  if (key.character == Key::Backspace) {
    if (cursor == saved.firstColumn) {
      endingKey = Key::Backspace;
      return true;
    }
    --cursor;
    deleteAtCursor();
    return false;
  }
  if (key.character >= 1 && key.character < kSpace) {
    endingKey = key.character;
    return true;
  }
  if (key.character != 0) {
    if (chars == FieldChars::Numeric && !numericChar(key.character)) return false;
    if (chars == FieldChars::LineCount && !countChar(key.character)) return false;
    if (saved.insertMode && cursor < saved.lastColumn)
      MoveCells(saved.row, cursor, static_cast<uint16_t>(cursor + 1), static_cast<uint16_t>(saved.lastColumn - cursor));
    const uint8_t shown = static_cast<uint8_t>(shownChar(static_cast<char>(key.character), saved.upperCase));
    WriteCellChar(saved.row, cursor, shown);
    if (cursor == saved.lastColumn) {
      endingKey = shown;
      return true;
    }
    ++cursor;
    return false;
  }
  const KeyCode code = keyCodeOf(key);
  switch (code) {
    case Key::Left:
      if (cursor == saved.firstColumn) break;
      --cursor;
      return false;
    case Key::Right:
      if (cursor == saved.lastColumn) break;
      ++cursor;
      return false;
    case Key::Del:
      deleteAtCursor();
      return false;
    case Key::Home:
      cursor = saved.firstColumn;
      return false;
    case Key::End:
      moveToEnd();
      return false;
    case Key::AltC:
      clearField();
      return false;
    case Key::AltR:
      restoreField(text, characters, length);
      return false;
    case Key::Ins:
      saved.insertMode = !saved.insertMode;
      setModeShape();
      return false;
    default:
      break;
  }
  endingKey = code;
  return true;
}

}  // namespace

void forgetEditField() { saved = SavedState{}; }

void moveEditField(uint16_t row) {
  saved.row = static_cast<uint8_t>(row - 1);
  saved.cursorRow = saved.row;
}

void EditField(char* text, uint16_t length, uint16_t& trimmedLength, KeyCode& editKey, FieldChars chars,
               LetterCase letters, TextAttr exitAttr, TextAttr editAttr, uint16_t row, uint16_t column,
               uint32_t* characters) {
  const bool resuming =
      (editKey == EditStart::ResumeAtCursor || editKey == EditStart::ResumeAtColumn) && saved.fieldSet;
  if (resuming) {
    resume(editKey, editAttr, column);
  } else {
    freshStart(text, characters, length, letters, editAttr, row, column);
    if (length == 0 || !saved.fieldSet) {
      SetCursorShape(saved.savedShape.start, saved.savedShape.end);
      return;
    }
  }
  setModeShape();
  for (;;) {
    SetCursorPos(saved.cursorRow, saved.cursorColumn);
    KeyCode endingKey = Key::None;
    if (handleKey(WaitKeystroke(), chars, text, characters, length, endingKey)) {
      finish(text, characters, length, trimmedLength, editKey, endingKey, exitAttr);
      return;
    }
  }
}

}  // namespace viewer
