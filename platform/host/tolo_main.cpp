// Entry of the Linux tolo.
#include "platform/host/command_line.h"
#include "platform/host/standard_options.h"
#include "platform/process.h"
#include "viewer/viewer.h"

namespace {

// What --help shows; the manual page (docs/man/tolo.1) says it at length.
// Its lines fit an 80-column terminal (79 columns). (-R is taken and
// changes nothing; TOLO holds options, as LESS does for less.)
constexpr char kUsage[] =
    "Usage: tolo [-SNRFXiI] [-x N] [+CMD] [/BW] [--] [FILE]...\n"
    "       tolo --help | -h | --version\n"
    "Shows text files (gzip, bzip2, xz, zstd ones too), bold and colours as such.\n"
    "FILE: a pattern with * and ? for one file, else tolo asks; -, a pipe: stdin.\n"
    "-S cut long lines  -N line numbers  -x N tab stops every N columns (8)  -R\n"
    "-F quit at once if the text fits  -X keep the last screen  /BW black and white\n"
    "-i, -I Find ignores case: while its text has no capital, always\n"
    "+G the end  +N line N  +/TEXT its first match  +F follow. TOLO: defaults.\n"
    "Keys while a file is shown (Ctrl-Z stops tolo, fg brings it back):\n"
    "  j, k, Down, Up      a row down, up (e, Enter, Ctrl-N, Ctrl-E as j;\n"
    "                      y, Ctrl-P, Ctrl-Y as k)\n"
    "  f, b, PgDn, PgUp    a window down, up (Space, Ctrl-F as f; Ctrl-B as b)\n"
    "  d, u                half a window down, up (Ctrl-D, Ctrl-U)\n"
    "  g, <, Home          the first line; N g goes to line N\n"
    "  G, >, End           the last line; N G goes to line N\n"
    "  N %, N p            N per cent into the file\n"
    "  N j, k, f, b, n     a number first: N rows, windows, matches (Esc drops it)\n"
    "  m x, ' x            mark the top row as the letter x; back to the mark\n"
    "  ''                  back to where the last jump started\n"
    "  Left, Right         half a window sideways (cut lines); - S: wrap or cut\n"
    "  /, Alt+F; ?         find a text or pattern as shown; ? backward (an\n"
    "                      extended regular expression where it holds one of\n"
    "                      .[](){}*+?|^$\\; letters in their case unless\n"
    "                      -i, -I or - i, - I typed: either case)\n"
    "  n, N                the next match the same way, the other way\n"
    "  F3, Shift+F3        the next match, the previous one\n"
    "  Alt+G               go to a line number, or to N% of the file\n"
    "  =, Ctrl-G, :f       the name, the lines shown, the bytes, the per cent\n"
    "  r, Ctrl-L           the screen drawn anew\n"
    "  F                   follow the end as the file grows (any key stops)\n"
    "  F1, h               these keys, in a box over the text\n"
    "  F2, :e; :n, :p, :x  another file (Esc: back); the next, previous, first file\n"
    "  Esc, q, Q, :q       quit\n"
    "\n"
    "At the prompt Enter takes the name; Left, Right, Home, End, Del,\n"
    "Backspace and Ins edit it; Alt+C clears the field, Alt+R restores it.\n"
    "Names follow DOS rules: case does not matter, \\ and / both separate\n"
    "directories, C: is the root. Exit status 0 (1: no terminal; 2: wrong option).\n";

}  // namespace

// Runs in two stages: an option that can be answered on its own ends the run here, and anything
// else is handed on to the viewer as a DOS-style command tail, a pointer with a length, in place
// of argc and argv.
int main(int argc, char** argv) {
  // Comes first so that --help and --version work without a usable terminal: startSession() would
  // end the program with status 1 there, and nothing up to this point has started a session. The
  // version text is joined by the compiler from adjacent literals, so PROGRAM_VERSION has to be a
  // string literal itself.
  if (host::answerStandardOption(argc, argv, kUsage, "tolo " PROGRAM_VERSION)) return 0;
  // Has to precede commandTail(), which is given no arguments of its own: argc and argv reach it
  // only by way of this call.
  host::setCommandLine(argc, argv);
  // Sixteen bits wide, so the tail handed to the viewer can count at most 65535 bytes.
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  // The viewer's result becomes the exit status, of which Linux passes on only the low eight bits
  // (256 would read as 0). Status 1 for a missing terminal does not come back through here, as
  // startSession() ends the program itself.
  return viewer::runViewer(tail, length);
}
