// Fuzz target: the window's rows composed from UTF-8 text (the row renderer
// over Utf8Text, viewer/engine/row_renderer.h and viewer/engine/text_readers.h) on
// arbitrary bytes, in memory.
//
// Input: byte 0 the row width (1 to 256 cells), byte 1 the rows (0 to 63),
// byte 2 the tab width (0 to 16), byte 3 the column offset (0 to 255, and
// up to 32,767 when bit 7 of byte 4 is set), bit 0 of byte 4 the line-end
// rule (teletype or new line), bit 1 whether formatting (escape sequences,
// overstrike) is taken; the rest is the text. The widths are the
// fake's (fake_screen.h: CJK and emoji wide, combining marks 0, controls
// -1).
//
// Checked for every input: exactly the window's rows are written, in turn,
// and never a cell outside its row (the cells of the row buffer past the
// width stay blank); no byte is asked for after the end of the data was
// reported, and when drawing says it reached the end, it did; every row is
// well formed: a right half exactly after each wide character and never a
// wide character in the last cell, every character one that can be shown
// in the cells it takes, marks never on the right half of a character.
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/fuzz/fuzz_support.h"
#include "viewer/engine/row_renderer.h"
#include "viewer/engine/text_readers.h"

namespace {

using fuzz::check;
using platform::TextCell;
using viewer::BrowseWindow;
using viewer::kRowCells;

// The text in memory, as the browse buffer gives it; reading on after the
// end was reported is counted.
struct MemorySource {
  const std::string& data;
  size_t at = 0;
  bool endReported = false;
  int readsAfterEnd = 0;

  int16_t nextByte() {
    if (at >= data.size()) {
      if (endReported) ++readsAfterEnd;
      endReported = true;
      return viewer::kEndOfText;
    }
    return static_cast<uint8_t>(data[at++]);
  }
  bool skipPastLineFeed() {
    const size_t lineFeed = data.find('\n', at);
    if (lineFeed == std::string::npos) {
      if (endReported) ++readsAfterEnd;
      at = data.size();
      endReported = true;
      return false;
    }
    at = lineFeed + 1;
    return true;
  }
  size_t place() const { return at; }
  void returnTo(size_t offset) {
    at = offset;
    endReported = false;
  }
};

bool blank(const TextCell& cell) {
  return cell.unicode == 0 && cell.pcCode == 0 && cell.marks[0] == 0 && cell.marks[1] == 0;
}

bool wideCharacter(const TextCell& cell) {
  return cell.unicode != 0 && cell.unicode != platform::kRightHalf && platform::characterWidth(cell.unicode) == 2;
}

// The rows as the renderer writes them, checked as they come.
struct CheckedRows {
  static std::vector<std::vector<TextCell>> rows;

  static void write(const BrowseWindow& window, uint16_t row, const TextCell* cells, bool) {
    check(row == rows.size(), "rows are written in turn");
    check(window.width >= 1 && window.width <= kRowCells, "the row's width is the window's");
    for (uint16_t c = window.width; c < kRowCells; ++c) check(blank(cells[c]), "no cell outside the row");
    rows.emplace_back(cells, cells + window.width);
  }
};
std::vector<std::vector<TextCell>> CheckedRows::rows;

viewer::RowRenderer<viewer::Utf8Text<MemorySource>, CheckedRows> renderer;

void checkRow(const std::vector<TextCell>& row) {
  for (size_t c = 0; c < row.size(); ++c) {
    const TextCell& cell = row[c];
    const bool rightHalf = cell.unicode == platform::kRightHalf;
    check(rightHalf == (c > 0 && wideCharacter(row[c - 1])), "a right half exactly after each wide character");
    if (wideCharacter(cell)) check(c + 1 < row.size(), "no half glyph at the right edge");
    if (cell.unicode != 0 && !rightHalf) {
      check(cell.unicode <= 0x10FFFF && (cell.unicode < 0xD800 || cell.unicode > 0xDFFF), "a Unicode character");
      const int8_t width = platform::characterWidth(cell.unicode);
      check(width == 1 || width == 2, "a character shown takes one or two cells");
    }
    for (const uint32_t mark : cell.marks) {
      if (mark == 0) continue;
      check(!rightHalf, "marks only over a character");
      check(platform::characterWidth(mark) == 0, "a mark takes no cell");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::Input input(bytes, size);
  BrowseWindow window{};
  window.width = static_cast<uint16_t>(1 + input.byte());
  window.height = static_cast<uint16_t>(input.byte() % 64);
  window.tabWidth = static_cast<uint8_t>(input.byte() % 17);
  uint16_t colOffset = input.byte();
  const uint8_t flags = input.byte();
  if (flags & 0x80) colOffset = static_cast<uint16_t>(colOffset * 128 + 127);
  const platform::LineEnd lineEnd = flags & 1 ? platform::LineEnd::NewLine : platform::LineEnd::Teletype;
  const std::string data = input.rest();

  CheckedRows::rows.clear();
  MemorySource source{data};
  viewer::Utf8Text<MemorySource> text(source, (flags & 2) != 0);
  const bool reachedEnd = renderer.draw(text, window, colOffset, lineEnd);

  check(CheckedRows::rows.size() == window.height, "every row of the window is written");
  check(source.readsAfterEnd == 0, "nothing is read after the end of the data");
  if (reachedEnd) check(source.at == data.size(), "the end is reached only at the end of the data");
  for (const std::vector<TextCell>& row : CheckedRows::rows) checkRow(row);
  return 0;
}
