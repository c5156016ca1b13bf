// How the Linux tolo shows text (platform/text.h): Linux line ends, UTF-8
// where the terminal's locale is UTF-8, the formatting in the text drawn
// in any locale, the C library's character widths, and text cells in the
// screen image.
#include "platform/text.h"

#include <wchar.h>

#include "platform/host/cell_rendering.h"
#include "platform/host/terminal_image.h"
#include "platform/host/terminal_session.h"

namespace platform {

TextConventions textConventions() {
  host::requireSession();
  const bool utf8 = host::terminalTraits().utf8;
  return TextConventions{LineEnd::NewLine, utf8, true};
}

// The widths of the locale the session set (the terminal's): the ones
// ncurses counts with too.
int8_t characterWidth(uint32_t unicode) {
  if (unicode > 0x10FFFF) return -1;
  const int width = wcwidth(static_cast<wchar_t>(unicode));
  if (width < 0) return -1;
  return static_cast<int8_t>(width > 2 ? 2 : width);
}

// The cells go to the image a run at a time, compared and copied as runs;
// the text of a run is made only where a cell of it has any (plain text has
// none).
void writeVideoTextCells(uint16_t index, const TextCell* cells, uint16_t count, uint8_t attr) {
  host::requireSession();
  constexpr uint16_t kRun = 128;
  ScreenCell screenCells[kRun];
  host::CellText texts[kRun];
  for (uint16_t done = 0; done < count;) {
    const uint16_t run = count - done < kRun ? static_cast<uint16_t>(count - done) : kRun;
    const TextCell* from = cells + done;
    uint32_t anyText = 0;
    for (uint16_t i = 0; i < run; ++i) {
      const TextCell& cell = from[i];
      screenCells[i] = ScreenCell{cell.pcCode, attr};
      anyText |= cell.unicode | cell.style.foreground | cell.style.background | cell.style.flags;
      for (uint8_t m = 0; m < kMarksPerCell; ++m) anyText |= cell.marks[m];
    }
    if (anyText != 0)
      for (uint16_t i = 0; i < run; ++i) {
        host::CellText& text = texts[i];
        text.unicode = from[i].unicode;
        for (uint8_t m = 0; m < kMarksPerCell; ++m) text.marks[m] = from[i].marks[m];
        text.style = from[i].style;
      }
    host::setImageTexts(static_cast<uint32_t>(index) + done, screenCells, anyText != 0 ? texts : nullptr, run);
    done = static_cast<uint16_t>(done + run);
  }
}

}  // namespace platform

namespace platform {

uint32_t readVideoCharacter(uint16_t index) {
  host::requireSession();
  const uint32_t unicode = host::imageText(index).unicode;
  return unicode != 0 ? unicode : pcCharacterUnicode(host::imageCell(index).character);
}

uint32_t pcCharacterUnicode(uint8_t code) { return host::pcGlyph(code).unicode; }

}  // namespace platform
