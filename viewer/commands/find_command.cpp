#include "viewer/commands/find_command.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "platform/video.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/file_prompt.h"
#include "viewer/commands/screen_layout.h"
#include "viewer/engine/find_text.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/line_editor.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

static_assert(kFindWorkSize <= kWholeFileBlockRoom, "the search works in the whole-file block");

constexpr uint16_t kFindFieldColumn = sizeof kFindLabel;  // just after the label
using platform::FileOffset;

constexpr FileOffset kNothingLoaded = ~FileOffset{0};  // bufferFilePos before the engine read anything
constexpr FileOffset kHalfBuffer = kBrowseBufferSize / 2;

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
  bool sizeChanged;  // the screen changed its size during the search
};
FindWork work;

uint16_t fieldWidthOn(const ViewerState& state) {
  const uint16_t room =
      state.screenCols > kFindFieldColumn ? static_cast<uint16_t>(state.screenCols - kFindFieldColumn + 1) : 1;
  return room < kFindFieldWidth ? room : kFindFieldWidth;
}

// Asks for the text; false after Esc or a blank field.
bool askForText(ViewerState& state) {
  const uint16_t width = fieldWidthOn(state);
  for (uint16_t i = 0; i < width; ++i) work.field[i] = i < work.length ? work.text[i] : ' ';
  showOnBottomRow(state, kFindLabel, sizeof kFindLabel - 1, state.colours.barAttr);
  KeyCode key = EditStart::Fresh;
  uint16_t length = 0;
  for (;;) {
    EditField(work.field, width, length, key, FieldChars::Any, LetterCase::AsTyped, state.colours.barAttr,
              state.colours.barAttr, state.screenRows, kFindFieldColumn);
    if (key == Key::Esc) break;
    if (isScreenSizeNotice(key)) layOutPromptAgain(state, kFindLabel, sizeof kFindLabel - 1, work.field, width);
    if (key == Key::Enter) {
      if (length == 0) break;
      for (uint16_t i = 0; i < length; ++i) work.text[i] = work.field[i];
      work.length = length;
      HideCursor();
      return true;
    }
    key = EditStart::ResumeAtCursor;
  }
  HideCursor();
  return false;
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
  KeyCode key;
  do {
    key = ReadKey();
    if (key == Key::Esc) return false;
    if (isScreenSizeNotice(key)) work.sizeChanged = true;
  } while (key != Key::None);
  return true;
}

// The file offset of the top line's first byte.
FileOffset topLineOffset(const BrowseParams& params) {
  const FileOffset bufferStart = params.bufferFilePos == 0 ? 0 : params.bufferFilePos - kHalfBuffer;
  return bufferStart + params.topPos;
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
  if (platform::screenSizeCanChange() && work.sizeChanged) {
    work.sizeChanged = false;
    layOutScreenAgain(state);
  }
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
    showPromptMessage(state, kTextNotFound);
  } else if (outcome == FindOutcome::Failed) {
    showPromptMessage(state, errorMessage(dosErrorNumber()));
  } else if (outcome == FindOutcome::Shortened) {
    showPromptMessage(state, kFileShortened);
  }
}

TextAttr reversed(TextAttr attr) { return static_cast<TextAttr>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07)); }

}  // namespace

void forgetFindText() { work = FindWork{}; }

bool isFindKey(KeyCode key) { return key == Key::AltF || key == Key::F3 || key == Key::ShiftF3; }

void runFindKey(ViewerState& state) {
  const KeyCode key = state.browseKey;
  state.browseKey = Key::None;
  if (state.params.bufferFilePos == kNothingLoaded) return;
  if ((key == Key::AltF || work.length == 0) && !askForText(state)) {
    drawHelpBar(state);
    return;
  }
  search(state, key == Key::ShiftF3);
  drawHelpBar(state);
}

namespace {

// Whether the window cell (row, column), 1-based, starts a match: cells
// from there show the typed text (a to z as A to Z) as Unicode
// characters; where it does, `end` is the column after the match (the
// right half of a wide character in it included).
bool utf8MatchAt(uint16_t row, uint16_t column, uint16_t rightCol, uint16_t& end) {
  uint16_t c = column;
  for (uint16_t i = 0; i < work.length; ++i) {
    if (c > rightCol) return false;
    uint32_t shown = ReadCellCharacter(row - 1, c - 1);
    if (shown == platform::kRightHalf) return false;
    const uint32_t typed = platform::pcCharacterUnicode(static_cast<uint8_t>(work.text[i]));
    if (shown < 0x80) shown = foldedByte(static_cast<uint8_t>(shown));
    if (shown != (typed < 0x80 ? foldedByte(static_cast<uint8_t>(typed)) : typed)) return false;
    ++c;
    if (c <= rightCol && ReadCellCharacter(row - 1, c - 1) == platform::kRightHalf) ++c;
  }
  end = c;
  return true;
}

// The same for a screen of PC characters: the bytes as typed.
bool pcMatchAt(uint16_t row, uint16_t column, uint16_t rightCol, uint16_t& end) {
  if (column + work.length - 1 > rightCol) return false;
  for (uint16_t i = 0; i < work.length; ++i)
    if (foldedByte(ReadCell(row - 1, column + i - 1).character) != foldedByte(static_cast<uint8_t>(work.text[i])))
      return false;
  end = static_cast<uint16_t>(column + work.length);
  return true;
}

}  // namespace

// The window shows the text without its formatting, so the marks go over
// the characters shown wherever formatting sat between them.
void markMatches(const ViewerState& state) {
  if (!work.found) return;
  const bool utf8 = platform::textConventions().utf8;
  const BrowseParams& p = state.params;
  const TextAttr mark = reversed(static_cast<TextAttr>(p.textAttr));
  for (uint16_t row = p.topRow; row <= p.bottomRow; ++row) {
    for (uint16_t column = p.leftCol; column <= p.rightCol; ++column) {
      uint16_t end = 0;
      if (!(utf8 ? utf8MatchAt(row, column, p.rightCol, end) : pcMatchAt(row, column, p.rightCol, end))) continue;
      for (uint16_t c = column; c < end; ++c) WriteCellAttr(row - 1, c - 1, mark);
      column = static_cast<uint16_t>(end - 1);
    }
  }
}

}  // namespace viewer
