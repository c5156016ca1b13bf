#include "viewer/commands/command_line.h"

#include "common/ascii.h"
#include "common/command_tail.h"
#include "platform/conventions.h"
#include "platform/process.h"

namespace viewer {
namespace {

constexpr char kMonoSwitch[] = "/BW";
constexpr uint16_t kSwitchLength = sizeof kMonoSwitch - 1;

bool trailingBlank(char c) { return isCommandTailBlank(c) || c == '\0'; }

bool isSwitchAt(const char* text, uint16_t i) {
  for (uint16_t k = 0; k < kSwitchLength; ++k)
    if (upperCaseByte(text[i + k]) != kMonoSwitch[k]) return false;
  return true;
}

}  // namespace

OptionsOutcome readCommandLine(const char* tail, uint16_t length, ViewerState& state) {
  // The tail as both programs take it: upper-cased where names do not keep
  // their case, without its leading and trailing blanks and tabs. The platform's switch rule counts
  // positions in the tail as given, so the blanks dropped in front are
  // counted too.
  if (length > platform::kLongestCommandTail) length = platform::kLongestCommandTail;
  char text[platform::kLongestCommandTail + 1];
  uint16_t end = trimCommandTail(tail, length, text, platform::kLongestCommandTail, !platform::namesKeepTheirCase());
  uint16_t dropped = 0;
  while (dropped < length && isCommandTailBlank(tail[dropped])) ++dropped;
  while (end > 0 && trailingBlank(text[end - 1])) --end;

  state.options = defaultOptions();
  if (platform::viewerTakesOptions()) {
    const OptionsOutcome outcome = takeOptions(text, end, dropped, state.options);
    if (outcome.result != OptionsRead::Taken) return outcome;
  }

  state.monoSwitchPos = 0;
  for (uint16_t i = 0; i + kSwitchLength <= end; ++i) {
    if (isSwitchAt(text, i) && platform::switchMayStandAt(static_cast<uint16_t>(dropped + i), kSwitchLength)) {
      for (uint16_t k = 0; k < kSwitchLength; ++k) text[i + k] = ' ';
      state.monoSwitchPos = static_cast<uint16_t>(i + 1);
      break;
    }
  }

  uint16_t first = 0;
  while (first < end && isCommandTailBlank(text[first])) ++first;
  while (end > first && trailingBlank(text[end - 1])) --end;
  uint16_t n = 0;
  for (uint16_t i = first; i < end && n + 1 < kNameStorage; ++i) state.fileName[n++] = text[i];
  state.fileName[n] = '\0';
  return OptionsOutcome{OptionsRead::Taken, {}};
}

}  // namespace viewer
