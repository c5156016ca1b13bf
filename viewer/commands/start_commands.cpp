// The start commands' keys. See start_commands.h.
#include "viewer/commands/start_commands.h"

#include "platform/text.h"

namespace viewer {
namespace {

struct StartKeys {
  KeyCode keys[kStartKeyRoom];
  // Keys at this index and beyond are leftovers; dropping the held keys only sets it to 0.
  uint16_t count;
};
StartKeys held;

}  // namespace

bool addStartKey(KeyCode key) {
  if (held.count == kStartKeyRoom) return false;
  held.keys[held.count++] = key;
  return true;
}

bool addStartText(const char* text, uint16_t length) {
  // The cast to uint8_t keeps bytes above 0x7F in range where char is signed: 0xE9 is held as
  // 0x1E9, not as 0xE9. When room runs out, the bytes already added stay held.
  for (uint16_t i = 0; i < length; ++i)
    if (!addStartKey(static_cast<KeyCode>(kStartTextByte + static_cast<uint8_t>(text[i])))) return false;
  return true;
}

uint16_t startKeyCount() { return held.count; }

KeyCode startKey(uint16_t index) { return held.keys[index]; }

namespace {

bool isTextByte(KeyCode key) { return key >= kStartTextByte && key < kStartTextByte + 0x100; }

// Feeds the held text bytes from `at` on as the keys they make when typed;
// gives the index after them.
uint16_t feedText(uint16_t at) {
  char text[kStartKeyRoom];
  uint16_t length = 0;
  // The whole run is gathered first because one UTF-8 character spans several held keys: "é" is
  // 0x1C3, 0x1A9. It fits, since count never exceeds kStartKeyRoom.
  for (; at < held.count && isTextByte(held.keys[at]); ++at)
    text[length++] = static_cast<char>(held.keys[at] - kStartTextByte);
  for (uint16_t from = 0; from < length;) {
    if constexpr (platform::kTextMayBeUtf8) {
      Keystroke key{};
      uint32_t unicode = 0;
      from = static_cast<uint16_t>(
          from + platform::keystrokeOfTypedText(text + from, static_cast<uint16_t>(length - from), key, unicode));
      // Bytes that make no key are passed over without feeding anything.
      if (key.character != 0 || key.scanCode != 0) feedKey(keyCodeOf(key), unicode);
    } else {
      feedKey(static_cast<uint8_t>(text[from++]));
    }
  }
  return at;
}

}  // namespace

void runStartCommands() {
  for (uint16_t i = 0; i < held.count;) {
    if (isTextByte(held.keys[i])) {
      // Moves i past the whole run, at least one key, so the loop advances.
      i = feedText(i);
    } else {
      feedKey(held.keys[i++]);
    }
  }
  held.count = 0;
}

void forgetStartCommands() { held.count = 0; }

}  // namespace viewer
