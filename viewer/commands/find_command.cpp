#include "viewer/commands/find_command.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/find_text.h"
#include "viewer/engine/match_marks.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

static_assert(kFindWorkSize <= kWholeFileBlockRoom, "the search works in the whole-file block");

constexpr uint16_t kFindFieldColumn = sizeof kFindLabel;  // just after the label
using platform::FileOffset;

struct FindWork {
  char text[kFindFieldWidth];  // the text searched for last, as typed (PC codes)
  uint16_t length;             // 0: none yet
  bool found;                  // it was found: its matches are marked
  char field[kFindFieldWidth];
  // The text as the search compares it: as typed, or its UTF-8 where the
  // screen shows UTF-8.
  char searched[kLongestFindText];
  uint16_t searchedLength;
  // The progress display of the running search.
  const ViewerState* state;
  uint8_t lastTick;
  uint8_t turns;
};
FindWork work;

uint16_t fieldWidthOn(const ViewerState& state) {
  const uint16_t room =
      state.screenCols > kFindFieldColumn ? static_cast<uint16_t>(state.screenCols - kFindFieldColumn + 1) : 1;
  return room < kFindFieldWidth ? room : kFindFieldWidth;
}

// Asks for the text; false after Esc or a blank field.
bool askForText(ViewerState& state) {
  static_assert(kFindFieldWidth <= kWidestQuestionField, "the Find field is a question's");
  const uint16_t width = fieldWidthOn(state);
  for (uint16_t i = 0; i < width; ++i) work.field[i] = i < work.length ? work.text[i] : ' ';
  const Question question{kFindLabel,      work.field,          width,
                          FieldChars::Any, LetterCase::AsTyped, Question::Ends::AtEnterOrEsc};
  KeyCode key = EditStart::Fresh;
  const uint16_t length = askOnBottomRow(state, question, key);
  HideCursor();
  if (key != Key::Enter || length == 0) return false;
  for (uint16_t i = 0; i < length; ++i) work.text[i] = work.field[i];
  work.length = length;
  return true;
}

// Called before every block: at each new timer tick the bottom row shows
// how far the search has come, and a waiting Esc stops it. Keys are read
// only once something was drawn, so a poll never waits on the terminal.
bool showProgress(FileOffset done, FileOffset total) {
  const uint8_t tick = platform::readTickLow();
  if (tick == work.lastTick) return true;
  work.lastTick = tick;
  static constexpr char kTurning[] = "|/-\\";
  char text[] = "Searching |  0% (Esc stops)";
  const auto percent = static_cast<uint16_t>(total == 0 ? 0 : done / (total / 100 + 1));
  text[10] = kTurning[work.turns++ & 3];
  text[12] = percent >= 10 ? static_cast<char>('0' + percent / 10 % 10) : ' ';
  text[13] = static_cast<char>('0' + percent % 10);
  const ViewerState& state = *work.state;
  showOnBottomRow(state, text, sizeof text - 1, state.colours.barAttr);
  // The search runs inside a file operation: a new screen size is
  // followed once it has ended.
  KeyCode key;
  do {
    key = pollForKeyNotingNewSize();
    if (key == Key::Esc) return false;
  } while (key != Key::None);
  return true;
}

// The typed text as the search compares it: where the screen shows UTF-8
// (a UTF-8 terminal), the characters the field shows, in UTF-8, so that
// an é typed there finds the é of UTF-8 text; elsewhere the PC codes.
void prepareSearchedText(const platform::TextConventions& conventions) {
  uint16_t n = 0;
  for (uint16_t i = 0; i < work.length; ++i) {
    const uint8_t code = static_cast<uint8_t>(work.text[i]);
    if (!conventions.utf8 || code < 0x80) {
      work.searched[n++] = static_cast<char>(code);
      continue;
    }
    const uint32_t unicode = platform::pcCharacterUnicode(code);
    if (unicode < 0x800) {
      work.searched[n++] = static_cast<char>(0xC0 | (unicode >> 6));
    } else {
      work.searched[n++] = static_cast<char>(0xE0 | (unicode >> 12));
      work.searched[n++] = static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
    }
    work.searched[n++] = static_cast<char>(0x80 | (unicode & 0x3F));
  }
  work.searchedLength = n;
}

void search(ViewerState& state, bool backward) {
  work.state = &state;
  work.lastTick = platform::readTickLow();
  const platform::TextConventions conventions = platform::textConventions();
  prepareSearchedText(conventions);
  const FindRequest request{work.searched, work.searchedLength, topLineOffset(state.params), backward,
                            conventions.formatting};
  FileOffset match = 0;
  const FindOutcome outcome = findText(state.params.fileHandle, request, showProgress, wholeFileBlock, match);
  // A new screen size noticed meanwhile is followed now, before the window
  // moves to the match.
  followNotedScreenSize(state);
  if (outcome == FindOutcome::Found) {
    work.found = true;
    // seekPos 0 asks for nothing: a match at the file's first byte is
    // reached with Home.
    if (match == 0) {
      state.browseKey = Key::Home;
    } else {
      state.params.seekPos = match;
    }
  } else if (outcome == FindOutcome::NotFound) {
    pauseForMessage(state, kTextNotFound);
  } else if (outcome == FindOutcome::Failed) {
    pauseForMessage(state, errorMessage(dosErrorNumber()));
  } else if (outcome == FindOutcome::Shortened) {
    pauseForMessage(state, kFileShortened);
  }
}

}  // namespace

void forgetFindText() {
  work = FindWork{};
  markMatchesOf(work.text, 0);
}

bool isFindKey(KeyCode key) { return key == Key::AltF || key == Key::F3 || key == Key::ShiftF3; }

void runFindKey(ViewerState& state) {
  const KeyCode key = state.browseKey;
  state.browseKey = Key::None;
  if (!fileLoaded(state.params)) return;
  if ((key == Key::AltF || work.length == 0) && !askForText(state)) {
    drawHelpBar(state);
    return;
  }
  search(state, key == Key::ShiftF3);
  // Once a text was found, the window marks the matches of the text
  // searched for last.
  if (work.found) markMatchesOf(work.text, work.length);
  drawHelpBar(state);
}

}  // namespace viewer
