// Key reading of the viewer, over the PC keyboard service
// (platform/keyboard.h), and the keys fed ahead of it.
//
// Keys are read between StartScreen() and StopScreen() (viewer/screen/screen.h).
// ReadKey, WaitKeystroke, KeyCode and Keystroke are the names the rest of
// the viewer is written against; everything else here follows the viewer's
// own naming.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/video.h"

namespace viewer {

using platform::Keystroke;

// A key as the viewer sees it: an ordinary key gives its character code
// (1 to 255); an extended key gives minus its PC BIOS scan code; 0 means no
// key is waiting (Ctrl-Break also reads as 0).
using KeyCode = int16_t;

// The key codes the viewer acts on.
namespace Key {
constexpr KeyCode None = 0;
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
constexpr KeyCode AltR = -19;
constexpr KeyCode AltF = -33;
constexpr KeyCode AltG = -34;
constexpr KeyCode AltC = -46;
constexpr KeyCode F1 = -59;
constexpr KeyCode F2 = -60;
constexpr KeyCode F3 = -61;
constexpr KeyCode Home = -71;
constexpr KeyCode Up = -72;
constexpr KeyCode PgUp = -73;
constexpr KeyCode KeypadMinus = -74;
constexpr KeyCode Left = -75;
constexpr KeyCode Keypad5 = -76;
constexpr KeyCode Right = -77;
constexpr KeyCode KeypadPlus = -78;
constexpr KeyCode End = -79;
constexpr KeyCode Down = -80;
constexpr KeyCode PgDn = -81;
constexpr KeyCode Ins = -82;
constexpr KeyCode Del = -83;
constexpr KeyCode ShiftF3 = -86;
// A character beyond the PC set (platform/keyboard.h); which one the
// viewer's typedCharacter() tells.
constexpr KeyCode BeyondPcSet = -static_cast<KeyCode>(platform::kUnicodeCharacterScanCode);
// Not a key: the screen has a new size (platform/keyboard.h). It comes as a
// key so that every wait for a key ends with it.
constexpr KeyCode ScreenSizeChanged = -static_cast<KeyCode>(platform::kScreenSizeChangedScanCode);
}  // namespace Key

// Whether `key` is the notice of a new screen size. Where the screen keeps
// its size (DOS) it never is, and the code that handles the notice is
// compiled away.
inline bool isScreenSizeNotice(KeyCode key) { return platform::screenSizeCanChange() && key == Key::ScreenSizeChanged; }

// Takes one waiting key press without waiting and gives its key code; 0
// when none waits. Ctrl-Break is taken from the queue and reads as 0 too.
// Keys fed ahead of the keyboard (feedKey) come first.
KeyCode ReadKey();
// The same from the keyboard alone: for the polls of long work and of a
// message's pause, where a key only stops the waiting, so that the keys
// fed stay for the window and the questions they were meant for.
KeyCode ReadTypedKey();
// Where the viewer follows growth (platform::viewerFollowsGrowth(): Linux),
// whether ReadKey() has taken a Ctrl-Break (Ctrl-C there) since the last
// call: it reads as no key, yet stops following a file and reading standard
// input. Elsewhere always false.
bool breakTaken();
// Waits for a key press and takes it, as asExtendedKey() gives it (a key
// fed ahead of the keyboard first).
Keystroke WaitKeystroke();

// Keys fed ahead of the keyboard, where the viewer takes a pager's keys
// (Linux; on DOS the feed is never used): ReadKey() and WaitKeystroke()
// give the fed keys first, in order, and then what the keyboard delivers.
// Commands given with the start (a pager's "+G") are fed this way, and a
// key that the viewer took while it repeated a move is given back, so that
// it is acted on once the move is done, as typed.
constexpr uint16_t kKeyFeedRoom = 80;
// Feeds `key` behind the keys fed so far; false when the feed is full (the
// key is dropped) or the key is Key::None. Key::BeyondPcSet comes with the
// character it types, `unicode`.
bool feedKey(KeyCode key, uint32_t unicode = 0);
// Puts `key` in front of the fed keys (a full feed drops its last key); a
// Key::BeyondPcSet types the character typedCharacter() tells now.
void giveBackKey(KeyCode key);
// The character of the last Key::BeyondPcSet taken, fed or typed (0
// before the first). Only where text may be UTF-8 (platform/text.h).
uint32_t lastFedCharacter();  // 0 when that key came from the keyboard
inline uint32_t typedCharacter() {
  const uint32_t fed = lastFedCharacter();
  return fed != 0 ? fed : platform::typedCharacter();
}
// Forgets every fed key.
void forgetFedKeys();
// How many fed keys are not taken yet.
uint16_t fedKeysWaiting();

// Some clone BIOSes deliver the grey keys of an enhanced keyboard with
// character code E0h. Those keys are told by their scan codes: the cursor
// and editing block (47h to 53h) is taken as the extended keys it stands
// for; the keypad's grey Enter (1Ch) and "/" (35h) as the Enter and "/"
// they type. With any other scan code E0h is a character of its own: a
// letter in many code pages (Russian "r" in 866, Greek omega in 737, ...),
// or E0h typed with Alt and the keypad (scan code 0).
inline Keystroke asExtendedKey(Keystroke key) {
  constexpr uint8_t kGreyCharacter = 0xE0;
  constexpr uint8_t kFirstGreyCursorKey = 0x47;  // Home
  constexpr uint8_t kLastGreyCursorKey = 0x53;   // Del
  constexpr uint8_t kGreyEnter = 0x1C;
  constexpr uint8_t kGreySlash = 0x35;
  if (key.character != kGreyCharacter) return key;
  if (key.scanCode >= kFirstGreyCursorKey && key.scanCode <= kLastGreyCursorKey) {
    key.character = 0;
  } else if (key.scanCode == kGreyEnter) {
    key.character = static_cast<uint8_t>(Key::Enter);
  } else if (key.scanCode == kGreySlash) {
    key.character = '/';
  }
  return key;
}

// The key code of a key press: its character code, or minus its scan code
// for an extended key (character code 0, or a grey key's E0h as
// asExtendedKey() says).
inline KeyCode keyCodeOf(Keystroke key) {
  key = asExtendedKey(key);
  return key.character != 0 ? key.character : static_cast<KeyCode>(-static_cast<KeyCode>(key.scanCode));
}

}  // namespace viewer
