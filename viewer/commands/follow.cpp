#include "viewer/commands/follow.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"
#include "platform/ticks.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/count_wait.h"
#include "viewer/commands/dos_error_notice.h"
#include "viewer/commands/input_copy.h"
#include "viewer/commands/pager_keys.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

constexpr char kTruncated[] = "File truncated: following its new end";
constexpr char kReplaced[] = "File replaced: following the new file";
// How long a notice stays: 36 ticks, about two seconds.
constexpr uint8_t kNoticeTicks = 36;

// One engine call with `key` (Key::None: a redraw); the key its poll found.
KeyCode callEngine(ViewerState& state, BrowseAction action, KeyCode key) {
  state.action = action;
  BrowseFile(state.fileName, key, state.action, state.params, *state.browseBuffer);
  return key;
}

// The window to the end, as End takes it there; the key the engine's poll
// found in `polled`. False when the wait for the count was stopped.
bool showEnd(ViewerState& state, KeyCode& polled) {
  state.browseKey = Key::End;
  const bool counted = !needsWholeCount(state) || awaitLineCount(state);
  state.browseKey = Key::None;
  if (!counted) return false;
  polled = callEngine(state, BrowseAction::Continue, Key::End);
  followCount(state);
  return true;
}

// The file shown, as following last saw it.
struct Watch {
  platform::FileStamp stamp;
};

void takeStamp(const ViewerState& state, Watch& watch) {
  if (platform::stampFile(state.params.fileHandle, watch.stamp) != 0) watch.stamp = platform::FileStamp{0, 0};
}

// When the name now names another file: that one, opened in the engine and
// counted as an accepted name is. False when it cannot be opened (then the
// file open goes on being followed).
bool takeReplacement(ViewerState& state, KeyCode& polled) {
  bool same = true;
  if (isInputCopy(state.fileName) || platform::nameStillNamesFile(state.fileName, state.params.fileHandle, same) != 0 ||
      same)
    return false;
  beginFileOperation();
  uint16_t handle = 0;
  const bool opens = openToRead(state.fileName, handle);
  if (opens) closeAfterReading(handle);
  endFileOperation();
  if (!opens) return false;
  callEngine(state, BrowseAction::Close, Key::None);
  state.totalLines = startLineCount(state.fileName, wholeFileBlock, kLineCountBlock);
  const bool countFailed = dosErrorOccurred();
  polled = callEngine(state, BrowseAction::Open, Key::None);
  if (state.action == BrowseAction::Open) {
    // Gone between the look and the open: nothing is shown any more, as
    // after a failed open at the prompt.
    state.fileShown = false;
    return true;
  }
  if (countFailed) showDosErrorNotice(state);
  return true;
}

// What has changed since the last look: nothing, a growth (counted on), or
// a file shown from its new start (the notice to show).
enum class Change : uint8_t { None, Grew, Restarted };

Change lookAtFile(ViewerState& state, Watch& watch, const char*& notice, KeyCode& polled) {
  if (takeReplacement(state, polled)) {
    notice = kReplaced;
    takeStamp(state, watch);
    return Change::Restarted;
  }
  platform::FileStamp now{};
  if (platform::stampFile(state.params.fileHandle, now) != 0) return Change::None;
  if (now.size == watch.stamp.size && now.written == watch.stamp.written) return Change::None;
  const bool longer = now.size > watch.stamp.size;
  watch.stamp = now;
  // Counted already: the copy of standard input is counted as it arrives
  // (and a file whose count left no stamp is not counted again).
  if (fileStillAsCounted(state.params.fileHandle)) return longer ? Change::Grew : Change::None;
  platform::LineNumber total = 0;
  const Growth growth = countOnAfterGrowth(state.params.fileHandle, wholeFileBlock, kLineCountBlock, total);
  if (growth == Growth::CountedOn) {
    state.totalLines = total;
    return Change::Grew;
  }
  // Counted again whole; shorter, or written again, it is shown from its
  // new start.
  state.totalLines = countLinesOfOpenFile(state.fileName, state.params.fileHandle, wholeFileBlock, kLineCountBlock);
  if (dosErrorOccurred()) showDosErrorNotice(state);
  if (growth == Growth::NothingToGoOn && longer) return Change::Grew;
  notice = kTruncated;
  return Change::Restarted;
}

}  // namespace

void followFileEnd(ViewerState& state) {
  breakTaken();  // a Ctrl-C typed before F stops nothing
  KeyCode polled = Key::None;
  if (!showEnd(state, polled)) return;
  Watch watch{};
  takeStamp(state, watch);
  const char* notice = nullptr;
  bool noticeShown = false;
  uint8_t noticeTicks = 0;
  uint8_t lastTick = platform::readTickLow();
  for (;;) {
    if (notice != nullptr) {
      showOnBottomRow(state, notice, textLength(notice), state.colours.barAttr);
    } else {
      if (noticeShown) drawHelpBar(state);
      drawStatusLine(state);
    }
    noticeShown = notice != nullptr;
    ShowScreen();
    if (polled == Key::None) {
      const BottomRow shown{notice, static_cast<uint16_t>(notice != nullptr ? textLength(notice) : 0),
                            state.colours.barAttr};
      polled = pollForKey(state, shown);
    }
    const bool broke = breakTaken();
    if (polled != Key::None || broke) {
      // Esc, q and Ctrl-C stop reading standard input as well.
      const bool quitKey = polled == Key::Esc || pagerCommandOf(polled) == PagerCommand::Quit;
      if (broke || quitKey) stopStandardInput();
      break;
    }
    const bool arrived = takeArrivals(state);
    const Change change = lookAtFile(state, watch, notice, polled);
    if (!state.fileShown) break;
    if (change == Change::Restarted) noticeTicks = kNoticeTicks;
    if ((arrived || change != Change::None) && !showEnd(state, polled)) break;
    const uint8_t tick = platform::readTickLow();
    if (tick != lastTick && noticeTicks > 0 && --noticeTicks == 0) notice = nullptr;
    lastTick = tick;
    if (change == Change::Grew) notice = nullptr;
  }
  if (noticeShown) drawHelpBar(state);
  drawStatusLine(state);
}

}  // namespace viewer
