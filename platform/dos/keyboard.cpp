// The PC keyboard service, INT 16h functions 00h and 01h only. The enhanced
// functions (10h, 11h) are never used: they would deliver F11, F12 and the
// grey keys' own codes, which the programs must not see. Each call keeps
// all 32-bit registers as bios_call.h says.
#include "platform/keyboard.h"

#include "platform/dos/bios_call.h"
#include "platform/process.h"

namespace {

// INT 2Fh AX=1680h gives the rest of the time slice back to a multitasking
// host (Windows, OS/2, DOSEMU, DOSBox and the like), so that a program
// polling for keys does not keep the host busy. Plain DOS leaves the call
// unanswered and returns at once. The multiplex interrupt exists from DOS 3
// on (under DOS 2 its vector may point anywhere), so the DOS version is
// asked first, once: a poll makes no DOS call, and so gives DOS no chance
// to echo "^C" for a Ctrl-Break into the screen.
enum class Multiplex : uint8_t { NotAsked, Missing, There };
Multiplex multiplex = Multiplex::NotAsked;  // zero-initialised

void releaseTimeSlice() {
  if (multiplex == Multiplex::NotAsked)
    multiplex = platform::dosVersion().major >= 3 ? Multiplex::There : Multiplex::Missing;
  if (multiplex == Multiplex::Missing) return;
  uint16_t ax = 0x1680;
  asm volatile("int $0x2F" : "+a"(ax) : : "cc", "memory");
}

}  // namespace

namespace platform {

bool keystrokeWaiting() {
  uint16_t ax = 0x0100;  // AX comes back with the waiting key, if any
  bool empty;
  asm volatile(BIOS_INT("0x16") : "+a"(ax), "=@ccz"(empty) : : "bx", "cx", "dx", "si", "di", "memory");
  if (empty) releaseTimeSlice();
  return !empty;
}

Keystroke takeKeystroke() {
  uint16_t ax = 0x0000;
  asm volatile(BIOS_INT("0x16") : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "cc", "memory");
  return Keystroke{static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8)};
}

}  // namespace platform
