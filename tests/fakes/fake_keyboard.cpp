// Fake keyboard behind platform/keyboard.h: a scripted queue of key presses.
#include <deque>
#include <vector>

#include "tests/fakes/fake_internal.h"
#include "tests/fakes/fake_screen.h"

namespace fake {
namespace {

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

}  // namespace platform
