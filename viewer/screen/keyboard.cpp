// Key reading over the PC keyboard service.
#include "viewer/screen/keyboard.h"

#include "platform/conventions.h"

namespace viewer {

namespace {

bool breakSeen = false;

}  // namespace

KeyCode ReadKey() {
  if (!platform::keystrokeWaiting()) return Key::None;
  if (!platform::viewerFollowsGrowth()) return keyCodeOf(platform::takeKeystroke());
  const Keystroke key = platform::takeKeystroke();
  if (key.character == 0 && key.scanCode == 0) breakSeen = true;
  return keyCodeOf(key);
}

bool breakTaken() {
  const bool seen = breakSeen;
  breakSeen = false;
  return platform::viewerFollowsGrowth() && seen;
}

Keystroke WaitKeystroke() { return asExtendedKey(platform::takeKeystroke()); }

}  // namespace viewer
