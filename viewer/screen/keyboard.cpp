// Key reading over the PC keyboard service, with the keys fed ahead of it.
#include "viewer/screen/keyboard.h"

#include "platform/conventions.h"

namespace viewer {
namespace {

// The fed keys, in a ring: `first` is the next to give.
struct KeyFeed {
  KeyCode keys[kKeyFeedRoom];
  uint16_t first;
  uint16_t count;
};
KeyFeed feed;

bool takeFedKey(KeyCode& key) {
  if (!platform::viewerTakesPagerKeys() || feed.count == 0) return false;
  key = feed.keys[feed.first];
  feed.first = static_cast<uint16_t>((feed.first + 1) % kKeyFeedRoom);
  --feed.count;
  return true;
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
  if (!platform::viewerFollowsGrowth()) return keyCodeOf(platform::takeKeystroke());
  const Keystroke taken = platform::takeKeystroke();
  if (taken.character == 0 && taken.scanCode == 0) breakSeen = true;
  return keyCodeOf(taken);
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
  return asExtendedKey(platform::takeKeystroke());
}

bool feedKey(KeyCode key) {
  if (key == Key::None || feed.count == kKeyFeedRoom) return false;
  feed.keys[(feed.first + feed.count) % kKeyFeedRoom] = key;
  ++feed.count;
  return true;
}

void giveBackKey(KeyCode key) {
  if (key == Key::None) return;
  if (feed.count == kKeyFeedRoom) --feed.count;  // the last fed key makes room
  feed.first = static_cast<uint16_t>((feed.first + kKeyFeedRoom - 1) % kKeyFeedRoom);
  feed.keys[feed.first] = key;
  ++feed.count;
}

void forgetFedKeys() { feed = KeyFeed{}; }

uint16_t fedKeysWaiting() { return feed.count; }

}  // namespace viewer
