// Keys given to the viewer ahead of the keyboard's: the start commands of
// the command line (+G, +/text; viewer/commands/options.h) run as keys
// typed into the window, as a pager runs them, so that each goes the way
// its key goes.
//
// Keys are added while the command line is read and held back until the
// window first shows a file (releaseFedKeys): the prompt that may come
// before never takes them. From then on ReadKey() and WaitKeystroke()
// (keyboard.h) take them, in their order, before any key of the keyboard.
// Only where the viewer takes options (platform::viewerTakesOptions(),
// Linux): on DOS the keyboard alone gives keys, and this is compiled away.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace viewer {

// The most keys held.
constexpr uint16_t kFedKeyRoom = 512;

// Adds a key press to the end of the held keys; false when there is no
// room for it.
bool addFedKey(platform::Keystroke key);
// How many keys are held.
uint16_t fedKeyCount();
// The held key `index` places from the next one (index < fedKeyCount()).
platform::Keystroke fedKey(uint16_t index);
// From now on the keys held are taken before the keyboard's.
void releaseFedKeys();
// Takes the next key held once they are released: false when none is.
bool takeFedKey(platform::Keystroke& key);
// Drops every key held, and holds the next ones back again.
void forgetFedKeys();

}  // namespace viewer
