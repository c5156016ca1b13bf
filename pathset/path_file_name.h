// The syntax check of the path file name given on the command line.
#pragma once

#include <cstdint>

// True when the text is an acceptable path file name: 1 to 64 characters;
// at most one dot, not in front, not behind a backslash or a colon, and no
// backslash behind it; no two backslashes in a row; a colon only as the
// second character behind a letter; none of the blank and control
// characters, " / [ ] * ? | < > + = ; and the comma; and not ending in a
// colon or a backslash. Bytes of 80h and above are allowed.
bool checkPathFileName(const char* text, uint16_t length);
