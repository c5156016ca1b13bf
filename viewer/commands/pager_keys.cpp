#include "viewer/commands/pager_keys.h"

#include "common/ascii.h"
#include "platform/video.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/colon_commands.h"
#include "viewer/commands/goto_line.h"
#include "viewer/commands/marks.h"
#include "viewer/commands/number_prefix.h"
#include "viewer/commands/place_info.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

using platform::FileOffset;
using platform::LineNumber;

constexpr KeyCode ctrl(char letter) { return static_cast<KeyCode>(letter - '@'); }

struct PagerKey {
  KeyCode key;
  PagerCommand command;
};

constexpr PagerKey kPagerKeys[] = {
    {'j', PagerCommand::RowDown},
    {'e', PagerCommand::RowDown},
    {Key::Enter, PagerCommand::RowDown},
    {ctrl('N'), PagerCommand::RowDown},
    {ctrl('E'), PagerCommand::RowDown},
    {ctrl('J'), PagerCommand::RowDown},
    {Key::Down, PagerCommand::RowDown},
    {'k', PagerCommand::RowUp},
    {'y', PagerCommand::RowUp},
    {ctrl('P'), PagerCommand::RowUp},
    {ctrl('Y'), PagerCommand::RowUp},
    {ctrl('K'), PagerCommand::RowUp},
    {Key::Up, PagerCommand::RowUp},
    {'f', PagerCommand::PageDown},
    {' ', PagerCommand::PageDown},
    {ctrl('F'), PagerCommand::PageDown},
    {ctrl('V'), PagerCommand::PageDown},
    {Key::PgDn, PagerCommand::PageDown},
    {'b', PagerCommand::PageUp},
    {ctrl('B'), PagerCommand::PageUp},
    {Key::PgUp, PagerCommand::PageUp},
    {'d', PagerCommand::HalfDown},
    {ctrl('D'), PagerCommand::HalfDown},
    {'u', PagerCommand::HalfUp},
    {ctrl('U'), PagerCommand::HalfUp},
    {'g', PagerCommand::FirstLine},
    {'<', PagerCommand::FirstLine},
    {Key::Home, PagerCommand::FirstLine},
    {'G', PagerCommand::LastLine},
    {'>', PagerCommand::LastLine},
    {Key::End, PagerCommand::LastLine},
    {'%', PagerCommand::Percent},
    {'p', PagerCommand::Percent},
    {'m', PagerCommand::Mark},
    {'\'', PagerCommand::GoToMark},
    {'r', PagerCommand::Redraw},
    {ctrl('R'), PagerCommand::Redraw},
    {ctrl('L'), PagerCommand::Redraw},
    {'=', PagerCommand::ShowPlace},
    {ctrl('G'), PagerCommand::ShowPlace},
    {':', PagerCommand::Colon},
    {'q', PagerCommand::Quit},
    {'Q', PagerCommand::Quit},
    {'h', PagerCommand::Help},
    {'H', PagerCommand::Help},
    {'/', PagerCommand::Find},
    {'?', PagerCommand::Find},
    {Key::AltF, PagerCommand::Find},
    {'n', PagerCommand::FindAgain},
    {'N', PagerCommand::FindAgain},
    {Key::F3, PagerCommand::FindAgain},
    {Key::ShiftF3, PagerCommand::FindAgain},
    {Key::AltG, PagerCommand::GoToPrompt},
};

constexpr char kMarkLabel[] = "mark: ";
constexpr char kGoToMarkLabel[] = "goto mark: ";
constexpr char kMarkNotSet[] = "Mark not set";

// Where the window stands: the top row's first byte and the line number.
struct WindowPlace {
  FileOffset offset;
  LineNumber lineNumber;
  bool operator==(const WindowPlace& other) const { return offset == other.offset && lineNumber == other.lineNumber; }
};

struct PagerState {
  KeyCode repeatKey;       // the PC key of a repeated move
  LineNumber repeatsLeft;  // its steps still to go after the one under way
  bool repetition;         // browseKey holds a step of the repeated move
  WindowPlace stepFrom;    // where the step under way started
  bool jumping;            // browseKey or the seek request is a jump
  WindowPlace jumpFrom;
  LineNumber halfWindow;  // rows of d and u; 0: half the window
};
PagerState pager;

WindowPlace placeOf(const ViewerState& state) {
  return WindowPlace{topLineOffset(state.params), state.params.lineNumber};
}

LineNumber windowRows(const ViewerState& state) {
  return static_cast<LineNumber>(state.params.bottomRow - state.params.topRow + 1);
}

// The key `move` given to the engine `count` times (at least once).
void repeat(ViewerState& state, KeyCode move, LineNumber count) {
  state.browseKey = move;
  pager.repeatKey = move;
  pager.repeatsLeft = count > 1 ? count - 1 : 0;
  pager.stepFrom = placeOf(state);
}

void jumpWith(ViewerState& state, KeyCode key) {
  state.browseKey = key;
  pager.jumping = true;
  pager.jumpFrom = placeOf(state);
}

void goTo(ViewerState& state, GotoRequest request) {
  pager.jumping = true;
  pager.jumpFrom = placeOf(state);
  state.browseKey = Key::None;
  goToRequest(state, request);
}

// The line whose first byte is `offset` (0: the first line) as the top
// row, through the engine.
void jumpToOffset(ViewerState& state, FileOffset offset) {
  pager.jumping = true;
  pager.jumpFrom = placeOf(state);
  if (offset == 0) {
    state.browseKey = Key::Home;
  } else {
    state.browseKey = Key::None;
    state.params.seekPos = offset;
  }
}

// Shows `label` on the bottom row with the cursor after it and waits for a
// key; the bottom bar comes back afterwards.
KeyCode askForKey(ViewerState& state, const char* label) {
  const uint16_t length = textLength(label);
  SetCursorPos(static_cast<uint8_t>(state.screenRows - 1), static_cast<uint8_t>(length));
  ShowCursor();
  const KeyCode key = waitForKey(state, BottomRow{label, length, state.colours.barAttr});
  HideCursor();
  drawHelpBar(state);
  return key;
}

// Reads a number that starts with the digit `key`; gives the key that ended
// it, or Key::None after Esc.
KeyCode readNumber(ViewerState& state, KeyCode key, NumberPrefix& number) {
  while (isDigitKey(key)) {
    addDigit(number, key);
    const BottomRow shown{number.text, number.length, state.colours.barAttr};
    SetCursorPos(static_cast<uint8_t>(state.screenRows - 1), static_cast<uint8_t>(number.length));
    ShowCursor();
    key = waitForKey(state, shown);
    HideCursor();
  }
  drawHelpBar(state);
  return key == Key::Esc ? Key::None : key;
}

void markTopRow(ViewerState& state) {
  const KeyCode letter = askForKey(state, kMarkLabel);
  setMark(letter, topLineOffset(state.params));
}

void goToMark(ViewerState& state) {
  const KeyCode letter = askForKey(state, kGoToMarkLabel);
  FileOffset offset = 0;
  if (markedPlace(letter, offset)) {
    jumpToOffset(state, offset);
  } else if (isMarkLetter(letter)) {
    pauseForMessage(state, kMarkNotSet);
    drawHelpBar(state);
  }
}

// The display sent anew, and the window drawn again from its top row by
// the engine's next call.
void redrawAll(ViewerState& state) {
  platform::repaintDisplay();
  drawHelpBar(state);
  state.action = BrowseAction::Redraw;
}

}  // namespace

PagerCommand pagerCommandOf(KeyCode key) {
  for (const PagerKey& row : kPagerKeys) {
    if (row.key == key) return row.command;
  }
  return PagerCommand::None;
}

void takePagerKey(ViewerState& state) {
  if (pager.repetition) {
    pager.repetition = false;
    return;
  }
  for (;;) {
    NumberPrefix number{};
    bool counted = false;
    if (isDigitKey(state.browseKey)) {
      state.browseKey = readNumber(state, state.browseKey, number);
      counted = true;
    }
    const LineNumber count = counted ? number.value : 1;
    const PagerCommand command = pagerCommandOf(state.browseKey);
    switch (command) {
      case PagerCommand::None:
        return;
      case PagerCommand::RowDown:
        repeat(state, Key::Down, count);
        return;
      case PagerCommand::RowUp:
        repeat(state, Key::Up, count);
        return;
      case PagerCommand::PageDown:
        repeat(state, Key::PgDn, count);
        return;
      case PagerCommand::PageUp:
        repeat(state, Key::PgUp, count);
        return;
      case PagerCommand::HalfDown:
      case PagerCommand::HalfUp: {
        if (counted) pager.halfWindow = count;
        const LineNumber half = windowRows(state) / 2;
        const LineNumber rows = pager.halfWindow != 0 ? pager.halfWindow : half;
        repeat(state, command == PagerCommand::HalfDown ? Key::Down : Key::Up, rows);
        return;
      }
      case PagerCommand::FirstLine:
        if (counted) {
          goTo(state, GotoRequest{GotoRequest::Kind::Line, count});
        } else {
          jumpWith(state, Key::Home);
        }
        return;
      case PagerCommand::LastLine:
        if (counted) {
          goTo(state, GotoRequest{GotoRequest::Kind::Line, count});
        } else {
          jumpWith(state, Key::End);
        }
        return;
      case PagerCommand::Percent:
        goTo(state, GotoRequest{GotoRequest::Kind::Percent, counted ? count : 0});
        return;
      case PagerCommand::Mark:
        state.browseKey = Key::None;
        markTopRow(state);
        return;
      case PagerCommand::GoToMark:
        state.browseKey = Key::None;
        goToMark(state);
        return;
      case PagerCommand::Redraw:
        state.browseKey = Key::None;
        redrawAll(state);
        return;
      case PagerCommand::ShowPlace:
        // The key that takes the place's text away is acted on.
        state.browseKey = showPlace(state);
        continue;
      case PagerCommand::Colon:
        // What the command leaves in browseKey is acted on in turn.
        runColonCommand(state);
        continue;
      case PagerCommand::Quit:
        state.browseKey = Key::Esc;
        return;
      case PagerCommand::Help:
        state.browseKey = Key::F1;
        return;
      case PagerCommand::Find:
        // "/" asks as Alt+F does; "?" is Find's own (find_command.h).
        jumpWith(state, state.browseKey == '/' ? Key::AltF : state.browseKey);
        return;
      case PagerCommand::GoToPrompt:
        jumpWith(state, Key::AltG);
        return;
      case PagerCommand::FindAgain:
        // n and N are Find's own (find_command.h), repeated as they are.
        repeat(state, state.browseKey, count);
        pager.jumping = true;
        pager.jumpFrom = placeOf(state);
        return;
    }
  }
}

void followPagerMove(ViewerState& state) {
  const WindowPlace now = placeOf(state);
  if (pager.repeatsLeft > 0 && state.browseKey == Key::Esc) {
    // Esc stops a long move where it has come; it is taken, not acted on.
    state.browseKey = Key::None;
    pager.repeatsLeft = 0;
  }
  if (pager.repeatsLeft > 0 && !(now == pager.stepFrom)) {
    giveBackKey(state.browseKey);
    state.browseKey = pager.repeatKey;
    --pager.repeatsLeft;
    pager.repetition = true;
    pager.stepFrom = now;
    return;
  }
  // Done, or the window went no further: the rest of the move would do
  // nothing.
  pager.repeatsLeft = 0;
  if (pager.jumping) {
    pager.jumping = false;
    if (!(now == pager.jumpFrom)) noteJumpStart(pager.jumpFrom.offset);
  }
}

bool pagerMoveGoesOn() { return pager.repeatsLeft > 0 || pager.repetition; }

void forgetPagerKeys() {
  pager = PagerState{};
  forgetMarks();
}

}  // namespace viewer
