// The browse engine: the call protocol, opening, line positioning and keys.
// The buffer and its scans are in browse_buffer.cpp, the drawing in
// browse_window.cpp.
//
// Choices made here where the caller's rules leave room:
// - Only the fields the caller owns (the window, the attribute, the tab
//   width and seekPos) are taken from its record on each call; the position
//   fields are the engine's own and only copied out to the record, so a
//   record changed by mistake cannot make the engine read outside its
//   buffer or through a stale handle.
// - With no file open (before Open, after Esc or Close), Redraw and Continue
//   read and draw nothing: Esc still gives Quit, other keys are ignored, and
//   the keyboard is polled once as usual.
// - A window of one or two rows: End and PgDn go up (rows - 2) lines only
//   when that is more than 0, so End shows the last line on the top row. A
//   window with no rows or no columns draws nothing; the keys still move.
// - Where the screen can change its size, a Redraw whose key word holds the
//   notice of a new size (Key::ScreenSizeChanged) is the redraw of a window the caller has
//   resized: whether the end of the data shows is found anew from the
//   drawing (a shorter window may no longer reach it), and the call returns
//   with key 0 without polling the keyboard, so that it can run while
//   another part of the viewer reads the keys (the file prompt).
// - Right stops at a column offset of 32,767.
// - lineNumber stops at the largest platform::LineNumber (2,147,483,647
//   on DOS): a line feed after that line is taken as the end of the data,
//   so the count never wraps.
#include "viewer/engine/browse_engine.h"

#include <limits>

#include "common/ascii.h"
#include "common/file_search.h"
#include "platform/conventions.h"
#include "platform/files.h"
#include "viewer/engine/browse_buffer.h"
#include "viewer/engine/browse_window.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/row_checkpoints.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

namespace viewer {

namespace {

constexpr int16_t kMaxColOffset = 32767;
using platform::LineNumber;
constexpr LineNumber kMaxLineNumber = std::numeric_limits<LineNumber>::max();
// A jump to a checkpoint of the line index (or to the first line) is worth
// it only when it saves more than the buffer holds: the jump re-reads the
// whole buffer.
constexpr FileOffset kJumpCost = kBrowseBufferSize;

// ---- Keys ----------------------------------------------------------------
enum class Move : uint8_t { Stay, Home, Up, PageUp, Left, Right, End, Down, PageDown };

// Besides Esc, the engine acts on the extended keys from Home to PgDn,
// whose codes run from -71 down to -81; every other key is passed back
// untouched.
constexpr KeyCode kFirstMoveKey = Key::Home;
constexpr Move kKeyMoves[] = {
    Move::Home,      // -71 Home
    Move::Up,        // -72 Up
    Move::PageUp,    // -73 PgUp
    Move::Stay,      // -74 keypad minus
    Move::Left,      // -75 Left
    Move::Stay,      // -76 keypad 5
    Move::Right,     // -77 Right
    Move::Stay,      // -78 keypad plus
    Move::End,       // -79 End
    Move::Down,      // -80 Down
    Move::PageDown,  // -81 PgDn
};
constexpr uint16_t kMoveKeyCount = sizeof kKeyMoves / sizeof kKeyMoves[0];

// The existence test, a file operation of its own: the name must be 1 to
// kLongestFileName characters and name an ordinary, read-only, hidden,
// system or archive file. A name that is simply not found records nothing.
constexpr SearchRules kExistenceTest = {
    platform::FileAttr::FilesOnly, platform::kLongestFileName, 1, {platform::DosErrorCode::FileNotFound, 0}};

bool fileExists(const char* fileName) {
  const uint16_t length = textLengthUpTo(fileName, platform::kLongestFileName + 1);
  return countDirectoryMatches(fileName, length, kExistenceTest) != 0;
}

// The engine between calls: the window, the buffer with its file, the top
// line and its number, the end mark and the column offset. The caller's
// record is read for the window and the seek request at the start of a
// call, and written from here at its end (exportTo), nowhere else.
class BrowseEngine {
 public:
  void call(const char* fileName, KeyCode& key, BrowseAction& action, BrowseParams& params, uint8_t* bytes);
  bool takePlace(BrowsePlace& place) const;
  void returnTo(const BrowsePlace& place, BrowseParams& params);

 private:
  void takeCallerFields(const BrowseParams& params);
  void exportTo(BrowseParams& params) const;
  bool openFile(const char* fileName);
  void takeLongLines(const BrowseParams& params);
  void draw();
  void handleKeys(KeyCode& key, BrowseAction& action);
  void runMove(Move move);

  // Line positioning: each moves top_, the start of the top line.
  void toFirstLine();
  void rewind();
  BackResult stepBack();
  bool passKeptLine();
  BackResult lineUp();
  void setEndMark();
  bool lineDown();
  void linesUp(LineNumber count);
  void startNearer(FileOffset goal);
  bool toLastLine();
  void moveToEnd();
  void pageDown();
  void pageUp();
  void seekToPos(FileOffset target);
  bool followWrites();

  // Wrapped lines: moves by rows. The top row is row topRowIndex_ of the
  // top line, which starts at lineStart_; top_ is the top row's start.
  bool wrapping() const { return platform::viewerWrapsLongLines() && window_.longLines == LongLines::Wrap; }
  void toTopLineStart();
  void takeTopLine();
  bool rowDown();
  void rowUp();
  void rowsUp(LineNumber count);
  void toRow(LineNumber row);
  void toLastRow();
  void toRowHolding(FileOffset target);
  void seekToRow(FileOffset target);
  void moveToEndRow();
  void pageDownRows();

  // Before any file has been opened: attribute 7, the window rows 1 to 25
  // and columns 1 to 80, line 1, no file, nothing loaded.
  BrowseWindow window_ = {7, 1, 1, 25, 80, 0, 0, 0, LongLines::Cut};
  BrowseBuffer buffer_;
  uint16_t top_ = 0;                           // read position of the first byte of the top line
  int16_t colOffset_ = 0;                      // columns of every line hidden at the left (0 to 32,767)
  LineNumber lineNumber_ = 1;                  // the number of the top line, from 1
  bool endMark_ = false;                       // the end of the data shows in the window
  FileOffset markedEnd_ = 0;                   // where the data ended when the end mark was last set
  LineNumber topRowIndex_ = 0;                 // wrapping: rows of the top line above the window
  [[no_unique_address]] RowStyle topStyle_{};  // wrapping: the style the top line's formatting carries into the top row
  FileOffset lineStart_ = 0;                   // wrapping: where the top line starts
  RowCheckpoints rows_;                        // wrapping: row starts of the line they were last walked for
  platform::FileStamp stamp_ = {};             // the file as its line numbers were found
  bool stamped_ = false;                       // stamp_ could be taken
};

// The one engine.
BrowseEngine engine;

// ---- Line positioning ----------------------------------------------------

// The first line on top, with no horizontal offset; nothing is read.
void BrowseEngine::toFirstLine() {
  lineNumber_ = 1;
  endMark_ = false;
  colOffset_ = 0;
  top_ = 0;
  topRowIndex_ = 0;
  topStyle_ = RowStyle{};
  lineStart_ = 0;
}

// Home: the first line becomes the top line, with no horizontal offset.
void BrowseEngine::rewind() {
  toFirstLine();
  buffer_.loadFileStart();
}

// Steps top_, a line start, back to the start of the line before, as
// buffer_.stepBackOneLine() does; without a scan back where that start
// lies before the buffer and is known: the first line starts the file,
// the line whose rows are kept (wrapping) ends at top_, or the line index
// knows where the line starts (a long line before the last line feed of
// the file, say). Where lines wrap (Linux) only: DOS steps back as it
// always did.
BackResult BrowseEngine::stepBack() {
  if (platform::viewerWrapsLongLines() && lineNumber_ > 1 && !buffer_.lineBeforeInBuffer(top_)) {
    const FileOffset here = buffer_.offsetOf(top_);
    FileOffset start = 0;
    if (lineNumber_ == 2 || (wrapping() && rows_.holdsLineBefore(here, start)) ||
        (findLineStart(buffer_.handle(), static_cast<LineFeedCount>(lineNumber_ - 2), start) && start < here)) {
      top_ = buffer_.positionOf(start);
      return start == 0 ? BackResult::ReachedStart : BackResult::Moved;
    }
  }
  return buffer_.stepBackOneLine(top_);
}

// Where lines wrap: when the top line is the one whose rows are kept,
// walked to its end, top_ goes on to where the next line starts, as a scan
// for its line feed would (without reading the line again); true then.
bool BrowseEngine::passKeptLine() {
  FileOffset next = 0;
  if (!wrapping() || !rows_.holdsLineEnd(buffer_.offsetOf(top_), next)) return false;
  top_ = buffer_.positionOf(next);
  return true;
}

// Moves to the start of the line before. Moved, or ReachedStart (top_ is
// 0, line 1, the end mark cleared), or Unreadable (nothing changed).
BackResult BrowseEngine::lineUp() {
  const FileOffset from = buffer_.offsetOf(top_);
  const BackResult result = stepBack();
  if (result == BackResult::Moved) {
    --lineNumber_;
  } else if (result == BackResult::ReachedStart) {
    top_ = 0;
    lineNumber_ = 1;
    endMark_ = false;
  } else {
    top_ = buffer_.positionOf(from);
  }
  return result;
}

// The end of the data shows (or no further line can be numbered): the
// mark, and where the data ended.
void BrowseEngine::setEndMark() {
  endMark_ = true;
  markedEnd_ = buffer_.endSeen();
}

// Moves to the start of the next line. When no further line exists the end
// mark is set and the top becomes the line holding the data's last byte.
// True when the top moved.
bool BrowseEngine::lineDown() {
  if (endMark_) return false;
  const FileOffset from = buffer_.offsetOf(top_);
  const bool lastNumber = lineNumber_ == kMaxLineNumber;
  if (!lastNumber && (passKeptLine() || buffer_.skipPastLineFeed(top_))) {
    ++lineNumber_;
    return true;
  }
  setEndMark();
  if (!lastNumber && buffer_.offsetOf(top_) == from && lineNumber_ > 1) {
    // The empty line after a final line feed: the line before it holds the
    // last byte. The mark stays set.
    if (stepBack() != BackResult::Unreadable) {
      --lineNumber_;
      return true;
    }
  }
  top_ = buffer_.positionOf(from);
  return false;
}

void BrowseEngine::linesUp(LineNumber count) {
  for (LineNumber i = 0; i < count; ++i) lineUp();
}

// Before a scan towards file offset `goal` (a seek, End): moves the top to
// the line index's checkpoint nearest before the goal, or to the first
// line, when from there the goal lies more than a buffer nearer than from
// the top (whether the top lies before the goal or after it: the scan
// forward reads a block at a time, the way back steps over every line).
// The checkpoint's line number is exact, so the result is the one the
// scan from the top gives.
void BrowseEngine::startNearer(FileOffset goal) {
  LineCheckpoint from{0, 0};
  if (!findLineCheckpoint(buffer_.handle(), goal, from)) from = LineCheckpoint{0, 0};
  const FileOffset here = buffer_.offsetOf(top_);
  const FileOffset fromHere = here <= goal ? goal - here : here - goal;
  if (fromHere <= kJumpCost || goal - from.offset >= fromHere - kJumpCost) return;
  endMark_ = false;
  top_ = buffer_.positionOf(from.offset);
  lineNumber_ = static_cast<LineNumber>(from.lineFeeds + 1);
}

// The last line, as lineDown again and again would reach it: from the line
// index's last checkpoint when there is one far ahead, the line feeds on the
// way counted a block at a time.
//
// While the end of the data shows, End moves nothing, unless the file has
// grown past where its end was found: then End goes on to the end the file
// has now, so that a log being written can be followed. (Down and PgDn
// still move nothing while the end shows.)
// False when it moved nothing (the end shows, and the file has not grown).
bool BrowseEngine::toLastLine() {
  if (endMark_) {
    const FileOffset topOffset = buffer_.offsetOf(top_);
    const bool grown = buffer_.dataAt(markedEnd_);
    top_ = buffer_.positionOf(topOffset);
    if (!grown) return false;
    endMark_ = false;
  }
  // Past the top line at once where its end is known (End again after
  // Home on a file of one long line).
  if (lineNumber_ < kMaxLineNumber && passKeptLine()) ++lineNumber_;
  startNearer(kDataLimit);
  lineNumber_ += buffer_.skipLineFeedsBefore(top_, kDataLimit, kMaxLineNumber - lineNumber_);
  while (lineDown()) {
  }
  return true;
}

void BrowseEngine::moveToEnd() {
  if (toLastLine()) linesUp(window_.height - 2);
}

void BrowseEngine::pageDown() {
  if (endMark_) return;
  const int32_t rows = window_.height;
  for (int32_t i = 0; i < rows + 2 && !endMark_; ++i) lineDown();
  linesUp(endMark_ ? rows - 2 : 2);
}

void BrowseEngine::pageUp() {
  endMark_ = false;
  linesUp(window_.height);
}

// Makes the line holding file offset `target` the top line: from the top
// line, or from where startNearer() puts it. Forward, the line feeds before
// the target are counted a block at a time and the line-by-line rule then
// takes the last step; backward, the top goes up line by line. While the
// end of the data shows, a seek ahead moves nothing.
void BrowseEngine::seekToPos(FileOffset target) {
  const FileOffset start = buffer_.offsetOf(top_);
  if (start == target || (start < target && endMark_)) return;
  startNearer(target);
  if (buffer_.offsetOf(top_) > target) {
    endMark_ = false;
    while (lineUp() == BackResult::Moved && buffer_.offsetOf(top_) > target) {
    }
  } else {
    lineNumber_ += buffer_.skipLineFeedsBefore(top_, target, kMaxLineNumber - lineNumber_);
    while (!endMark_ && buffer_.offsetOf(top_) < target) lineDown();
    if (buffer_.offsetOf(top_) > target) lineUp();
  }
}

// A file written since its line numbers were found (its stamp is new: a
// new size or write time) may have other lines before the top line: the
// bytes read before are dropped and the top line's number is found again,
// counted from the file's start or from the line index, when a count has
// indexed the file as it is now. The top stays at the same offset (the
// start of the line holding it); a file that only grew keeps its end mark
// as well, so that a log being followed behaves as before, except where the
// viewer follows growth (Linux): there the next drawing finds the end anew,
// so that Down and PgDn go on into the lines added, and a growth the viewer
// has counted on keeps the top line's number without looking for it. A top
// beyond a
// file that got shorter becomes the last window, as End leaves it. True
// when the top line or its number changed.
bool BrowseEngine::followWrites() {
  platform::FileStamp now{};
  if (!stamped_ || platform::stampFile(buffer_.handle(), now) != 0) return false;
  if (now.size == stamp_.size && now.written == stamp_.written) return false;
  const LineNumber number = lineNumber_;
  const bool grew = now.size >= stamp_.size;
  stamp_ = now;
  const FileOffset top = buffer_.offsetOf(top_);
  // Where the viewer has counted on a growth that found the bytes before it
  // as they were (line_count.h), the lines up to the top are as they were
  // too: the top keeps its place and number; only what was read is read
  // again, and the next drawing finds the end anew.
  if (grew && platform::viewerFollowsGrowth() && lineIndexCarriedOnTo(now)) {
    buffer_.dropData();
    top_ = buffer_.positionOf(top);
    endMark_ = false;
    return false;
  }
  const bool marked = endMark_;
  const FileOffset markedEnd = markedEnd_;
  const int16_t colOffset = colOffset_;
  buffer_.dropData();
  rows_.forget();
  rewind();
  colOffset_ = colOffset;
  if (top >= now.size && top != 0) {
    if (wrapping()) {
      moveToEndRow();
    } else {
      moveToEnd();
    }
  } else if (top != 0) {
    if (wrapping()) {
      seekToRow(top);
    } else {
      seekToPos(top);
    }
  }
  const bool sameTop = buffer_.offsetOf(top_) == top;
  if (grew && sameTop && !platform::viewerFollowsGrowth()) {
    endMark_ = marked;
    markedEnd_ = markedEnd;
  }
  return !sameTop || lineNumber_ != number;
}

// ---- Wrapped lines --------------------------------------------------------
//
// A line longer than the window goes on in the next rows. Down and Up move
// by rows, through the rows of a long line as well; the line number stays
// the one of the line the top row belongs to. The rows of a line are found
// by laying it out from its start (walkRows), so the starts of the rows
// passed are kept (rows_): a row up within a line is laid out again from
// the nearest one kept. The line moves (Home, End, a seek) work on the
// top line's start and come back to a row of it.

namespace {

// Stops at the first row start: where the row after the walk's first
// starts.
struct NextRow : RowWalker {
  bool found = false;
  bool lineStart = false;
  FileOffset offset = 0;
  RowStyle style{};
  bool rowStarts(FileOffset at, bool startsLine, const RowStyle& carried) override {
    found = true;
    lineStart = startsLine;
    offset = at;
    style = carried;
    return false;
  }
  LineNumber rowsStart(FileOffset first, FileOffset, LineNumber, const RowStyle& carried, bool& goOn) override {
    rowStarts(first, false, carried);
    goOn = false;
    return 1;
  }
};

// Walks the rows of one line from row `row` (starting at `offset` with
// `style`), noting each in `rows`, until row `last` or the line's end.
struct RowsOfLine : RowWalker {
  RowsOfLine(RowCheckpoints& table, LineNumber first, FileOffset start, const RowStyle& startStyle,
             LineNumber lastWanted, FileOffset before)
      : rows(table), row(first), offset(start), style(startStyle), last(lastWanted), stopBefore(before) {}
  RowCheckpoints& rows;
  LineNumber row;
  FileOffset offset;
  RowStyle style;
  LineNumber last;        // the walk stops at this row
  FileOffset stopBefore;  // and at the row that starts beyond this offset
  bool rowStarts(FileOffset at, bool startsLine, const RowStyle& carried) override {
    if (startsLine) rows.noteLineEnd(at);
    if (startsLine || at > stopBefore) return false;
    ++row;
    offset = at;
    style = carried;
    rows.note(row, at, carried);
    return row < last;
  }
  // The rows of a run at once, as rowStarts() takes them one by one: up to
  // the one that starts beyond stopBefore (told, not taken), or up to row
  // `last`.
  LineNumber rowsStart(FileOffset first, FileOffset step, LineNumber count, const RowStyle& carried,
                       bool& goOn) override {
    LineNumber within = 0;  // rows that start at or before stopBefore
    if (first <= stopBefore) {
      const FileOffset upTo = (stopBefore - first) / step + 1;
      within = upTo < static_cast<FileOffset>(count) ? static_cast<LineNumber>(upTo) : count;
    }
    LineNumber taken = within;
    LineNumber told = within < count ? within + 1 : count;
    goOn = within == count;
    if (last - row <= within) {
      taken = last - row;
      told = taken;
      goOn = false;
    }
    if (taken > 0) {
      rows.noteRun(row + 1, first, step, taken, carried);
      row += taken;
      offset = first + static_cast<FileOffset>(taken - 1) * step;
      style = carried;
    }
    return told;
  }
};

constexpr LineNumber kLastRow = std::numeric_limits<LineNumber>::max();

}  // namespace

// Line moves start from the top line's start.
void BrowseEngine::toTopLineStart() {
  if (topRowIndex_ == 0) return;
  top_ = buffer_.positionOf(lineStart_);
  topRowIndex_ = 0;
  topStyle_ = RowStyle{};
}

// After a line move: the top line's first row is the top row.
void BrowseEngine::takeTopLine() {
  topRowIndex_ = 0;
  topStyle_ = RowStyle{};
  lineStart_ = buffer_.offsetOf(top_);
}

// The next row becomes the top row; as lineDown(), the end mark is set
// when there is none. True when the top moved.
bool BrowseEngine::rowDown() {
  if (endMark_) return false;
  const FileOffset from = buffer_.offsetOf(top_);
  NextRow next;
  walkRows(buffer_, from, lineStart_, window_, next, topStyle_);
  if (next.found && next.lineStart && lineNumber_ < kMaxLineNumber && buffer_.dataAt(next.offset)) {
    if (rows_.holdsLine(lineStart_)) rows_.noteLineEnd(next.offset);
    ++lineNumber_;
    top_ = buffer_.positionOf(next.offset);
    takeTopLine();
    return true;
  }
  if (!next.found || next.lineStart) {
    // No further row: the data ends in the top row, or after the line
    // feed that ends it.
    setEndMark();
    top_ = buffer_.positionOf(from);
    return false;
  }
  if (!rows_.holdsLine(lineStart_)) rows_.startLine(lineStart_);
  ++topRowIndex_;
  topStyle_ = next.style;
  rows_.note(topRowIndex_, next.offset, next.style);
  top_ = buffer_.positionOf(next.offset);
  return true;
}

// Row `row` of the top line (kLastRow: its last) becomes the top row,
// laid out from the nearest row start kept before it.
void BrowseEngine::toRow(LineNumber row) {
  if (!rows_.holdsLine(lineStart_)) rows_.startLine(lineStart_);
  FileOffset offset = lineStart_;
  RowStyle style{};
  const LineNumber from = rows_.nearest(row, offset, style);
  RowsOfLine walk(rows_, from, offset, style, row, kDataLimit);
  if (from < row) walkRows(buffer_, offset, lineStart_, window_, walk, style);
  topRowIndex_ = walk.row;
  topStyle_ = walk.style;
  top_ = buffer_.positionOf(walk.offset);
}

void BrowseEngine::toLastRow() { toRow(kLastRow); }

// A seek: the row that holds file offset `target` becomes the top row.
// As for lines, a seek ahead moves nothing while the end of the data
// shows, and one back clears the end mark.
void BrowseEngine::seekToRow(FileOffset target) {
  const FileOffset row = buffer_.offsetOf(top_);
  if (row == target || (row < target && endMark_)) return;
  if (target < row) endMark_ = false;
  toTopLineStart();
  seekToPos(target);
  takeTopLine();
  toRowHolding(target);
}

// The row before becomes the top row: the one above in the same line, or
// the last row of the line before.
void BrowseEngine::rowUp() {
  if (topRowIndex_ > 0) {
    toRow(topRowIndex_ - 1);
    return;
  }
  const FileOffset before = buffer_.offsetOf(top_);
  FileOffset lineBefore = 0;
  if (lineNumber_ > 1 && rows_.holdsLineBefore(before, lineBefore)) {
    // The line before is the one whose rows are kept (walked to its end
    // before): no scan back over it.
    top_ = buffer_.positionOf(lineBefore);
    --lineNumber_;
  } else if (lineUp() == BackResult::Unreadable || buffer_.offsetOf(top_) == before) {
    return;
  }
  takeTopLine();
  toLastRow();
}

// `count` rows up: within a line in one walk from the nearest row start
// kept, across lines a row at a time.
void BrowseEngine::rowsUp(LineNumber count) {
  while (count > 0) {
    if (topRowIndex_ > 0) {
      const LineNumber here = count < topRowIndex_ ? count : topRowIndex_;
      toRow(topRowIndex_ - here);
      count -= here;
      continue;
    }
    const FileOffset before = buffer_.offsetOf(top_);
    rowUp();
    if (buffer_.offsetOf(top_) == before) return;  // at the first row of the file
    --count;
  }
}

// After a move to the line that holds `target`: its row that holds it.
void BrowseEngine::toRowHolding(FileOffset target) {
  if (target <= lineStart_) return;
  rows_.startLine(lineStart_);
  RowsOfLine walk(rows_, 0, lineStart_, RowStyle{}, kLastRow, target);
  walkRows(buffer_, lineStart_, lineStart_, window_, walk, RowStyle{});
  topRowIndex_ = walk.row;
  topStyle_ = walk.style;
  top_ = buffer_.positionOf(walk.offset);
}

// End: the file's last row on the window's second-to-last row, the end of
// the data on the last one.
void BrowseEngine::moveToEndRow() {
  if (endMark_) {
    const FileOffset topOffset = buffer_.offsetOf(top_);
    const bool grown = buffer_.dataAt(markedEnd_);
    top_ = buffer_.positionOf(topOffset);
    if (!grown) return;
  }
  toTopLineStart();
  if (!toLastLine()) return;
  takeTopLine();
  toLastRow();
  rowsUp(window_.height - 2);
}

// PgDn by rows: a window down, or where End puts the window when the end
// of the data comes.
void BrowseEngine::pageDownRows() {
  if (endMark_) return;
  const LineNumber rows = window_.height;
  for (LineNumber i = 0; i < rows && !endMark_; ++i) rowDown();
  if (endMark_) rowsUp(rows - 2);
}

// ---- Drawing and keys ----------------------------------------------------

// Draws the window from the top line; the end mark is set when the end of
// the data comes into it.
void BrowseEngine::draw() {
  const LongLines longLines = wrapping() ? LongLines::Wrap : LongLines::Cut;
  // The first row is numbered when it starts the top line; else the first
  // number shown is the next line's.
  if (platform::viewerTakesOptions()) window_.firstNumber = topRowIndex_ == 0 ? lineNumber_ : lineNumber_ + 1;
  if (DrawWindow(buffer_, top_, window_, colOffset_, longLines, lineStart_, topStyle_)) setEndMark();
}

// Runs the movement of a key from the top line, then draws the window.
void BrowseEngine::runMove(Move move) {
  const bool wrap = wrapping();
  // Where long lines wrap (Linux), the sideways keys move half a window,
  // as a pager's do there; on DOS one column.
  const int16_t sideways = platform::viewerWrapsLongLines() && window_.width > 1 ? window_.width / 2 : 1;
  switch (move) {
    case Move::Home:
      rewind();
      takeTopLine();
      break;
    case Move::Up:
      endMark_ = false;
      if (wrap) {
        rowUp();
      } else {
        lineUp();
      }
      break;
    case Move::PageUp:
      if (wrap) {
        endMark_ = false;
        rowsUp(window_.height);
      } else {
        pageUp();
      }
      break;
    case Move::Left:
      if (wrap) break;
      colOffset_ = colOffset_ > sideways ? static_cast<int16_t>(colOffset_ - sideways) : 0;
      break;
    case Move::Right:
      if (wrap) break;
      colOffset_ = colOffset_ < kMaxColOffset - sideways ? static_cast<int16_t>(colOffset_ + sideways) : kMaxColOffset;
      break;
    case Move::End:
      if (wrap) {
        moveToEndRow();
      } else {
        moveToEnd();
      }
      break;
    case Move::Down:
      if (wrap) {
        rowDown();
      } else {
        lineDown();
      }
      break;
    case Move::PageDown:
      if (wrap) {
        pageDownRows();
      } else {
        pageDown();
      }
      break;
    case Move::Stay:
      break;
  }
  draw();
}

// Handles the key in the key word and polls the keyboard once; in Modal,
// again and again until Esc.
void BrowseEngine::handleKeys(KeyCode& key, BrowseAction& action) {
  for (;;) {
    if (key == Key::Esc) {
      action = BrowseAction::Quit;
      return;
    }
    const uint16_t index = static_cast<uint16_t>(kFirstMoveKey - key);
    if (index < kMoveKeyCount && buffer_.isOpen()) runMove(kKeyMoves[index]);
    key = ReadKey();
    if (action != BrowseAction::Modal) return;
  }
}

// ---- Opening, and the caller's record -----------------------------------

// Starts afresh on `fileName`: the engine's fields are reset, the name is
// checked, the file opened and its first 32 KiB read, and the window drawn.
// False when the file cannot be opened.
bool BrowseEngine::openFile(const char* fileName) {
  toFirstLine();
  rows_.forget();
  buffer_.forget();
  keepLineIndexFor(fileName);
  if (!fileExists(fileName) || !buffer_.open(fileName)) return false;
  stamped_ = platform::stampFile(buffer_.handle(), stamp_) == 0;
  rewind();
  draw();
  return true;
}

// Takes the window the caller's record gives and works out its size.
void BrowseEngine::takeCallerFields(const BrowseParams& params) {
  window_.textAttr = params.textAttr;
  window_.topRow = params.topRow;
  window_.leftCol = params.leftCol;
  window_.bottomRow = params.bottomRow;
  window_.rightCol = params.rightCol;
  window_.tabWidth = params.tabWidth;
  if (platform::viewerTakesOptions())
    window_.numberColumn = params.leftCol > params.numberColumn ? params.numberColumn : 0;
  const int32_t rows = static_cast<int32_t>(params.bottomRow) - params.topRow + 1;
  int32_t columns = static_cast<int32_t>(params.rightCol) - params.leftCol + 1;
  if (columns > kRowCells) columns = kRowCells;
  window_.width = columns > 0 ? static_cast<uint16_t>(columns) : 0;
  window_.height = rows > 0 && columns > 0 ? static_cast<uint16_t>(rows) : 0;
  const LongLines longLines = params.wrapLongLines != 0 ? LongLines::Wrap : LongLines::Cut;
  if (longLines != window_.longLines) {
    // Switched between wrapped and cut lines: the top line from its first
    // row, with no sideways offset.
    toTopLineStart();
    rows_.forget();
    colOffset_ = 0;
    window_.longLines = longLines;
  }
}

// The record as the caller sees it: the window it gave, where the window
// stands, the end mark as the sign of lineNumber, and seekPos 0.
void BrowseEngine::exportTo(BrowseParams& params) const {
  params.textAttr = window_.textAttr;
  params.topRow = window_.topRow;
  params.leftCol = window_.leftCol;
  params.bottomRow = window_.bottomRow;
  params.rightCol = window_.rightCol;
  params.colOffset = colOffset_;
  params.topPos = top_;
  params.fileHandle = buffer_.handle();
  params.bufferEnd = buffer_.bufferEnd();
  params.lineNumber = endMark_ ? -lineNumber_ : lineNumber_;
  params.tabWidth = window_.tabWidth;
  params.tabColumn = 0;
  params.seekPos = 0;
  params.bufferFilePos = buffer_.bufferFilePos();
  params.wrapLongLines = window_.longLines == LongLines::Wrap ? 1 : 0;
  params.topRowOfLine = topRowIndex_;
  if (platform::viewerTakesOptions()) params.numberColumn = window_.numberColumn;
}

void BrowseEngine::call(const char* fileName, KeyCode& key, BrowseAction& action, BrowseParams& params,
                        uint8_t* bytes) {
  buffer_.attach(bytes);
  const bool newWindow = action == BrowseAction::Redraw && isScreenSizeNotice(key);
  switch (action) {
    case BrowseAction::Modal:
    case BrowseAction::Open:
    case BrowseAction::Redraw:
    case BrowseAction::Continue: {
      takeCallerFields(params);
      if (action == BrowseAction::Modal || action == BrowseAction::Open) {
        if (!openFile(fileName)) break;
      } else if (action == BrowseAction::Redraw) {
        if (buffer_.isOpen()) {
          followWrites();
          if (newWindow) {
            endMark_ = false;
            // Rows of another width: the top line from its first row.
            toTopLineStart();
            rows_.forget();
          }
          draw();
        }
      } else if (buffer_.isOpen() && (params.seekPos != 0 || key != Key::None)) {
        const bool moved = followWrites();
        if (params.seekPos != 0) {
          if (wrapping()) {
            seekToRow(params.seekPos);
          } else {
            seekToPos(params.seekPos);
          }
        }
        if (params.seekPos != 0 || moved) draw();
      }
      if (newWindow) {
        key = Key::None;
      } else {
        handleKeys(key, action);
      }
      if (action == BrowseAction::Quit) {
        buffer_.close();
      } else {
        action = BrowseAction::Continue;
      }
      break;
    }
    case BrowseAction::Quit:
      action = BrowseAction::Continue;
      break;
    default:  // Close, and every value above it
      buffer_.close();
      break;
  }
  exportTo(params);
}

bool BrowseEngine::takePlace(BrowsePlace& place) const {
  if (!buffer_.isOpen()) return false;
  place.lineStart = wrapping() ? lineStart_ : buffer_.offsetOf(top_);
  place.rowStart = buffer_.offsetOf(top_);
  place.lineNumber = lineNumber_;
  place.row = wrapping() ? topRowIndex_ : 0;
  place.colOffset = colOffset_;
  place.width = window_.width;
  place.wrapped = wrapping();
  place.endShown = endMark_;
  place.stamped = stamped_;
  place.stamp = stamp_;
  return true;
}

// The top line as it was when its numbers still hold, the row in it as it
// was when the rows are laid out as they were; else found anew.
void BrowseEngine::returnTo(const BrowsePlace& place, BrowseParams& params) {
  if (!buffer_.isOpen()) return;
  colOffset_ = place.colOffset < 0 ? 0 : place.colOffset;
  const bool sameFile = stamped_ && place.stamped && place.stamp.size == stamp_.size &&
                        place.stamp.written == stamp_.written && place.lineNumber > 0;
  if (sameFile) {
    endMark_ = false;
    top_ = buffer_.positionOf(place.lineStart);
    lineNumber_ = place.lineNumber;
    takeTopLine();
    if (wrapping() && place.rowStart > place.lineStart) {
      if (place.wrapped && place.width == window_.width) {
        rows_.forget();
        topRowIndex_ = place.row;
        top_ = buffer_.positionOf(place.rowStart);
      } else {
        toRowHolding(place.rowStart);
      }
    }
  } else if (place.rowStart != 0) {
    if (wrapping()) {
      seekToRow(place.rowStart);
    } else {
      seekToPos(place.lineStart);
    }
  }
  draw();
  // The end of the data showed there, and the file is as it was.
  if (sameFile && place.endShown) setEndMark();
  exportTo(params);
}

}  // namespace

void BrowseFile(const char* fileName, KeyCode& key, BrowseAction& action, BrowseParams& params,
                uint8_t (&buffer)[kBrowseBufferSize]) {
  engine.call(fileName, key, action, params, buffer);
}

void resetBrowseEngine() { engine = BrowseEngine{}; }

bool fileLoaded(const BrowseParams& params) { return params.bufferFilePos != kNothingLoaded; }

FileOffset topLineOffset(const BrowseParams& params) {
  if (!fileLoaded(params)) return 0;
  const FileOffset bufferStart = params.bufferFilePos == 0 ? 0 : params.bufferFilePos - kHalfBuffer;
  return bufferStart + params.topPos;
}

bool takeBrowsePlace(BrowsePlace& place) { return engine.takePlace(place); }

void returnToBrowsePlace(const BrowsePlace& place, BrowseParams& params) { engine.returnTo(place, params); }

}  // namespace viewer
