// The terminal session of the Linux tolo: the controlling terminal, taken
// over for the screen and the keys.
//
// startSession() opens the controlling terminal (/dev/tty, so that standard
// input and output may be redirected), puts it in raw mode, reads the
// terminal's description (terminfo) and takes its alternate screen, where
// the terminal has one;
// stopSession() puts the terminal's modes, cursor style and screen back as
// they were found. They are put back as well at exit and when a signal
// ends the program (any signal that can be caught and whose default action
// ends a process: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGUSR1, the
// real-time signals, ...; the program then ends by that signal, as it
// would have). Without a usable terminal
// startSession() says why on standard error and ends the program with
// status 1: a run that cannot show anything must not report success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

enum class ColourMode : uint8_t { None, Eight, Sixteen };

// What the terminal offers, found at the first start.
struct TerminalTraits {
  bool utf8;             // the locale's character set is UTF-8
  ColourMode colours;    // 16 or 8 foreground colours, or none
  int colourCount;       // the colours the terminal has (its description's "colors"; 0: none)
  bool setsCursorStyle;  // the terminal can show a block or an underline
};

void startSession();
void stopSession();
// Before the first start: the session draws on the terminal's own screen,
// not its alternate one (neither switch is sent), and keeps the cursor's
// place as the shell left it (placeCursorForText()).
void useMainScreen();
bool usesMainScreen();
// After a stop, on the main screen: the cursor back where the shell left
// it when the session started, or, when the screen was drawn on
// (`screenDrawn`), the screen cleared and the cursor at its top.
void placeCursorForText(bool screenDrawn);
// Ctrl-Z: the terminal as it was found, and the program (its whole job)
// stopped; when the shell lets it go on (fg), the screen comes back as it
// was. SIGTSTP from elsewhere does the same, unless the program was started
// with it ignored.
void suspendSession();
// Using the screen or the keys outside the session is a fault of the
// program: it ends with a message (it cannot go on without a terminal).
void requireSession();
const TerminalTraits& terminalTraits();

// The terminal's size: at the start as the system tells it (LINES and
// COLUMNS in the environment override it, as in curses), then as each
// resize leaves it.
struct TerminalSize {
  int rows;
  int columns;
};
TerminalSize terminalSize();
// Takes in a resize of the terminal (SIGWINCH) since the last call: true
// when there was one (the image then sends the whole screen).
bool followResize();

// What sets the cursor style (1 blinking block, 3 blinking underline) where
// the terminal can, when it is not the style shown: nullptr when there is
// nothing to send. The style is put back at the end.
const char* cursorStyleText(int style);

// Sends the bytes to the terminal, in one write where the system takes them
// so. When the terminal has gone away the program ends with a message.
void writeToTerminal(const char* bytes, size_t length);

// Whether the terminal description has the string capability.
bool hasCapability(const char* text);

// Whether the terminal has sent bytes that are not read yet.
bool terminalInputWaiting();

enum class InputWait { Bytes, Timeout, Interrupted, WokenUp };
// Waits up to `milliseconds` (-1: for ever) for bytes from the terminal and
// reads what fits in `room` bytes at `buffer`, setting `got`. A signal (a
// resize) ends the wait as Interrupted, a wake-up from another thread of
// the program (wake_up.h) as WokenUp. When the terminal has gone away the
// program ends with a message.
// A wait of a limited time also ends, as WokenUp, when the descriptor
// given to watchInputWhilePolling() (-1: none) has bytes to read or has
// ended (standard input shown as it arrives, platform/standard_input.h).
InputWait readTerminalInput(int milliseconds, uint8_t* buffer, size_t room, size_t& got);
void watchInputWhilePolling(int descriptor);

}  // namespace host
