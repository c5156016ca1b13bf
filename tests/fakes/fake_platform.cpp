// The reset of the fakes in fake_platform.h.
#include "tests/fakes/fake_internal.h"

namespace fake {

void resetAll() {
  resetFiles();
  resetCriticalErrors();
  resetProcess();
  resetTicks();
  resetMemory();
  resetPorts();
  resetBreak();
  resetMemoryBlock();
  resetConventions();
  resetStandardInput();
  resetParallelScan();
  resetShellPath();
  resetPatternSearch();
  resetArguments();
}

}  // namespace fake
