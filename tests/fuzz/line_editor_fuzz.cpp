// Fuzz target: the line editor (EditField) on arbitrary keys, fields and
// screens.
//
// Input: bytes 0 and 1 pick the screen (25 to 60 rows, 20 to 300 columns),
// byte 2 the number of edits (1 to 16). Each edit is: its start mode
// (0, 1 or 2: resume at the cursor or at a column), the field's length
// (0 to 95 cells), 1-based row and column (up to a few past the screen, so
// that a field can run past its edge or lie outside it), the two flags, the
// two attributes, the cursor shape found at the start, the count of keys
// (0 to 31), that many keys as character and scan code, and the text's
// bytes. Keys an edit does not take stay queued for the next one; when an
// edit would wait with no key queued, an Enter is queued for it, so every
// wait for a key is answered.
//
// Checked after every edit against a model of the editor's rules, written
// from the rules, not from the editor: every cell of the screen (the field
// and nothing else written; no write outside the screen), the cursor's
// place and shape when each key was read and after the edit, the ending
// key, the trimmed length, the text (it keeps its length: the guard bytes
// on either side are never touched) and how many keys the edit took.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/text.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/fuzz/fuzz_support.h"
#include "viewer/screen/line_editor.h"
#include "viewer/screen/screen.h"

namespace {

using fuzz::check;
using viewer::KeyCode;
using viewer::Keystroke;
using viewer::ScreenCell;
using viewer::TextAttr;

constexpr ScreenCell kMarker{'#', 0x4E};
constexpr size_t kGuard = 16;
constexpr char kGuardByte = '\x5A';
constexpr uint8_t kSpace = ' ';

struct Shape {
  uint8_t start;
  uint8_t end;
};
// A colour VGA's shapes (the fake's adapter): overwrite 6-7, insert 3-7.
constexpr Shape kOverwrite{6, 7};
constexpr Shape kInsert{3, 7};

struct Edit {
  KeyCode startMode;
  std::string text;
  viewer::FieldChars chars;
  viewer::LetterCase letters;
  TextAttr exitAttr;
  TextAttr editAttr;
  uint16_t row;
  uint16_t column;
  Shape shapeAtStart;
  std::vector<Keystroke> keys;
};

struct Outcome {
  bool returnedAtOnce;  // no field: nothing edited, no key taken
  KeyCode editKey;
  uint16_t trimmedLength;
  std::string text;
  size_t keysTaken;
  std::vector<fake::Cursor> cursorsAtKeys;
  Shape shapeAfter;
};

// The editor as its rules describe it, over a copy of the screen.
class EditorModel {
 public:
  EditorModel(uint16_t rows, uint16_t columns)
      : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows) * columns, kMarker) {}

  const std::vector<ScreenCell>& cells() const { return cells_; }

  // Queues a key for the editor and the model alike.
  void queueKey(Keystroke key) {
    pending_.push_back(key);
    fake::pushKey(key.character, key.scanCode);
  }

  Outcome run(const Edit& edit, KeyCode editKey, uint16_t trimmedLength) {
    Outcome out{false, editKey, trimmedLength, edit.text, 0, {}, edit.shapeAtStart};
    const bool resuming = (edit.startMode == 1 || edit.startMode == 2) && fieldSet_;
    if (resuming) {
      if (edit.startMode == 2) {
        const int wanted = static_cast<int>(edit.column) - 1;
        cursor_ = std::clamp(wanted, first_, last_);
      }
      for (int c = first_; c <= last_; ++c) cell(c).attr = edit.editAttr;
    } else {
      freshStart(edit);
      if (edit.text.empty() || !fieldSet_) {
        out.returnedAtOnce = true;
        out.shapeAfter = savedShape_;
        return out;
      }
    }
    for (;;) {
      if (pending_.empty()) queueKey(Keystroke{13, 28});
      const Keystroke key = pending_.front();
      pending_.pop_front();
      const Shape modeShape = insert_ ? kInsert : kOverwrite;
      out.cursorsAtKeys.push_back(
          fake::Cursor{modeShape.start, modeShape.end, static_cast<uint8_t>(row_), static_cast<uint8_t>(cursor_)});
      ++out.keysTaken;
      KeyCode ending = 0;
      if (handle(key, edit, ending)) {
        finish(edit, ending, out);
        return out;
      }
    }
  }

  size_t keysPending() const { return pending_.size(); }

 private:
  ScreenCell& cell(int column) { return cells_[static_cast<size_t>(row_) * columns_ + column]; }

  static char shown(char c, bool upper) { return upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

  void freshStart(const Edit& edit) {
    savedShape_ = edit.shapeAtStart;
    insert_ = static_cast<int8_t>(static_cast<uint8_t>(edit.shapeAtStart.end - edit.shapeAtStart.start)) >= 4;
    upper_ = edit.letters == viewer::LetterCase::Upper;
    editAttr_ = edit.editAttr;
    row_ = edit.row - 1;
    first_ = edit.column - 1;
    // Cut to the screen's last column, and to column 256 (1-based).
    const int limit = std::min<int>(columns_, 256);
    int width = 0;
    if (edit.row >= 1 && edit.row <= rows_ && edit.column >= 1 && first_ < limit)
      width = std::min<int>(static_cast<int>(edit.text.size()), limit - first_);
    fieldSet_ = width > 0;
    if (!fieldSet_) return;
    last_ = first_ + width - 1;
    for (int i = 0; i < width; ++i)
      cell(first_ + i) =
          ScreenCell{static_cast<uint8_t>(shown(edit.text[static_cast<size_t>(i)], upper_)), edit.editAttr};
    cursor_ = first_;
  }

  // Cells from `from` to the last one move one to the left; the last
  // character becomes a space.
  void deleteAt(int from) {
    for (int c = from; c < last_; ++c) cell(c) = cell(c + 1);
    cell(last_).character = kSpace;
  }

  int lastNonBlank() {
    for (int c = last_; c >= first_; --c)
      if (cell(c).character != kSpace) return c;
    return -1;
  }

  bool handle(Keystroke key, const Edit& edit, KeyCode& ending) {
    // A character beyond the PC set, where the screen may show one: these
    // edits give the field no room for such characters, so it is passed
    // over.
    if (platform::kTextMayBeUtf8 && key.character == 0 && key.scanCode == platform::kUnicodeCharacterScanCode)
      return false;
    // E0h with a grey key's scan code: the cursor and editing block (47h to
    // 53h) is that extended key, grey Enter and "/" the characters they
    // type; with any other scan code E0h is a character of its own.
    if (key.character == 0xE0) {
      if (key.scanCode >= 0x47 && key.scanCode <= 0x53) {
        key.character = 0;
      } else if (key.scanCode == 0x1C) {
        key.character = 13;
      } else if (key.scanCode == 0x35) {
        key.character = '/';
      }
    }
    const uint8_t ch = key.character;
    if (ch == 8) {
      if (cursor_ == first_) {
        ending = 8;
        return true;
      }
      --cursor_;
      deleteAt(cursor_);
      return false;
    }
    if (ch >= 1 && ch < 32) {
      ending = ch;
      return true;
    }
    if (ch != 0) {
      const bool numeric = (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'E' || ch == 'e';
      const bool count = (ch >= '0' && ch <= '9') || ch == '%';
      if (edit.chars == viewer::FieldChars::Numeric && !numeric) return false;
      if (edit.chars == viewer::FieldChars::LineCount && !count) return false;
      if (insert_)
        for (int c = last_; c > cursor_; --c) cell(c) = cell(c - 1);
      const uint8_t typed = static_cast<uint8_t>(shown(static_cast<char>(ch), upper_));
      cell(cursor_).character = typed;
      if (cursor_ == last_) {
        ending = typed;
        return true;
      }
      ++cursor_;
      return false;
    }
    switch (key.scanCode) {
      case 75:  // Left
        if (cursor_ == first_) break;
        --cursor_;
        return false;
      case 77:  // Right
        if (cursor_ == last_) break;
        ++cursor_;
        return false;
      case 83:  // Del
        deleteAt(cursor_);
        return false;
      case 71:  // Home
        cursor_ = first_;
        return false;
      case 79: {  // End
        const int last = lastNonBlank();
        cursor_ = last < 0 ? first_ : last == last_ ? last_ : last + 1;
        return false;
      }
      case 46:  // Alt+C
        for (int c = first_; c <= last_; ++c) cell(c) = ScreenCell{kSpace, editAttr_};
        cursor_ = first_;
        return false;
      case 19:  // Alt+R: the text of this call, as far as it reaches
        for (int c = first_; c <= last_; ++c) {
          const size_t i = static_cast<size_t>(c - first_);
          const char shownChar = i < edit.text.size() ? shown(edit.text[i], upper_) : ' ';
          cell(c) = ScreenCell{static_cast<uint8_t>(shownChar), editAttr_};
        }
        return false;
      case 82:  // Ins
        insert_ = !insert_;
        return false;
      default:
        break;
    }
    ending = static_cast<KeyCode>(-static_cast<KeyCode>(key.scanCode));
    return true;
  }

  void finish(const Edit& edit, KeyCode ending, Outcome& out) {
    out.editKey = ending;
    const int last = lastNonBlank();
    out.trimmedLength = static_cast<uint16_t>(last < 0 ? 0 : last - first_ + 1);
    for (size_t i = 0; i < edit.text.size() && first_ + static_cast<int>(i) <= last_; ++i)
      out.text[i] = static_cast<char>(cell(first_ + static_cast<int>(i)).character);
    for (int c = first_; c <= last_; ++c) cell(c).attr = edit.exitAttr;
    out.shapeAfter = savedShape_;
  }

  uint16_t rows_;
  uint16_t columns_;
  std::vector<ScreenCell> cells_;
  std::deque<Keystroke> pending_;
  bool fieldSet_ = false;
  int row_ = 0;
  int first_ = 0;
  int last_ = 0;
  int cursor_ = 0;
  bool insert_ = false;
  bool upper_ = false;
  TextAttr editAttr_ = 0;
  Shape savedShape_{};
};

// Screen rows [first, end) must be as the model has them: the fields
// written, nothing else.
void compareRows(const EditorModel& model, uint16_t first, uint16_t end, uint16_t columns) {
  const std::vector<ScreenCell>& cells = model.cells();
  for (uint16_t r = first; r < end; ++r)
    for (uint16_t c = 0; c < columns; ++c) {
      const ScreenCell got = fake::cellAt(r, c);
      const ScreenCell& want = cells[static_cast<size_t>(r) * columns + c];
      check(got.character == want.character && got.attr == want.attr,
            "every screen cell as the model has it (the field written, nothing else)");
    }
}

// Keys that matter get most of the choices: the editor's own keys, a few
// ending keys and characters; any other pair is taken as it comes.
Keystroke keyOf(uint8_t pick, uint8_t value) {
  static const Keystroke kKeys[] = {
      {0, 75},    {0, 77},    {0, 83},  {0, 71}, {0, 79}, {0, 46}, {0, 19}, {0, 82}, {8, 14},
      {0xE0, 75}, {0xE0, 83}, {13, 28}, {27, 1}, {1, 30}, {2, 48}, {0, 72}, {0, 0},
  };
  constexpr uint8_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
  if (pick < kKeyCount) return kKeys[pick];
  if (pick < 128) return Keystroke{value, 0};  // a typed character
  return Keystroke{static_cast<uint8_t>(pick & 1 ? value : 0), value};
}

Edit readEdit(fuzz::Input& input) {
  Edit edit;
  edit.startMode = input.byte() % 3;
  const size_t length = input.byte() % 96;
  edit.row = static_cast<uint16_t>(input.byte() % 64);
  edit.column = static_cast<uint16_t>(input.byte() + (input.byte() & 0x3F));
  const uint8_t flags = input.byte();
  edit.chars = flags & 1   ? viewer::FieldChars::Numeric
               : flags & 2 ? viewer::FieldChars::LineCount
                           : viewer::FieldChars::Any;
  edit.letters = flags & 4 ? viewer::LetterCase::Upper : viewer::LetterCase::AsTyped;
  edit.exitAttr = input.byte();
  edit.editAttr = input.byte();
  edit.shapeAtStart = Shape{input.byte(), input.byte()};
  const uint8_t keyCount = input.byte() % 32;
  for (uint8_t i = 0; i < keyCount; ++i) {
    const uint8_t pick = input.byte();
    edit.keys.push_back(keyOf(pick, input.byte()));
  }
  edit.text = input.bytes(length);
  return edit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::Input input(bytes, size);
  const uint16_t rows = static_cast<uint16_t>(25 + input.byte() % 36);
  const uint16_t columns = static_cast<uint16_t>(20 + (input.byte() * 280) / 255);
  const int editCount = 1 + input.byte() % 16;

  if (fake::videoStarted()) viewer::StopScreen();
  fake::resetAll();
  fake::resetScreen(rows, columns);
  viewer::StartScreen();
  fake::fillScreen(kMarker);
  EditorModel model(rows, columns);
  // The editor keeps its saved state from one input to the next: a fresh
  // start with an empty text leaves it with no field, as the model starts.
  {
    char none = 0;
    uint16_t ignoredLength = 0;
    KeyCode freshStart = 0;
    viewer::EditField(&none, 0, ignoredLength, freshStart, viewer::FieldChars::Any, viewer::LetterCase::AsTyped, 0, 0,
                      1, 1);
  }

  KeyCode editKey = 0;
  uint16_t trimmedLength = 0;
  for (int edits = 0; edits < editCount; ++edits) {
    const Edit edit = readEdit(input);
    for (const Keystroke& key : edit.keys) model.queueKey(key);
    const size_t cursorsBefore = fake::cursorsAtKeys().size();
    fake::Cursor startCursor = fake::cursor();
    startCursor.startLine = edit.shapeAtStart.start;
    startCursor.endLine = edit.shapeAtStart.end;
    fake::setCursor(startCursor);

    std::vector<char> storage(edit.text.size() + 2 * kGuard, kGuardByte);
    char* text = storage.data() + kGuard;
    std::copy(edit.text.begin(), edit.text.end(), text);
    editKey = edit.startMode;
    const Outcome expected = model.run(edit, editKey, trimmedLength);
    const int queuedBefore = fake::keysQueued();  // with any Enter the model queued
    viewer::EditField(text, static_cast<uint16_t>(edit.text.size()), trimmedLength, editKey, edit.chars, edit.letters,
                      edit.exitAttr, edit.editAttr, edit.row, edit.column);

    for (size_t i = 0; i < kGuard; ++i)
      check(storage[i] == kGuardByte && storage[kGuard + edit.text.size() + i] == kGuardByte,
            "nothing written outside the text");
    check(std::string(text, edit.text.size()) == expected.text, "the text holds the field's characters");
    check(editKey == expected.editKey, "the ending key");
    check(trimmedLength == expected.trimmedLength, "the trimmed length");
    check(static_cast<size_t>(queuedBefore - fake::keysQueued()) == expected.keysTaken &&
              static_cast<size_t>(fake::keysQueued()) == model.keysPending(),
          "the keys up to the ending key taken, no more");
    const std::vector<fake::Cursor>& cursors = fake::cursorsAtKeys();
    for (size_t i = 0; i < expected.cursorsAtKeys.size(); ++i) {
      const fake::Cursor& got = cursors[cursorsBefore + i];
      const fake::Cursor& want = expected.cursorsAtKeys[i];
      check(got.row == want.row && got.column == want.column, "the cursor's place at each key");
      check(got.startLine == want.startLine && got.endLine == want.endLine, "the mode's cursor shape at each key");
    }
    const fake::Cursor after = fake::cursor();
    check(after.startLine == expected.shapeAfter.start && after.endLine == expected.shapeAfter.end,
          "the cursor shape found at the fresh start is put back");
    check(fake::writesOutsideScreen() == 0, "no write outside the screen");
    // The field's row after each edit (the fields of later edits could
    // cover a stray write), every cell of the screen at the end.
    if (edit.row >= 1 && edit.row <= rows) compareRows(model, static_cast<uint16_t>(edit.row - 1), edit.row, columns);
  }
  compareRows(model, 0, rows, columns);
  viewer::StopScreen();
  return 0;
}
