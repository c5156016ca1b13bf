// The PATH setter program as a whole.
//
// All of the path setter's code lives in namespace pathset. Where it faces
// other code it keeps the names its interfaces fix (runRoutel here;
// PathFileReader, checkPathFileName, validateRecord, driveExists,
// entryExists, reportRejectedRecord, warningBeep and playTone in the other
// headers, each saying so); inside, one style: types in upper camel case,
// operations, fields and variables in lower camel case, constants as
// kName, enumerators as capitalised words.
#pragma once

#include <cstdint>

namespace pathset {

// Runs the PATH setter: takes the path file name from the command tail,
// reads and checks the file's records, and writes PATH= with the accepted
// entries joined by ";" into the parent's environment block. Returns the
// exit status: 0 when the usage text was shown or the PATH was written, 1
// for every refusal and failure.
uint8_t runRoutel();

}  // namespace pathset
