// Entry of the Linux tolo.
#include "platform/host/command_line.h"
#include "platform/host/standard_options.h"
#include "platform/process.h"
#include "viewer/viewer.h"

namespace {

// What --help shows; the manual page (docs/man/tolo.1) says it at length.
constexpr char kUsage[] =
    "Usage: tolo [/BW] [FILE]\n"
    "       tolo --help | -h | --version\n"
    "\n"
    "Shows a text file on the whole terminal, a window of it at a time. FILE\n"
    "may be a pattern with * and ? that matches exactly one file; without it,\n"
    "tolo asks for a name. /BW chooses black-and-white colours.\n"
    "\n"
    "Keys while a file is shown:\n"
    "  Up, Down            one line\n"
    "  PgUp, PgDn          one window; b and the space bar too\n"
    "  Home                the first line, no sideways offset\n"
    "  End                 the last line\n"
    "  g, Alt+G            go to a line number, or to N% of the file\n"
    "  Left, Right         one column sideways\n"
    "  F2                  another file (Esc at its prompt goes back)\n"
    "  Esc, q              quit\n"
    "\n"
    "At the prompt Enter takes the name; Left, Right, Home, End, Del,\n"
    "Backspace and Ins edit it; Alt+C clears the field, Alt+R restores it.\n"
    "\n"
    "Names follow DOS rules: case does not matter, \\ and / both separate\n"
    "directories, and C: is the root directory. The exit status is 0 (1 when\n"
    "there is no terminal to show the file on).\n";

}  // namespace

int main(int argc, char** argv) {
  if (host::answerStandardOption(argc, argv, kUsage, "tolo " PROGRAM_VERSION)) return 0;
  host::setCommandLine(argc, argv);
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  return viewer::runViewer(tail, length);
}
