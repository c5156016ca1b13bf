// The command line of the Linux programs, kept at start-up.
#pragma once

namespace host {

// Keeps the command tail: the arguments after the program name joined by
// single blanks (cut at platform::kLongestCommandTail bytes).
void setCommandLine(int argc, char** argv);

}  // namespace host
