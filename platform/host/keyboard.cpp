// The PC keyboard service on a Linux terminal: the bytes the terminal
// sends, decoded into key presses by decodeTerminalKey() (key_decoding.h).
//
// Waiting for a key is also when the terminal shows the image: before a
// poll waits, and before a wait, what was drawn is sent (terminal_image.h),
// and again after a resize. A poll that finds a key sends nothing: the
// program is about to draw more, and shows the whole picture when it is
// done (platform::presentScreen), in one write. When a resize has given the image a new size, the next key press
// delivered, ahead of any typed key, is the notice of it (character 0, scan
// code kScreenSizeChangedScanCode), so that the program lays its screen out
// anew before it acts on a key.
#include "platform/keyboard.h"

#include <string.h>

#include "platform/host/key_decoding.h"
#include "platform/host/terminal_image.h"
#include "platform/host/terminal_session.h"
#include "platform/host/typed_ahead.h"

namespace {

using platform::Keystroke;

// A poll that finds no key waits this long on the terminal for one, about a
// PC timer tick: a key (or a resize) ends the wait at once, so no key is
// delayed, while a loop that does nothing but poll wakes only 20 times a
// second and leaves the processor idle.
constexpr int kIdlePollMilliseconds = 50;
// A poll that finds no key sends what was drawn only when the one before
// found none either: what a program draws right after a poll (the viewer
// draws its status line after the engine's poll) goes out with what was
// drawn before it, in one write, when the program presents the screen; a
// program that only polls shows its picture at its second poll. A poll
// that then has nothing to send waits on the terminal.
constexpr int kPollsBeforeShowing = 2;
// How long the bytes of one escape sequence may take to arrive; a lone Esc
// is delivered after this.
constexpr int kEscapeDelayMilliseconds = 25;
constexpr int kForever = -1;
constexpr uint8_t kCtrlZ = 0x1A;

struct Input {
  uint8_t bytes[64];  // read but not yet decoded
  size_t count;
  bool keyReady;
  Keystroke readyKey;
  uint32_t readyCharacter;  // of a ready key beyond the PC set
  uint32_t takenCharacter;  // of the last such key taken
  int idlePolls;            // polls in a row that found no key
};
Input input;  // zero-initialised

// Decodes the bytes read so far into `readyKey`; false when they hold no
// complete key yet. Dropped keys are consumed on the way.
bool decodeInput(bool noMoreBytes) {
  while (!input.keyReady && input.count > 0) {
    const host::DecodedKey decoded =
        host::decodeTerminalKey(input.bytes, input.count, host::terminalTraits().utf8, noMoreBytes);
    if (decoded.result == host::KeyDecode::Incomplete) {
      // A full buffer cannot wait for more.
      if (input.count < sizeof input.bytes) return false;
      noMoreBytes = true;
      continue;
    }
    const size_t used = decoded.length < input.count ? decoded.length : input.count;
    memmove(input.bytes, input.bytes + used, input.count - used);
    input.count -= used;
    // Ctrl-Z stops the program, as in any Linux program with a screen;
    // the key itself is not delivered.
    if (decoded.result == host::KeyDecode::Key && decoded.key.character == kCtrlZ) {
      host::suspendSession();
      continue;
    }
    if (decoded.result == host::KeyDecode::Key) {
      input.readyKey = decoded.key;
      input.readyCharacter = decoded.unicode;
      input.keyReady = true;
    }
  }
  return input.keyReady;
}

// Makes a key ready, or finds the image's size changed, if either comes
// within `idleMilliseconds` (kForever: waits for ever). Before it waits the
// terminal is refreshed, and again after a resize.
bool awaitKey(int idleMilliseconds) {
  if (idleMilliseconds != 0) host::refreshTerminal();
  for (;;) {
    if (host::imageSizeChangePending() || decodeInput(false)) return true;
    const int timeout = input.count > 0 ? kEscapeDelayMilliseconds : idleMilliseconds;
    size_t got = 0;
    switch (host::readTerminalInput(timeout, input.bytes + input.count, sizeof input.bytes - input.count, got)) {
      case host::InputWait::Bytes:
        input.count += got;
        break;
      case host::InputWait::Interrupted:
        host::refreshTerminal();
        break;
      case host::InputWait::WokenUp:
        // News for the program (platform/parallel_scan.h): a poll gives it
        // back at once; a wait for a key goes on.
        if (idleMilliseconds != kForever) return decodeInput(false);
        break;
      case host::InputWait::Timeout:
        if (input.count > 0) {
          if (decodeInput(true)) return true;
          break;
        }
        return false;
    }
  }
}

}  // namespace

namespace host {

bool keysTypedAhead() { return input.keyReady || input.count > 0 || terminalInputWaiting(); }

}  // namespace host

namespace platform {

bool keystrokeWaiting() {
  host::requireSession();
  if (host::imageSizeChangePending() || input.keyReady) return true;
  // Keys already typed are taken before anything is sent.
  bool ready = awaitKey(0);
  if (!ready && ++input.idlePolls >= kPollsBeforeShowing && !host::refreshTerminal())
    ready = awaitKey(kIdlePollMilliseconds);
  if (ready) input.idlePolls = 0;
  return ready;
}

Keystroke takeKeystroke() {
  host::requireSession();
  while (!host::imageSizeChangePending() && !input.keyReady) awaitKey(kForever);
  if (host::imageSizeChangePending()) {
    host::clearImageSizeChange();
    return Keystroke{0, kScreenSizeChangedScanCode};
  }
  input.keyReady = false;
  if (input.readyKey.character == 0 && input.readyKey.scanCode == kUnicodeCharacterScanCode)
    input.takenCharacter = input.readyCharacter;
  return input.readyKey;
}

uint32_t typedCharacter() { return input.takenCharacter; }

uint16_t keystrokeOfTypedText(const char* text, uint16_t length, Keystroke& key, uint32_t& unicode) {
  const host::DecodedKey decoded =
      host::decodeTerminalKey(reinterpret_cast<const uint8_t*>(text), length, host::terminalTraits().utf8, true);
  const bool delivered = decoded.result == host::KeyDecode::Key;
  key = delivered ? decoded.key : Keystroke{0, 0};
  unicode = delivered ? decoded.unicode : 0;
  return decoded.length > 0 ? decoded.length : 1;
}

}  // namespace platform
