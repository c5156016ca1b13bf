// The start commands' keys. See start_commands.h.
#include "viewer/commands/start_commands.h"

namespace viewer {
namespace {

struct StartKeys {
  KeyCode keys[kStartKeyRoom];
  uint16_t count;
};
StartKeys held;

}  // namespace

bool addStartKey(KeyCode key) {
  if (held.count == kStartKeyRoom) return false;
  held.keys[held.count++] = key;
  return true;
}

uint16_t startKeyCount() { return held.count; }

KeyCode startKey(uint16_t index) { return held.keys[index]; }

void runStartCommands() {
  for (uint16_t i = 0; i < held.count; ++i) feedKey(held.keys[i]);
  held.count = 0;
}

void forgetStartCommands() { held.count = 0; }

}  // namespace viewer
