// The terminal session: taking the controlling terminal over and giving it
// back, its traits, its size, and the bytes it sends. See terminal_session.h.
//
// The terminal's description comes from terminfo (setupterm); nothing of
// curses' screens is made: the screen image (terminal_image.h) composes
// every byte the screen gets, so the session sets the terminal's modes and
// sends the few sequences of taking the terminal and giving it back itself.
#include "platform/host/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/host/wake_up.h"

// term.h names every capability as a macro; these two are words here.
#undef columns
#undef lines

namespace host {

bool hasCapability(const char* text) { return text != nullptr && text != reinterpret_cast<char*>(-1); }

namespace {

constexpr int kDefaultCursorStyle = -1;

struct Session {
  bool started;
  bool opened;  // the terminal and its description are set up (they stay so once done)
  int fd;       // the controlling terminal
  TerminalTraits traits;
  TerminalSize size;
  termios savedModes;  // the modes found at the start, put back at the end
  int shownCursorStyle;

  char restoreText[256];  // what the signal handler sends to the terminal
  size_t restoreLength;
  bool mainScreen;       // no alternate screen (useMainScreen)
  termios programModes;  // the modes of the session, put back after a stop
  char resumeText[64];   // what takes the screen again after a stop
  size_t resumeLength;
};
Session session;  // zero-initialised
// The descriptor a wait of limited time watches besides the terminal; -1: none.
int watchedInput = -1;

volatile sig_atomic_t resized;

// ---- Leaving ---------------------------------------------------------------------

// The strings of the terminal's capabilities `names`, one after the other,
// into `out` (room for `room` bytes): their length.
template <size_t count>
size_t joinCapabilities(const char* const (&names)[count], char* out, size_t room) {
  size_t length = 0;
  for (const char* name : names) {
    const char* text = tigetstr(name);
    if (!hasCapability(text)) continue;
    for (const char* p = text; *p != '\0' && length < room; ++p) {
      // Padding such as "$<5>" means nothing to a modern terminal.
      if (p[0] == '$' && p[1] == '<') {
        while (*p != '\0' && *p != '>') ++p;
        if (*p == '\0') break;
        continue;
      }
      out[length++] = *p;
    }
  }
  return length;
}

// Cursor style reset, normal cursor, normal attributes and the main screen,
// from the terminal's own description; and the alternate screen, to take
// after a stop.
// On the main screen (useMainScreen) neither switch is sent.
void buildRestoreText() {
  if (session.mainScreen) {
    const char* const leaving[] = {"Se", "sgr0", "cnorm"};
    session.restoreLength = joinCapabilities(leaving, session.restoreText, sizeof session.restoreText);
    session.resumeLength = 0;
    return;
  }
  const char* const leaving[] = {"Se", "sgr0", "cnorm", "rmcup"};
  session.restoreLength = joinCapabilities(leaving, session.restoreText, sizeof session.restoreText);
  const char* const resuming[] = {"smcup"};
  session.resumeLength = joinCapabilities(resuming, session.resumeText, sizeof session.resumeText);
}

bool writeAll(const char* bytes, size_t length);

void writeCapability(const char* text) {
  if (hasCapability(text)) writeAll(text, strlen(text));
}

void writeCursorStyle(int style) {
  const char* text = style == kDefaultCursorStyle ? tigetstr("Se") : tigetstr("Ss");
  if (hasCapability(text)) writeCapability(style == kDefaultCursorStyle ? text : tiparm(text, style));
}

// The signals whose default action ends the program and that a program may
// catch (SIGKILL and SIGSTOP cannot be); the real-time signals, which end
// it too, are added from SIGRTMIN to SIGRTMAX. The stop signal has a
// handler of its own (stopOnSignal).
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kEndingSignals) sigaddset(&set, signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) sigaddset(&set, signalNumber);
  return set;
}

// Writes all the bytes, going on after short writes and signals; false
// when the terminal takes no more.
bool writeAll(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = write(session.fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

void restoreTerminal() {
  if (!session.started) return;
  // A signal that ends the program half-way would leave the terminal half
  // restored: it waits until the restoring is done.
  const sigset_t blocked = endingSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  session.started = false;
  if (session.shownCursorStyle != kDefaultCursorStyle) writeCursorStyle(kDefaultCursorStyle);
  session.shownCursorStyle = kDefaultCursorStyle;
  // The normal look, the cursor at the start of the bottom row (where a
  // shell goes on on a terminal without an alternate screen), the normal
  // cursor, then the main screen.
  writeCapability(tigetstr("sgr0"));
  writeCapability(tigetstr("op"));
  const char* moveTo = tigetstr("cup");
  if (hasCapability(moveTo)) writeCapability(tiparm(moveTo, session.size.rows - 1, 0));
  writeCapability(tigetstr("cnorm"));
  if (!session.mainScreen) writeCapability(tigetstr("rmcup"));
  tcsetattr(session.fd, TCSANOW, &session.savedModes);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Only async-signal-safe calls: the prepared text, the saved modes, then
// the signal's default action, which ends the program by that signal (on
// return from a fault, the faulting instruction raises it again).
void leaveOnSignal(int signalNumber) {
  if (session.started) {
    ssize_t ignored = write(session.fd, session.restoreText, session.restoreLength);
    (void)ignored;
    tcsetattr(session.fd, TCSANOW, &session.savedModes);
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  raise(signalNumber);
}

void noteResize(int) { resized = 1; }

// A stop (Ctrl-Z, or SIGTSTP from elsewhere) leaves the terminal as it was
// found, then stops the program by the signal's default action; when it
// goes on (fg) the session's modes and screen come back, and the next
// refresh sends the whole picture again, as after a resize. Only
// async-signal-safe calls.
void stopOnSignal(int signalNumber) {
  const int savedErrno = errno;
  const bool shown = session.started;
  if (shown) {
    ssize_t ignored = write(session.fd, session.restoreText, session.restoreLength);
    (void)ignored;
    tcsetattr(session.fd, TCSADRAIN, &session.savedModes);
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction previous {};
  sigaction(signalNumber, &byDefault, &previous);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, signalNumber);
  raise(signalNumber);
  // The signal waits while its handler runs: let through, it stops the
  // program here until SIGCONT (the handler's return blocks it again).
  sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);
  sigaction(signalNumber, &previous, nullptr);
  if (shown) {
    tcsetattr(session.fd, TCSADRAIN, &session.programModes);
    ssize_t ignored = write(session.fd, session.resumeText, session.resumeLength);
    (void)ignored;
    resized = 1;
  }
  errno = savedErrno;
}

// The message may go to a pipe whose reader has gone: the program still
// ends with status 1, not by SIGPIPE.
[[noreturn]] void failWithoutTerminal(const char* why) {
  signal(SIGPIPE, SIG_IGN);
  fprintf(stderr, "tolo: %s\n", why);
  exit(1);
}

// ---- Starting --------------------------------------------------------------------

// Room for the handler to run on when the program's own stack has run out
// (a SIGSEGV from a stack overflow).
alignas(16) char signalStack[64 * 1024];

// Every signal that would end the program restores the terminal first. A
// signal the program was started with ignored (SIGHUP under nohup, say)
// stays ignored: it would not end the program. While the handler runs the
// other ending signals wait, so one restoring is not cut short by another
// signal.
void installEndingHandlers() {
  stack_t alternate{};
  alternate.ss_sp = signalStack;
  alternate.ss_size = sizeof signalStack;
  sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_handler = leaveOnSignal;
  action.sa_mask = endingSignals();
  action.sa_flags = SA_ONSTACK;
  const auto install = [&action](int signalNumber) {
    struct sigaction found {};
    if (sigaction(signalNumber, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) return;
    sigaction(signalNumber, &action, nullptr);
  };
  for (int signalNumber : kEndingSignals) install(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) install(signalNumber);
}

void installSignalHandlers() {
  installEndingHandlers();
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // SA_RESTART keeps the program's file reads from failing with EINTR on a
  // resize; a waiting poll() still wakes up (it is never restarted).
  action.sa_handler = noteResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  // A stop the program was started with ignored (no job control) stays
  // ignored.
  struct sigaction found {};
  if (sigaction(SIGTSTP, nullptr, &found) == 0 && found.sa_handler != SIG_IGN) {
    action.sa_handler = stopOnSignal;
    sigaction(SIGTSTP, &action, nullptr);
  }
}

// The colours the terminal's description offers, as curses counts them:
// 16 foreground colours where it has 16 colours and 128 pairs (a bright
// foreground its own colour), 8 where it has 8 and 64 pairs, else none.
ColourMode chooseColours() {
  const int colours = tigetnum("colors");
  const int pairs = tigetnum("pairs");
  const bool setsColours = (hasCapability(tigetstr("setaf")) && hasCapability(tigetstr("setab"))) ||
                           (hasCapability(tigetstr("setf")) && hasCapability(tigetstr("setb"))) ||
                           hasCapability(tigetstr("scp"));
  session.traits.colourCount = colours > 0 ? colours : 0;
  if (colours < 0 || pairs < 0 || !setsColours) return ColourMode::None;
  if (colours >= 16 && pairs >= 128) return ColourMode::Sixteen;
  if (colours >= 8 && pairs >= 64) return ColourMode::Eight;
  return ColourMode::None;
}

// The program's modes, from the ones found: every key comes through
// undecoded and unechoed (Ctrl-C, Ctrl-Z and Ctrl-S included; Enter as CR),
// a read returns as soon as a byte is there, and output is not translated.
termios programModesFrom(const termios& found) {
  termios modes = found;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_lflag |= NOFLSH;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// A number from the environment variable, or 0 when it holds none.
int numberFromEnvironment(const char* name) {
  const char* text = getenv(name);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// The terminal's size: as the system tells it, unless LINES or COLUMNS in
// the environment say otherwise (as curses and less take them); where
// neither tells, the description's, else 24 x 80.
TerminalSize sizeAtStart() {
  winsize size{};
  TerminalSize found{0, 0};
  if (ioctl(session.fd, TIOCGWINSZ, &size) == 0) found = TerminalSize{size.ws_row, size.ws_col};
  if (const int rows = numberFromEnvironment("LINES")) found.rows = rows;
  if (const int columns = numberFromEnvironment("COLUMNS")) found.columns = columns;
  if (found.rows <= 0) found.rows = tigetnum("lines") > 0 ? tigetnum("lines") : 24;
  if (found.columns <= 0) found.columns = tigetnum("cols") > 0 ? tigetnum("cols") : 80;
  return found;
}

// The first start: the terminal, the locale, the signal handlers, the
// terminal's description and modes, and the alternate screen (on the main
// screen instead the cursor's place is saved, as the shell left it).
void openTerminal() {
  session.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (session.fd < 0) failWithoutTerminal("no terminal to show the screen on (it needs a controlling terminal)");
  const char* type = getenv("TERM");
  if (type == nullptr || *type == '\0') failWithoutTerminal("TERM is not set, so the terminal type is unknown");
  if (tcgetattr(session.fd, &session.savedModes) != 0) failWithoutTerminal("cannot read the terminal's modes");

  setlocale(LC_CTYPE, "");
  session.traits.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  installSignalHandlers();
  int found = 0;
  if (setupterm(nullptr, session.fd, &found) != 0) failWithoutTerminal("the terminal type in TERM is not known here");
  if (!hasCapability(tigetstr("cup")))
    failWithoutTerminal("this terminal cannot place the cursor, so it cannot show a full screen");
  session.size = sizeAtStart();
  session.programModes = programModesFrom(session.savedModes);
  tcsetattr(session.fd, TCSADRAIN, &session.programModes);
  session.traits.colours = chooseColours();
  session.traits.setsCursorStyle = hasCapability(tigetstr("Ss"));
  writeCapability(tigetstr(session.mainScreen ? "sc" : "smcup"));
  buildRestoreText();
  session.shownCursorStyle = kDefaultCursorStyle;
  session.opened = true;
  atexit(restoreTerminal);
}

}  // namespace

void startSession() {
  if (session.started) return;
  if (!session.opened) {
    openTerminal();
  } else {
    // Again after a stop: the modes found now are the ones to give back;
    // the program's modes and the alternate screen are taken again, and
    // the image then sends everything (openImage).
    if (tcgetattr(session.fd, &session.savedModes) != 0) failWithoutTerminal("cannot read the terminal's modes");
    session.programModes = programModesFrom(session.savedModes);
    tcsetattr(session.fd, TCSADRAIN, &session.programModes);
    writeAll(session.resumeText, session.resumeLength);
  }
  session.started = true;
}

void useMainScreen() { session.mainScreen = true; }

bool usesMainScreen() { return session.mainScreen; }

void placeCursorForText(bool screenDrawn) {
  const char* text = tigetstr(screenDrawn ? "clear" : "rc");
  if (hasCapability(text)) writeAll(text, strlen(text));
}

void suspendSession() {
  // The whole job stops, as the terminal's own Ctrl-Z would stop it (the
  // writer of a pipe into the program too); the handler does the rest.
  kill(0, SIGTSTP);
}

void stopSession() { restoreTerminal(); }

void requireSession() {
  if (session.started) return;
  fprintf(stderr, "tolo: internal error: the screen is used while it is not started\n");
  abort();
}

const TerminalTraits& terminalTraits() { return session.traits; }

TerminalSize terminalSize() { return session.size; }

bool followResize() {
  if (!resized) return false;
  resized = 0;
  winsize size{};
  if (ioctl(session.fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  session.size = TerminalSize{size.ws_row, size.ws_col};
  return true;
}

const char* cursorStyleText(int style) {
  if (!session.traits.setsCursorStyle || style == session.shownCursorStyle) return nullptr;
  session.shownCursorStyle = style;
  return tiparm(tigetstr("Ss"), style);
}

void writeToTerminal(const char* bytes, size_t length) {
  if (writeAll(bytes, length)) return;
  restoreTerminal();
  failWithoutTerminal("the terminal has gone away");
}

bool terminalInputWaiting() {
  pollfd waiting{session.fd, POLLIN, 0};
  return poll(&waiting, 1, 0) > 0;
}

void watchInputWhilePolling(int descriptor) { watchedInput = descriptor; }

InputWait readTerminalInput(int milliseconds, uint8_t* buffer, size_t room, size_t& got) {
  got = 0;
  // poll() passes over the negative descriptors: a wake-up that could not
  // be made, no input watched, and the watched one in a wait for ever.
  pollfd waiting[3] = {
      {session.fd, POLLIN, 0}, {wakeUpDescriptor(), POLLIN, 0}, {milliseconds < 0 ? -1 : watchedInput, POLLIN, 0}};
  const int ready = poll(waiting, 3, milliseconds);
  if (ready < 0) return InputWait::Interrupted;
  if (ready == 0) return InputWait::Timeout;
  if (waiting[0].revents == 0) {
    if (waiting[1].revents != 0) clearWakeUp();
    return InputWait::WokenUp;
  }
  const ssize_t count = read(session.fd, buffer, room);
  if (count > 0) {
    got = static_cast<size_t>(count);
    return InputWait::Bytes;
  }
  if (count < 0 && errno == EINTR) return InputWait::Interrupted;
  restoreTerminal();
  failWithoutTerminal("the terminal has gone away");
}

}  // namespace host
