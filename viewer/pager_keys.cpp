#include "viewer/pager_keys.h"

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
    default:
      return key;
  }
}

}  // namespace viewer
