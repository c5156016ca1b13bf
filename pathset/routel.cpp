// Interim PATH setter: proves the toolchain until its parts land.
#include "pathset/routel.h"

#include "platform/process.h"

uint8_t runRoutel() {
  static const char kText[] = "\r\nROUTEL: the PATH setter is not built yet\r\n";
  platform::writeStandardOutput(kText, sizeof kText - 1);
  return 1;
}
