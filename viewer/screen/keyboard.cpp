// Key reading over the PC keyboard service, with the keys fed ahead of it.
#include "viewer/screen/keyboard.h"

#include "platform/conventions.h"
#include "platform/text.h"

namespace viewer {
namespace {

// Room for the characters of fed keys beyond the PC set, where there are
// such characters.
constexpr uint16_t kFedCharacterRoom = platform::kTextMayBeUtf8 ? kKeyFeedRoom : 1;

// The fed keys, in a ring: `first` is the next to give. A key beyond the
// PC set has its character at the same place of `characters`.
struct KeyFeed {
  KeyCode keys[kKeyFeedRoom];
  uint32_t characters[kFedCharacterRoom];
  uint16_t first;
  uint16_t count;
};
KeyFeed feed;
uint32_t fedCharacterTaken = 0;  // of the last Key::BeyondPcSet taken, 0 when it was typed

void putCharacter(uint16_t at, KeyCode key, uint32_t unicode) {
  if constexpr (platform::kTextMayBeUtf8) feed.characters[at] = key == Key::BeyondPcSet ? unicode : 0;
}

bool takeFedKey(KeyCode& key) {
  if (!platform::viewerTakesPagerKeys() || feed.count == 0) return false;
  key = feed.keys[feed.first];
  if constexpr (platform::kTextMayBeUtf8) {
    if (key == Key::BeyondPcSet) fedCharacterTaken = feed.characters[feed.first];
  }
  feed.first = static_cast<uint16_t>((feed.first + 1) % kKeyFeedRoom);
  --feed.count;
  return true;
}

// A key taken from the keyboard: a character beyond the PC set is the
// keyboard's from now on.
KeyCode typed(KeyCode key) {
  if (key == Key::BeyondPcSet) fedCharacterTaken = 0;
  return key;
}

bool breakSeen = false;  // a Ctrl-Break taken since breakTaken() last asked

}  // namespace

KeyCode ReadKey() {
  KeyCode key = Key::None;
  if (takeFedKey(key)) return key;
  return ReadTypedKey();
}

KeyCode ReadTypedKey() {
  if (!platform::keystrokeWaiting()) return Key::None;
  if (!platform::viewerFollowsGrowth()) return typed(keyCodeOf(platform::takeKeystroke()));
  const Keystroke taken = platform::takeKeystroke();
  if (taken.character == 0 && taken.scanCode == 0) breakSeen = true;
  return typed(keyCodeOf(taken));
}

bool breakTaken() {
  const bool seen = breakSeen;
  breakSeen = false;
  return platform::viewerFollowsGrowth() && seen;
}

Keystroke WaitKeystroke() {
  KeyCode key = Key::None;
  if (takeFedKey(key)) {
    return key > 0 ? Keystroke{static_cast<uint8_t>(key), 0} : Keystroke{0, static_cast<uint8_t>(-key)};
  }
  const Keystroke taken = asExtendedKey(platform::takeKeystroke());
  typed(keyCodeOf(taken));
  return taken;
}

bool feedKey(KeyCode key, uint32_t unicode) {
  if (key == Key::None || feed.count == kKeyFeedRoom) return false;
  const auto at = static_cast<uint16_t>((feed.first + feed.count) % kKeyFeedRoom);
  feed.keys[at] = key;
  putCharacter(at, key, unicode);
  ++feed.count;
  return true;
}

void giveBackKey(KeyCode key) {
  if (key == Key::None) return;
  if (feed.count == kKeyFeedRoom) --feed.count;  // the last fed key makes room
  feed.first = static_cast<uint16_t>((feed.first + kKeyFeedRoom - 1) % kKeyFeedRoom);
  feed.keys[feed.first] = key;
  if constexpr (platform::kTextMayBeUtf8) putCharacter(feed.first, key, key == Key::BeyondPcSet ? typedCharacter() : 0);
  ++feed.count;
}

uint32_t lastFedCharacter() { return fedCharacterTaken; }

void forgetFedKeys() {
  feed = KeyFeed{};
  fedCharacterTaken = 0;
}

uint16_t fedKeysWaiting() { return feed.count; }

}  // namespace viewer
