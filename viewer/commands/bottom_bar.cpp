#include "viewer/commands/bottom_bar.h"

#include <limits>

#include "common/ascii.h"
#include "viewer/engine/line_count.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

constexpr uint16_t kWidestRow = 256;
constexpr uint16_t kLineFieldWidth = 8;
constexpr uint16_t kMarkWidth = 5;
// In place of the offset when the top row continues a wrapped line.
constexpr char kContinued[] = " (cont)";
constexpr uint16_t kOffsetFieldWidth = 7;
constexpr uint16_t kOffsetShown = 5;  // the sign and the digits, cut or padded to 5
// The digits of the largest line number: 10 with 32 bits, 19 with 64.
constexpr uint16_t kLineNumberDigits = std::numeric_limits<platform::LineNumber>::digits10 + 1;

uint16_t rowWidth(const ViewerState& state) { return state.screenCols < kWidestRow ? state.screenCols : kWidestRow; }

void fill(char* out, char c, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) out[i] = c;
}

void printRow(const ViewerState& state, const char* text, uint16_t length) {
  PrintAt(text, length, state.screenRows, 1, state.colours.barAttr);
}

}  // namespace

void drawHelpBar(const ViewerState& state) {
  char bar[kWidestRow];
  const uint16_t width = rowWidth(state);
  fill(bar, ' ', width);
  const uint16_t nameLength = textLength(state.displayName);
  if (nameLength >= width) {
    putBytes(bar, state.displayName, width);
  } else {
    putBytes(bar + width - nameLength, state.displayName, nameLength);
  }
  const uint16_t helpLength = state.helpText == nullptr ? 0 : textLength(state.helpText);
  putBytes(bar, state.helpText, helpLength < width ? helpLength : width);
  printRow(state, bar, width);
}

void drawStatusLine(const ViewerState& state) {
  // The line field, "/", the total with its sign, the mark and the offset.
  char text[kLineFieldWidth + 1 + kLineNumberDigits + 1 + kMarkWidth + kOffsetFieldWidth];
  uint16_t length = 0;

  const platform::LineNumber line = state.params.lineNumber;
  const char* mark = "     ";
  if (line < 0) mark = "(EOF)";
  char digits[kLineNumberDigits + 1];
  uint16_t count = formatDecimal(line, digits);
  const char* magnitude = digits;
  if (line < 0) {
    ++magnitude;  // the sign
    --count;
  }
  // A top row that continues its line (wrapped lines) is not the top.
  const bool continued = state.params.topRowOfLine > 0;
  if (count == 1 && magnitude[0] == '1' && !continued) mark = "(TOF)";
  if (count >= kLineFieldWidth) {
    length += putBytes(text, magnitude + count - kLineFieldWidth, kLineFieldWidth);
  } else {
    fill(text, ' ', static_cast<uint16_t>(kLineFieldWidth - count));
    length = static_cast<uint16_t>(kLineFieldWidth - count);
    length += putBytes(text + length, magnitude, count);
  }

  text[length++] = '/';
  // While the count goes on beside the browsing the total is not known yet.
  if (state.totalLines == kCountGoesOn) {
    text[length++] = kTotalNotKnownYet;
  } else {
    length += formatDecimal(state.totalLines, text + length);
  }
  length += putBytes(text + length, mark, kMarkWidth);

  fill(text + length, ' ', kOffsetFieldWidth);
  if (continued) {
    putBytes(text + length, kContinued, kOffsetFieldWidth);
  } else if (state.params.colOffset > 0) {
    char offset[12];
    offset[0] = '+';
    const uint16_t offsetLength = static_cast<uint16_t>(1 + formatDecimal(state.params.colOffset, offset + 1));
    putBytes(text + length + 2, offset, offsetLength < kOffsetShown ? offsetLength : kOffsetShown);
  }
  length += kOffsetFieldWidth;

  const uint16_t width = rowWidth(state);
  if (width < kStatusColumn) return;
  const uint16_t room = static_cast<uint16_t>(width - kStatusColumn + 1);
  PrintAt(text, length < room ? length : room, state.screenRows, kStatusColumn, state.colours.barAttr);
}

void showOnBottomRow(const ViewerState& state, const char* text, uint16_t length, TextAttr attr) {
  FillWindow(state.screenRows, 1, state.screenRows, state.screenCols, attr);
  PrintAt(text, length < state.screenCols ? length : state.screenCols, state.screenRows, 1, attr);
}

}  // namespace viewer
