#include "viewer/commands/input_copy.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/conventions.h"
#include "platform/standard_input.h"
#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/dos_error_notice.h"
#include "viewer/commands/file_change.h"
#include "viewer/commands/file_match.h"
#include "viewer/commands/pager_keys.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_feeds.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {
namespace {

using platform::FileOffset;
using platform::LineNumber;

constexpr char kStopHint[] = " (Esc stops)";
constexpr char kDecompressing[] = "Decompressing: ";
constexpr char kDamageNotice[] = "Damaged compressed data: the text ends there (press any key...)";

// Whether the copy is of a compressed file's text rather than standard
// input.
bool decompressing = false;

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
  FileOffset lines;  // the line feeds so far
  uint8_t lastTick;
  LineTally tally;  // the lines of the copy, counted and indexed as they arrive
};

void showArrival(const ViewerState& state, const Arrival& arrival) {
  char text[kArrivalTextRoom];
  const uint16_t length = formatArrival(arrival.bytes, arrival.lines, text);
  showOnBottomRow(state, text, length, state.colours.barAttr);
}

// Takes the keys typed meanwhile: true when one of them stops the reading.
// A new screen size is followed, the progress shown on the new bottom row.
bool stopKeyTyped(ViewerState& state, const Arrival& arrival) {
  char text[kArrivalTextRoom];
  const BottomRow shown{text, formatArrival(arrival.bytes, arrival.lines, text), state.colours.barAttr};
  for (;;) {
    const KeyCode key = pollForKey(state, shown);
    if (key == Key::None) return false;
    if (key == Key::Esc) return true;
    if (platform::viewerTakesPagerKeys() && pagerCommandOf(key) == PagerCommand::Quit) return true;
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
      arrival.lines += arrival.tally.add(wholeFileBlock, got);
    }
  }
  endFileOperation();
  return goesOn;
}

// Opens the copy to read, as a file operation: false, with the error
// recorded, when it cannot be.
bool openCopy(uint16_t& handle) {
  beginFileOperation();
  const bool opened = openToRead(platform::inputCopyName(), handle);
  endFileOperation();
  return opened;
}

// Copies until the input ends, a key stops it or a call fails (the error
// recorded); reads no more of standard input afterwards. The blocks are
// counted and go into the line index as they arrive, so that nothing is
// left to count once the input has ended: `lines` is the copy's count, or
// -1 when the copy failed or could not be opened to stamp its index (then
// it is counted afterwards).
void copyArrivals(ViewerState& state, LineNumber& lines) {
  Arrival arrival{0, 0, platform::readTickLow(), LineTally{}};
  uint16_t handle = 0;
  const bool indexed = openCopy(handle);
  if (indexed) startLineIndex(platform::inputCopyName(), handle);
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
  lines = -1;
  if (!indexed) return;
  // A copy that failed is counted again afterwards; its error stays
  // recorded for the notice.
  if (!dosErrorOccurred()) {
    completeLineIndexAsWritten(handle);
    lines = arrival.tally.lines();
  }
  platform::closeFile(handle);
}

// The notice that the compressed data broke off, until a key is typed.
void showDamageNotice(ViewerState& state) {
  waitForKey(state, BottomRow{kDamageNotice, textLength(kDamageNotice), state.colours.barAttr});
}

// ---- Standard input shown as it arrives ------------------------------------

// How many blocks of the whole-file block one round of the main loop copies
// at most, so that the keys are never held up long by a fast writer (about
// a MiB on Linux).
constexpr uint16_t kBlocksPerRound = 16;

struct Arriving {
  bool reading;     // standard input is still read
  bool followsEnd;  // End was the last key: the window stays at the arriving end
};
Arriving arriving{false, false};

// Copies what has arrived by now, without waiting, as one file operation;
// its line feeds are added to `lineFeeds`. False once the input has ended or
// a call failed (the error recorded); `grew` when anything was copied.
bool copyArrived(bool& grew, FileOffset& lineFeeds) {
  beginFileOperation();
  bool goesOn = true;
  for (uint16_t i = 0; goesOn && i < kBlocksPerRound; ++i) {
    uint16_t got = 0;
    bool ended = false;
    goesOn =
        !failed(fileCall([&] { return platform::takeArrivedInput(wholeFileBlock, kLineCountBlock, got, ended); })) &&
        !ended;
    if (!goesOn || got == 0) break;
    goesOn = !failed(fileCall([&] { return platform::appendToInputCopy(wholeFileBlock, got); }));
    if (!goesOn) break;
    grew = true;
    lineFeeds += countLineFeeds(wholeFileBlock, got);
  }
  endFileOperation();
  return goesOn;
}

// Copies what has arrived; at the end of the input, or after a failure
// (its notice shown), standard input is read no more. Once anything came
// the copy is counted on (file_change.h) while a window shows it. True when
// the copy grew.
bool copyWhatArrived(ViewerState& state, FileOffset& lineFeeds) {
  if (!arriving.reading) return false;
  bool grew = false;
  if (!copyArrived(grew, lineFeeds)) {
    const bool copyFailed = dosErrorOccurred();
    stopStandardInput();
    if (copyFailed) {
      showDosErrorNotice(state);
      resetDosError();  // shown: not to be shown again before the window
      drawHelpBar(state);
    }
  }
  if (grew) countAgainIfWritten(state);
  return grew;
}

// The copy as the file shown, named "(stdin)", and its first screen: what
// arrives within about a timer tick, or a window's lines if they come
// sooner.
void startArrivals(ViewerState& state) {
  copyText(state.displayName, kStandardInputDisplayName, kNameStorage);
  copyText(state.fileName, platform::inputCopyName(), kNameStorage);
  // The empty copy, counted: the lines that arrive are counted on.
  state.totalLines = countLines(state.fileName, wholeFileBlock, kLineCountBlock);
  arriving = Arriving{true, false};
  platform::wakeOnStandardInput(true);
  const uint8_t start = platform::readTickLow();
  const FileOffset rows = static_cast<FileOffset>(state.params.bottomRow - state.params.topRow + 1);
  FileOffset lineFeeds = 0;
  while (arriving.reading && lineFeeds < rows && platform::readTickLow() == start) {
    if (!copyWhatArrived(state, lineFeeds)) platform::pauseBriefly();
  }
  drawHelpBar(state);
}

}  // namespace

bool standardInputArrives() { return arriving.reading; }

void stopStandardInput() {
  if (!arriving.reading) return;
  arriving = Arriving{false, false};
  platform::stopReadingStandardInput();
}

bool takeArrivals(ViewerState& state) {
  FileOffset lineFeeds = 0;
  return copyWhatArrived(state, lineFeeds);
}

void showArrivals(ViewerState& state) {
  const bool broke = breakTaken();
  if (!arriving.reading) return;
  // Once another file is shown standard input is not shown again; Ctrl-C
  // stops reading it.
  if (broke || !isInputCopy(state.fileName)) {
    stopStandardInput();
    return;
  }
  const KeyCode key = state.browseKey;
  if (key == Key::End) {
    arriving.followsEnd = true;
  } else if (key != Key::None && !isScreenSizeNotice(key)) {
    arriving.followsEnd = false;
  }
  const bool followsEnd = arriving.followsEnd;  // the end of the input forgets it
  if (!takeArrivals(state) || key != Key::None || state.params.seekPos != 0) return;
  // The window stays at the arriving end after End; a window that shows
  // the end fills with what came.
  if (followsEnd) {
    state.browseKey = Key::End;
  } else if (state.params.lineNumber < 0) {
    state.action = BrowseAction::Redraw;
  }
}

void forgetArrivals() { arriving = Arriving{false, false}; }

void forgetDecompression() { decompressing = false; }

bool showsCompressedFile(const ViewerState& state) {
  decompressing = false;
  if (!platform::viewerReadsStandardInput() || state.fileName[0] == '\0') return false;
  // A file that cannot be read here is left to the ordinary open, which
  // says why.
  bool compressed = false;
  beginFileOperation();
  const FileCallResult opening = fileCall([&] { return platform::openCompressedInput(state.fileName, compressed); });
  endFileOperation();
  decompressing = !opening.abandoned && opening.code == 0 && compressed;
  return decompressing;
}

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

uint16_t formatArrival(FileOffset bytes, FileOffset lines, char* text) {
  uint16_t length = putText(text, kDecompressing);
  length = static_cast<uint16_t>(length + putCount(text + length, bytes, "byte"));
  text[length++] = ',';
  text[length++] = ' ';
  length = static_cast<uint16_t>(length + putCount(text + length, lines, "line"));
  return static_cast<uint16_t>(length + putText(text + length, kStopHint));
}

void copyStandardInput(ViewerState& state) {
  if (!decompressing) {
    startArrivals(state);
    return;
  }
  LineNumber lines = -1;
  copyArrivals(state, lines);
  // A copy that failed part of the way may hold part of a block it has not
  // counted: that one, and one whose index could not be made, is counted
  // now, as any file is.
  const bool copyFailed = dosErrorOccurred();
  if (copyFailed) showDosErrorNotice(state);
  if (platform::inputDamaged()) showDamageNotice(state);
  // A compressed file keeps its own name on the bottom bar.
  copyText(state.displayName, state.fileName + directoryPartLength(state.fileName), kNameStorage);
  copyText(state.fileName, platform::inputCopyName(), kNameStorage);
  state.totalLines = copyFailed || lines < 0 ? countLines(state.fileName, wholeFileBlock, kLineCountBlock) : lines;
  drawHelpBar(state);
}

bool isInputCopy(const char* name) {
  return platform::viewerReadsStandardInput() && name[0] != '\0' && sameText(name, platform::inputCopyName());
}

}  // namespace viewer
