/*
 * Beeps before printing and waits last, so that the whole report has been printed when the pause
 * begins.
 */
#include "pathset/rejection_report.h"

#include "common/wait_ticks.h"
#include "pathset/console.h"
#include "pathset/tones.h"

namespace pathset {

namespace {
constexpr int16_t kPauseTicks = 90;  // about 4.9 seconds to read the report
}  // namespace

void reportRejectedRecord(const char* record, uint16_t length, uint32_t recordNumber) {
  warningBeep();
  printText("Routel - invalid drive specification: ");
  printText(record, length);
  // Ends the line that the two calls before it build up.
  printLine("");
  printText("Path file record #");
  printCount(recordNumber);
  printLine("Continuing with next record");
  waitTicks(kPauseTicks);
}

}  // namespace pathset
