// screen_probe: a small program of the terminal tests that drives the screen
// services on the real terminal.
//   screen_probe glyphs        draws all 256 codes in five attributes (64
//                              codes a row, four rows each), "READY rows
//                              columns" in row 25, "E" in the last cell of
//                              the screen, and ends at the next key
//   screen_probe cursor        shows the overwrite shape (6-7), the insert
//                              shape (3-7), hides the cursor twice and shows
//                              it once, waiting for a key after each step
//   screen_probe keys FILE     writes "character scan-code" of each key to
//                              FILE, one line each, until Ctrl-Break
//   screen_probe loop          a frame and a status line redrawn at every
//                              poll, as the viewer's main loop does; "c"
//                              changes one cell, "q" ends, "n" writes
//                              through a null pointer (SIGSEGV) and "s"
//                              overflows the stack (SIGSEGV with no stack
//                              left to handle it on)
#include <stdio.h>
#include <string.h>

#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

constexpr TextAttr kGlyphAttrs[] = {0x07, 0x1E, 0x4F, 0x70, 0xCA};

int drawGlyphs() {
  ClearScreen();
  HideCursor();
  uint16_t row = 1;
  for (TextAttr attr : kGlyphAttrs) {
    for (int first = 0; first < 256; first += 64, ++row) {
      char codes[64];
      for (int i = 0; i < 64; ++i) codes[i] = static_cast<char>(first + i);
      PrintAt(codes, 64, row, 1, attr);
    }
  }
  uint16_t rows = 0, columns = 0;
  GetScreenSize(rows, columns);
  char ready[32];
  const int length = snprintf(ready, sizeof ready, "READY %u %u", rows, columns);
  PrintAt(ready, static_cast<uint16_t>(length), 25, 1, 0x07);
  PrintAt("E", 1, rows, columns, 0x07);
  WaitKeystroke();
  ShowCursor();
  ClearScreen();
  return 0;
}

int cursorShapes() {
  ClearScreen();
  PrintAt("CURSOR", 6, 1, 1, 0x07);
  SetCursorPos(5, 10);
  SetCursorShape(6, 7);
  WaitKeystroke();
  SetCursorShape(3, 7);
  WaitKeystroke();
  HideCursor();
  HideCursor();
  WaitKeystroke();
  ShowCursor();
  WaitKeystroke();
  return 0;
}

int echoKeys(const char* fileName) {
  FILE* file = fopen(fileName, "w");
  if (file == nullptr) return 2;
  ClearScreen();
  PrintAt("KEYS", 4, 1, 1, 0x07);
  for (;;) {
    const Keystroke key = WaitKeystroke();
    fprintf(file, "%d %d\n", key.character, key.scanCode);
    fflush(file);
    if (key.character == 0 && key.scanCode == 0) break;
  }
  fclose(file);
  return 0;
}

// Calls itself until the stack runs out (the flag is never cleared; the
// compiler cannot know that); the frame's bytes are used, so that it can
// neither drop the frames nor make a loop of them.
volatile bool deeper = true;
int overflowStack(int depth) {
  volatile char frame[512];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (!deeper) return frame[0];
  return overflowStack(depth + 1) + frame[(depth + 1) % sizeof frame];
}

int loop() {
  uint16_t rows = 0, columns = 0;
  GetScreenSize(rows, columns);
  ClearScreen();
  HideCursor();
  FillWindow(1, 1, rows, columns, 0x17);
  PrintAt(" screen probe ", 14, 1, 1, 0x70);
  char counter = '0';
  for (;;) {
    const KeyCode key = ReadKey();
    if (key == 'q') break;
    if (key == 'c') counter = counter == '9' ? '0' : static_cast<char>(counter + 1);
    if (key == 'n') *static_cast<volatile char*>(nullptr) = 1;
    if (key == 's') return overflowStack(0);
    // The same text at every poll: an unchanged image sends nothing.
    PrintAt(" status: polling ", 17, rows, 1, 0x70);
    PrintAt(&counter, 1, rows, 18, 0x70);
  }
  ShowCursor();
  ClearScreen();
  return 0;
}

// Runs one probe between StartScreen() and StopScreen().
int onScreen(int (*probe)()) {
  StartScreen();
  const int status = probe();
  StopScreen();
  return status;
}

const char* keysFile;
int echoKeysToFile() { return echoKeys(keysFile); }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "glyphs") == 0) return onScreen(drawGlyphs);
  if (argc >= 2 && strcmp(argv[1], "cursor") == 0) return onScreen(cursorShapes);
  if (argc >= 3 && strcmp(argv[1], "keys") == 0) {
    keysFile = argv[2];
    return onScreen(echoKeysToFile);
  }
  if (argc >= 2 && strcmp(argv[1], "loop") == 0) return onScreen(loop);
  fprintf(stderr, "usage: screen_probe glyphs | cursor | keys FILE | loop\n");
  return 2;
}
