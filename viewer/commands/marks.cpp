/*
 * Keeps one file offset per letter, and the jump start apart from them, in a single static table;
 * setting and reading both find the slot through letterIndex().
 */
#include "viewer/commands/marks.h"

namespace viewer {
namespace {

using platform::FileOffset;

constexpr uint16_t kLettersInCase = 26;

struct Marks {
  FileOffset places[2 * kLettersInCase];
  bool set[2 * kLettersInCase];
  FileOffset jumpStart;
};
Marks marks;

// The index of a mark letter: a to z, then A to Z.
bool letterIndex(KeyCode key, uint16_t& index) {
  if (key >= 'a' && key <= 'z') {
    index = static_cast<uint16_t>(key - 'a');
    return true;
  }
  if (key >= 'A' && key <= 'Z') {
    // Capitals follow the small letters: 'A' gives 26, 'Z' 51, the last slot.
    index = static_cast<uint16_t>(kLettersInCase + (key - 'A'));
    return true;
  }
  return false;
}

}  // namespace

bool isMarkLetter(KeyCode key) {
  uint16_t index = 0;
  return letterIndex(key, index);
}

bool setMark(KeyCode letter, FileOffset offset) {
  uint16_t index = 0;
  if (!letterIndex(letter, index)) return false;
  marks.places[index] = offset;
  marks.set[index] = true;
  return true;
}

bool markedPlace(KeyCode letter, FileOffset& offset) {
  // The jump start has no set flag, so this succeeds before any jump too, with offset 0.
  if (letter == kJumpStartMark) {
    offset = marks.jumpStart;
    return true;
  }
  uint16_t index = 0;
  // On false, offset keeps the caller's value.
  if (!letterIndex(letter, index) || !marks.set[index]) return false;
  offset = marks.places[index];
  return true;
}

void noteJumpStart(FileOffset offset) { marks.jumpStart = offset; }

void forgetMarks() { marks = Marks{}; }

}  // namespace viewer
