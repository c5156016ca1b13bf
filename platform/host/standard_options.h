// The options every Linux program answers: --help (or -h) and --version, as
// the only argument. Any other command line, these words among other
// arguments included, is the program's own.
#pragma once

namespace host {

// When the only argument is --help or -h, writes `usage` to standard
// output; when it is --version, `nameAndVersion` and a line end. True when
// it answered (the program then ends with status 0).
bool answerStandardOption(int argc, const char* const* argv, const char* usage, const char* nameAndVersion);

}  // namespace host
