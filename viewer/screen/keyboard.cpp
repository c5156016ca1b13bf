// Key reading over the PC keyboard service.
#include "viewer/screen/keyboard.h"

namespace viewer {

KeyCode ReadKey() {
  if (!platform::keystrokeWaiting()) return Key::None;
  return keyCodeOf(platform::takeKeystroke());
}

Keystroke WaitKeystroke() { return asExtendedKey(platform::takeKeystroke()); }

}  // namespace viewer
