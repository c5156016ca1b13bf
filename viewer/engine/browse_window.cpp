// Drawing the browse window. See browse_window.h.
#include "viewer/engine/browse_window.h"

#include "platform/conventions.h"
#include "platform/text.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/match_marks.h"
#include "viewer/engine/text_readers.h"
#include "viewer/screen/screen.h"

namespace viewer {

namespace {

static_assert(kEndOfData == kEndOfText, "the buffer's end of data is the end of the text");

// The browse buffer as the text readers read it, from the read position
// `p` (a variable of the caller's, so that the source itself stays in
// registers).
struct BufferSource {
  BrowseBuffer& buffer;
  uint16_t& p;
  // For a walk: the line index's plain runs hold for the file (line_index.h),
  // and the one at or after the place last asked about.
  bool plainRuns = false;
  FileOffset runStart = 0;
  FileOffset runEnd = 0;

  int16_t nextByte() { return buffer.NextByte(p); }
  bool skipPastLineFeed() { return buffer.skipPastLineFeed(p); }
  FileOffset place() const { return buffer.offsetOf(p); }
  // The bytes ahead that are already in the buffer, and passing over
  // `count` of them.
  uint16_t bytesAhead(const uint8_t*& bytes) const { return buffer.bytesFrom(p, bytes); }
  void pass(uint16_t count) { p = static_cast<uint16_t>(p + count); }
  void returnTo(FileOffset offset) { p = buffer.positionOf(offset); }
  // The bytes from the place on that a plain run holds (not read).
  FileOffset plainAhead() {
    if (!plainRuns) return 0;
    const FileOffset at = place();
    if (at >= runEnd && !nextPlainRun(at, runStart, runEnd)) {
      plainRuns = false;
      return 0;
    }
    return at >= runStart ? runEnd - at : 0;
  }
  void skip(FileOffset count) { p = buffer.positionOf(place() + count); }
};

// The line number of the next row that starts a line, while a drawing
// numbers its rows.
platform::LineNumber nextNumber = 1;

// The column of line numbers left of the row: the number of the line the
// row starts, right-aligned, and a blank; blanks for a row that starts no
// line. Only where the viewer takes options (-N): elsewhere the column
// never shows, and this is compiled away.
void writeNumberColumn(const BrowseWindow& window, uint16_t row, bool lineStart) {
  if (!platform::viewerTakesOptions() || window.numberColumn == 0) return;
  char digits[kRowCells];
  const uint16_t width = window.numberColumn;
  for (uint16_t i = 0; i < width; ++i) digits[i] = ' ';
  if (lineStart) {
    platform::LineNumber number = nextNumber++;
    for (uint16_t i = static_cast<uint16_t>(width - 1); i > 0 && number > 0; --i, number /= 10)
      digits[i - 1] = static_cast<char>('0' + number % 10);
  }
  PrintAt(digits, width, static_cast<uint16_t>(window.topRow + row), static_cast<uint16_t>(window.leftCol - width),
          static_cast<TextAttr>(window.textAttr));
}

// The cells of every line the drawing hides on the left (the sideways
// offset): a row that starts a line shows its start only while it is 0.
uint16_t drawnColOffset = 0;

// The window's rows on the screen, with the matches of the text found
// last marked in them (match_marks.h), and their line numbers where the
// window has a column for them.
struct ScreenRows {
  static void write(const BrowseWindow& window, uint16_t row, const uint8_t* cells, bool lineStart) {
    writeNumberColumn(window, row, lineStart);
    PrintAt(reinterpret_cast<const char*>(cells), window.width, static_cast<uint16_t>(window.topRow + row),
            window.leftCol, static_cast<TextAttr>(window.textAttr));
    markMatchesInRow(window, row, cells, lineStart && drawnColOffset == 0);
  }
  static void write(const BrowseWindow& window, uint16_t row, const platform::TextCell* cells, bool lineStart) {
    writeNumberColumn(window, row, lineStart);
    PrintTextAt(cells, window.width, static_cast<uint16_t>(window.topRow + row), window.leftCol,
                static_cast<TextAttr>(window.textAttr));
    markMatchesInRow(window, row, cells, lineStart && drawnColOffset == 0);
  }
};

// One drawing at a time; each kind of text has its own row of cells.
RowRenderer<ByteText<BufferSource>, ScreenRows> byteRenderer;
RowRenderer<Utf8Text<BufferSource>, ScreenRows> utf8Renderer;

// Whether the line that starts at `lineStart` shows as UTF-8.
bool judgeLineAt(BrowseBuffer& buffer, FileOffset lineStart, const platform::TextConventions& conventions) {
  if (!conventions.utf8) return false;
  uint16_t p = buffer.positionOf(lineStart);
  BufferSource source{buffer, p};
  Utf8Text<BufferSource> text(source, conventions.formatting);
  return text.judgedUtf8();
}

}  // namespace

bool DrawWindow(BrowseBuffer& buffer, uint16_t& top, const BrowseWindow& window, int16_t colOffset, LongLines longLines,
                FileOffset lineStart, const RowStyle& rowStyle) {
  const platform::TextConventions conventions = platform::textConventions();
  if (platform::viewerTakesOptions()) nextNumber = window.firstNumber;
  drawnColOffset = static_cast<uint16_t>(colOffset);
  FileOffset topOffset = buffer.offsetOf(top);
  const bool withinLine = longLines == LongLines::Wrap && lineStart != kNothingLoaded && lineStart < topOffset;
  bool reachedEnd;
  if (conventions.utf8 || conventions.formatting) {
    const bool utf8Line = withinLine && judgeLineAt(buffer, lineStart, conventions);
    uint16_t p = buffer.positionOf(topOffset);
    BufferSource source{buffer, p};
    Utf8Text<BufferSource> text(source, conventions.formatting, conventions.utf8);
    if (withinLine) text.continueLine(utf8Line, cellStyleOf(rowStyle));
    reachedEnd =
        utf8Renderer.draw(text, window, static_cast<uint16_t>(colOffset), conventions.lineEnd, longLines, withinLine);
  } else {
    uint16_t p = top;
    BufferSource source{buffer, p};
    ByteText<BufferSource> text(source);
    reachedEnd =
        byteRenderer.draw(text, window, static_cast<uint16_t>(colOffset), conventions.lineEnd, longLines, withinLine);
  }
  // Find the top line again: the reading may have slid the buffer.
  top = buffer.positionOf(topOffset);
  return reachedEnd;
}

bool walkRows(BrowseBuffer& buffer, FileOffset rowStart, FileOffset lineStart, const BrowseWindow& window,
              RowWalker& walker, const RowStyle& rowStyle) {
  const platform::TextConventions conventions = platform::textConventions();
  const bool withinLine = lineStart < rowStart;
  if (conventions.utf8 || conventions.formatting) {
    const bool utf8Line = withinLine && judgeLineAt(buffer, lineStart, conventions);
    uint16_t p = buffer.positionOf(rowStart);
    BufferSource source{buffer, p};
    // Plain runs that the line count found are passed without reading them.
    source.plainRuns = platform::kPlainRuns > 0 && plainRunsHold(buffer.handle());
    Utf8Text<BufferSource> text(source, conventions.formatting, conventions.utf8);
    if (withinLine) text.continueLine(utf8Line, cellStyleOf(rowStyle));
    return utf8Renderer.walk(text, window, conventions.lineEnd, walker, withinLine);
  }
  uint16_t p = buffer.positionOf(rowStart);
  BufferSource source{buffer, p};
  ByteText<BufferSource> text(source);
  return byteRenderer.walk(text, window, conventions.lineEnd, walker, withinLine);
}

}  // namespace viewer
