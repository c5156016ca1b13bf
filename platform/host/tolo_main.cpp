// Entry of the Linux tolo.
#include "platform/host/command_line.h"
#include "platform/process.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  host::setCommandLine(argc, argv);
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  return viewer::runViewer(tail, length);
}
