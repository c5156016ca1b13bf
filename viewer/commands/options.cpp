#include "viewer/commands/options.h"

#include "platform/conventions.h"
#include "platform/process.h"

namespace viewer {
namespace {

enum class OptionValue : uint8_t { None, TabWidth };

// The options: a letter, and what it sets.
struct OptionRow {
  char letter;
  OptionValue value;  // None: a switch that sets chopLongLines
};
constexpr OptionRow kOptionTable[] = {
    {'S', OptionValue::None},
    {'x', OptionValue::TabWidth},
};

const OptionRow* findOption(char letter) {
  for (const OptionRow& row : kOptionTable)
    if (row.letter == letter) return &row;
  return nullptr;
}

// A number from 1 to 255 in text[from, to); 0 when it is not one.
uint8_t tabWidthIn(const char* text, uint16_t from, uint16_t to) {
  if (from == to) return 0;
  uint16_t value = 0;
  for (uint16_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    if (value > 255) return 0;
  }
  return static_cast<uint8_t>(value);
}

// The arguments of the text, one after the other.
class Arguments {
 public:
  Arguments(char* text, uint16_t end, uint16_t dropped) : text_(text), end_(end), dropped_(dropped) {}

  // The next word from `from` that is a whole argument: true with its
  // bounds in start and stop.
  bool next(uint16_t from, uint16_t& start, uint16_t& stop) const {
    for (uint16_t i = from; i < end_;) {
      while (i < end_ && text_[i] == ' ') ++i;
      uint16_t j = i;
      while (j < end_ && text_[j] != ' ') ++j;
      if (j > i && platform::switchMayStandAt(static_cast<uint16_t>(dropped_ + i), static_cast<uint16_t>(j - i))) {
        start = i;
        stop = j;
        return true;
      }
      i = j;
    }
    return false;
  }

  void blank(uint16_t from, uint16_t to) {
    for (uint16_t i = from; i < to; ++i) text_[i] = ' ';
  }

 private:
  char* text_;
  uint16_t end_;
  uint16_t dropped_;
};

OptionsOutcome refusal(OptionsRead result, const char* text, uint16_t from, uint16_t to) {
  OptionsOutcome outcome{result, {}};
  uint16_t n = 0;
  for (uint16_t i = from; i < to && n < kShownArgument; ++i) outcome.argument[n++] = text[i];
  outcome.argument[n] = '\0';
  return outcome;
}

}  // namespace

ViewerOptions defaultOptions() { return ViewerOptions{platform::viewerTabWidth(), false}; }

OptionsOutcome takeOptions(char* text, uint16_t end, uint16_t dropped, ViewerOptions& options) {
  Arguments arguments(text, end, dropped);
  uint16_t start = 0;
  uint16_t stop = 0;
  uint16_t from = 0;
  while (arguments.next(from, start, stop)) {
    from = stop;
    if (text[start] != '-' || stop - start < 2) continue;
    if (stop - start == 2 && text[start + 1] == '-') {
      arguments.blank(start, stop);
      break;
    }
    for (uint16_t i = static_cast<uint16_t>(start + 1); i < stop; ++i) {
      const OptionRow* option = findOption(text[i]);
      if (option == nullptr) return refusal(OptionsRead::UnknownOption, text, start, stop);
      if (option->value == OptionValue::None) {
        options.chopLongLines = true;
        continue;
      }
      // The value: the rest of this argument, or the next argument.
      uint16_t valueStart = static_cast<uint16_t>(i + 1);
      uint16_t valueStop = stop;
      if (valueStart == stop) {
        if (!arguments.next(stop, valueStart, valueStop)) return refusal(OptionsRead::MissingValue, text, start, stop);
        from = valueStop;
      }
      const uint8_t width = tabWidthIn(text, valueStart, valueStop);
      if (width == 0) return refusal(OptionsRead::BadTabWidth, text, valueStart, valueStop);
      options.tabWidth = width;
      arguments.blank(valueStart, valueStop);
      break;
    }
    arguments.blank(start, stop);
  }
  return OptionsOutcome{OptionsRead::Taken, {}};
}

const char* refusalText(OptionsRead result) {
  switch (result) {
    case OptionsRead::UnknownOption:
      return "Unknown option (the options are -S and -x N): ";
    case OptionsRead::MissingValue:
      return "A tab width must follow: ";
    case OptionsRead::BadTabWidth:
      return "The tab width must be a number from 1 to 255: ";
    case OptionsRead::Taken:
      break;
  }
  return "";
}

}  // namespace viewer
