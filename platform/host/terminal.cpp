// The video and keyboard hardware on a Linux terminal (ncursesw).
//
// The terminal stands in for a colour VGA in text mode 3: the BIOS answers
// below describe one, and its page-0 video memory is `image`, a screen image
// held in memory. The image is at least 80 x 25 cells; a larger terminal at
// the first use gives a larger image, up to 255 x 255. Its size is fixed
// from then on, like a PC text mode: when the terminal is resized later, the
// image is shown from its top left corner as far as it fits, and what does
// not fit is not shown (it stays in the image).
//
// The terminal is brought up by the first call that needs it, so that a
// program can write to standard output before it takes over the screen.
// Drawing only changes the image. The terminal is refreshed from the image
// when the program polls for a key, waits for one or pauses, and then only
// cells that differ from what the terminal shows are sent.
//
// Keys are read from the controlling terminal (/dev/tty) in raw mode and
// decoded by decodeTerminalKey() (terminal_keys.h). The terminal's modes,
// cursor and screen are put back at exit and when SIGINT, SIGTERM or SIGHUP
// ends the program.
//
// Cursor shapes: a bar of 4 or more scan lines (end - start >= 4, the
// insert shape of the line editor) shows as a block, a thinner one as an
// underline, where the terminal can set the cursor style; elsewhere the two
// show as the terminal's "very visible" and normal cursor. Bit 5 of the
// start line hides the cursor.
#define NCURSES_WIDECHAR 1
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include <initializer_list>

#include "platform/host/host_ticks.h"
#include "platform/host/terminal_glyphs.h"
#include "platform/host/terminal_keys.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr uint16_t kMinimumRows = 25;
constexpr uint16_t kMinimumColumns = 80;
constexpr uint16_t kMaximumRows = 255;
constexpr uint16_t kMaximumColumns = 255;
constexpr uint32_t kMaximumCells = kMaximumRows * kMaximumColumns;
constexpr ScreenCell kBlankCell{0x20, 0x07};

// A poll that finds no key gives the processor away this long (the Linux
// form of the non-waiting poll: a loop of polls does not burn a core).
constexpr int kIdlePollMilliseconds = 3;
// How long the bytes of one escape sequence may take to arrive; a lone Esc
// is delivered after this.
constexpr int kEscapeDelayMilliseconds = 25;

enum class ColourMode : uint8_t { None, Eight, Sixteen };

struct Cursor {
  uint8_t startLine;
  uint8_t endLine;
  uint8_t row;
  uint8_t column;
};

struct Terminal {
  bool started;
  int fd;  // the controlling terminal
  SCREEN* screen;
  FILE* output;
  bool utf8;
  ColourMode colours;
  termios savedModes;  // the modes found at start, put back at the end

  uint16_t rows, columns;  // the image
  ScreenCell image[kMaximumCells];
  ScreenCell shown[kMaximumCells];  // what the terminal shows
  bool rowChanged[kMaximumRows];
  bool anyChanged;
  bool redrawAll;  // the next refresh sends every visible cell
  int visibleRows, visibleColumns;

  Cursor cursor;
  Cursor shownCursor;    // where and how the terminal shows it
  int shownCursorStyle;  // -1: never set
  int cursorVisibility;  // as last given to curs_set()

  uint8_t input[64];  // bytes read but not yet decoded
  size_t inputCount;
  bool keyReady;
  Keystroke readyKey;

  char restoreText[256];  // what the signal handler sends to the terminal
  size_t restoreLength;
};
Terminal term;  // zero-initialised

volatile sig_atomic_t resized;

// ---- Leaving ---------------------------------------------------------------------

// Cursor style reset, normal cursor, normal attributes and the main screen,
// from the terminal's own description.
void buildRestoreText() {
  const char* const names[] = {"Se", "sgr0", "cnorm", "rmcup"};
  term.restoreLength = 0;
  for (const char* name : names) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) continue;
    for (const char* p = text; *p != '\0' && term.restoreLength < sizeof term.restoreText; ++p) {
      // Padding such as "$<5>" means nothing to a modern terminal.
      if (p[0] == '$' && p[1] == '<') {
        while (*p != '\0' && *p != '>') ++p;
        if (*p == '\0') break;
        continue;
      }
      term.restoreText[term.restoreLength++] = *p;
    }
  }
}

void writeCursorStyle(int style);
void refreshTerminal();

void restoreTerminal() {
  if (!term.started) return;
  term.started = false;
  if (term.shownCursorStyle >= 0) writeCursorStyle(-1);
  curs_set(1);
  endwin();
  fflush(term.output);
  tcsetattr(term.fd, TCSANOW, &term.savedModes);
}

// Only async-signal-safe calls: the prepared text, the saved modes, then
// the signal's default action.
void leaveOnSignal(int signalNumber) {
  if (term.started) {
    ssize_t ignored = write(term.fd, term.restoreText, term.restoreLength);
    (void)ignored;
    tcsetattr(term.fd, TCSANOW, &term.savedModes);
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void noteResize(int) { resized = 1; }

[[noreturn]] void failWithoutTerminal(const char* why) {
  fprintf(stderr, "tolo: %s\n", why);
  exit(1);
}

// ---- Starting --------------------------------------------------------------------

void installSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = leaveOnSignal;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
  // SA_RESTART keeps the program's file reads from failing with EINTR on a
  // resize; a waiting poll() still wakes up (it is never restarted).
  action.sa_handler = noteResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

void chooseColours() {
  term.colours = ColourMode::None;
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 becomes black on black, PC attribute 00h, so that pair number
  // background * 8 (or * 16) + foreground covers every attribute.
  if (COLORS >= 16 && COLOR_PAIRS >= 128)
    term.colours = ColourMode::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64)
    term.colours = ColourMode::Eight;
  else
    return;
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  const int foregrounds = term.colours == ColourMode::Sixteen ? 16 : 8;
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < foregrounds; ++foreground)
      if (background + foreground > 0)
        init_pair(static_cast<short>(background * foregrounds + foreground), static_cast<short>(foreground),
                  static_cast<short>(background));
}

uint16_t clampSize(int size, uint16_t minimum, uint16_t maximum) {
  if (size < minimum) return minimum;
  if (size > maximum) return maximum;
  return static_cast<uint16_t>(size);
}

void start() {
  if (term.started) return;
  term.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (term.fd < 0) failWithoutTerminal("no terminal to show the screen on (it needs a controlling terminal)");
  const char* type = getenv("TERM");
  if (type == nullptr || *type == '\0') failWithoutTerminal("TERM is not set, so the terminal type is unknown");
  if (tcgetattr(term.fd, &term.savedModes) != 0) failWithoutTerminal("cannot read the terminal's modes");

  setlocale(LC_CTYPE, "");
  term.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  installSignalHandlers();  // before ncurses, which then keeps its hands off them

  FILE* input = fdopen(dup(term.fd), "r");
  term.output = fdopen(dup(term.fd), "w");
  if (input == nullptr || term.output == nullptr) failWithoutTerminal("cannot open the terminal");
  term.screen = newterm(nullptr, term.output, input);
  if (term.screen == nullptr) failWithoutTerminal("the terminal type in TERM is not known here");
  if (tigetstr("cup") == nullptr || tigetstr("cup") == reinterpret_cast<char*>(-1)) {
    endwin();
    failWithoutTerminal("this terminal cannot place the cursor, so it cannot show a full screen");
  }
  raw();     // every key comes through, Ctrl-C, Ctrl-Z and Ctrl-S included
  noecho();  // keys are not echoed
  nonl();    // Enter comes as CR, and output line ends are not translated
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // key sequences are decoded here, not by ncurses
  typeahead(-1);          // a refresh is never cut short by waiting keys
  chooseColours();
  buildRestoreText();

  term.rows = clampSize(LINES, kMinimumRows, kMaximumRows);
  term.columns = clampSize(COLS, kMinimumColumns, kMaximumColumns);
  term.visibleRows = LINES;
  term.visibleColumns = COLS;
  for (uint32_t i = 0; i < kMaximumCells; ++i) term.image[i] = kBlankCell;
  term.redrawAll = true;
  term.anyChanged = true;
  term.cursor = Cursor{6, 7, 0, 0};  // mode 3's cursor, at the top left
  term.shownCursorStyle = -1;
  term.cursorVisibility = 1;
  term.started = true;
  atexit(restoreTerminal);
  hostSetPauseHook(refreshTerminal);  // a pause shows what was drawn before it
}

// ---- Showing the image -------------------------------------------------------------

void markChanged(uint32_t firstIndex, uint32_t count) {
  if (count == 0) return;
  const uint32_t lastRow = (firstIndex + count - 1) / term.columns;
  for (uint32_t row = firstIndex / term.columns; row <= lastRow && row < kMaximumRows; ++row)
    term.rowChanged[row] = true;
  term.anyChanged = true;
}

void setCell(uint32_t index, ScreenCell cell) {
  ScreenCell& target = term.image[index];
  if (target.character == cell.character && target.attr == cell.attr) return;
  target = cell;
  markChanged(index, 1);
}

void drawCell(int row, int column, ScreenCell cell) {
  const PcGlyph glyph = pcGlyph(cell.character);
  const TerminalColours colours = terminalColours(cell.attr);
  attr_t attributes = colours.blink ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (term.colours) {
    case ColourMode::Sixteen:
      pair = static_cast<short>(colours.background * 16 + colours.foreground + (colours.bright ? 8 : 0));
      break;
    case ColourMode::Eight:
      pair = static_cast<short>(colours.background * 8 + colours.foreground);
      if (colours.bright) attributes |= A_BOLD;
      break;
    case ColourMode::None:
      // Light backgrounds as reverse video, bright foregrounds as bold.
      if (colours.background != 0) attributes |= A_REVERSE;
      if (colours.bright) attributes |= A_BOLD;
      break;
  }
  const wchar_t text[2] = {static_cast<wchar_t>(term.utf8 ? glyph.unicode : glyph.ascii), L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &shown);  // the last cell reports an error but is drawn
}

// The terminal's new size, after a SIGWINCH.
void followResize() {
  if (!resized) return;
  resized = 0;
  winsize size{};
  if (ioctl(term.fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  resize_term(size.ws_row, size.ws_col);
  term.visibleRows = size.ws_row;
  term.visibleColumns = size.ws_col;
  clearok(curscr, TRUE);
  term.redrawAll = true;
}

void writeCursorStyle(int style) {
  const char* text = style < 0 ? tigetstr("Se") : tigetstr("Ss");
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
  fputs(style < 0 ? text : tiparm(text, style), term.output);
  fflush(term.output);
}

bool terminalSetsCursorStyle() {
  const char* text = tigetstr("Ss");
  return text != nullptr && text != reinterpret_cast<char*>(-1);
}

// ncurses' cursor visibility: 0 hidden, 1 normal, 2 very visible. Some
// terminals' "very visible" sequence does not show a hidden cursor by
// itself, so a hidden cursor becomes normal first.
void setCursorVisibility(int visibility) {
  if (visibility == 2 && term.cursorVisibility == 0) curs_set(1);
  curs_set(visibility);
  term.cursorVisibility = visibility;
}

// Hidden, or a block or underline cursor at the cursor position.
void showCursor() {
  const Cursor& cursor = term.cursor;
  const bool hidden =
      (cursor.startLine & 0x20) != 0 || cursor.row >= term.visibleRows || cursor.column >= term.visibleColumns;
  if (hidden) {
    setCursorVisibility(0);
    return;
  }
  const bool tall = static_cast<int8_t>(cursor.endLine - cursor.startLine) >= 4;
  wmove(stdscr, cursor.row, cursor.column);
  if (!terminalSetsCursorStyle()) {
    setCursorVisibility(tall ? 2 : 1);
    return;
  }
  setCursorVisibility(1);
  const int style = tall ? 1 : 3;  // blinking block, blinking underline
  if (style != term.shownCursorStyle) {
    term.shownCursorStyle = style;
    writeCursorStyle(style);
  }
}

// Sends the cells that changed since the last refresh and places the cursor.
void refreshTerminal() {
  followResize();
  const bool cursorMoved = memcmp(&term.shownCursor, &term.cursor, sizeof term.cursor) != 0;
  if (!term.anyChanged && !term.redrawAll && !cursorMoved) return;
  const int rows = term.rows < term.visibleRows ? term.rows : term.visibleRows;
  const int columns = term.columns < term.visibleColumns ? term.columns : term.visibleColumns;
  for (int row = 0; row < rows; ++row) {
    if (!term.redrawAll && !term.rowChanged[row]) continue;
    for (int column = 0; column < columns; ++column) {
      const uint32_t index = static_cast<uint32_t>(row) * term.columns + column;
      const ScreenCell cell = term.image[index];
      ScreenCell& shown = term.shown[index];
      if (!term.redrawAll && shown.character == cell.character && shown.attr == cell.attr) continue;
      drawCell(row, column, cell);
      shown = cell;
    }
  }
  for (bool& changed : term.rowChanged) changed = false;
  term.anyChanged = false;
  term.redrawAll = false;
  showCursor();
  term.shownCursor = term.cursor;
  wnoutrefresh(stdscr);
  doupdate();
}

// ---- Reading keys ------------------------------------------------------------------

enum class InputWait { Bytes, Timeout, Interrupted };

// Waits up to `milliseconds` (-1: for ever) for bytes and reads them.
InputWait readInput(int milliseconds) {
  pollfd waiting{term.fd, POLLIN, 0};
  const int ready = poll(&waiting, 1, milliseconds);
  if (ready < 0) return InputWait::Interrupted;
  if (ready == 0) return InputWait::Timeout;
  const ssize_t got = read(term.fd, term.input + term.inputCount, sizeof term.input - term.inputCount);
  if (got > 0) {
    term.inputCount += static_cast<size_t>(got);
    return InputWait::Bytes;
  }
  if (got < 0 && errno == EINTR) return InputWait::Interrupted;
  restoreTerminal();
  failWithoutTerminal("the terminal has gone away");
}

// Decodes the bytes read so far into `readyKey`; false when they hold no
// complete key yet. Dropped keys are consumed on the way.
bool decodeInput(bool noMoreBytes) {
  while (!term.keyReady && term.inputCount > 0) {
    const DecodedKey decoded = decodeTerminalKey(term.input, term.inputCount, term.utf8, noMoreBytes);
    if (decoded.result == KeyDecode::Incomplete) {
      // A full buffer cannot wait for more.
      if (term.inputCount < sizeof term.input) return false;
      noMoreBytes = true;
      continue;
    }
    const size_t used = decoded.length < term.inputCount ? decoded.length : term.inputCount;
    memmove(term.input, term.input + used, term.inputCount - used);
    term.inputCount -= used;
    if (decoded.result == KeyDecode::Key) {
      term.readyKey = decoded.key;
      term.keyReady = true;
    }
  }
  return term.keyReady;
}

// Makes a key ready if one comes within `idleMilliseconds` (-1: waits for
// ever). The terminal is refreshed first, and again after a resize.
bool awaitKey(int idleMilliseconds) {
  refreshTerminal();
  for (;;) {
    if (decodeInput(false)) return true;
    const int timeout = term.inputCount > 0 ? kEscapeDelayMilliseconds : idleMilliseconds;
    switch (readInput(timeout)) {
      case InputWait::Bytes:
        break;
      case InputWait::Interrupted:
        refreshTerminal();
        break;
      case InputWait::Timeout:
        if (term.inputCount > 0) {
          if (decodeInput(true)) return true;
          break;
        }
        return false;
    }
  }
}

uint16_t cellCount() { return static_cast<uint16_t>(term.rows * term.columns); }

}  // namespace

namespace platform {

// ---- BIOS data and the video service: a colour VGA in mode 3 -------------------------

uint8_t biosVideoMode() { return 3; }

uint16_t biosColumnCount() {
  start();
  return term.columns;
}

uint16_t biosCrtControllerPort() { return 0x3D4; }

uint8_t biosRowsMinusOne() {
  start();
  return static_cast<uint8_t>(term.rows - 1);
}

VideoModeAnswer queryVideoMode() {
  start();
  return VideoModeAnswer{3, static_cast<uint8_t>(term.columns)};
}

EgaInfoAnswer queryEgaInfo() { return EgaInfoAnswer{0x00, 0x03, 0x00, 0x09}; }  // colour, 256 KiB

DisplayCombinationAnswer queryDisplayCombination() { return DisplayCombinationAnswer{0x1A, 0x08}; }  // VGA colour

void scrollClearWindow(uint8_t bottomRow, uint8_t rightColumn, TextAttr attr) {
  start();
  for (uint32_t row = 0; row <= bottomRow && row < term.rows; ++row)
    for (uint32_t column = 0; column <= rightColumn && column < term.columns; ++column)
      setCell(row * term.columns + column, ScreenCell{0x20, attr});
}

CursorAnswer queryCursor() {
  start();
  return CursorAnswer{term.cursor.startLine, term.cursor.endLine, term.cursor.row, term.cursor.column};
}

void setCursorLines(uint8_t startLine, uint8_t endLine) {
  start();
  term.cursor.startLine = startLine;
  term.cursor.endLine = endLine;
}

void setCursorPosition(uint8_t row, uint8_t column) {
  start();
  term.cursor.row = row;
  term.cursor.column = column;
}

// ---- Video memory: the image ---------------------------------------------------------
// The screen services keep every index inside rows x columns; the checks
// here only keep a stray index from reaching outside the image.

void selectVideoMemory(uint16_t, bool) {}

ScreenCell readVideoCell(uint16_t index) {
  start();
  return index < cellCount() ? term.image[index] : kBlankCell;
}

void writeVideoCell(uint16_t index, ScreenCell cell) {
  start();
  if (index < cellCount()) setCell(index, cell);
}

void writeVideoChar(uint16_t index, uint8_t character) {
  start();
  if (index < cellCount()) setCell(index, ScreenCell{character, term.image[index].attr});
}

void writeVideoAttr(uint16_t index, TextAttr attr) {
  start();
  if (index < cellCount()) setCell(index, ScreenCell{term.image[index].character, attr});
}

void writeVideoText(uint16_t index, const char* text, uint16_t length, TextAttr attr) {
  start();
  for (uint32_t i = 0; i < length && index + i < cellCount(); ++i)
    setCell(index + i, ScreenCell{static_cast<uint8_t>(text[i]), attr});
}

void fillVideoCells(uint16_t index, uint16_t count, ScreenCell cell) {
  start();
  for (uint32_t i = 0; i < count && index + i < cellCount(); ++i) setCell(index + i, cell);
}

void moveVideoCells(uint16_t from, uint16_t to, uint16_t count) {
  start();
  const uint32_t cells = cellCount();
  if (from >= cells || to >= cells) return;
  uint32_t moved = count;
  if (moved > cells - from) moved = cells - from;
  if (moved > cells - to) moved = cells - to;
  if (to < from) {
    for (uint32_t i = 0; i < moved; ++i) setCell(to + i, term.image[from + i]);
  } else {
    for (uint32_t i = moved; i > 0; --i) setCell(to + i - 1, term.image[from + i - 1]);
  }
}

// ---- Keyboard ----------------------------------------------------------------------

bool keystrokeWaiting() {
  start();
  return term.keyReady || awaitKey(kIdlePollMilliseconds);
}

Keystroke takeKeystroke() {
  start();
  while (!term.keyReady) awaitKey(-1);
  term.keyReady = false;
  return term.readyKey;
}

}  // namespace platform
