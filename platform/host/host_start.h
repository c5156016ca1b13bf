// Start-up of the Linux programs.
#pragma once

// Keeps the command tail: the arguments after the program name joined by
// single blanks (cut at platform::kLongestCommandTail bytes, as DOS keeps
// it).
void hostSetCommandLine(int argc, char** argv);
