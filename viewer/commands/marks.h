// Marks, where the viewer takes a pager's keys (Linux;
// viewer/commands/pager_keys.h): m and a letter mark the window's top row,
// ' and the letter go back to it, and '' goes back to where the last jump
// started (a jump: the first or last line, a line number, a percentage, a
// mark, a match of Find, the go-to prompt).
//
// A place is the file offset of the top row's first byte (a row within a
// long wrapped line keeps its row); going back makes the row that holds
// that byte the top row again, as the engine's seek request does, and the
// line number is counted on the way.
//
// Decisions:
// - The letters a to z and A to Z are 52 marks of their own.
// - Before any jump, '' goes to the first line (where the file was opened).
// - A jump back with '' is a jump too: '' again returns, so that two
//   places can be compared back and forth.
// - The marks belong to the file shown: opening a file (F2) forgets them.
// - A mark beyond the end of a file that got shorter goes to its last line.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/screen/keyboard.h"

namespace viewer {

constexpr KeyCode kJumpStartMark = '\'';

// Whether `key` names a mark of its own (a to z, A to Z).
bool isMarkLetter(KeyCode key);

// Marks `offset` with `letter`; false (nothing marked) when the key is no
// mark letter.
bool setMark(KeyCode letter, platform::FileOffset offset);

// The place of `letter`, or of kJumpStartMark; false when the key names no
// mark or the mark is not set.
bool markedPlace(KeyCode letter, platform::FileOffset& offset);

// Notes where a jump started: the place '' goes back to.
void noteJumpStart(platform::FileOffset offset);

// Every letter unset, the jump start at the first line.
void forgetMarks();

}  // namespace viewer
