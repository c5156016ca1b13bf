#include "viewer/commands/find_command.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "common/utf8.h"
#include "platform/pattern_search.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/find_rules.h"
#include "viewer/engine/find_text.h"
#include "viewer/engine/match_marks.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

static_assert(kFindWorkSize <= kWholeFileBlockRoom, "the search works in the whole-file block");

using platform::FileOffset;

struct FindWork {
  char text[kFindFieldWidth];  // the text searched for last, as typed (PC codes)
  uint16_t length;             // 0: none yet
  // Where the screen may show UTF-8: the text's characters beyond the PC
  // set (0 where text holds the character), and the field's.
  uint32_t characters[platform::kTextMayBeUtf8 ? kFindFieldWidth : 1];
  uint32_t fieldCharacters[platform::kTextMayBeUtf8 ? kFindFieldWidth : 1];
  bool found;     // it was found: its matches are marked
  bool backward;  // the last search from the prompt went backward ("?")
  char field[kFindFieldWidth];
  // The text as the search compares it: as typed, or its UTF-8 where the
  // screen shows UTF-8.
  char searched[kLongestFindText];
  uint16_t searchedLength;
  // Where patterns are searched: the text that every match of the
  // pattern holds, and the matches' marks.
  char literal[platform::kPatternsMayBeSearched ? kLongestFindText : 1];
  MarkedText marked;
  // The progress display of the running search.
  const ViewerState* state;
  uint8_t lastTick;
  uint8_t turns;
};
FindWork work;

// The field's width after a label of `labelLength` characters.
uint16_t fieldWidthOn(const ViewerState& state, uint16_t labelLength) {
  const uint16_t column = static_cast<uint16_t>(labelLength + 1);  // just after the label
  const uint16_t room = state.screenCols > column ? static_cast<uint16_t>(state.screenCols - column + 1) : 1;
  return room < kFindFieldWidth ? room : kFindFieldWidth;
}

// Asks for the text of a search forward or backward; false after Esc or a
// blank field.
bool askForText(ViewerState& state, bool backward) {
  static_assert(kFindFieldWidth <= kWidestQuestionField, "the Find field is a question's");
  const char* label = backward ? kFindBackwardLabel : kFindLabel;
  const uint16_t width =
      fieldWidthOn(state, static_cast<uint16_t>(backward ? sizeof kFindBackwardLabel - 1 : sizeof kFindLabel - 1));
  for (uint16_t i = 0; i < width; ++i) work.field[i] = i < work.length ? work.text[i] : ' ';
  Question question{label, work.field, width, FieldChars::Any, LetterCase::AsTyped, Question::Ends::AtEnterOrEsc};
  if constexpr (platform::kTextMayBeUtf8) {
    for (uint16_t i = 0; i < width; ++i) work.fieldCharacters[i] = i < work.length ? work.characters[i] : 0;
    question.characters = work.fieldCharacters;
  }
  KeyCode key = EditStart::Fresh;
  const uint16_t length = askOnBottomRow(state, question, key);
  HideCursor();
  if (key != Key::Enter || length == 0) return false;
  for (uint16_t i = 0; i < length; ++i) work.text[i] = work.field[i];
  if constexpr (platform::kTextMayBeUtf8)
    for (uint16_t i = 0; i < length; ++i) work.characters[i] = work.fieldCharacters[i];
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

// Appends the UTF-8 of `unicode` to the searched text at `n`; false when
// it does not fit.
bool appendUtf8(uint32_t unicode, uint16_t& n) {
  uint8_t bytes[4];
  const uint8_t count = utf8Encode(unicode, bytes);
  if (n + count > kLongestFindText) return false;
  for (uint8_t i = 0; i < count; ++i) work.searched[n++] = static_cast<char>(bytes[i]);
  return true;
}

// The typed text as the search compares it: where the screen shows UTF-8
// (a UTF-8 terminal), the characters the field shows, in UTF-8, so that
// an é typed there finds the é of UTF-8 text and a character beyond the
// PC set (ő, €, ж) its own; elsewhere the PC codes. A text whose UTF-8
// does not fit kLongestFindText is cut after its last whole character.
void prepareSearchedText(const platform::TextConventions& conventions) {
  uint16_t n = 0;
  for (uint16_t i = 0; i < work.length; ++i) {
    const uint8_t code = static_cast<uint8_t>(work.text[i]);
    if (platform::kTextMayBeUtf8 && conventions.utf8 && (code >= 0x80 || work.characters[i] != 0)) {
      const uint32_t shown = work.characters[i] != 0 ? work.characters[i] : platform::pcCharacterUnicode(code);
      if (!appendUtf8(shown, n)) break;
      continue;
    }
    if (n == kLongestFindText) break;
    work.searched[n++] = static_cast<char>(code);
  }
  work.searchedLength = n;
}

// Whether the search looks for the typed text's PC codes as well (the
// text as the lines of a PC file show it): where the screen shows UTF-8
// and the text holds characters beyond ASCII, all of them in the PC set.
bool hasPcForm(const platform::TextConventions& conventions) {
  if (!platform::kTextMayBeUtf8 || !conventions.utf8) return false;
  bool beyondAscii = false;
  for (uint16_t i = 0; i < work.length; ++i) {
    if (work.characters[i] != 0) return false;
    if (static_cast<uint8_t>(work.text[i]) >= 0x80) beyondAscii = true;
  }
  return beyondAscii;
}

bool holdsBytesBeyondAscii(const char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i)
    if (static_cast<uint8_t>(text[i]) >= 0x80) return true;
  return false;
}

// Where patterns are searched, the request and the marks follow the case
// rule, and a text with a pattern's characters is compiled as a pattern
// (so is a text beyond ASCII whose case is ignored: the plain search
// folds a to z alone); false when it does not compile, its message shown.
bool followPatternRules(ViewerState& state, FindRequest& request) {
  const uint16_t length = work.searchedLength;
  const bool ignoreCase = findIgnoresCase(work.searched, length, state.findCase);
  request.ignoreCase = ignoreCase;
  work.marked = MarkedText{work.searched, length, ignoreCase, false};
  if (!holdsPatternCharacters(work.searched, length) && !(ignoreCase && holdsBytesBeyondAscii(work.searched, length)))
    return true;
  char message[platform::kPatternMessageRoom];
  if (!platform::compilePattern(work.searched, length, ignoreCase, message)) {
    pauseForMessage(state, message);
    return false;
  }
  request.text = work.literal;
  request.length = requiredLiteral(work.searched, length, ignoreCase, work.literal);
  request.pattern = true;
  work.marked.pattern = true;
  return true;
}

void search(ViewerState& state, bool backward) {
  work.state = &state;
  work.lastTick = platform::readTickLow();
  const platform::TextConventions conventions = platform::textConventions();
  prepareSearchedText(conventions);
  FindRequest request{work.searched, work.searchedLength, topLineOffset(state.params), backward,
                      conventions.formatting};
  if (hasPcForm(conventions)) {
    request.pcText = work.text;
    request.pcLength = work.length;
  }
  work.marked = MarkedText{work.searched, work.searchedLength, true, false};
  if (platform::patternsSearched() && !followPatternRules(state, request)) return;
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
  markNoMatches();
}

bool isFindKey(KeyCode key) {
  if (key == Key::AltF || key == Key::F3 || key == Key::ShiftF3) return true;
  return platform::viewerTakesPagerKeys() &&
         (key == kFindBackwardKey || key == kFindAgainKey || key == kFindAgainReversedKey);
}

void runFindKey(ViewerState& state) {
  const KeyCode key = state.browseKey;
  state.browseKey = Key::None;
  if (!fileLoaded(state.params)) return;
  const bool prompt = key == Key::AltF || key == kFindBackwardKey;
  bool backward = key == kFindBackwardKey || key == Key::ShiftF3;
  if (key == kFindAgainKey) backward = work.backward;
  if (key == kFindAgainReversedKey) backward = !work.backward;
  if (prompt || work.length == 0) {
    if (!askForText(state, backward)) {
      drawHelpBar(state);
      return;
    }
    // The search's direction, which n keeps and N turns round.
    work.backward = backward;
  }
  search(state, backward);
  // Once a text was found, the window marks the matches of the text
  // searched for last.
  if (work.found) markMatchesOf(work.marked);
  drawHelpBar(state);
}

}  // namespace viewer
