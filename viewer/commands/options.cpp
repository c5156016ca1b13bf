#include "viewer/commands/options.h"

#include "platform/conventions.h"
#include "viewer/commands/start_commands.h"

namespace viewer {
namespace {

enum class OptionKind : uint8_t {
  Switch,    // sets its flag
  Accepted,  // taken, changes nothing
  TabWidth,  // takes a value: the distance between tab stops
};

// The options: a letter, what it does, and the flag a switch sets.
struct OptionRow {
  char letter;
  OptionKind kind;
  bool ViewerOptions::*flag;
};
constexpr OptionRow kOptionTable[] = {
    {'S', OptionKind::Switch, &ViewerOptions::chopLongLines},
    {'N', OptionKind::Switch, &ViewerOptions::lineNumbers},
    {'F', OptionKind::Switch, &ViewerOptions::quitIfOneScreen},
    {'X', OptionKind::Switch, &ViewerOptions::keepLastScreen},
    {'i', OptionKind::Switch, &ViewerOptions::findIgnoresCase},
    {'I', OptionKind::Switch, &ViewerOptions::findAlwaysIgnoresCase},
    {'R', OptionKind::Accepted, nullptr},
    {'x', OptionKind::TabWidth, nullptr},
};

const OptionRow* findOption(char letter) {
  for (const OptionRow& row : kOptionTable)
    if (row.letter == letter) return &row;
  return nullptr;
}

// A number from 1 to 255 in the `length` bytes of text; 0 when it is not one.
uint8_t tabWidthIn(const char* text, uint16_t length) {
  if (length == 0) return 0;
  uint16_t value = 0;
  for (uint16_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    if (value > 255) return 0;
  }
  return static_cast<uint8_t>(value);
}

// A start command as the keys that run it: its characters, as typed; a
// number alone goes to that line (N then g); a search (/ or ?) clears the
// field its prompt starts with (Alt+C: the prompt may show the last text
// searched for) and ends with Enter, as the end of its text ends it.
bool feedStartCommand(const char* command, uint16_t length) {
  bool number = true;
  for (uint16_t i = 0; i < length; ++i) number = number && command[i] >= '0' && command[i] <= '9';
  if (command[0] == '/' || command[0] == '?') {
    return addStartText(command, 1) && addStartKey(Key::AltC) &&
           addStartText(command + 1, static_cast<uint16_t>(length - 1)) && addStartKey(Key::Enter);
  }
  if (!addStartText(command, length)) return false;
  return !number || addStartKey('g');
}

bool isDoubleDash(const char* text, uint16_t length) { return length == 2 && text[0] == '-' && text[1] == '-'; }

}  // namespace

ViewerOptions defaultOptions() {
  return ViewerOptions{platform::viewerTabWidth(), false, false, false, false, false, false};
}

ArgumentRead OptionReader::refuse(OptionsRead result, char letter, const char* text, uint16_t length) {
  outcome_.result = result;
  outcome_.letter = letter;
  outcome_.inVariable = inVariable_;
  uint16_t n = 0;
  for (uint16_t i = 0; i < length && n < kShownArgument; ++i) outcome_.argument[n++] = text[i];
  outcome_.argument[n] = '\0';
  return ArgumentRead::Refused;
}

// The value of the option `letter`: `length` bytes of text.
ArgumentRead OptionReader::takeValue(char letter, const char* text, uint16_t length) {
  (void)letter;  // -x is the only option with a value
  const uint8_t width = tabWidthIn(text, length);
  if (width == 0) return refuse(OptionsRead::BadTabWidth, letter, text, length);
  options_.tabWidth = width;
  return ArgumentRead::Option;
}

// The letters of an option argument from `first` on (after its "-").
ArgumentRead OptionReader::takeLetters(const char* text, uint16_t length, uint16_t first) {
  // A long option (--name) is named whole.
  if (first == 1 && text[1] == '-') return refuse(OptionsRead::UnknownOption, 0, text, length);
  for (uint16_t i = first; i < length; ++i) {
    const OptionRow* option = findOption(text[i]);
    if (option == nullptr) return refuse(OptionsRead::UnknownOption, text[i], text, length);
    if (option->kind == OptionKind::Switch) {
      options_.*(option->flag) = true;
    } else if (option->kind == OptionKind::TabWidth) {
      const uint16_t rest = static_cast<uint16_t>(i + 1);
      if (rest < length) return takeValue(option->letter, text + rest, static_cast<uint16_t>(length - rest));
      awaitingValue_ = option->letter;
      awaitedBy_ = text;
      awaitedLength_ = length;
      return ArgumentRead::Option;
    }
  }
  return ArgumentRead::Option;
}

ArgumentRead OptionReader::take(const char* text, uint16_t length) {
  if (awaitingValue_ != 0) {
    const char letter = awaitingValue_;
    awaitingValue_ = 0;
    return takeValue(letter, text, length);
  }
  const bool sign = length >= 2 && (text[0] == '-' || text[0] == '+');
  if (optionsEnded_ && inVariable_) return refuse(OptionsRead::NameInVariable, 0, text, length);
  // TOLO holds options alone: there the letters may come without a dash.
  if (!optionsEnded_ && inVariable_ && !sign) return takeLetters(text, length, 0);
  if (optionsEnded_ || !sign) {
    optionsEnded_ = true;
    return ArgumentRead::Name;
  }
  if (isDoubleDash(text, length)) {
    optionsEnded_ = true;
    return ArgumentRead::Option;
  }
  if (text[0] == '+') {
    if (!feedStartCommand(text + 1, static_cast<uint16_t>(length - 1)))
      return refuse(OptionsRead::LongStartCommand, 0, text, length);
    return ArgumentRead::Option;
  }
  return takeLetters(text, length, 1);
}

const OptionsOutcome& OptionReader::finish() {
  if (outcome_.result == OptionsRead::Taken && awaitingValue_ != 0) {
    const char letter = awaitingValue_;
    awaitingValue_ = 0;
    refuse(OptionsRead::MissingValue, letter, awaitedBy_, awaitedLength_);
  }
  return outcome_;
}

const char* refusalText(OptionsRead result) {
  switch (result) {
    case OptionsRead::UnknownOption:
      return "unknown option";
    case OptionsRead::MissingValue:
      return "a value must follow";
    case OptionsRead::BadTabWidth:
      return "the tab width must be a number from 1 to 255";
    case OptionsRead::LongStartCommand:
      return "the start commands are too long";
    case OptionsRead::NameInVariable:
      return "names do not go in TOLO";
    case OptionsRead::Taken:
      break;
  }
  return "";
}

}  // namespace viewer
