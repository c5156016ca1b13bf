/*
 * Turns the raw command tail into an upper-cased file name and the position of the mono switch.
 * The tail is trimmed, searched for the switch, then trimmed again with the switch read as blanks;
 * the tail itself is never changed.
 */
#include "viewer/command_line.h"

#include "common/ascii.h"
#include "platform/process.h"

namespace viewer {
namespace {

// Must stay upper case, because tail bytes are upper-cased before the comparison.
constexpr char kMonoSwitch[] = "/BW";
constexpr uint16_t kSwitchLength = sizeof kMonoSwitch - 1;

bool leadingBlank(char c) { return c == ' ' || c == '\t'; }
bool trailingBlank(char c) { return c == ' ' || c == '\0'; }

// The tail's byte at `i`, upper-cased, with the switch blanked.
char nameByte(const char* tail, uint16_t i, uint16_t switchAt, bool switchFound) {
  if (switchFound && i >= switchAt && i < switchAt + kSwitchLength) return ' ';
  return upperCaseByte(tail[i]);
}

}  // namespace

void readCommandLine(const char* tail, uint16_t length, ViewerState& state) {
  uint16_t first = 0;
  while (first < length && leadingBlank(tail[first])) ++first;
  uint16_t end = length;
  while (end > first && trailingBlank(tail[end - 1])) --end;

  bool switchFound = false;
  uint16_t switchAt = 0;
  for (uint16_t i = first; i + kSwitchLength <= end && !switchFound; ++i) {
    bool same = true;
    for (uint16_t k = 0; k < kSwitchLength; ++k) same = same && upperCaseByte(tail[i + k]) == kMonoSwitch[k];
    if (same && platform::switchMayStandAt(i, kSwitchLength)) {
      switchFound = true;
      switchAt = i;
    }
  }
  // Counted from 1 at the first non-blank byte, 0 when absent; taken before the second trim moves
  // `first`. For " /bw a.txt" it is 1 and the name becomes "A.TXT".
  state.monoSwitchPos = switchFound ? static_cast<uint16_t>(switchAt - first + 1) : 0;

  while (first < end && leadingBlank(nameByte(tail, first, switchAt, switchFound))) ++first;
  while (end > first && trailingBlank(nameByte(tail, static_cast<uint16_t>(end - 1), switchAt, switchFound))) --end;
  uint16_t n = 0;
  // Stops one short of kNameStorage to leave room for the terminator; a longer name is cut.
  for (uint16_t i = first; i < end && n + 1 < kNameStorage; ++i)
    state.fileName[n++] = nameByte(tail, i, switchAt, switchFound);
  state.fileName[n] = '\0';
}

}  // namespace viewer
