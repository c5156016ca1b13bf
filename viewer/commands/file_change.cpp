/*
 * Brings the total up to date by the cheapest way that works: nothing for an unchanged file, then
 * counting on after growth, then a whole new count.
 */
#include "viewer/commands/file_change.h"

#include "common/dos_error.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/dos_error_notice.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {

void countAgainIfWritten(ViewerState& state) {
  const uint16_t handle = state.params.fileHandle;
  if (!state.fileShown || fileStillAsCounted(handle)) return;
  platform::LineNumber total = 0;
  // The total is taken only on CountedOn; any other result falls through to the full count.
  if (countOnAfterGrowth(handle, wholeFileBlock, kLineCountBlock, total) == Growth::CountedOn) {
    state.totalLines = total;
    return;
  }
  state.totalLines = countLinesOfOpenFile(state.fileName, handle, wholeFileBlock, kLineCountBlock);
  if (dosErrorOccurred()) showDosErrorNotice(state);
}

}  // namespace viewer
