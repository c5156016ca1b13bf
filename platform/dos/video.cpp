// The PC video hardware: BIOS data fields, INT 10h and the video memory of
// the display page that is active when the program starts: the user sees
// the program there, and the command interpreter goes on there after it.
//
// Every INT 10h call keeps all 32-bit registers as bios_call.h says; the
// scroll service saves DS as well, which some BIOSes lose there. Video
// memory is reached through GS, which the compiled code never uses, so
// DS = ES = SS stays intact.
#include "platform/video.h"

#include "platform/dos/bios_call.h"
#include "platform/dos_memory.h"

namespace {

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kDefaultVideoSegment = 0xB800;

struct VideoMemory {
  uint16_t segment;  // 0 until the display class is found
  bool waitForRetrace;
  uint8_t page;        // the active display page (0040:0062)
  uint16_t pageStart;  // its offset in the video memory (0040:004E)
};
VideoMemory video;  // zero-initialised

uint16_t segment() { return video.segment != 0 ? video.segment : kDefaultVideoSegment; }

// ---- One cell or byte of video memory --------------------------------------
// With the retrace rule (a CGA only), each access waits until the display is
// not retracing (bit 0 of port 3DAh clear), disables interrupts, waits for
// the next retrace to begin (bit 0 set), makes the access and enables
// interrupts again: on a CGA the screen then shows no snow.
//
// Both waits are bounded, so that an adapter whose status port never
// toggles (a CGA look-alike) cannot hang the machine. The bounds are
// generous on a real CGA, where a status read takes at least half a
// microsecond on its 8-bit bus: the display stays in a retrace for at most
// the vertical retrace, about 4 ms, so 32,768 reads cover the first wait
// several times over; a retrace begins at the end of every displayed line,
// 64 microseconds apart, so 4,096 reads cover the second one, which runs
// with interrupts disabled. When a bound is reached the port does not
// behave like a CGA's: the access goes on without waiting, and so do all
// later ones.
constexpr uint16_t kRetraceEndReads = 32768;
constexpr uint16_t kRetraceStartReads = 4096;

// Waits as above; returns with interrupts disabled unless a bound was
// reached. The caller makes its access and enables interrupts.
void waitForRetrace() {
  uint16_t readsLeft;
  asm volatile(
      "movw $0x3DA, %%dx\n"
      "movw %[endReads], %%cx\n"
      "1: inb %%dx, %%al\n"
      "testb $1, %%al\n"
      "jz 2f\n"
      "decw %%cx\n"
      "jnz 1b\n"
      "jmp 4f\n"
      "2: cli\n"
      "movw %[startReads], %%cx\n"
      "3: inb %%dx, %%al\n"
      "testb $1, %%al\n"
      "jnz 4f\n"
      "decw %%cx\n"
      "jnz 3b\n"
      "4:"
      : "=c"(readsLeft)
      : [endReads] "i"(kRetraceEndReads), [startReads] "i"(kRetraceStartReads)
      : "ax", "dx", "cc", "memory");
  if (readsLeft == 0) video.waitForRetrace = false;
}

void enableInterrupts() { asm volatile("sti" : : : "memory"); }

uint16_t peekWord(uint16_t offset) {
  const bool synchronised = video.waitForRetrace;
  if (synchronised) waitForRetrace();
  uint16_t value;
  asm volatile("movw %w1, %%gs\nmovw %%gs:(%k2), %w0"
               : "=r"(value)
               : "r"(segment()), "r"(static_cast<uint32_t>(offset))
               : "memory");
  if (synchronised) enableInterrupts();
  return value;
}

void pokeWord(uint16_t offset, uint16_t value) {
  const bool synchronised = video.waitForRetrace;
  if (synchronised) waitForRetrace();
  asm volatile("movw %w0, %%gs\nmovw %w2, %%gs:(%k1)"
               :
               : "r"(segment()), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
  if (synchronised) enableInterrupts();
}

void pokeByte(uint16_t offset, uint8_t value) {
  const bool synchronised = video.waitForRetrace;
  if (synchronised) waitForRetrace();
  asm volatile("movw %w0, %%gs\nmovb %b2, %%gs:(%k1)"
               :
               : "r"(segment()), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
  if (synchronised) enableInterrupts();
}

uint16_t cellWord(platform::ScreenCell cell) { return static_cast<uint16_t>(cell.character | (cell.attr << 8)); }
uint16_t offsetOf(uint16_t index) { return static_cast<uint16_t>(video.pageStart + index * 2); }
uint16_t pageInBh() { return static_cast<uint16_t>(video.page << 8); }

}  // namespace

namespace platform {

// The BIOS and the video memory need no taking over; the page the user
// sees is found once.
void startVideo() {
  video.page = readMemoryByte(kBiosDataSegment, 0x62);
  video.pageStart = readMemoryWord(kBiosDataSegment, 0x4E);
}
void stopVideo() {}
void presentScreen() {}
void adoptNewScreenSize() {}

// ---- BIOS data area ----------------------------------------------------------

uint8_t biosVideoMode() { return readMemoryByte(kBiosDataSegment, 0x49); }
uint16_t biosColumnCount() { return readMemoryWord(kBiosDataSegment, 0x4A); }
uint16_t biosCrtControllerPort() { return readMemoryWord(kBiosDataSegment, 0x63); }
uint8_t biosRowsMinusOne() { return readMemoryByte(kBiosDataSegment, 0x84); }

// ---- INT 10h -----------------------------------------------------------------

VideoModeAnswer queryVideoMode() {
  uint16_t ax = 0x0F00;
  uint16_t bx;  // BH: the active page
  asm volatile(BIOS_INT("0x10") : "+a"(ax), "=b"(bx) : : "cx", "dx", "si", "di", "cc", "memory");
  (void)bx;
  return VideoModeAnswer{static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8)};
}

EgaInfoAnswer queryEgaInfo() {
  uint16_t ax = 0x1200;
  uint16_t bx = 0x0010;
  uint16_t cx = 0;
  asm volatile(BIOS_INT("0x10") : "+a"(ax), "+b"(bx), "+c"(cx) : : "dx", "si", "di", "cc", "memory");
  return EgaInfoAnswer{static_cast<uint8_t>(bx >> 8), static_cast<uint8_t>(bx), static_cast<uint8_t>(cx >> 8),
                       static_cast<uint8_t>(cx)};
}

DisplayCombinationAnswer queryDisplayCombination() {
  uint16_t ax = 0x1A00;
  uint16_t bx = 0;  // BL stays 0 where the query is not supported
  asm volatile(BIOS_INT("0x10") : "+a"(ax), "+b"(bx) : : "cx", "dx", "si", "di", "cc", "memory");
  return DisplayCombinationAnswer{static_cast<uint8_t>(ax), static_cast<uint8_t>(bx)};
}

void scrollClearWindow(uint8_t bottomRow, uint8_t rightColumn, TextAttr attr) {
  uint16_t ax = 0x0600;
  uint16_t bx = static_cast<uint16_t>(attr << 8);
  uint16_t cx = 0;
  uint16_t dx = static_cast<uint16_t>((bottomRow << 8) | rightColumn);
  asm volatile("pushw %%ds\n\t" BIOS_INT("0x10") "popw %%ds"
               : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
               :
               : "si", "di", "cc", "memory");
}

CursorAnswer queryCursor() {
  uint16_t ax = 0x0300;
  uint16_t bx = pageInBh();
  uint16_t cx, dx;
  asm volatile(BIOS_INT("0x10") : "+a"(ax), "+b"(bx), "=c"(cx), "=d"(dx) : : "si", "di", "cc", "memory");
  return CursorAnswer{static_cast<uint8_t>(cx >> 8), static_cast<uint8_t>(cx), static_cast<uint8_t>(dx >> 8),
                      static_cast<uint8_t>(dx)};
}

void setCursorLines(uint8_t startLine, uint8_t endLine, uint8_t videoMode) {
  uint16_t ax = static_cast<uint16_t>(0x0100 | videoMode);
  uint16_t cx = static_cast<uint16_t>((startLine << 8) | endLine);
  asm volatile(BIOS_INT("0x10") : "+a"(ax), "+c"(cx) : : "bx", "dx", "si", "di", "cc", "memory");
}

void setCursorPosition(uint8_t row, uint8_t column) {
  uint16_t ax = 0x0200;
  uint16_t bx = pageInBh();
  uint16_t dx = static_cast<uint16_t>((row << 8) | column);
  asm volatile(BIOS_INT("0x10") : "+a"(ax), "+b"(bx), "+d"(dx) : : "cx", "si", "di", "cc", "memory");
}

// ---- Video memory ------------------------------------------------------------

void selectVideoMemory(uint16_t videoSegment, bool waitForRetrace) {
  video.segment = videoSegment;
  video.waitForRetrace = waitForRetrace;
}

ScreenCell readVideoCell(uint16_t index) {
  const uint16_t word = peekWord(offsetOf(index));
  return ScreenCell{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}

void writeVideoCell(uint16_t index, ScreenCell cell) { pokeWord(offsetOf(index), cellWord(cell)); }
void writeVideoChar(uint16_t index, uint8_t character) { pokeByte(offsetOf(index), character); }
void writeVideoAttr(uint16_t index, TextAttr attr) { pokeByte(static_cast<uint16_t>(offsetOf(index) + 1), attr); }

void writeVideoText(uint16_t index, const char* text, uint16_t length, TextAttr attr) {
  for (uint16_t i = 0; i < length; ++i)
    pokeWord(offsetOf(static_cast<uint16_t>(index + i)), cellWord(ScreenCell{static_cast<uint8_t>(text[i]), attr}));
}

void fillVideoCells(uint16_t index, uint16_t count, ScreenCell cell) {
  const uint16_t word = cellWord(cell);
  for (uint16_t i = 0; i < count; ++i) pokeWord(offsetOf(static_cast<uint16_t>(index + i)), word);
}

}  // namespace platform
