// The viewer's command-line options, where its users expect a pager's
// (Linux: platform::viewerTakesOptions(); on DOS the command line holds a
// name and /BW alone):
//   -S     cut long lines at the window's edge (the Left and Right keys
//          shift them) instead of going on in the next rows
//   -x N   tab stops every N columns (1 to 255)
// An option is an argument of its own that starts with "-" and is more
// than "-" alone (that names standard input). Options may stand anywhere
// among the arguments, until an argument "--", which ends them: what
// follows is a name, also when it starts with "-". An option letter takes
// the rest of its argument as its value (-x4) or, when nothing is left
// there, the next argument (-x 4); letters that take no value may share an
// argument (-S followed by x4 is -Sx4). Any other letter is refused:
// the viewer then ends before it takes the screen, with a message that
// names the argument.
//
// The options are one table (kOptionTable in options.cpp): a new one is a
// row there and a field here.
#pragma once

#include <cstdint>

namespace viewer {

struct ViewerOptions {
  uint8_t tabWidth;    // distance between tab stops
  bool chopLongLines;  // -S: cut long lines; else they wrap where the target wraps them
};

// The target's defaults: its tab width (platform::viewerTabWidth()), and
// long lines wrapped where the target wraps them.
ViewerOptions defaultOptions();

enum class OptionsRead : uint8_t {
  Taken,          // every option was known (or there were none)
  UnknownOption,  // an option letter the viewer does not know
  MissingValue,   // an option that takes a value came last
  BadTabWidth,    // -x with anything but a number from 1 to 255
};

// The longest part of a refused argument that its message shows.
constexpr uint16_t kShownArgument = 60;

struct OptionsOutcome {
  OptionsRead result;
  char argument[kShownArgument + 1];  // the refused argument, NUL-terminated (cut after kShownArgument)
};

// Takes the options out of `text` (`end` bytes: the command tail without
// its leading blanks, which were `dropped` bytes; arguments separated by
// single blanks, platform::switchMayStandAt telling a whole argument) into
// `options`: each option and its value, and the "--" that ends them, are
// blanked in `text`, so that the rest is the name. Stops at the first
// argument it refuses.
OptionsOutcome takeOptions(char* text, uint16_t end, uint16_t dropped, ViewerOptions& options);

// The text of a refusal (without the argument), for the message.
const char* refusalText(OptionsRead result);

}  // namespace viewer
