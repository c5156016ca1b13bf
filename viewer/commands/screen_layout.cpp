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

// The widest number column a screen of `columns` leaves room for: the
// window keeps at least as many columns as the number takes.
uint8_t numberColumnFor(platform::LineNumber total, uint16_t columns) {
  constexpr uint8_t kDigitsWhileUnknown = 7;
  uint8_t digits = 1;
  if (total < 0) {
    digits = kDigitsWhileUnknown;
  } else {
    for (platform::LineNumber rest = total; rest >= 10; rest /= 10) ++digits;
  }
  const uint16_t column = static_cast<uint16_t>(digits + 1);
  return static_cast<uint8_t>(column * 2 <= columns ? column : columns / 2);
}

}  // namespace

bool fitNumberColumn(ViewerState& state) {
  const uint8_t column = state.options.lineNumbers ? numberColumnFor(state.totalLines, state.screenCols) : 0;
  if (column == state.params.numberColumn) return false;
  state.params.numberColumn = column;
  state.params.leftCol = static_cast<uint16_t>(1 + column);
  return true;
}

void layOutScreen(ViewerState& state) {
  GetScreenSize(state.screenRows, state.screenCols);
  state.params.topRow = 2;
  state.params.leftCol = static_cast<uint16_t>(1 + state.params.numberColumn);
  state.params.bottomRow = static_cast<uint16_t>(state.screenRows - 1);
  state.params.rightCol = state.screenCols;
  drawFrame(state);
}

}  // namespace viewer
