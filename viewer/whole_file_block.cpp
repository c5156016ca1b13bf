/*
 * Gives the shared read block its single definition, in static storage.
 */
#include "viewer/whole_file_block.h"

namespace viewer {

uint8_t wholeFileBlock[kWholeFileBlockRoom];

}  // namespace viewer
