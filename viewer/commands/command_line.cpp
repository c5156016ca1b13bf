#include "viewer/commands/command_line.h"

#include "common/ascii.h"
#include "common/command_tail.h"
#include "platform/arguments.h"
#include "platform/conventions.h"
#include "platform/process.h"
#include "viewer/commands/start_commands.h"

namespace viewer {
namespace {

constexpr char kMonoSwitch[] = "/BW";
constexpr uint16_t kSwitchLength = sizeof kMonoSwitch - 1;
constexpr char kOptionsVariable[] = "TOLO";
constexpr uint16_t kNoArgument = 0xFFFF;

// The names among the arguments: from `first` on, every argument but the
// switch's.
struct GivenNames {
  uint16_t first;
  uint16_t count;
  uint16_t switchArgument;  // kNoArgument: the switch stands elsewhere, or nowhere
};
GivenNames names{0, 0, kNoArgument};

bool trailingBlank(char c) { return isCommandTailBlank(c) || c == '\0'; }

bool isSwitchAt(const char* text, uint16_t i) {
  for (uint16_t k = 0; k < kSwitchLength; ++k)
    if (upperCaseByte(text[i + k]) != kMonoSwitch[k]) return false;
  return true;
}

uint16_t argumentLength(const char* text) { return textLengthUpTo(text, 0xFFFF); }

// The words of TOLO, separated by blanks and tabs, as options.
OptionsOutcome readVariable(ViewerOptions& options) {
  OptionReader reader(options);
  reader.readingVariable(true);
  const char* text = platform::environmentText(kOptionsVariable);
  if (text == nullptr) return reader.finish();
  const uint16_t end = argumentLength(text);
  for (uint16_t i = 0; i < end;) {
    while (i < end && isCommandTailBlank(text[i])) ++i;
    uint16_t j = i;
    while (j < end && !isCommandTailBlank(text[j])) ++j;
    if (j > i && reader.take(text + i, static_cast<uint16_t>(j - i)) == ArgumentRead::Refused) return reader.outcome();
    i = j;
  }
  return reader.finish();
}

OptionsOutcome readArguments(ViewerState& state) {
  names = GivenNames{0, 0, kNoArgument};
  state.monoSwitchPos = 0;
  state.fileName[0] = '\0';
  forgetStartCommands();
  const OptionsOutcome fromVariable = readVariable(state.options);
  if (fromVariable.result != OptionsRead::Taken) return fromVariable;

  OptionReader reader(state.options);
  uint32_t position = 1;  // of the argument, in the arguments joined by blanks
  const uint16_t count = platform::argumentCount();
  for (uint16_t i = 0; i < count; ++i) {
    const char* text = platform::argumentText(i);
    const uint16_t length = argumentLength(text);
    if (state.monoSwitchPos == 0 && length == kSwitchLength && isSwitchAt(text, 0)) {
      state.monoSwitchPos = static_cast<uint16_t>(position < 0xFFFF ? position : 0xFFFF);
      names.switchArgument = i;
    } else {
      const ArgumentRead read = reader.take(text, length);
      if (read == ArgumentRead::Refused) return reader.outcome();
      if (read == ArgumentRead::Name && names.count == 0) names.first = i;
      if (read == ArgumentRead::Name) ++names.count;
    }
    position += length + 1u;
  }
  const OptionsOutcome outcome = reader.finish();
  if (outcome.result != OptionsRead::Taken) return outcome;

  if (names.count > 0) {
    const char* first = givenName(0);
    uint16_t n = 0;
    while (first[n] != '\0' && n + 1 < kNameStorage) {
      state.fileName[n] = first[n];
      ++n;
    }
    state.fileName[n] = '\0';
  }
  return outcome;
}

}  // namespace

OptionsOutcome readCommandLine(const char* tail, uint16_t length, ViewerState& state) {
  state.options = defaultOptions();
  if (platform::viewerTakesOptions()) return readArguments(state);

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
  return OptionsOutcome{OptionsRead::Taken, 0, false, {}};
}

uint16_t givenNameCount() { return platform::viewerTakesOptions() ? names.count : 0; }

const char* givenName(uint16_t index) {
  // The switch's argument, among the names, is passed over.
  uint16_t argument = static_cast<uint16_t>(names.first + index);
  if (names.switchArgument != kNoArgument && names.switchArgument >= names.first && argument >= names.switchArgument)
    ++argument;
  return platform::argumentText(argument);
}

}  // namespace viewer
