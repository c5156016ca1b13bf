// Fake of platform/text.h: the conventions the test set, a small table of
// character widths, and text cells in the fake video memory.
#include "tests/fakes/fake_internal.h"
#include "tests/fakes/fake_screen.h"

namespace fake {
namespace {

constexpr platform::TextConventions kPcConventions{platform::LineEnd::Teletype, false};
platform::TextConventions conventions = kPcConventions;

struct WidthRange {
  uint32_t first;
  uint32_t last;
  int8_t width;
};
// The ranges do not overlap, so their order does not matter. A width of -1 marks control
// characters, 0 characters that take no cell of their own, and 2 those that take two cells.
constexpr WidthRange kWidths[] = {
    {0x0000, 0x001F, -1}, {0x007F, 0x009F, -1}, {0x0300, 0x036F, 0},   {0x200B, 0x200F, 0},   {0xFE00, 0xFE0F, 0},
    {0xFEFF, 0xFEFF, 0},  {0x1100, 0x115F, 2},  {0x2E80, 0xA4CF, 2},   {0xAC00, 0xD7A3, 2},   {0xF900, 0xFAFF, 2},
    {0xFF00, 0xFF60, 2},  {0xFFE0, 0xFFE6, 2},  {0x1F300, 0x1F64F, 2}, {0x20000, 0x3FFFD, 2},
};

}  // namespace

void resetText() { conventions = kPcConventions; }

void setTextConventions(const platform::TextConventions& chosen) { conventions = chosen; }

}  // namespace fake

namespace platform {

TextConventions textConventions() {
  fake::requireVideoStarted();
  return fake::conventions;
}

int8_t characterWidth(uint32_t unicode) {
  // Both ends of a range belong to it. 0x4E00 lies in 0x2E80 to 0xA4CF and gives 2; 0x41 lies in
  // none and gives 1.
  for (const fake::WidthRange& range : fake::kWidths)
    if (unicode >= range.first && unicode <= range.last) return range.width;
  return 1;
}

void writeVideoTextCells(uint16_t index, const TextCell* cells, uint16_t count, uint8_t attr) {
  fake::requireVideoStarted();
  // The index is summed in 32 bits, so a run from 0xFFFF goes on to 0x10000 and is reported there,
  // instead of wrapping to cell 0.
  for (uint16_t i = 0; i < count; ++i) fake::writeTextCell(static_cast<uint32_t>(index) + i, cells[i], attr);
}

}  // namespace platform
