// Entry of the Linux routel.
#include "pathset/routel.h"
#include "platform/host/host_start.h"

int main(int argc, char** argv) {
  hostSetCommandLine(argc, argv);
  return pathset::runRoutel();
}
