// Where the rows of one long wrapped line start: the engine's way back up
// within a line without laying it out from its start again.
//
// The rows of a line are laid out from the line's start (row 0), each from
// where the one before ended, so a row's start can only be found going
// forward. The table keeps the start of every `spacing`-th row of one line
// as the engine's walks pass them, with the style the line's formatting
// carries into the row; a row is then found again from the nearest kept
// row before it. When the table is full, every other entry
// goes and the spacing doubles, so a line of any length is covered with
// spacing at most rows / (kRowCheckpoints / 2).
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/files.h"
#include "platform/text.h"

namespace viewer {

using platform::FileOffset;
using platform::LineNumber;

// The style a line's formatting carries into a row of it: a CellStyle
// where text may be formatted (Linux), nothing elsewhere (DOS, whose text
// carries no style and whose lines never wrap), so that it costs nothing
// there.
struct NoRowStyle {
  NoRowStyle() = default;
  NoRowStyle(const platform::CellStyle&) {}  // any style is taken as none
};
using RowStyle = std::conditional_t<platform::kTextMayBeUtf8, platform::CellStyle, NoRowStyle>;
inline const platform::CellStyle& cellStyleOf(const platform::CellStyle& style) { return style; }
inline platform::CellStyle cellStyleOf(NoRowStyle) { return platform::CellStyle{}; }
// Room for `kCount` row styles and where the line ends, none where lines
// never wrap (DOS).
template <uint16_t kCount, bool kKept = platform::kTextMayBeUtf8>
struct RowStyles {
  RowStyle& operator[](uint16_t i) { return styles[i]; }
  const RowStyle& operator[](uint16_t i) const { return styles[i]; }
  RowStyle styles[kCount];
  FileOffset lineEnd;  // where the next line starts; 0: not walked to yet
};
template <uint16_t kCount>
struct RowStyles<kCount, false> {
  NoRowStyle& operator[](uint16_t) const { return none; }
  static inline NoRowStyle none;
  static inline FileOffset lineEnd;
};

class RowCheckpoints {
 public:
  // Starts afresh for the line that starts at `lineStart`.
  void startLine(FileOffset lineStart) {
    line_ = lineStart;
    spacingShift_ = 0;
    count_ = 1;
    starts_[0] = lineStart;
    styles_[0] = RowStyle{};
    styles_.lineEnd = 0;
  }
  bool holdsLine(FileOffset lineStart) const { return count_ > 0 && line_ == lineStart; }
  void forget() { count_ = 0; }

  // A walk of the line came to its end: the next line starts at `offset`.
  void noteLineEnd(FileOffset offset) { styles_.lineEnd = offset; }
  // Whether the table holds the line that starts at `lineStart`, walked to
  // its end, and where the next line starts then.
  bool holdsLineEnd(FileOffset lineStart, FileOffset& next) const {
    if (!holdsLine(lineStart) || styles_.lineEnd <= lineStart) return false;
    next = styles_.lineEnd;
    return true;
  }
  // Whether the table holds the line that ends where the line at `offset`
  // starts (the line before it), and where that line starts.
  bool holdsLineBefore(FileOffset offset, FileOffset& lineStart) const {
    if (count_ == 0 || styles_.lineEnd != offset || offset == 0) return false;
    lineStart = line_;
    return true;
  }

  // Row `row` of the line starts at `offset`, with `style`. Rows are told
  // in order; a row the table has no place for, or has already, is passed
  // over.
  void note(LineNumber row, FileOffset offset, const RowStyle& style) {
    if (count_ == 0 || !noted(row)) return;
    if (count_ == kEntries) {
      if constexpr (kEntries < 2) {
        return;  // row 0 alone
      } else {
        for (uint16_t i = 0; i < kEntries / 2; ++i) {
          starts_[i] = starts_[2 * i];
          styles_[i] = styles_[2 * i];
        }
        count_ = kEntries / 2;
        ++spacingShift_;
        if (!noted(row)) return;
      }
    }
    if (count_ < kEntries) {
      starts_[count_] = offset;
      styles_[count_++] = style;
    }
  }

  // Rows `row` to row + count - 1 start at `offset`, offset + step, ...,
  // each with `style`: noted as one note() a row would note them.
  void noteRun(LineNumber row, FileOffset offset, FileOffset step, LineNumber count, const RowStyle& style) {
    for (;;) {
      // The row the table takes next (the same before and after a full
      // table halves: half the entries at twice the spacing).
      const LineNumber wanted = static_cast<LineNumber>(count_) << spacingShift_;
      if (count_ == 0 || wanted < row || wanted - row >= count) return;
      const uint16_t before = count_;
      note(wanted, offset + static_cast<FileOffset>(wanted - row) * step, style);
      if (count_ == before) return;  // no room for more
    }
  }

  // The kept row nearest at or before `row`: its number, start and style.
  LineNumber nearest(LineNumber row, FileOffset& offset, RowStyle& style) const {
    LineNumber index = row >> spacingShift_;
    if (index >= count_) index = count_ - 1;
    offset = starts_[index];
    style = styles_[index];
    return index << spacingShift_;
  }

 private:
  // Whether `row` is the next the table keeps at its spacing (a power of
  // two: shifts, where a division would cost more than the rest of a
  // row's walk).
  bool noted(LineNumber row) const {
    return (row & ((LineNumber{1} << spacingShift_) - 1)) == 0 && (row >> spacingShift_) == count_;
  }

  static constexpr uint16_t kEntries = platform::kRowCheckpoints;
  FileOffset line_ = 0;
  uint8_t spacingShift_ = 0;  // the spacing is 1 << spacingShift_ rows
  uint16_t count_ = 0;
  FileOffset starts_[kEntries];
  [[no_unique_address]] RowStyles<kEntries> styles_;
};

}  // namespace viewer
