/*
 * Decides whether a jump must wait for the running line count, and does the waiting.
 * state.totalLines holds kCountGoesOn until followCount() takes in the total, and the other
 * functions test for that value.
 */
#include "viewer/commands/count_wait.h"

#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"

namespace viewer {
namespace {

// Adding 1 to the divisor keeps it from being zero for files under 100 bytes and the result below
// 100, so two digits are enough: 5000 of 10000 bytes gives 5000 / 101 = 49.
void showProgress(const ViewerState& state, uint8_t turn) {
  static constexpr char kTurning[] = "|/-\\";
  char text[] = "Counting lines |  0% (Esc stops)";
  const LineCountProgress progress = lineCountProgress();
  const auto percent = static_cast<uint16_t>(progress.size == 0 ? 0 : progress.counted / (progress.size / 100 + 1));
  text[15] = kTurning[turn & 3];
  text[17] = percent >= 10 ? static_cast<char>('0' + percent / 10 % 10) : ' ';
  text[18] = static_cast<char>('0' + percent % 10);
  showOnBottomRow(state, text, sizeof text - 1, state.colours.barAttr);
}

}  // namespace

void followCount(ViewerState& state) {
  if (state.totalLines == kCountGoesOn) state.totalLines = followLineCount();
}

bool needsWholeCount(const ViewerState& state) {
  if (state.totalLines != kCountGoesOn) return false;
  return state.browseKey == Key::End || state.params.seekPos > lineIndexReach().offset;
}

bool lineNeedsWholeCount(const ViewerState& state, platform::LineNumber line) {
  if (state.totalLines != kCountGoesOn || line <= 1) return false;
  return static_cast<LineFeedCount>(line - 1) > lineIndexReach().lineFeeds;
}

bool awaitLineCount(ViewerState& state) {
  // Read before the loop, so a count that ends within the current tick shows no progress text.
  uint8_t lastTick = platform::readTickLow();
  uint8_t turns = 0;
  bool shown = false;
  bool stopped = false;
  for (;;) {
    followCount(state);
    // Tested before the keyboard, so a count that has ended wins over an Esc pressed in the same
    // round.
    if (state.totalLines != kCountGoesOn) break;
    const uint8_t tick = platform::readTickLow();
    if (tick != lastTick) {
      lastTick = tick;
      showProgress(state, turns++);
      shown = true;
    }
    // A new screen size is followed once the wait is over.
    if (pollForKeyNotingNewSize() == Key::Esc) {
      stopped = true;
      break;
    }
  }
  if (shown) drawHelpBar(state);
  followNotedScreenSize(state);
  return !stopped;
}

}  // namespace viewer
