// The PC keyboard service on a Linux terminal: the bytes the terminal
// sends, decoded into key presses by decodeTerminalKey() (key_decoding.h).
//
// Waiting for a key is also when the terminal shows the image: each poll
// and each wait refreshes it first (terminal_image.h), and again after a
// resize. When a resize has given the image a new size, the next key press
// delivered, ahead of any typed key, is the notice of it (character 0, scan
// code kScreenSizeChangedScanCode), so that the program lays its screen out
// anew before it acts on a key.
#include "platform/keyboard.h"

#include <string.h>

#include "platform/host/key_decoding.h"
#include "platform/host/terminal_image.h"
#include "platform/host/terminal_session.h"

namespace {

using platform::Keystroke;

// A poll that finds no key waits this long on the terminal for one, about a
// PC timer tick: a key (or a resize) ends the wait at once, so no key is
// delayed, while a loop that does nothing but poll wakes only 20 times a
// second and leaves the processor idle.
constexpr int kIdlePollMilliseconds = 50;
// Polls wait only once the program has gone round its loop without drawing
// anything or getting a key: what it draws right after a poll (the viewer
// draws its status line after the engine's poll, the first one only after
// the engine's second call) reaches the terminal at the next poll, at once,
// not one wait later.
constexpr int kQuietPollsBeforeWaiting = 2;
// How long the bytes of one escape sequence may take to arrive; a lone Esc
// is delivered after this.
constexpr int kEscapeDelayMilliseconds = 25;
constexpr int kForever = -1;

struct Input {
  uint8_t bytes[64];  // read but not yet decoded
  size_t count;
  bool keyReady;
  Keystroke readyKey;
  int quietPolls;  // polls in a row that sent nothing and found no key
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
    if (decoded.result == host::KeyDecode::Key) {
      input.readyKey = decoded.key;
      input.keyReady = true;
    }
  }
  return input.keyReady;
}

// Makes a key ready, or finds the image's size changed, if either comes
// within `idleMilliseconds` (kForever: waits for ever). The terminal is
// refreshed first, and again after a resize.
bool awaitKey(int idleMilliseconds) {
  host::refreshTerminal();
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

namespace platform {

bool keystrokeWaiting() {
  host::requireSession();
  if (host::imageSizeChangePending() || input.keyReady) return true;
  const bool sent = host::refreshTerminal();
  input.quietPolls = sent ? 0 : input.quietPolls + 1;
  const bool ready = awaitKey(input.quietPolls >= kQuietPollsBeforeWaiting ? kIdlePollMilliseconds : 0);
  if (ready) input.quietPolls = 0;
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
  return input.readyKey;
}

}  // namespace platform
