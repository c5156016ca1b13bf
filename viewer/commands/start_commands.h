// The start commands of the command line (+G, +N, +/text;
// viewer/commands/options.h), held as the keys that run them until the
// window first shows a file, then fed ahead of the keyboard's keys
// (feedKey, viewer/screen/keyboard.h), as a pager runs them: each goes
// the way its key goes, and the prompt that may come before the first file
// never takes them. Only where the viewer takes options (Linux).
#pragma once

#include <cstdint>

#include "viewer/screen/keyboard.h"

namespace viewer {

// The most keys held: as many as the keyboard's feed takes.
constexpr uint16_t kStartKeyRoom = kKeyFeedRoom;

// Adds a key behind the keys held; false when there is no room for it.
bool addStartKey(KeyCode key);
// Adds the bytes of a command's text, typed as they stand (each held as
// kStartTextByte + the byte until it is fed); false when there is no room.
bool addStartText(const char* text, uint16_t length);
constexpr KeyCode kStartTextByte = 0x100;
// The keys held, and key `index` of them (index below startKeyCount()).
uint16_t startKeyCount();
KeyCode startKey(uint16_t index);
// The window shows its first file: the keys held are fed, and held no
// more. The bytes of a text are fed as the keys the terminal's keyboard
// gives for them (platform/keyboard.h): UTF-8 on a UTF-8 terminal, so that
// "+/café" searches for what typing "café" at the Find prompt does.
void runStartCommands();
// Drops the keys held.
void forgetStartCommands();

}  // namespace viewer
