/*
 * Maps pager letters and space onto viewer keys; others, including capital B, pass unchanged.
 */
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
    default:
      return key;
  }
}

}  // namespace viewer
