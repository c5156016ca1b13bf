/*
 * Reads one key after the colon label and runs the table entry for it. A command doesn't act by
 * itself: it leaves a key in state.browseKey, which the browsing then takes as typed.
 */
#include "viewer/commands/colon_commands.h"

#include "common/ascii.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/place_info.h"
#include "viewer/commands/prompt.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

void quitViewer(ViewerState& state) { state.browseKey = Key::Esc; }
void askForAnotherFile(ViewerState& state) { state.browseKey = Key::F2; }
void tellPlace(ViewerState& state) { state.browseKey = showPlace(state); }

struct ColonCommand {
  KeyCode key;
  void (*run)(ViewerState& state);
};

// Keys are compared exactly, so a capital works only where it has its own row, as Q has.
constexpr ColonCommand kColonCommands[] = {
    {'q', quitViewer},
    {'Q', quitViewer},
    {'e', askForAnotherFile},
    {'f', tellPlace},
};

}  // namespace

void runColonCommand(ViewerState& state) {
  // Cleared first, so a key without a row leaves nothing to act on.
  state.browseKey = Key::None;
  const uint16_t length = textLength(kColonLabel);
  SetCursorPos(static_cast<uint8_t>(state.screenRows - 1), static_cast<uint8_t>(length));
  ShowCursor();
  const KeyCode key = waitForKey(state, BottomRow{kColonLabel, length, state.colours.barAttr});
  HideCursor();
  // The label goes before the command runs, since the command may ask for a key of its own.
  drawHelpBar(state);
  for (const ColonCommand& command : kColonCommands) {
    if (command.key == key) {
      command.run(state);
      return;
    }
  }
}

}  // namespace viewer
