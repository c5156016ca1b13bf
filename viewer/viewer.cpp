// Interim viewer: proves the toolchain until the viewer's parts land.
#include "viewer/viewer.h"

#include "platform/process.h"

uint8_t runViewer(const char*, uint16_t) {
  static const char kText[] = "\r\nTOLO: the viewer is not built yet\r\n";
  platform::writeStandardOutput(kText, sizeof kText - 1);
  return 0;
}
