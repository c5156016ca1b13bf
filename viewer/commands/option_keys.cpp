/*
 * Asks for one letter on the bottom row and applies it to the viewer's state, then restores that
 * row whatever the key was.
 */
#include "viewer/commands/option_keys.h"

#include "platform/conventions.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/prompt.h"
#include "viewer/screen/screen.h"

namespace viewer {

void changeOptionByKey(ViewerState& state) {
  // The option key is used up here; left in place it would still stand as the key to act on.
  state.browseKey = Key::None;
  showOnBottomRow(state, "-", 1, state.colours.barAttr);
  SetCursorPos(static_cast<uint8_t>(state.screenRows - 1), 1);
  ShowCursor();
  // A new screen size ends the wait (Key::None), the screen laid out anew.
  const KeyCode key = waitForKey(state, BottomRow{nullptr, 0, 0}, true);
  HideCursor();
  if (key == 'S') {
    state.options.chopLongLines = !state.options.chopLongLines;
    // Wrapping needs both a target that wraps and chopping off, so S changes nothing here where
    // the target never wraps.
    state.params.wrapLongLines = platform::viewerWrapsLongLines() && !state.options.chopLongLines ? 1 : 0;
    state.action = BrowseAction::Redraw;
  } else if (key == 'i' || key == 'I') {
    // The same letter again turns the rule off.
    const FindCase asked = key == 'i' ? FindCase::IgnoredWithoutCapitals : FindCase::Ignored;
    state.findCase = state.findCase == asked ? FindCase::Sensitive : asked;
    pauseForMessage(state, state.findCase == FindCase::Sensitive ? kCaseKept
                           : state.findCase == FindCase::Ignored ? kCaseIgnored
                                                                 : kCaseIgnoredWithoutCapitals);
  }
  drawHelpBar(state);
  drawStatusLine(state);
}

}  // namespace viewer
