// The PC keyboard service, INT 16h functions 00h and 01h only. The enhanced
// functions (10h, 11h) are never used: they would deliver F11, F12 and the
// grey keys' own codes, which the programs must not see.
#include "platform/keyboard.h"

namespace platform {

bool keystrokeWaiting() {
  uint16_t ax = 0x0100;  // AX comes back with the waiting key, if any
  bool empty;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty) : : "memory");
  return !empty;
}

Keystroke takeKeystroke() {
  uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
  return Keystroke{static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8)};
}

}  // namespace platform
