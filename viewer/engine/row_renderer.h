// Composing the rows of the browse window from the characters of a file:
// the rules of the window, once for every target and every kind of text.
//
// A row is composed in memory and handed whole to the row writer. From the
// window's top line on, each character acts by the first rule that fits:
// - The end of the data: the rest of the row and every remaining row are
//   written blank; draw() returns true (the engine's end mark). It does so
//   exactly when drawing needs a byte beyond the data.
// - A tab, while tabWidth is not 0: blanks up to the next stop (stops every
//   tabWidth cells of the line), at most to the right edge.
// - A line feed: the row is written and the next line starts on the next
//   row: in the same column on a teletype (LineEnd::Teletype, where only a
//   carriage return goes back: a file of CR LF lines shows one line per
//   row), at the first column for LineEnd::NewLine (LF lines, and CR LF
//   lines the same).
// - Any character among the first colOffset cells of a line (a carriage
//   return counts as one cell there): hidden.
// - A carriage return: the cells from the column on are blanked and the
//   column goes back to the first cell of the same row; what follows
//   overwrites the row. The hidden cells count again from the left.
// - Any other character is drawn at the column: one cell for a byte, one or
//   two for a character of UTF-8 text. A wide character that the column
//   offset or the right edge cuts shows as one blank cell, never as half a
//   glyph, and so does one that a carriage return's overwriting splits; a
//   character that takes no cell (a combining mark with nothing to go
//   over) is dropped.
// A full row is written, and the rest of its line, up to and including the
// line feed, is read and dropped; or, where long lines wrap
// (LongLines::Wrap), the line goes on in the next row from its first
// column, as on a terminal: the next character that takes cells starts the
// next row (a line feed or a carriage return right at the edge does not: a
// line exactly as wide as the window takes one row), tab stops count from
// the row's first column, and a wide character that does not fit in the
// row's last cell leaves it blank and starts the next row.
//
// walk() lays the rows out by the same rules without writing them, telling
// a walker where each row starts: that is how the engine moves by rows
// within a long line.
//
// The renderer works for any text reader (text_readers.h: bytes, or UTF-8)
// and any row writer, so that it can be driven over bytes in memory as well
// as over the browse buffer. Whatever the characters, it never puts a cell
// outside its row of layout.width cells.
#pragma once

#include <cstdint>

#include "common/ascii.h"
#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/text.h"
#include "viewer/engine/printable_runs.h"

namespace viewer {

// The widest window drawn in full: a screen has at most 255 columns on
// both targets, and one cell more keeps the row a round size. A wider
// window shows its first kRowCells columns.
constexpr uint16_t kRowCells = 256;

// What a text reader gives instead of a character at the end of the data.
constexpr int16_t kEndOfText = -1;

// One character of the text, as a reader gives it to the renderer.
template <typename Cell>
struct TextCharacter {
  // The byte of a one-byte character (tab, line feed and carriage return
  // act on the row), kEndOfText, or the first byte of a UTF-8 sequence
  // (never one of those three).
  int16_t byte;
  uint8_t width;  // cells it takes: 1, 2 (wide), or 0 (dropped)
  Cell cell;      // what its first cell shows
};

// What a line longer than the window does.
enum class LongLines : uint8_t { Cut, Wrap };

// The window as the caller's record gives it, and the size drawn.
struct BrowseWindow {
  uint16_t textAttr;  // low byte: the TextAttr of every window cell
  uint16_t topRow;    // 1-based, inclusive
  uint16_t leftCol;
  uint16_t bottomRow;
  uint16_t rightCol;
  uint8_t tabWidth;  // distance between tab stops; 0: a tab is an ordinary character
  uint16_t height;   // rows drawn; 0 for a window with no rows or no columns
  uint16_t width;    // cells of every row drawn: 1 to kRowCells (any while height is 0)
  LongLines longLines;
  // The column of line numbers left of leftCol (its cells; 0: none), and
  // the number of the line the first row drawn starts, or, when that row
  // goes on with a line, of the next line that starts.
  uint8_t numberColumn = 0;
  platform::LineNumber firstNumber = 1;
};

// Text: a reader with a Cell type (blank when zero-initialised), a
// kMaxWidth of 1 or 2, startLine() (a new line starts here), next() (a
// TextCharacter<Cell>), skipPastLineFeed() (false at the end of the data)
// and, for kMaxWidth 2, secondCell(character) (the cell right of a
// character of two cells) and isRightHalf(cell) (that cell of a wide one).
// Rows: a static write(window, rowIndex, cells, lineStart) puts the row
// rowIndex (from 0) of the window, window.width cells; lineStart tells
// that the row starts a line of the text (not a row a long line goes on
// in, nor a blank row past the end of the data).
template <typename Text, typename Rows>
class RowRenderer {
 public:
  using Cell = typename Text::Cell;

  // Writes every row of `window` from the text's start, with the first
  // `colOffset` cells of every line hidden and `lineEnd` the rule of the
  // line feed; true when the data ran out. The text starts a line, or with
  // Wrap may start a row within one.
  // With `withinLine` the text starts within a line, its reader told so
  // (continueLine).
  bool draw(Text& text, const BrowseWindow& window, uint16_t colOffset, platform::LineEnd lineEnd,
            LongLines longLines = LongLines::Cut, bool withinLine = false);

  // Lays rows of `window`'s width out from the text's start as draw() does
  // with Wrap and no column offset, writing nothing: before each row after
  // the first, walker.rowStarts(place, lineStart, style) is told where it
  // starts (the text's place(), whether it starts a line, and the style
  // its line's formatting carries into it) and stops the walk when it
  // returns false. True when the data ran out (the walk ends then).
  template <typename Walker>
  bool walk(Text& text, const BrowseWindow& window, platform::LineEnd lineEnd, Walker& walker, bool withinLine);

 private:
  // Walkers of draw(): rows are written, and counted against the height.
  struct NoWalker {
    template <typename Place, typename Style>
    bool rowStarts(Place, bool, const Style&) {
      return true;
    }
  };
  template <bool kWalking, typename Walker>
  bool layOut(Text& text, platform::LineEnd lineEnd, LongLines longLines, Walker& walker, bool withinLine);
  template <bool kWalking, typename Walker, typename Place, typename Style>
  bool continueRow(Walker& walker, Place place, const Style& style);
  template <typename Walker>
  bool passSimpleBytes(Text& text, Walker& walker, bool& full);
  template <typename Walker>
  bool passPlainText(Text& text, Walker& walker, bool& full);
  void blankFrom(uint16_t column);
  void splitWide(uint16_t first, uint16_t end);
  void putBlanks(uint16_t count);
  void startRow();
  void restartLine();
  void advanceTabColumn();
  void putTab();
  bool hide(uint8_t width);
  void put(const TextCharacter<Cell>& character);
  void emitRow();
  void blankRemainingRows();

  BrowseWindow window_;
  uint16_t colOffset_;
  // The row being composed. Blank between drawings: every row a drawing
  // composes is written, and writing a row blanks it.
  Cell cells_[kRowCells];
  bool writing_;          // rows are written (draw), or only laid out (walk)
  uint16_t rowsWritten_;  // rows written so far in this drawing
  uint16_t column_;       // next cell to fill
  uint16_t room_;         // cells left in the row
  uint16_t skip_;         // cells of the line still to hide at the left
  uint8_t tabColumn_;     // the cell of the line within its tab interval
  bool rowStartsLine_;    // the row being composed starts a line
  bool lineHasBytes_;     // a byte of the line has been read
};

template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::blankFrom(uint16_t column) {
  for (uint16_t i = column; i < window_.width; ++i) cells_[i] = Cell{};
}

// Before cells [first, end) are written over (after a carriage return):
// a wide character that loses one of its halves loses the other too.
template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::splitWide(uint16_t first, uint16_t end) {
  if (first > 0 && Text::isRightHalf(cells_[first])) cells_[first - 1] = Cell{};
  if (end < window_.width && Text::isRightHalf(cells_[end])) cells_[end] = Cell{};
}

// `count` blank cells at the column (count at most the room).
template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::putBlanks(uint16_t count) {
  if constexpr (Text::kMaxWidth > 1) {
    if (count > 0) splitWide(column_, static_cast<uint16_t>(column_ + count));
  }
  for (uint16_t i = 0; i < count; ++i) cells_[column_ + i] = Cell{};
  column_ = static_cast<uint16_t>(column_ + count);
  room_ = static_cast<uint16_t>(room_ - count);
}

template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::startRow() {
  column_ = 0;
  room_ = window_.width;
  restartLine();
}

// The column offset hides the first cells of every line (and restarts on
// every row a line feed or carriage return begins).
template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::restartLine() {
  skip_ = colOffset_;
  tabColumn_ = 0;
}

template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::advanceTabColumn() {
  ++tabColumn_;
  if (tabColumn_ == window_.tabWidth) tabColumn_ = 0;
}

// A tab fills the cells up to the next stop (hidden cells first), at most
// to the edge of the row.
template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::putTab() {
  uint16_t n = static_cast<uint16_t>(window_.tabWidth - tabColumn_);
  if (n > room_) n = room_;
  if (skip_ >= n) {
    skip_ = static_cast<uint16_t>(skip_ - n);
    n = 0;
  } else {
    n = static_cast<uint16_t>(n - skip_);
    skip_ = 0;
  }
  putBlanks(n);
  tabColumn_ = 0;
}

// A character among the hidden cells. True when it put a cell: the
// visible half of a wide character that the offset cuts, as a blank.
template <typename Text, typename Rows>
bool RowRenderer<Text, Rows>::hide(uint8_t width) {
  if constexpr (Text::kMaxWidth > 1) {
    if (width == 0) return false;
    if (width == 2) {
      advanceTabColumn();
      advanceTabColumn();
      if (skip_ >= 2) {
        skip_ = static_cast<uint16_t>(skip_ - 2);
        return false;
      }
      skip_ = 0;
      putBlanks(1);  // there is always room: a full row is never read on
      return true;
    }
  }
  --skip_;
  advanceTabColumn();
  return false;
}

template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::put(const TextCharacter<Cell>& character) {
  if constexpr (Text::kMaxWidth > 1) {
    if (character.width == 0) return;
    if (character.width == 2) {
      if (room_ < 2) {
        // A wide character at the right edge: a blank, and the row is full.
        putBlanks(room_);
        return;
      }
      splitWide(column_, static_cast<uint16_t>(column_ + 2));
      cells_[column_] = character.cell;
      cells_[column_ + 1] = Text::secondCell(character);
      column_ = static_cast<uint16_t>(column_ + 2);
      room_ = static_cast<uint16_t>(room_ - 2);
      advanceTabColumn();
      advanceTabColumn();
      return;
    }
    splitWide(column_, static_cast<uint16_t>(column_ + 1));
  }
  cells_[column_++] = character.cell;
  --room_;
  advanceTabColumn();
}

// Writes the composed row to the next window row, then clears it. A walk
// writes no row, and what its cells hold does not matter until it ends:
// rows of text cells, large ones, are not cleared on a walk.
template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::emitRow() {
  if (writing_) {
    Rows::write(window_, rowsWritten_, cells_, platform::viewerTakesOptions() && rowStartsLine_);
    ++rowsWritten_;
  } else if constexpr (Text::kMaxWidth > 1) {
    return;
  }
  if (platform::viewerTakesOptions()) rowStartsLine_ = false;
  blankFrom(0);
}

// Writes the rows not yet written as blank rows.
template <typename Text, typename Rows>
void RowRenderer<Text, Rows>::blankRemainingRows() {
  if (!writing_) return;
  while (rowsWritten_ < window_.height) emitRow();
}

template <typename Text, typename Rows>
bool RowRenderer<Text, Rows>::draw(Text& text, const BrowseWindow& window, uint16_t colOffset,
                                   platform::LineEnd lineEnd, LongLines longLines, bool withinLine) {
  window_ = window;
  colOffset_ = longLines == LongLines::Wrap ? 0 : colOffset;
  writing_ = true;
  NoWalker none;
  return layOut<false>(text, lineEnd, longLines, none, withinLine);
}

template <typename Text, typename Rows>
template <typename Walker>
bool RowRenderer<Text, Rows>::walk(Text& text, const BrowseWindow& window, platform::LineEnd lineEnd, Walker& walker,
                                   bool withinLine) {
  window_ = window;
  colOffset_ = 0;
  writing_ = false;
  const bool ended = layOut<true>(text, lineEnd, LongLines::Wrap, walker, withinLine);
  blankFrom(0);  // the row is blank between drawings
  return ended;
}

// A wrapped line goes on in the next row, which starts at `place` with
// `style` carried into it: the row is written and the next one started.
// False when no further row is wanted (the window is full, or the walker
// stops).
template <typename Text, typename Rows>
template <bool kWalking, typename Walker, typename Place, typename Style>
bool RowRenderer<Text, Rows>::continueRow(Walker& walker, Place place, const Style& style) {
  emitRow();
  startRow();
  if constexpr (kWalking) {
    return walker.rowStarts(place, false, style);
  } else {
    return rowsWritten_ < window_.height;
  }
}

// A walk over the bytes the text can give in bulk (Text::simpleBytes:
// characters of one cell, and tabs), laid out by counting cells alone, as
// put() and putTab() lay them out, a new row started where one is full as
// layOut() starts it. A byte from 80h to BFh there is the second byte of
// a character and takes no cell. A run of printable ASCII fills its cells
// at once, up to the row's end: plain text passes a row at a time. False
// when the walker stopped the walk.
template <typename Text, typename Rows>
template <typename Walker>
bool RowRenderer<Text, Rows>::passSimpleBytes(Text& text, Walker& walker, bool& full) {
  const uint8_t* bytes = nullptr;
  // A few rows at a time: a walker that wants one row is not kept waiting
  // while the bytes of many are looked at.
  const uint16_t count = text.simpleBytes(bytes, static_cast<uint16_t>(16 * window_.width));
  if (count == 0) return true;
  const auto start = text.place();
  const uint8_t tabWidth = window_.tabWidth;
  // The row's state in locals: the compiler cannot keep members in
  // registers across stores that the bytes might alias.
  uint16_t column = column_;
  uint16_t room = room_;
  uint8_t tabColumn = tabColumn_;
  uint16_t i = 0;
  while (i < count) {
    if ((bytes[i] & 0xC0) == 0x80) {
      ++i;
      continue;
    }
    if (full) {
      full = false;
      column_ = column;
      room_ = room;
      tabColumn_ = tabColumn;
      if (!continueRow<true>(walker, start + i, text.carriedStyle())) {
        text.passSimpleBytes(i);
        return false;
      }
      column = column_;
      room = room_;
      tabColumn = tabColumn_;
    }
    const uint16_t left = static_cast<uint16_t>(count - i);
    const uint16_t run = printableRun(bytes + i, room < left ? room : left);
    if (run > 0) {
      column = static_cast<uint16_t>(column + run);
      room = static_cast<uint16_t>(room - run);
      // Where tab stops count, the cell within its interval; elsewhere
      // the count goes on as advanceTabColumn() takes it, unread.
      tabColumn = static_cast<uint8_t>(tabWidth != 0 ? (tabColumn + run) % tabWidth : tabColumn + run);
      i = static_cast<uint16_t>(i + run);
    } else if (bytes[i++] == kTab && tabWidth != 0) {
      uint16_t cells = static_cast<uint16_t>(tabWidth - tabColumn);
      if (cells > room) cells = room;
      column = static_cast<uint16_t>(column + cells);
      room = static_cast<uint16_t>(room - cells);
      tabColumn = 0;
    } else {
      ++column;
      --room;
      ++tabColumn;
      if (tabColumn == tabWidth) tabColumn = 0;
    }
    if (room == 0) full = true;
  }
  column_ = column;
  room_ = room;
  tabColumn_ = tabColumn;
  text.passSimpleBytes(count);
  return true;
}

// A walk over plain text that the text knows of without reading it
// (Text::plainAhead: printable ASCII, each byte a cell): its rows are
// arithmetic, each of the window's width from where the row being laid out
// is full, and the walker is told them all at once
// (walker.rowsStart(first, step, count, style, goOn): rows start at first,
// first + step, ... as `count` calls of rowStarts() would tell them; how
// many it took in before it stopped the walk). False when the walker
// stopped the walk.
template <typename Text, typename Rows>
template <typename Walker>
bool RowRenderer<Text, Rows>::passPlainText(Text& text, Walker& walker, bool& full) {
  auto known = text.plainAhead();
  using Count = decltype(known);
  const Count width = window_.width;
  // Worth it over several rows only (and rows of no cells have none).
  if (width == 0 || known < 4 * width) return true;
  // Its last byte is taken as any other, with the byte after it, which may
  // act on it (a backspace overstrikes it).
  --known;
  const auto start = text.place();
  // The bytes that fill the row being laid out, then a row every `width`
  // bytes, each started by a byte of the plain text.
  const Count first = full ? 0 : room_;
  const Count rows = (known - first + width - 1) / width;
  bool goOn = true;
  const auto told = walker.rowsStart(start + first, width, rows, text.carriedStyle(), goOn);
  if (!goOn) {
    text.passPlain(first + static_cast<Count>(told - 1) * width);
    return false;
  }
  const auto inLastRow = static_cast<uint16_t>(known - first - (rows - 1) * width);
  column_ = inLastRow;
  room_ = static_cast<uint16_t>(width - inLastRow);
  // The cell within its tab interval, counted from the row's start as
  // advanceTabColumn() counts it.
  const uint8_t tabWidth = window_.tabWidth;
  tabColumn_ = static_cast<uint8_t>(tabWidth != 0 ? inLastRow % tabWidth : inLastRow);
  full = room_ == 0;
  text.passPlain(known);
  return true;
}

template <typename Text, typename Rows>
template <bool kWalking, typename Walker>
bool RowRenderer<Text, Rows>::layOut(Text& text, platform::LineEnd lineEnd, LongLines longLines, Walker& walker,
                                     bool withinLine) {
  // lineEnd and longLines stay parameters, so that a target whose rules
  // are constants compiles only those rules.
  const bool wrap = longLines == LongLines::Wrap;
  // Which rows start lines is followed where rows may be numbered (-N, where
  // the viewer takes options); the target whose choice is a constant
  // compiles it away.
  const bool numbering = platform::viewerTakesOptions();
  rowsWritten_ = 0;
  startRow();
  if (numbering) {
    rowStartsLine_ = !withinLine;
    lineHasBytes_ = withinLine;
  }
  if (!withinLine) text.startLine();
  bool full = false;  // wrapping: the row is full, and the line may go on
  while (kWalking || rowsWritten_ < window_.height) {
    if constexpr (kWalking) {
      if constexpr (Text::kKnowsPlainText) {
        if (wrap && skip_ == 0 && !passPlainText(text, walker, full)) return false;
      }
      if (wrap && skip_ == 0 && !passSimpleBytes(text, walker, full)) return false;
    }
    // Walking: where the next character starts, and the style carried to it.
    decltype(text.place()) place{};
    platform::CellStyle style{};
    if constexpr (kWalking) {
      place = text.place();
      style = text.carriedStyle();
    }
    const TextCharacter<Cell> character = text.next();
    const int16_t byte = character.byte;
    if (byte == kEndOfText) {
      // A line that the data ends before its first byte is no line.
      if (numbering && !lineHasBytes_) rowStartsLine_ = false;
      blankFrom(column_);
      blankRemainingRows();
      return true;
    }
    if (numbering) lineHasBytes_ = true;
    if (full) {
      full = false;
      const bool takesCells = byte == kTab || (byte != kLineFeed && byte != kCarriageReturn && character.width != 0);
      if (takesCells && !continueRow<kWalking>(walker, place, style)) return false;
    }
    if (byte == kTab && window_.tabWidth != 0) {
      putTab();
    } else if (byte == kLineFeed) {
      emitRow();
      if (lineEnd == platform::LineEnd::NewLine) {
        startRow();
      } else {
        restartLine();  // down a row, in the same column
      }
      if (numbering) {
        rowStartsLine_ = true;
        lineHasBytes_ = false;
      }
      text.startLine();
      if constexpr (kWalking) {
        if (!walker.rowStarts(text.place(), true, platform::CellStyle{})) return false;
      }
      continue;
    } else if (skip_ != 0) {
      if (!hide(character.width)) continue;
    } else if (byte == kCarriageReturn) {
      // Back to the first column; what follows overwrites the row.
      blankFrom(column_);
      startRow();
      continue;
    } else {
      if (wrap && character.width > room_) {
        // A wide character in the last cell: it starts the next row.
        putBlanks(room_);
        if (!continueRow<kWalking>(walker, place, style)) return false;
      }
      put(character);
    }
    if (room_ == 0) {
      if (wrap) {
        full = true;
        continue;
      }
      // The row is full: the rest of the line is not shown.
      emitRow();
      if (!text.skipPastLineFeed()) {
        blankRemainingRows();
        return true;
      }
      startRow();
      if (numbering) {
        rowStartsLine_ = true;
        lineHasBytes_ = false;
      }
      text.startLine();
      if constexpr (kWalking) {
        if (!walker.rowStarts(text.place(), true, platform::CellStyle{})) return false;
      }
    }
  }
  return false;
}

}  // namespace viewer
