#include "viewer/commands/place_info.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/text.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/row_renderer.h"
#include "viewer/engine/text_readers.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {
namespace {

using platform::FileOffset;
using platform::LineNumber;

// The file read through the whole-file block, as the text readers read a
// source: a byte at a time from a place, and back to a place.
class FileSource {
 public:
  FileSource(uint16_t handle, FileOffset from) : handle_(handle) { load(from); }

  int16_t nextByte() {
    if (at_ == got_) {
      if (got_ < kLineCountBlock || !load(blockStart_ + got_)) return kEndOfText;
    }
    return wholeFileBlock[at_++];
  }
  bool skipPastLineFeed() {
    for (;;) {
      const int16_t byte = nextByte();
      if (byte == kEndOfText) return false;
      if (byte == kLineFeed) return true;
    }
  }
  FileOffset place() const { return blockStart_ + at_; }
  // The bytes ahead that are already read, and passing over `count` of
  // them (text_readers.h takes runs of simple characters so).
  uint16_t bytesAhead(const uint8_t*& bytes) const {
    bytes = wholeFileBlock + at_;
    return static_cast<uint16_t>(got_ - at_);
  }
  void pass(uint16_t count) { at_ = static_cast<uint16_t>(at_ + count); }
  void returnTo(FileOffset offset) {
    if (offset >= blockStart_ && offset <= blockStart_ + got_) {
      at_ = static_cast<uint16_t>(offset - blockStart_);
    } else {
      load(offset);
    }
  }
  bool failed() const { return failed_; }

 private:
  bool load(FileOffset offset) {
    blockStart_ = offset;
    at_ = 0;
    got_ = 0;
    if (!seekFileTo(handle_, offset) || !readUpTo(handle_, wholeFileBlock, kLineCountBlock, got_)) {
      failed_ = true;
      got_ = 0;
    }
    return got_ > 0;
  }

  uint16_t handle_;
  FileOffset blockStart_ = 0;
  uint16_t got_ = 0;
  uint16_t at_ = 0;
  bool failed_ = false;
};

// Rows laid out only, never written.
struct NoRows {
  template <typename Cell>
  static void write(const BrowseWindow&, uint16_t, const Cell*, bool) {}
};

// Counts the rows of the window as they start, and the lines among them.
struct SpanWalker {
  uint16_t rowsLeft;  // window rows below the top one not yet started
  FileOffset size;
  LineNumber lineStarts;
  FileOffset end;
  bool stopped;

  bool rowStarts(FileOffset offset, bool lineStart, const platform::CellStyle&) {
    if (rowsLeft == 0) {
      end = offset;
      stopped = true;
      return false;
    }
    --rowsLeft;
    // The empty line after a final line feed shows nothing.
    if (lineStart && offset < size) ++lineStarts;
    return true;
  }
};

RowRenderer<ByteText<FileSource>, NoRows> byteWalk;
RowRenderer<Utf8Text<FileSource>, NoRows> utf8Walk;

BrowseWindow windowOf(const BrowseParams& params) {
  BrowseWindow window{};
  window.textAttr = params.textAttr;
  window.topRow = params.topRow;
  window.leftCol = params.leftCol;
  window.bottomRow = params.bottomRow;
  window.rightCol = params.rightCol;
  window.tabWidth = params.tabWidth;
  const int32_t rows = static_cast<int32_t>(params.bottomRow) - params.topRow + 1;
  int32_t columns = static_cast<int32_t>(params.rightCol) - params.leftCol + 1;
  if (columns > kRowCells) columns = kRowCells;
  window.width = columns > 0 ? static_cast<uint16_t>(columns) : 0;
  window.height = rows > 0 && columns > 0 ? static_cast<uint16_t>(rows) : 0;
  window.longLines = params.wrapLongLines != 0 ? LongLines::Wrap : LongLines::Cut;
  return window;
}

// Cut lines: one line a row.
void spanOfCutLines(FileSource& source, const BrowseWindow& window, SpanWalker& walker) {
  for (uint16_t row = 0; row < window.height; ++row) {
    if (!source.skipPastLineFeed()) return;
    const FileOffset next = source.place();
    if (!walker.rowStarts(next, true, platform::CellStyle{})) return;
  }
}

// Wrapped lines, as the window lays its rows out.
void spanOfWrappedLines(FileSource& source, const BrowseWindow& window, bool withinLine, SpanWalker& walker) {
  const platform::TextConventions conventions = platform::textConventions();
  if (conventions.utf8 || conventions.formatting) {
    Utf8Text<FileSource> text(source, conventions.formatting, conventions.utf8);
    if (withinLine) text.continueLine(text.judgedUtf8(), platform::CellStyle{});
    utf8Walk.walk(text, window, conventions.lineEnd, walker, withinLine);
  } else {
    ByteText<FileSource> text(source);
    byteWalk.walk(text, window, conventions.lineEnd, walker, withinLine);
  }
}

// The share of `size` that `part` is, in per cent, rounded down.
LineNumber percentOf(FileOffset part, FileOffset size) {
  if (size == 0 || part >= size) return 100;
  constexpr FileOffset kLargest = ~FileOffset{0};
  if (part <= kLargest / 100) return static_cast<LineNumber>(part * 100 / size);
  const auto percent = static_cast<LineNumber>(part / (size / 100));  // a size this large: no remainder matters
  return percent < 99 ? percent : 99;
}

uint16_t putNumber(char* out, LineNumber value) { return formatDecimal(value, out); }

constexpr char kNameCutMark = '<';

}  // namespace

bool windowSpanOf(const ViewerState& state, WindowSpan& span) {
  const BrowseParams& params = state.params;
  const LineNumber top = params.lineNumber < 0 ? -params.lineNumber : params.lineNumber;
  span = WindowSpan{top, top, 0, 0};
  beginFileOperation();
  bool read = fileSizeOf(params.fileHandle, span.size);
  if (read && fileLoaded(params)) {
    const BrowseWindow window = windowOf(params);
    FileSource source(params.fileHandle, topLineOffset(params));
    SpanWalker walker{window.height > 0 ? static_cast<uint16_t>(window.height - 1) : uint16_t{0}, span.size, 0,
                      span.size, false};
    if (window.height > 0) {
      if (window.longLines == LongLines::Wrap) {
        spanOfWrappedLines(source, window, params.topRowOfLine > 0, walker);
      } else {
        spanOfCutLines(source, window, walker);
      }
    }
    read = !source.failed();
    span.lastLine = top + walker.lineStarts;
    span.endOffset = walker.stopped ? walker.end : span.size;
  }
  endFileOperation();
  return read && !dosErrorOccurred();
}

uint16_t composePlaceText(const char* name, const WindowSpan& span, LineNumber totalLines, uint16_t columns,
                          char* out) {
  char place[kPlaceTextRoom];
  uint16_t length = putText(place, " lines ");
  length += putNumber(place + length, span.firstLine);
  place[length++] = '-';
  length += putNumber(place + length, span.lastLine);
  place[length++] = '/';
  if (totalLines >= 0) {
    length += putNumber(place + length, totalLines);
  } else {
    place[length++] = kTotalNotKnownYet;
  }
  length += putText(place + length, " byte ");
  length += formatUnsignedDecimal(span.endOffset, place + length);
  place[length++] = '/';
  length += formatUnsignedDecimal(span.size, place + length);
  place[length++] = ' ';
  length += putNumber(place + length, percentOf(span.endOffset, span.size));
  place[length++] = '%';
  if (columns > kPlaceTextRoom) columns = kPlaceTextRoom;
  // The name, or as much of its end as leaves the place whole; with no
  // room for it, the place alone (without the blank before it), cut at
  // the row's end.
  const uint16_t nameLength = textLength(name);
  const uint16_t room = columns > length ? static_cast<uint16_t>(columns - length) : 0;
  uint16_t used = 0;
  const char* from = place;
  if (nameLength <= room) {
    used = putBytes(out, name, nameLength);
  } else if (room > 1) {
    out[0] = kNameCutMark;
    const auto shown = static_cast<uint16_t>(room - 1);
    used = static_cast<uint16_t>(1 + putBytes(out + 1, name + nameLength - shown, shown));
  } else {
    ++from;
    --length;
  }
  const auto left = static_cast<uint16_t>(columns - used);
  return static_cast<uint16_t>(used + putBytes(out + used, from, length < left ? length : left));
}

KeyCode showPlace(ViewerState& state) {
  WindowSpan span{};
  if (!windowSpanOf(state, span)) {
    pauseForMessage(state, errorMessage(dosErrorNumber()));
    drawHelpBar(state);
    return Key::None;
  }
  char text[kPlaceTextRoom];
  const uint16_t length = composePlaceText(state.displayName, span, state.totalLines, state.screenCols, text);
  const KeyCode key = waitForKey(state, BottomRow{text, length, state.colours.barAttr});
  drawHelpBar(state);
  return key;
}

}  // namespace viewer
