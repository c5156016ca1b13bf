#include "viewer/commands/screen_layout.h"

#include "common/ascii.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

// The title starts at (columns - length) / 2, truncated: one column left of
// the true centre on an even width. A title as wide as the screen starts
// in column 1.
uint16_t titleColumn(uint16_t columns, uint16_t titleLength) {
  const uint16_t column = columns > titleLength ? static_cast<uint16_t>((columns - titleLength) / 2u) : 1;
  return column < 1 ? 1 : column;
}

void drawFrame(const ViewerState& s) {
  ClearScreen();
  HideCursor();
  FillWindow(1, 1, s.screenRows, s.screenCols, s.colours.windowAttr);
  FillWindow(1, 1, 1, s.screenCols, s.colours.barAttr);
  const uint16_t titleLength = textLength(s.titleText);
  PrintAt(s.titleText, titleLength, 1, titleColumn(s.screenCols, titleLength), s.colours.barAttr);
  drawHelpBar(s);
}

}  // namespace

void layOutScreen(ViewerState& state) {
  GetScreenSize(state.screenRows, state.screenCols);
  state.params.topRow = 2;
  state.params.leftCol = 1;
  state.params.bottomRow = static_cast<uint16_t>(state.screenRows - 1);
  state.params.rightCol = state.screenCols;
  drawFrame(state);
}

}  // namespace viewer
