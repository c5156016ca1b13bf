#include "viewer/commands/file_prompt.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/conventions.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/file_match.h"
#include "viewer/commands/input_copy.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

// Storage of one prompt call; nothing in it lives on from one call to the
// next.
struct PromptWork {
  char candidate[kNameStorage];   // the name being asked for and checked
  uint16_t width;                 // of the field on this screen
  char field[kFieldWidth];        // the input field's text
  char shown[kFieldWidth];        // the field as it was shown
  char firstMatch[kNameStorage];  // the whole name of the first match
};
PromptWork work;

// The field's width: 60 characters, fewer where the screen ends before
// (40 columns leave 24), so that the whole field is on the screen.
uint16_t fieldWidthOn(const ViewerState& state) {
  const uint16_t room =
      state.screenCols > kFieldColumn ? static_cast<uint16_t>(state.screenCols - kFieldColumn + 1) : 1;
  return room < kFieldWidth ? room : kFieldWidth;
}

// The field's text for the candidate: the name padded with blanks, or for a
// name longer than the field the cut mark and its last characters.
void fillField(const char* name) {
  const uint16_t width = work.width;
  const uint16_t length = textLength(name);
  if (length <= width) {
    for (uint16_t i = 0; i < width; ++i) work.field[i] = i < length ? name[i] : ' ';
  } else {
    work.field[0] = kCutMark;
    const char* tail = name + length - (width - 1);
    for (uint16_t i = 1; i < width; ++i) work.field[i] = tail[i - 1];
  }
  // The editor shows and hands back letters upper-cased, as DOS shows
  // names; where names keep their case, as they are.
  for (uint16_t i = 0; i < width; ++i)
    work.shown[i] = platform::namesKeepTheirCase() ? work.field[i] : upperCaseByte(work.field[i]);
}

// The field's text without its trailing blanks and NULs becomes the
// candidate.
void takeField() {
  uint16_t length = work.width;
  while (length > 0 && (work.field[length - 1] == ' ' || work.field[length - 1] == '\0')) --length;
  for (uint16_t i = 0; i < length; ++i) work.candidate[i] = work.field[i];
  work.candidate[length] = '\0';
}

bool fieldBlank() {
  for (uint16_t i = 0; i < work.width; ++i)
    if (work.field[i] != ' ') return false;
  return true;
}

// Edits until the field holds something; false after Esc. The edit starts
// as the key that ended the last one asks (the line editor's resume modes).
bool editName(ViewerState& state) {
  static_assert(kFieldWidth <= kWidestQuestionField, "the prompt's field is a question's");
  const LetterCase letterCase = platform::namesKeepTheirCase() ? LetterCase::AsTyped : LetterCase::Upper;
  const Question question{kPromptLabel, work.field, work.width, FieldChars::Any, letterCase, Question::Ends::AtAnyKey};
  for (;;) {
    askOnBottomRow(state, question, state.promptKey);
    if (state.promptKey == Key::Esc) return false;
    if (!fieldBlank()) return true;
  }
}

void dropTrailingBlanks(char* name) {
  uint16_t length = textLength(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  name[length] = '\0';
}

// Puts the whole name of the pattern's one match in place of its last
// part; false, with the error recorded, when the match cannot be found
// again or the result would be longer than a name may be.
bool resolveToMatch() {
  if (!findFirstMatch(work.candidate, work.firstMatch, kNameStorage)) {
    if (!dosErrorOccurred()) recordDosError(platform::DosErrorCode::FileNotFound);
    return false;
  }
  const uint16_t directoryLength = directoryPartLength(work.candidate);
  const uint16_t matchLength = textLength(work.firstMatch);
  if (directoryLength + matchLength > platform::kLongestFileName) {
    recordDosError(platform::DosErrorCode::BadFileName);
    return false;
  }
  for (uint16_t i = 0; i <= matchLength; ++i) work.candidate[directoryLength + i] = work.firstMatch[i];
  return true;
}

// The message that rejects the candidate, or nullptr when it passes.
const char* checkCandidate() {
  dropTrailingBlanks(work.candidate);
  const uint16_t count = countMatchingFiles(work.candidate);
  if (dosErrorOccurred()) return errorMessage(dosErrorNumber());
  if (count > 1) return kSeveralMatches;
  if (count == 0) return kNoMatch;
  if (hasWildcards(work.candidate) && !resolveToMatch()) return errorMessage(dosErrorNumber());
  return nullptr;
}

void accept(ViewerState& state) {
  copyText(state.fileName, work.candidate, kNameStorage);
  copyText(state.displayName, state.fileName + directoryPartLength(state.fileName), kNameStorage);
  state.totalLines = startLineCount(state.fileName, wholeFileBlock, kLineCountBlock);
  HideCursor();
}

}  // namespace

void promptForFile(ViewerState& state) {
  // The field starts with the name of the file shown; the copy of standard
  // input has no name to edit, so there it starts blank.
  const bool copyShown = platform::viewerReadsStandardInput() && isInputCopy(state.fileName);
  copyText(work.candidate, copyShown ? "" : state.fileName, kNameStorage);
  work.width = fieldWidthOn(state);
  bool checkAtOnce = state.acceptGivenName;
  state.acceptGivenName = false;
  for (;;) {
    if (!checkAtOnce) {
      fillField(work.candidate);
      if (!editName(state)) return;
      // A field left as it was shown keeps the whole name it showed.
      if (!sameBytes(work.field, work.shown, work.width)) takeField();
    }
    checkAtOnce = false;
    const char* message = checkCandidate();
    if (message == nullptr) {
      accept(state);
      return;
    }
    pauseForMessage(state, message);
  }
}

}  // namespace viewer
