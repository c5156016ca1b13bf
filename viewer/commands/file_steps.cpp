// Going from file to file. See file_steps.h.
#include "viewer/commands/file_steps.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/conventions.h"
#include "platform/process.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/command_line.h"
#include "viewer/commands/file_list.h"
#include "viewer/commands/file_match.h"
#include "viewer/commands/file_prompt.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

// Where the command line names one file (DOS) none of this runs, and none
// of its storage is kept: each operation returns at once.
constexpr bool kListing = kListRoom > 1;

constexpr char kReasonSeparator[] = ": ";
// The longest reason: the longest message of the DOS error table has 31
// characters.
constexpr uint16_t kReasonRoom = 40;

// The counts kept of the files left, so that a file shown again need not
// be counted again: its total and its line index, for the last few files
// left whose count had ended (a slot each, the oldest taken first).
constexpr uint16_t kKeptCounts = kListing ? 4 : 1;
struct KeptCount {
  uint16_t entry;  // kNoEntry: the slot is free
  platform::LineNumber total;
  KeptLineIndex index;
};
KeptCount keptCounts[kKeptCounts];
uint16_t nextKeptCount;

KeptCount* keptCountOf(uint16_t entry) {
  for (KeptCount& kept : keptCounts)
    if (kept.entry == entry) return &kept;
  return nullptr;
}

// The count of the file left, when it has ended: in the slot it had, or in
// the oldest one.
void keepCount(uint16_t entry, platform::LineNumber total) {
  if (entry == kNoEntry || total < 0) return;
  KeptCount* kept = keptCountOf(entry);
  if (kept == nullptr) {
    kept = &keptCounts[nextKeptCount];
    nextKeptCount = static_cast<uint16_t>((nextKeptCount + 1) % kKeptCounts);
  }
  kept->entry = kNoEntry;
  if (!keepLineIndex(kept->index)) return;
  kept->entry = entry;
  kept->total = total;
}

struct Steps {
  char candidate[kNameStorage];  // the name being checked, a pattern replaced by its match
  char told[kNameStorage + kReasonRoom];
  uint16_t opening;     // the entry the next Open shows; kNoEntry: one the prompt took
  bool toPlace;         // that Open goes back to the entry's place (a step)
  uint16_t passedOver;  // entries before the first one shown that could not be shown
  bool positionShows;   // "file 2 of 3" is on the bottom row
};
Steps steps;

// Why the file `name` cannot be opened for reading, or nullptr when it
// can: an open as a file operation of its own names the reason.
const char* openRefusal(const char* name) {
  beginFileOperation();
  uint16_t handle = 0;
  const bool opened = openToRead(name, handle);
  if (opened) closeAfterReading(handle);
  endFileOperation();
  if (opened) return nullptr;
  return dosErrorOccurred() ? errorMessage(dosErrorNumber()) : kNoMatch;
}

// Why entry `entry` cannot be shown, or nullptr when it can (the name to
// open is then in steps.candidate).
const char* refusalOf(uint16_t entry) {
  copyText(steps.candidate, listedFileName(entry), kNameStorage);
  const char* reason = checkFileName(steps.candidate);
  return reason != nullptr ? reason : openRefusal(steps.candidate);
}

// "name: reason" for entry `entry`, the name as given; in a room of
// `room` characters a name too long for it shows as the mark "«" and its
// last characters, so that the reason shows whole.
uint16_t composeRefusal(uint16_t entry, const char* reason, uint16_t room) {
  const char* name = listedFileName(entry);
  const uint16_t nameLength = textLength(name);
  const uint16_t reasonLength = static_cast<uint16_t>(sizeof kReasonSeparator - 1 + textLength(reason));
  uint16_t length = 0;
  if (nameLength + reasonLength > room && room > reasonLength + 1u) {
    const uint16_t shown = static_cast<uint16_t>(room - reasonLength - 1);
    steps.told[length++] = kCutMark;
    name += nameLength - shown;
  }
  const char* parts[] = {name, kReasonSeparator, reason};
  for (const char* part : parts) {
    for (; *part != '\0' && length + 1u < sizeof steps.told; ++part) steps.told[length++] = *part;
  }
  steps.told[length] = '\0';
  return length;
}

void tellRefusal(ViewerState& state, uint16_t entry, const char* reason) {
  composeRefusal(entry, reason, state.screenCols);
  pauseForMessage(state, steps.told);
  drawHelpBar(state);
}

// "file 2 of 3" over the help text, up to where the status text starts.
void showPosition(ViewerState& state) {
  char text[kStatusColumn];
  text[0] = ' ';
  char position[kListPositionRoom];
  const uint16_t length = describeListPosition(position);
  const uint16_t width = state.screenCols < kStatusColumn - 1 ? state.screenCols : kStatusColumn - 1;
  for (uint16_t i = 1; i < width; ++i) text[i] = i - 1u < length ? position[i - 1] : ' ';
  PrintAt(text, width, state.screenRows, 1, state.colours.barAttr);
  steps.positionShows = true;
}

void askFor(ViewerState& state, FileStep step) {
  if (!kListing) return;
  state.fileStep = step;
  state.browseKey = Key::None;
}

}  // namespace

void forgetGivenFiles() {
  if (!kListing) return;
  startFileList();
  for (KeptCount& kept : keptCounts) kept.entry = kNoEntry;
  nextKeptCount = 0;
  steps.opening = kNoEntry;
  steps.toPlace = false;
  steps.passedOver = 0;
  steps.positionShows = false;
}

bool severalFilesGiven() { return kListing && listedFileCount() > 1; }

bool chooseFirstGivenFile(ViewerState& state) {
  if (!kListing) return true;
  forgetGivenFiles();
  for (uint16_t i = 0; i < givenNameCount(); ++i) addListedFile(givenName(i));
  if (!severalFilesGiven()) return true;
  for (uint16_t entry = firstTry(FileStep::First); entry != kNoEntry; entry = nextTry(FileStep::First, entry)) {
    if (refusalOf(entry) == nullptr) {
      copyText(state.fileName, steps.candidate, kNameStorage);
      state.acceptGivenName = true;
      steps.opening = entry;
      steps.passedOver = entry;
      return true;
    }
  }
  const platform::LineEndText end = platform::standardOutputLineEnd();
  for (uint16_t entry = 0; entry < listedFileCount(); ++entry) {
    const uint16_t length = composeRefusal(entry, refusalOf(entry), sizeof steps.told);
    platform::writeStandardOutput(steps.told, length);
    platform::writeStandardOutput(end.text, end.length);
  }
  return false;
}

void askForNextFile(ViewerState& state) { askFor(state, FileStep::Next); }
void askForPreviousFile(ViewerState& state) { askFor(state, FileStep::Previous); }
void askForFirstFile(ViewerState& state) { askFor(state, FileStep::First); }

bool takeFileStep(ViewerState& state) {
  if (!kListing) return false;
  const FileStep step = state.fileStep;
  bool refused = false;
  // With one file named (or none) the file shown is the only one.
  const uint16_t first = severalFilesGiven() ? firstTry(step) : kNoEntry;
  for (uint16_t entry = first; entry != kNoEntry; entry = nextTry(step, entry)) {
    if (entry == shownEntry()) break;  // :x back at the file shown
    const char* reason = refusalOf(entry);
    if (reason == nullptr) {
      // The count kept of the file, unless it has been written since: the
      // engine and the count's own checks find that out (file_change.h).
      const KeptCount* kept = keptCountOf(entry);
      if (kept != nullptr) {
        stopLineCount();
        takeBackLineIndex(kept->index);
        acceptCountedFileName(state, steps.candidate, kept->total);
      } else {
        acceptFileName(state, steps.candidate);
      }
      steps.opening = entry;
      steps.toPlace = true;
      return true;
    }
    tellRefusal(state, entry, reason);
    refused = true;
  }
  state.fileStep = FileStep::None;
  if (!refused && step != FileStep::First) {
    pauseForMessage(state, step == FileStep::Next ? kNoNextFile : kNoPreviousFile);
    drawHelpBar(state);
  }
  return false;
}

bool fileStepAsked(const ViewerState& state) { return kListing && state.fileStep != FileStep::None; }

void fileStepTaken(ViewerState& state) {
  if (kListing) state.fileStep = FileStep::None;
}

void leavingFileShown(ViewerState& state) {
  if (!severalFilesGiven()) return;
  BrowsePlace place{};
  if (takeBrowsePlace(place)) keepPlaceOfShown(place);
  keepCount(shownEntry(), state.totalLines);
}

void fileOpened(ViewerState& state) {
  if (!severalFilesGiven()) return;
  const uint16_t opened = steps.opening != kNoEntry && sameText(state.fileName, steps.candidate)
                              ? steps.opening
                              : entryNamed(state.fileName);
  if (opened == kNoEntry) {
    showUnlistedFile();
  } else {
    showEntry(opened);
    BrowsePlace place{};
    if (opened == steps.opening && steps.toPlace && keptPlace(opened, place)) returnToBrowsePlace(place, state.params);
  }
  steps.opening = kNoEntry;
  steps.toPlace = false;
  // The names passed over on the way to the first file, now that it shows.
  const uint16_t passedOver = steps.passedOver;
  steps.passedOver = 0;
  for (uint16_t entry = 0; entry < passedOver; ++entry) {
    const char* reason = refusalOf(entry);
    if (reason != nullptr) tellRefusal(state, entry, reason);
  }
  // The bar names the file now shown (a step took no prompt, which draws
  // it), then its position.
  drawHelpBar(state);
  if (shownEntry() != kNoEntry) showPosition(state);
}

void keyCame(ViewerState& state) {
  if (!kListing) return;
  if (!steps.positionShows) return;
  steps.positionShows = false;
  drawHelpBar(state);
}

}  // namespace viewer
