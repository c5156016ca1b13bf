#include "viewer/commands/prompt.h"

#include "common/ascii.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/screen_layout.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

struct PromptState {
  char original[kWidestQuestionField];  // the field as the question was put
  // Its characters beyond the PC set, where the screen may show them.
  uint32_t originalCharacters[platform::kTextMayBeUtf8 ? kWidestQuestionField : 1];
  bool newSizeNoted;  // a poll during a file operation found a new size
};
PromptState prompt;

void show(const ViewerState& state, const BottomRow& shown) {
  if (shown.text != nullptr) showOnBottomRow(state, shown.text, shown.length, shown.attr);
}

void drawQuestion(const ViewerState& state, const Question& question, uint16_t labelLength) {
  showOnBottomRow(state, question.label, labelLength, state.colours.barAttr);
  PrintAt(question.field, question.width, state.screenRows, static_cast<uint16_t>(labelLength + 1),
          state.colours.barAttr);
  if constexpr (platform::kTextMayBeUtf8) {
    if (question.characters == nullptr || !platform::textConventions().utf8) return;
    for (uint16_t i = 0; i < question.width; ++i) {
      if (question.characters[i] == 0) continue;
      platform::TextCell cell{};
      cell.unicode = question.characters[i];
      cell.pcCode = static_cast<uint8_t>(question.field[i]);
      PrintTextAt(&cell, 1, state.screenRows, static_cast<uint16_t>(labelLength + 1 + i), state.colours.barAttr);
    }
  }
}

// Keeps the characters beyond the PC set of the field as the question put
// it, or puts them back.
void keepOriginalCharacters(const Question& question, uint16_t width, bool back) {
  if constexpr (platform::kTextMayBeUtf8) {
    if (question.characters == nullptr) return;
    for (uint16_t i = 0; i < width; ++i) {
      if (back) {
        question.characters[i] = prompt.originalCharacters[i];
      } else {
        prompt.originalCharacters[i] = question.characters[i];
      }
    }
  }
}

// A new size noted during a file operation is followed before the screen
// is used again.
void followNotedSize(ViewerState& state) {
  if (!prompt.newSizeNoted) return;
  prompt.newSizeNoted = false;
  layOutScreenAnew(state);
}

bool isResume(KeyCode startMode) {
  return startMode == EditStart::ResumeAtCursor || startMode == EditStart::ResumeAtColumn;
}

}  // namespace

void layOutScreenAnew(ViewerState& state) {
  AdoptNewScreenSize();
  layOutScreen(state);
  drawWindowAgain(state);
}

void drawWindowAgain(ViewerState& state) {
  // The engine's redraw for a new window, which takes no key.
  KeyCode key = Key::ScreenSizeChanged;
  BrowseAction action = BrowseAction::Redraw;
  BrowseFile(state.fileName, key, action, state.params, *state.browseBuffer);
}

void followNotedScreenSize(ViewerState& state) { followNotedSize(state); }

void forgetNotedSize() { prompt = PromptState{}; }

uint16_t askOnBottomRow(ViewerState& state, const Question& question, KeyCode& editKey) {
  followNotedSize(state);
  const auto labelLength = textLength(question.label);
  const auto column = static_cast<uint16_t>(labelLength + 1);
  const uint16_t width = question.width < kWidestQuestionField ? question.width : kWidestQuestionField;
  for (uint16_t i = 0; i < width; ++i) prompt.original[i] = question.field[i];
  keepOriginalCharacters(question, width, false);
  if (isResume(editKey)) {
    drawQuestion(state, question, labelLength);
  } else {
    showOnBottomRow(state, question.label, labelLength, state.colours.barAttr);
  }
  uint16_t trimmedLength = 0;
  for (;;) {
    EditField(question.field, width, trimmedLength, editKey, question.chars, question.letters, state.colours.barAttr,
              state.colours.barAttr, state.screenRows, column, question.characters);
    if (isScreenSizeNotice(editKey)) {
      // The field as the edit left it, on the new bottom row; the editor
      // resumes there with the field's text as the question put it, so
      // that Alt+R brings that back.
      layOutScreenAnew(state);
      drawQuestion(state, question, labelLength);
      moveEditField(state.screenRows);
    } else if (question.ends == Question::Ends::AtAnyKey || editKey == Key::Enter || editKey == Key::Esc) {
      return trimmedLength;
    }
    for (uint16_t i = 0; i < width; ++i) question.field[i] = prompt.original[i];
    keepOriginalCharacters(question, width, true);
    editKey = EditStart::ResumeAtCursor;
  }
}

KeyCode waitForKey(ViewerState& state, const BottomRow& shown, bool newSizeEnds) {
  followNotedSize(state);
  show(state, shown);
  for (;;) {
    const KeyCode key = ReadKey();
    if (isScreenSizeNotice(key)) {
      layOutScreenAnew(state);
      if (newSizeEnds) return Key::None;
      show(state, shown);
    } else if (key != Key::None) {
      return key;
    }
  }
}

void pauseForMessage(ViewerState& state, const char* message) {
  followNotedSize(state);
  const BottomRow shown{message, textLength(message), state.colours.errorAttr};
  show(state, shown);
  // As long as waitTicks(kMessagePause) (common/wait_ticks.h): until the
  // tick count has changed that many times.
  uint8_t lastTick = platform::readTickLow();
  int16_t ticks = kMessagePause;
  for (;;) {
    platform::pauseBriefly();
    const uint8_t tick = platform::readTickLow();
    if (tick != lastTick) {
      lastTick = tick;
      if (--ticks == 0) return;
    }
    const KeyCode key = ReadTypedKey();
    if (isScreenSizeNotice(key)) {
      layOutScreenAnew(state);
      show(state, shown);
    } else if (key != Key::None) {
      return;
    }
  }
}

KeyCode pollForKey(ViewerState& state, const BottomRow& shown) {
  followNotedSize(state);
  const KeyCode key = ReadTypedKey();
  if (!isScreenSizeNotice(key)) return key;
  layOutScreenAnew(state);
  show(state, shown);
  return Key::None;
}

KeyCode pollForKeyNotingNewSize() {
  const KeyCode key = ReadTypedKey();
  if (!isScreenSizeNotice(key)) return key;
  prompt.newSizeNoted = true;
  return Key::None;
}

}  // namespace viewer
