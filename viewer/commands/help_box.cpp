#include "viewer/commands/help_box.h"

#include "common/ascii.h"
#include "platform/conventions.h"
#include "viewer/commands/prompt.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

// The PC keys, the only ones where no pager keys are taken (DOS).
constexpr const char* kKeyLines[] = {
    "Up Down      one line",          "PgUp PgDn    one window",   "Left Right   sideways",
    "Home End     first, last line",  "Alt+F        find text",    "F3 Shift+F3  next, previous match",
    "Alt+G        go to line, or N%", "F2           another file", "Esc          quit",
};
// Every key where the pager keys are taken (Linux).
constexpr const char* kPagerKeyLines[] = {
    "j k  Down Up        a row down, up",
    "f b  PgDn PgUp      a window down, up",
    "d u  ^D ^U          half a window down, up",
    "e Enter ^N  y ^P    as j, as k (^E ^J, ^Y ^K too)",
    "Space ^F  ^B        as f, as b (^V too)",
    "Left Right          half a window sideways (-S)",
    "g < Home  G > End   the first line, the last line",
    "N g  N %  N p       line N, N per cent of the file",
    "N j k f b n N       N rows, windows, matches",
    "m x  ' x            mark the top row as x, back to x",
    "''                  back to where the last jump began",
    "/ Alt+F  ?          find a text forward, backward",
    "n N  F3 Shift+F3    the next match that way, the other",
    "Alt+G               go to line, or N%",
    "- S  - i  - I       cut lines; find ignores case",
    "= ^G :f             name, lines, bytes and per cent",
    "r ^L                the screen drawn anew",
    "F                   follow the end as it grows",
    "F2 :e               another file",
    "q Q :q Esc          quit",
};
constexpr uint16_t kKeyLineCount = sizeof kKeyLines / sizeof kKeyLines[0];
constexpr uint16_t kPagerKeyLineCount = sizeof kPagerKeyLines / sizeof kPagerKeyLines[0];
static_assert(kKeyLineCount + 2 == kHelpBoxRows, "the box holds every line");
static_assert(kPagerKeyLineCount + 2 == kPagerHelpBoxRows, "the box holds every line");

uint16_t smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }

}  // namespace

void showHelpBox(ViewerState& state) {
  state.browseKey = Key::None;
  const bool pagerKeys = platform::viewerTakesPagerKeys();
  const char* const* keyLines = pagerKeys ? kPagerKeyLines : kKeyLines;
  const uint16_t lines = pagerKeys ? kPagerKeyLineCount : kKeyLineCount;
  const uint16_t windowRows = static_cast<uint16_t>(state.params.bottomRow - state.params.topRow + 1);
  const uint16_t rows = smaller(static_cast<uint16_t>(lines + 2), windowRows);
  const uint16_t columns = smaller(pagerKeys ? kPagerHelpBoxColumns : kHelpBoxColumns, state.screenCols);
  const uint16_t top = static_cast<uint16_t>(state.params.topRow - 1);  // 0-based from here on
  const uint16_t left = static_cast<uint16_t>((state.screenCols - columns) / 2);
  const ScreenCell blank{' ', state.colours.barAttr};
  for (uint16_t r = 0; r < rows; ++r) {
    const uint16_t row = static_cast<uint16_t>(top + r);
    FillCells(row, left, columns, blank);
    const uint16_t line = static_cast<uint16_t>(r - 1);
    if (r == 0 || line >= lines || columns < 3) continue;
    const char* text = keyLines[line];
    const uint16_t length = smaller(textLength(text), static_cast<uint16_t>(columns - 2));
    PrintAt(text, length, static_cast<uint16_t>(row + 1), static_cast<uint16_t>(left + 2), state.colours.barAttr);
  }
  // The box covers only the window: any key takes it away, the engine's
  // next call drawing the window again from the same top row, match marks
  // and all (a new screen size has laid the screen out anew already).
  if (waitForKey(state, BottomRow{nullptr, 0, 0}, true) != Key::None) state.action = BrowseAction::Redraw;
}

}  // namespace viewer
