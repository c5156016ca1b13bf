#include "pathset/tones.h"

#include "common/wait_ticks.h"
#include "platform/ports.h"

namespace pathset {

namespace {

constexpr uint16_t kTimerControlPort = 0x43;
constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint16_t kSpeakerGatePort = 0x61;
constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr uint8_t kSpeakerOnBits = 0x03;       // gate timer 2 to the speaker, speaker data on
constexpr uint32_t kDivisorDividend = 1190000;
constexpr uint16_t kLowestFrequency = 37;  // below it the divisor would not fit 16 bits

constexpr uint16_t kBeepFrequency = 800;
constexpr int16_t kBeepDuration = 2;
constexpr int kBeepTones = 3;

// Zero at start-up: the first tone of a run sets the timer's mode.
bool timerModeSet;

}  // namespace

void startToneRun() { timerModeSet = false; }

void playTone(uint16_t frequency, int16_t duration) {
  if (frequency < kLowestFrequency) return;
  if (!timerModeSet) {
    platform::writePort(kTimerControlPort, kChannel2SquareWave);
    timerModeSet = true;
  }
  const uint16_t divisor = static_cast<uint16_t>(kDivisorDividend / frequency);
  platform::writePort(kTimerChannel2Port, static_cast<uint8_t>(divisor));
  platform::writePort(kTimerChannel2Port, static_cast<uint8_t>(divisor >> 8));
  platform::writePort(kSpeakerGatePort, static_cast<uint8_t>(platform::readPort(kSpeakerGatePort) | kSpeakerOnBits));
  waitTicks(duration);
  if (duration >= 0) {
    platform::writePort(kSpeakerGatePort, static_cast<uint8_t>(platform::readPort(kSpeakerGatePort) & ~kSpeakerOnBits));
  }
}

void warningBeep() {
  for (int i = 0; i < kBeepTones; ++i) playTone(kBeepFrequency, kBeepDuration);
}

}  // namespace pathset
