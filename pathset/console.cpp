#include "pathset/console.h"

#include "common/ascii.h"
#include "platform/process.h"

namespace pathset {

namespace {
constexpr char kLineEnd[] = "\r\n";
}  // namespace

void printText(const char* text, uint16_t length) { platform::writeStandardOutput(text, length); }

void printText(const char* text) { printText(text, textLength(text)); }

void printLine(const char* text) {
  printText(text);
  printText(kLineEnd, 2);
}

void printCount(uint32_t value) {
  char digits[10];
  printText(digits, formatUnsignedDecimal(value, digits));
  printText(" \r\n", 3);
}

}  // namespace pathset
