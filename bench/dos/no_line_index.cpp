// The line index's services with no index behind them, for TOLONIX.COM: the
// viewer as it was before it had one (the count only counts, End, seeks and
// jumps to a line scan from the top line or the file's start), so that the DOS figures of the benchmark can
// time End with and without the index on the same files.
#include "viewer/engine/line_feeds.h"
#include "viewer/engine/line_index.h"

namespace viewer {

void startLineIndex(const char*, uint16_t) {}
uint32_t countAndIndexLineFeeds(const uint8_t* block, uint16_t length) { return countLineFeeds(block, 0, length); }
void indexCountedStretch(uint32_t, LineFeedCount, uint32_t, bool) {}
bool plainStretch(const uint8_t*, uint16_t) { return false; }
bool plainRunsHold(uint16_t) { return false; }
bool nextPlainRun(uint32_t, uint32_t&, uint32_t&) { return false; }
LineCheckpoint lineIndexReach() { return LineCheckpoint{0, 0}; }
void completeLineIndex(uint16_t) {}
void completeLineIndexAsWritten(uint16_t) {}
bool fileStillAsCounted(uint16_t) { return true; }
void keepLineIndexFor(const char*) {}
bool findLineCheckpoint(uint16_t, uint32_t, LineCheckpoint&) { return false; }
bool findLineCheckpointByLine(uint16_t, LineFeedCount, LineCheckpoint&) { return false; }
bool findLineStart(uint16_t, LineFeedCount, uint32_t&) { return false; }
void forgetLineIndex() {}
LineIndexView viewLineIndex() { return LineIndexView{false, false, 0, 0, nullptr, false, LineCheckpoint{0, 0}}; }

}  // namespace viewer
