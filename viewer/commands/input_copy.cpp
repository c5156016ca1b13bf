#include "viewer/commands/input_copy.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/conventions.h"
#include "platform/standard_input.h"
#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/dos_error_notice.h"
#include "viewer/commands/pager_keys.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_feeds.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {
namespace {

using platform::FileOffset;

constexpr char kReading[] = "Reading standard input: ";
constexpr char kStopHint[] = " (Esc stops)";
constexpr char kRead[] = "Standard input: ";

// "N bytes" or "1 byte".
uint16_t putCount(char* out, FileOffset count, const char* unit) {
  uint16_t length = formatUnsignedDecimal(count, out);
  out[length++] = ' ';
  length = static_cast<uint16_t>(length + putText(out + length, unit));
  if (count != 1) out[length++] = 's';
  return length;
}

struct Arrival {
  FileOffset bytes;
  FileOffset lines;
  uint8_t lastTick;
};

void showArrival(const ViewerState& state, const Arrival& arrival, bool reading = true) {
  char text[kArrivalTextRoom];
  const uint16_t length = formatArrival(arrival.bytes, arrival.lines, reading, text);
  showOnBottomRow(state, text, length, state.colours.barAttr);
}

// Takes the keys typed meanwhile: true when one of them stops the reading.
// A new screen size is followed, the progress shown on the new bottom row.
bool stopKeyTyped(ViewerState& state, const Arrival& arrival) {
  char text[kArrivalTextRoom];
  const BottomRow shown{text, formatArrival(arrival.bytes, arrival.lines, true, text), state.colours.barAttr};
  for (;;) {
    KeyCode key = pollForKey(state, shown);
    if (key == Key::None) return false;
    if (platform::viewerTakesPagerKeys()) key = pagerKeyMeaning(key);
    if (key == Key::Esc) return true;
  }
}

// A call of the copy that failed: true, with the error recorded.
bool failed(const FileCallResult& call) {
  if (call.abandoned) return true;
  if (call.code != 0) recordDosError(call.code);
  return call.code != 0;
}

// Copies what has arrived (waiting a moment for it), as one file
// operation: false once the input has ended or a call failed (the error
// recorded).
bool copyBlock(Arrival& arrival) {
  beginFileOperation();
  uint16_t got = 0;
  bool ended = false;
  bool goesOn =
      !failed(fileCall([&] { return platform::readStandardInput(wholeFileBlock, kLineCountBlock, got, ended); })) &&
      !ended;
  if (goesOn && got > 0) {
    goesOn = !failed(fileCall([&] { return platform::appendToInputCopy(wholeFileBlock, got); }));
    if (goesOn) {
      arrival.bytes += got;
      arrival.lines += countLineFeeds(wholeFileBlock, got);
    }
  }
  endFileOperation();
  return goesOn;
}

// Copies until the input ends, a key stops it or a call fails (the error
// recorded); reads no more of standard input afterwards.
void copyArrivals(ViewerState& state) {
  Arrival arrival{0, 0, platform::readTickLow()};
  showArrival(state, arrival);
  while (copyBlock(arrival)) {
    // The progress, and the keys, once a tick: the copy is not held up.
    const uint8_t tick = platform::readTickLow();
    if (tick == arrival.lastTick) continue;
    arrival.lastTick = tick;
    showArrival(state, arrival);
    if (stopKeyTyped(state, arrival)) break;
  }
  platform::stopReadingStandardInput();
  // The whole of it, while it is counted.
  showArrival(state, arrival, false);
}

}  // namespace

bool showsStandardInput(ViewerState& state) {
  if (!platform::viewerReadsStandardInput()) return false;
  const bool named = sameText(state.fileName, kStandardInputName);
  if (!named && state.fileName[0] != '\0') return false;
  if (!platform::standardInputIsTerminal()) return true;
  state.fileName[0] = '\0';
  return false;
}

bool createInputCopy() {
  beginFileOperation();
  const FileCallResult creation = fileCall([] { return platform::createInputCopy(); });
  if (!creation.abandoned && creation.code != 0) recordDosError(creation.code);
  endFileOperation();
  return !dosErrorOccurred();
}

uint16_t formatArrival(FileOffset bytes, FileOffset lines, bool reading, char* text) {
  uint16_t length = putText(text, reading ? kReading : kRead);
  length = static_cast<uint16_t>(length + putCount(text + length, bytes, "byte"));
  text[length++] = ',';
  text[length++] = ' ';
  length = static_cast<uint16_t>(length + putCount(text + length, lines, "line"));
  if (reading) length = static_cast<uint16_t>(length + putText(text + length, kStopHint));
  return length;
}

void copyStandardInput(ViewerState& state) {
  copyArrivals(state);
  if (dosErrorOccurred()) showDosErrorNotice(state);
  const char* name = platform::inputCopyName();
  copyText(state.fileName, name, kNameStorage);
  copyText(state.displayName, kStandardInputDisplayName, kNameStorage);
  state.totalLines = countLines(state.fileName, wholeFileBlock, kLineCountBlock);
  drawHelpBar(state);
}

bool isInputCopy(const char* name) {
  return platform::viewerReadsStandardInput() && name[0] != '\0' && sameText(name, platform::inputCopyName());
}

}  // namespace viewer
