// Entry of ROUTEL.COM, called by the start-up code.
#include "pathset/routel.h"

extern "C" uint8_t dosMain() { return pathset::runRoutel(); }
