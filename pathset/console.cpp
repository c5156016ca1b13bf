#include "pathset/console.h"

#include "common/ascii.h"
#include "platform/conventions.h"
#include "platform/process.h"
#include "platform/shell_path.h"

namespace pathset {

namespace {

// Reads the second byte only after a CR, so never past the closing NUL.
bool isCrLf(const char* text) { return text[0] == '\r' && text[1] == '\n'; }

}  // namespace

void printText(const char* text, uint16_t length) {
  if (platform::routelHandsPathToShell()) {
    platform::writeStandardError(text, length);
  } else {
    platform::writeStandardOutput(text, length);
  }
}

void printText(const char* text) { printText(text, textLength(text)); }

void printLine(const char* text) {
  const platform::LineEndText end = platform::standardOutputLineEnd();
  printText(text);
  printText(end.text, end.length);
}

void printSpacingLine() {
  if (!platform::routelHandsPathToShell()) printLine("");
}

void printCrLfLines(const char* text) {
  const platform::LineEndText end = platform::standardOutputLineEnd();
  // Where the target's line end is CR LF (DOS) the text goes out as it is.
  if (end.length == 2 && isCrLf(end.text)) {
    printText(text);
    return;
  }
  while (*text != '\0') {
    uint16_t length = 0;
    while (text[length] != '\0' && !isCrLf(text + length)) ++length;
    printText(text, length);
    text += length;
    // Text without a final CR LF gets no line end: with LF, "a\r\nb" goes out as "a", LF, "b".
    if (*text == '\0') return;
    printText(end.text, end.length);
    text += 2;
  }
}

void printCount(uint32_t value) {
  // Ten digits hold 4294967295; no NUL is stored, so the length goes along.
  char digits[10];
  printText(digits, formatUnsignedDecimal(value, digits));
  printLine(" ");
}

}  // namespace pathset
