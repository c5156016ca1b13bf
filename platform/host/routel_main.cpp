// Entry of the Linux routel.
#include "pathset/routel.h"
#include "platform/host/command_line.h"

int main(int argc, char** argv) {
  host::setCommandLine(argc, argv);
  return pathset::runRoutel();
}
