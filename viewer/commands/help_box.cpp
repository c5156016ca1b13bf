#include "viewer/commands/help_box.h"

#include "common/ascii.h"
#include "platform/conventions.h"
#include "viewer/commands/prompt.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

// The keys of every target, then the pager keys of the targets that take
// them.
constexpr const char* kKeyLines[] = {
    "Up Down      one line",          "PgUp PgDn    one window",   "Left Right   sideways",
    "Home End     first, last line",  "Alt+F        find text",    "F3 Shift+F3  next, previous match",
    "Alt+G        go to line, or N%", "F2           another file", "Esc          quit",
};
constexpr const char* kPagerKeyLines[] = {
    "q Space b    as Esc, PgDn, PgUp",
    "/ n N g h    as Alt+F F3 Shift+F3 Alt+G F1",
};
constexpr uint16_t kKeyLineCount = sizeof kKeyLines / sizeof kKeyLines[0];
constexpr uint16_t kPagerKeyLineCount = sizeof kPagerKeyLines / sizeof kPagerKeyLines[0];
static_assert(kKeyLineCount + kPagerKeyLineCount + 2 <= kHelpBoxRows, "the box holds every line");

uint16_t smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }

}  // namespace

void showHelpBox(ViewerState& state) {
  state.browseKey = Key::None;
  const uint16_t lines = kKeyLineCount + (platform::viewerTakesPagerKeys() ? kPagerKeyLineCount : 0);
  const uint16_t windowRows = static_cast<uint16_t>(state.params.bottomRow - state.params.topRow + 1);
  const uint16_t rows = smaller(static_cast<uint16_t>(lines + 2), windowRows);
  const uint16_t columns = smaller(kHelpBoxColumns, state.screenCols);
  const uint16_t top = static_cast<uint16_t>(state.params.topRow - 1);  // 0-based from here on
  const uint16_t left = static_cast<uint16_t>((state.screenCols - columns) / 2);
  const ScreenCell blank{' ', state.colours.barAttr};
  for (uint16_t r = 0; r < rows; ++r) {
    const uint16_t row = static_cast<uint16_t>(top + r);
    FillCells(row, left, columns, blank);
    const uint16_t line = static_cast<uint16_t>(r - 1);
    if (r == 0 || line >= lines || columns < 3) continue;
    const char* text = line < kKeyLineCount ? kKeyLines[line] : kPagerKeyLines[line - kKeyLineCount];
    const uint16_t length = smaller(textLength(text), static_cast<uint16_t>(columns - 2));
    PrintAt(text, length, static_cast<uint16_t>(row + 1), static_cast<uint16_t>(left + 2), state.colours.barAttr);
  }
  // The box covers only the window: any key (or a new screen size, which
  // lays the screen out anew) takes it away by drawing the window again
  // from the same top line, match marks and all.
  if (waitForKey(state, BottomRow{nullptr, 0, 0}, true) != Key::None) drawWindowAgain(state);
}

}  // namespace viewer
