#include "pathset/rejection_report.h"

#include "common/wait_ticks.h"
#include "pathset/console.h"
#include "pathset/tones.h"
#include "platform/conventions.h"
// The viewer's rules of well-formed UTF-8, so that the tree has one of them.
#include "common/utf8.h"

namespace pathset {

namespace {

constexpr int16_t kPauseTicks = 90;  // about 4.9 seconds to read the report
constexpr uint8_t kDeleteCharacter = 0x7F;
constexpr uint8_t kHighBit = 0x80;

// The number of bytes from `at` that pass as they are where the streams
// carry UTF-8: those of a well-formed character from U+00A0 on. 0 for a
// byte that gets a mark: one that is not UTF-8, and the C1 controls
// (U+0080 to U+009F, C2h 80h to C2h 9Fh), which terminals take as
// commands as they take ESC.
uint16_t utf8CharacterLength(const uint8_t* text, uint16_t length, uint16_t at) {
  const uint8_t lead = text[at];
  const uint8_t bytes = utf8Length(lead);
  if (bytes < 2 || length - at < bytes) return 0;
  for (uint8_t i = 1; i < bytes; ++i)
    if (!utf8Follows(lead, i, text[at + i])) return 0;
  if (lead == 0xC2 && text[at + 1] < 0xA0) return 0;
  return bytes;
}

// The bytes from `at` that pass as they are: 0 for a control character; a
// run of PC characters on DOS; one UTF-8 character where the streams carry
// UTF-8, 0 for a byte there that is not part of one.
uint16_t passingLength(const uint8_t* text, uint16_t length, uint16_t at) {
  const uint8_t byte = text[at];
  if (byte < 0x20 || byte == kDeleteCharacter) return 0;
  if (byte < kHighBit || !platform::standardStreamsCarryUtf8()) return 1;
  return utf8CharacterLength(text, length, at);
}

// "^" and the character 40h above a control character, "^?" for DEL; a
// byte of 80h and above that gets a mark is "M-" and the mark or the
// character of its low seven bits, as cat -v writes them.
void printMark(uint8_t byte) {
  // (Only where the text is UTF-8 does a byte from 80h up get a mark.)
  if (platform::standardStreamsCarryUtf8() && byte >= kHighBit) {
    printText("M-");
    byte = static_cast<uint8_t>(byte - kHighBit);
    if (byte >= 0x20 && byte != kDeleteCharacter) {
      const char character = static_cast<char>(byte);
      printText(&character, 1);
      return;
    }
  }
  const char mark[2] = {'^', byte == kDeleteCharacter ? '?' : static_cast<char>(byte + 0x40)};
  printText(mark, 2);
}

// The record with its marks; the runs between them are written as they are.
void printVisibly(const char* record, uint16_t length) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record);
  uint16_t start = 0;
  uint16_t at = 0;
  while (at < length) {
    const uint16_t passing = passingLength(bytes, length, at);
    if (passing != 0) {
      at = static_cast<uint16_t>(at + passing);
      continue;
    }
    printText(record + start, static_cast<uint16_t>(at - start));
    printMark(bytes[at]);
    start = ++at;
  }
  printText(record + start, static_cast<uint16_t>(length - start));
}

// The record, after the head of the first line, and the two lines behind it.
void printRecordLines(const char* record, uint16_t length, uint32_t recordNumber) {
  printVisibly(record, length);
  printLine("");
  printText("Path file record #");
  printCount(recordNumber);
  printLine("Continuing with next record");
}

}  // namespace

void reportRejectedRecord(const char* record, uint16_t length, uint32_t recordNumber) {
  warningBeep();
  printText("Routel - invalid drive specification: ");
  printRecordLines(record, length, recordNumber);
  waitTicks(kPauseTicks);
}

void reportRefusedEntry(const char* record, uint16_t length, uint32_t recordNumber, const char* reason) {
  printText("Routel - ");
  printText(reason);
  printText(": ");
  printRecordLines(record, length, recordNumber);
}

}  // namespace pathset
