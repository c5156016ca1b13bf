// Fake keyboard behind platform/keyboard.h: a scripted queue of key presses.
#include <deque>
#include <vector>

#include "common/utf8.h"
#include "tests/fakes/fake_internal.h"
#include "tests/fakes/fake_screen.h"

namespace fake {
namespace {

// Given out when the queue is empty. That answer takes nothing from the queue, calls no hook and
// records no cursor.
constexpr Keystroke kEsc{27, 1};

struct Keyboard {
  std::deque<Keystroke> keys;
  std::deque<uint32_t> characters;  // of the keys beyond the PC set, in order
  uint32_t takenCharacter = 0;
  std::vector<Cursor> cursorsAtKeys;
  std::function<void(int)> keyTakenHook;
  std::function<void(int)> idleHook;
  int idlePolls = 0;
};

Keyboard keyboard;

}  // namespace

void resetKeyboard() {
  keyboard = Keyboard{};
  pausedSinceAsked();  // a pause before the reset is forgotten
}

void pushKey(uint8_t character, uint8_t scanCode) { keyboard.keys.push_back(Keystroke{character, scanCode}); }
void pushCharacter(uint32_t unicode) {
  pushKey(0, platform::kUnicodeCharacterScanCode);
  keyboard.characters.push_back(unicode);
}
void pushText(const std::string& text) {
  for (char byte : text) pushKey(static_cast<uint8_t>(byte), 0);
}
int keysQueued() { return static_cast<int>(keyboard.keys.size()); }
const std::vector<Cursor>& cursorsAtKeys() { return keyboard.cursorsAtKeys; }
void onKeyTaken(std::function<void(int)> hook) { keyboard.keyTakenHook = std::move(hook); }
void onIdlePoll(std::function<void(int)> hook) { keyboard.idleHook = std::move(hook); }
int idlePolls() { return keyboard.idlePolls; }

}  // namespace fake

namespace platform {

using fake::keyboard;

bool keystrokeWaiting() {
  fake::requireVideoStarted();
  const bool afterPause = fake::pausedSinceAsked();
  if (keyboard.keys.empty() && !afterPause) {
    ++keyboard.idlePolls;
    if (keyboard.idleHook) keyboard.idleHook(keyboard.idlePolls);
  }
  return !keyboard.keys.empty();
}

Keystroke takeKeystroke() {
  fake::requireVideoStarted();
  if (keyboard.keys.empty()) {
    fake::reportMisuse("a key was waited for with no key queued (the program would wait for ever); Esc given");
    return fake::kEsc;
  }
  if (keyboard.keyTakenHook) keyboard.keyTakenHook(static_cast<int>(keyboard.cursorsAtKeys.size()));
  const Keystroke key = keyboard.keys.front();
  keyboard.keys.pop_front();
  if (key.character == 0 && key.scanCode == kScreenSizeChangedScanCode) fake::screenSizeNoticeTaken();
  if (key.character == 0 && key.scanCode == kUnicodeCharacterScanCode && !keyboard.characters.empty()) {
    keyboard.takenCharacter = keyboard.characters.front();
    keyboard.characters.pop_front();
  }
  keyboard.cursorsAtKeys.push_back(fake::cursor());
  return key;
}

uint32_t typedCharacter() { return keyboard.takenCharacter; }

// As a UTF-8 terminal's bytes: ASCII as itself, a character of the PC set
// as its PC code, any other well-formed character beyond it as itself; a
// byte that starts no well-formed character makes no key.
uint16_t keystrokeOfTypedText(const char* text, uint16_t length, Keystroke& key, uint32_t& unicode) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  key = Keystroke{0, 0};
  unicode = 0;
  if (bytes[0] < 0x80) {
    key = Keystroke{bytes[0], 0};
    return 1;
  }
  const uint8_t count = utf8Length(bytes[0]);
  if (count < 2 || count > length) return 1;
  for (uint8_t i = 1; i < count; ++i)
    if (!utf8Follows(bytes[0], i, bytes[i])) return 1;
  const uint32_t character = utf8Character(bytes, count);
  for (uint16_t code = 0x80; code <= 0xFF; ++code) {
    if (pcCharacterUnicode(static_cast<uint8_t>(code)) == character) {
      key = Keystroke{static_cast<uint8_t>(code), 0};
      return count;
    }
  }
  key = Keystroke{0, kUnicodeCharacterScanCode};
  unicode = character;
  return count;
}

}  // namespace platform
