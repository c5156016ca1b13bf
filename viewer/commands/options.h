// The viewer's command-line options, where its users expect a pager's
// (Linux: platform::viewerTakesOptions(); on DOS the command line holds a
// name and /BW alone). They are taken as `less` takes them:
//   -S     cut long lines at the window's edge (the Left and Right keys
//          shift them) instead of going on in the next rows
//   -N     the line numbers in a column at the left of the window
//   -R     taken, and changes nothing: the formatting in the text is
//          shown in any case
//   -F     quit at once when the file fits in the window, leaving its text
//          on the terminal
//   -X     no alternate screen: the last screen stays when the viewer ends
//   -i     Find ignores case while its text holds no capital
//   -I     Find ignores case always (it wins over -i)
//   -x N   tab stops every N columns (1 to 255)
//   +cmd   a start command: keys that the window takes before the
//          keyboard's once the first file shows (start_commands.h): +G
//          the end, +N line N, +/text the first match of text
// An option is an argument that starts with "-" or "+" and is more than
// that sign alone ("-" names standard input). Options come before the
// names: the first argument that is not one is a name, and so is every
// argument after it; an argument "--" ends the options too. An option
// letter that takes a value takes the rest of its argument (-x4) or, when
// nothing is left there, the next argument (-x 4); letters that take no
// value may share an argument (-FRX, -Sx4). Any other letter is refused:
// the viewer then ends before it takes the screen, with a message that
// names it.
//
// The same options may stand in the environment variable TOLO, separated
// by blanks or tabs, which is read before the command line (so the command
// line has the last word); it holds no names, so there the dash may be
// left out (TOLO=FRX, as git sets LESS).
//
// The options are one table (kOptionTable in options.cpp): a new one is a
// row there and, where it sets something, a field here.
#pragma once

#include <cstdint>

namespace viewer {

struct ViewerOptions {
  uint8_t tabWidth;            // distance between tab stops
  bool chopLongLines;          // -S: cut long lines; else they wrap where the target wraps them
  bool lineNumbers;            // -N: a column of line numbers
  bool quitIfOneScreen;        // -F: end at once when the first file fits in the window
  bool keepLastScreen;         // -X: no alternate screen; the last screen stays
  bool findIgnoresCase;        // -i: Find ignores case while its text holds no capital
  bool findAlwaysIgnoresCase;  // -I: Find ignores case always
};

// The target's defaults: its tab width (platform::viewerTabWidth()), long
// lines wrapped where the target wraps them, no line numbers, no quitting
// early, the alternate screen where the terminal has one.
ViewerOptions defaultOptions();

enum class OptionsRead : uint8_t {
  Taken,             // every option was known (or there were none)
  UnknownOption,     // an option letter the viewer does not know
  MissingValue,      // an option that takes a value came last
  BadTabWidth,       // -x with anything but a number from 1 to 255
  LongStartCommand,  // the +cmd options hold more keys than are kept
  NameInVariable,    // TOLO holds a word after "--"
};

// The longest part of a refused argument that its message shows.
constexpr uint16_t kShownArgument = 60;

struct OptionsOutcome {
  OptionsRead result;
  char letter;                        // UnknownOption, MissingValue: the option letter
  bool inVariable;                    // the refused argument came from TOLO
  char argument[kShownArgument + 1];  // the refused argument, NUL-terminated (cut after kShownArgument)
};

// What one argument was.
enum class ArgumentRead : uint8_t { Option, Name, Refused };

// Reads the arguments one by one, in their order.
class OptionReader {
 public:
  explicit OptionReader(ViewerOptions& options) : options_(options) {}

  // Takes one argument of `length` bytes. Refused: outcome() says why.
  ArgumentRead take(const char* text, uint16_t length);
  // After the last argument: an option still waiting for its value is
  // refused. The outcome of the whole reading.
  const OptionsOutcome& finish();
  const OptionsOutcome& outcome() const { return outcome_; }
  // The arguments come from TOLO: a refusal says so.
  void readingVariable(bool inVariable) { inVariable_ = inVariable; }

 private:
  ArgumentRead refuse(OptionsRead result, char letter, const char* text, uint16_t length);
  ArgumentRead takeValue(char letter, const char* text, uint16_t length);
  ArgumentRead takeLetters(const char* text, uint16_t length, uint16_t first);

  ViewerOptions& options_;
  OptionsOutcome outcome_{OptionsRead::Taken, 0, false, {}};
  bool optionsEnded_ = false;  // a name or "--" came: the rest are names
  bool inVariable_ = false;
  char awaitingValue_ = 0;           // the letter whose value is the next argument; 0: none
  const char* awaitedBy_ = nullptr;  // the argument that holds that letter
  uint16_t awaitedLength_ = 0;
};

// The text of a refusal (without the argument), for the message.
const char* refusalText(OptionsRead result);

}  // namespace viewer
