#include "viewer/commands/option_keys.h"

#include "platform/conventions.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/screen_layout.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

namespace viewer {

void changeOptionByKey(ViewerState& state) {
  state.browseKey = Key::None;
  showOnBottomRow(state, "-", 1, state.colours.barAttr);
  SetCursorPos(static_cast<uint8_t>(state.screenRows - 1), 1);
  ShowCursor();
  const KeyCode key = keyCodeOf(WaitKeystroke());
  HideCursor();
  if (isScreenSizeNotice(key)) {
    layOutScreenAgain(state);
  } else if (key == 'S') {
    state.options.chopLongLines = !state.options.chopLongLines;
    state.params.wrapLongLines = platform::viewerWrapsLongLines() && !state.options.chopLongLines ? 1 : 0;
    state.action = BrowseAction::Redraw;
  }
  drawHelpBar(state);
  drawStatusLine(state);
}

}  // namespace viewer
