// The few PC ports the programs touch, on Linux.
//
// The speaker gate (port 61h, bits 0 and 1) is the only one with an effect:
// switching the speaker on rings the terminal bell on the controlling
// terminal (never on standard output, which may be redirected); without a
// terminal the tone is silent. Its duration is kept by the program's own
// tick wait, as on the PC. Every other port reads back what was last
// written to it (0 before).
#include "platform/ports.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint16_t kSpeakerGatePort = 0x61;
constexpr uint8_t kSpeakerOnBits = 0x03;
uint8_t lastWritten[0x400];

void ringTerminalBell() {
  static int terminal = -2;  // -2: not opened yet; -1: no terminal
  if (terminal == -2) terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0) {
    const ssize_t ignored = ::write(terminal, "\a", 1);
    (void)ignored;
  }
}

}  // namespace

namespace platform {

uint8_t readPort(uint16_t port) { return port < sizeof lastWritten ? lastWritten[port] : 0; }

void writePort(uint16_t port, uint8_t value) {
  if (port >= sizeof lastWritten) return;
  const bool speakerWasOn = (lastWritten[kSpeakerGatePort] & kSpeakerOnBits) == kSpeakerOnBits;
  lastWritten[port] = value;
  if (port == kSpeakerGatePort && !speakerWasOn && (value & kSpeakerOnBits) == kSpeakerOnBits) ringTerminalBell();
}

}  // namespace platform
