// Entry of the Linux routel.
#include "pathset/routel.h"
#include "platform/host/command_line.h"
#include "platform/host/standard_options.h"

namespace {

// What --help shows; the manual page (docs/man/routel.1) says it at length.
constexpr char kUsage[] =
    "Usage: routel PATHFILE\n"
    "       routel --help | -h | --version\n"
    "\n"
    "Checks each directory entry of PATHFILE and writes the accepted ones,\n"
    "upper-cased and joined by \";\", as the new PATH of the DOS command\n"
    "interpreter that started it. Linux has no such environment: there\n"
    "routel checks and reports everything, then ends with \"Routel - unable\n"
    "to access DOS environment\". Without PATHFILE it shows its DOS usage.\n"
    "\n"
    "The path file is ASCII text: one entry per line, or several separated by\n"
    "commas, each optionally in double quotes; leading blanks are skipped, and\n"
    "a Ctrl-Z ends the data. An entry is accepted when it is \".\" or \"..\", a\n"
    "drive alone (C: or C:\\, C:/ too) that exists, or 4 to 64 characters that\n"
    "a directory search finds. A rejected entry is reported with three beeps\n"
    "and a pause of about five seconds, and left out.\n"
    "\n"
    "Names follow DOS rules: case does not matter, \\ and / both separate\n"
    "directories, and C: is the root directory.\n"
    "\n"
    "Exit status:\n"
    "  0  the PATH was written, or the usage shown\n"
    "  1  a refusal or a failure; on Linux every run with a path file ends so\n";

}  // namespace

// Standard options are settled before anything else: `routel --help` ends here with status 0,
// while `routel --help x` has two arguments and goes on as an ordinary command line.
int main(int argc, char** argv) {
  // PROGRAM_VERSION must be a string literal, since the compiler joins it to the text before it.
  if (host::answerStandardOption(argc, argv, kUsage, "routel " PROGRAM_VERSION)) return 0;
  // Has to come before runRoutel(): platform::commandTail() gives only what is stored here, so
  // `routel a.txt` yields "a.txt" with length 5, and the tail would be empty without this call.
  host::setCommandLine(argc, argv);
  // The result becomes the exit status of the process.
  return pathset::runRoutel();
}
