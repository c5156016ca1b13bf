#include "pathset/rejection_report.h"

#include "common/wait_ticks.h"
#include "pathset/console.h"
#include "pathset/tones.h"

namespace pathset {

namespace {

constexpr int16_t kPauseTicks = 90;  // about 4.9 seconds to read the report
constexpr char kDeleteCharacter = 0x7F;

bool isControlCharacter(char c) { return static_cast<uint8_t>(c) < 0x20 || c == kDeleteCharacter; }

// The record with every control character as its mark; the runs between
// them are written as they are.
void printVisibly(const char* record, uint16_t length) {
  uint16_t start = 0;
  for (uint16_t i = 0; i < length; ++i) {
    if (!isControlCharacter(record[i])) continue;
    printText(record + start, static_cast<uint16_t>(i - start));
    const char mark[2] = {'^', record[i] == kDeleteCharacter ? '?' : static_cast<char>(record[i] + 0x40)};
    printText(mark, 2);
    start = static_cast<uint16_t>(i + 1);
  }
  printText(record + start, static_cast<uint16_t>(length - start));
}

void printReport(const char* record, uint16_t length, uint32_t recordNumber, const char* reason) {
  printText("Routel - ");
  printText(reason);
  printText(": ");
  printVisibly(record, length);
  printLine("");
  printText("Path file record #");
  printCount(recordNumber);
  printLine("Continuing with next record");
}

}  // namespace

void reportRejectedRecord(const char* record, uint16_t length, uint32_t recordNumber) {
  warningBeep();
  printReport(record, length, recordNumber, "invalid drive specification");
  waitTicks(kPauseTicks);
}

void reportRefusedEntry(const char* record, uint16_t length, uint32_t recordNumber, const char* reason) {
  printReport(record, length, recordNumber, reason);
}

}  // namespace pathset
