// The PC video hardware on a Linux terminal (ncursesw).
//
// The terminal stands in for a colour VGA in text mode 3: the BIOS answers
// below describe one, and its page-0 video memory is the screen image
// (terminal_image.h). startVideo() starts the terminal session
// (terminal_session.h) and makes the image ready; stopVideo() ends the
// session. Drawing only changes the image; the terminal shows it when the
// program presents the screen (presentScreen), and before it waits for a
// key (keyboard.cpp) or pauses.
#include "platform/video.h"

#include "platform/host/terminal_image.h"
#include "platform/host/terminal_session.h"
#include "platform/host/tick_clock.h"
#include "platform/host/typed_ahead.h"
#include "platform/screen_end.h"

namespace {

using host::imageCell;
using host::setImageCell;
using platform::ScreenCell;

constexpr uint8_t kModeThree = 3;

}  // namespace

namespace platform {

void startVideo() {
  host::startSession();
  host::openImage();
  host::setPauseHook([] { host::refreshTerminal(); });  // a pause shows what was drawn before it
}

void stopVideo() {
  host::setPauseHook(nullptr);
  host::stopSession();
}

// ---- The end of a pager's run (platform/screen_end.h) --------------------------------

void drawOnMainScreen() { host::useMainScreen(); }

// On the main screen the text goes where the shell left the cursor, unless
// the screen was drawn there: then on the screen cleared.
void writeRowsAsText(uint16_t firstRow, uint16_t count, TextAttr plainAttr) {
  if (host::usesMainScreen()) host::placeCursorForText(host::imageEverSent());
  host::writeImageRows(firstRow, count, plainAttr);
}

// A picture drawn while keys are typed ahead is followed by another at once:
// only the last one is sent (the poll that finds no key sends it). Where
// nothing was drawn the terminal is not asked for keys (a resize is taken
// in by the next wait for a key).
void presentScreen() {
  host::requireSession();
  if (host::imageChanged() && !host::keysTypedAhead()) host::refreshTerminal();
}

bool screenSizeCanChange() { return true; }

void repaintDisplay() {
  host::requireSession();
  host::sendWholeImageNext();
}

void adoptNewScreenSize() {
  host::requireSession();
  host::adoptTerminalSize();
}

// ---- BIOS data and the video service: a colour VGA in mode 3 -------------------------

uint8_t biosVideoMode() { return kModeThree; }

uint16_t biosColumnCount() {
  host::requireSession();
  return host::imageColumns();
}

uint16_t biosCrtControllerPort() { return 0x3D4; }

uint8_t biosRowsMinusOne() {
  host::requireSession();
  return static_cast<uint8_t>(host::imageRows() - 1);
}

VideoModeAnswer queryVideoMode() {
  host::requireSession();
  return VideoModeAnswer{kModeThree, static_cast<uint8_t>(host::imageColumns())};
}

EgaInfoAnswer queryEgaInfo() { return EgaInfoAnswer{0x00, 0x03, 0x00, 0x09}; }  // colour, 256 KiB

DisplayCombinationAnswer queryDisplayCombination() { return DisplayCombinationAnswer{0x1A, 0x08}; }  // VGA colour

void scrollClearWindow(uint8_t bottomRow, uint8_t rightColumn, TextAttr attr) {
  host::requireSession();
  const uint32_t columns = host::imageColumns();
  for (uint32_t row = 0; row <= bottomRow && row < host::imageRows(); ++row)
    for (uint32_t column = 0; column <= rightColumn && column < columns; ++column)
      setImageCell(row * columns + column, ScreenCell{0x20, attr});
}

CursorAnswer queryCursor() {
  host::requireSession();
  const host::ImageCursor& cursor = host::imageCursor();
  return CursorAnswer{cursor.startLine, cursor.endLine, cursor.row, cursor.column};
}

void setCursorLines(uint8_t startLine, uint8_t endLine, uint8_t) {
  host::requireSession();
  host::imageCursor().startLine = startLine;
  host::imageCursor().endLine = endLine;
}

void setCursorPosition(uint8_t row, uint8_t column) {
  host::requireSession();
  host::imageCursor().row = row;
  host::imageCursor().column = column;
}

// ---- Video memory: the image ---------------------------------------------------------
// The screen services keep every index inside rows x columns; the image
// drops what lies past it.

void selectVideoMemory(uint16_t, bool) {}

ScreenCell readVideoCell(uint16_t index) {
  host::requireSession();
  return imageCell(index);
}

void writeVideoCell(uint16_t index, ScreenCell cell) {
  host::requireSession();
  setImageCell(index, cell);
}

void writeVideoChar(uint16_t index, uint8_t character) {
  host::requireSession();
  setImageCell(index, ScreenCell{character, imageCell(index).attr});
}

// A new attribute keeps what the cell shows, text written from UTF-8
// included; the style of its formatting gives way to the attribute.
void writeVideoAttr(uint16_t index, TextAttr attr) {
  host::requireSession();
  host::CellText text = host::imageText(index);
  text.style = platform::CellStyle{};
  host::setImageText(index, ScreenCell{imageCell(index).character, attr}, text);
}

void writeVideoText(uint16_t index, const char* text, uint16_t length, TextAttr attr) {
  host::requireSession();
  for (uint32_t i = 0; i < length; ++i) setImageCell(index + i, ScreenCell{static_cast<uint8_t>(text[i]), attr});
}

void fillVideoCells(uint16_t index, uint16_t count, ScreenCell cell) {
  host::requireSession();
  for (uint32_t i = 0; i < count; ++i) setImageCell(index + i, cell);
}

}  // namespace platform
