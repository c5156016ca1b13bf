#include "viewer/commands/pager_keys.h"

namespace viewer {

KeyCode pagerKeyMeaning(KeyCode key) {
  switch (key) {
    case 'q':
    case 'Q':
      return Key::Esc;
    case ' ':
      return Key::PgDn;
    case 'b':
      return Key::PgUp;
    case 'g':
      return Key::AltG;
    case 'h':
      return Key::F1;
    case '/':
      return Key::AltF;
    default:
      return key;
  }
}

}  // namespace viewer
