// Key reading over the PC keyboard service.
#include "viewer/screen/keyboard.h"

#include "platform/conventions.h"
#include "viewer/screen/key_feed.h"

namespace viewer {

// Keys fed ahead of the keyboard (key_feed.h) come first, where there can
// be any.
KeyCode ReadKey() {
  Keystroke fed{};
  if (platform::viewerTakesOptions() && takeFedKey(fed)) return keyCodeOf(fed);
  return ReadTypedKey();
}

KeyCode ReadTypedKey() {
  if (!platform::keystrokeWaiting()) return Key::None;
  return keyCodeOf(platform::takeKeystroke());
}

Keystroke WaitKeystroke() {
  Keystroke fed{};
  if (platform::viewerTakesOptions() && takeFedKey(fed)) return asExtendedKey(fed);
  return asExtendedKey(platform::takeKeystroke());
}

}  // namespace viewer
