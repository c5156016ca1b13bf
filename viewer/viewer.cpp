// The viewer's start-up and main loop.
//
// Start-up reads the command line, checks a given name before the screen is
// touched (what goes wrong then is written to standard output, which a
// taken-over Linux terminal would not show), lays out the screen (title bar
// in row 1, the text window, the bottom bar in the last row) and enters the
// loop: ask for a file (or check the given one), then browse it, redrawing
// the status line after every engine call, until Esc; F2 asks for another
// file.
//
// Decisions of the main loop beyond the plain flow:
// - A Ctrl-Break never ends the viewer: it goes on, and the key reads as 0.
// - When the screen changes its size while a file is shown, the screen is
//   laid out anew for it (layOutScreenAnew, viewer/commands/prompt.h) and
//   the status line drawn; browsing goes on from the same top line. Every
//   prompt and wait below the loop follows a new size through prompt.h.
// - The DOS error notice reports a failed line count of an accepted name;
//   Esc at the prompt (back to the file shown) brings none, though the
//   error of a name the prompt rejected may still be recorded: the prompt
//   showed that one already.
// - No browse buffer: an empty line and "Out of memory" on standard output,
//   before anything else, and the end.
// - A command-line name that matches no file is checked by the prompt like
//   a single match: "File not found" on the bottom row, then the prompt.
// - An Open that fails for a name that passed the check (the file vanished,
//   no handle is left): the reason is shown on the bottom row in the error
//   attribute for the prompt's pause, and the prompt asks again. No file is
//   open then, so Esc at that prompt ends the viewer as at the first one.
// - Where the target's users expect a pager's keys (Linux), the keys of
//   less act while a file is shown (viewer/commands/pager_keys.h: j, k, f,
//   b, d, u, g, G, %, a number before them, marks, =, :q, q, ...): each is
//   turned into the PC key it stands for, or a seek request, before the
//   viewer's own keys and the engine see it, and a repeated move is given
//   to the engine a step at a time, only its last window shown. The
//   prompts take these keys as typed characters.
// - Find (Alt+F, F3, Shift+F3; viewer/commands/find_command.h) is carried out here
//   between engine calls: it moves the window through the engine's seek
//   request; the window's drawing marks the matches
//   (viewer/engine/match_marks.h).
// - Alt+G asks for a line to go to (viewer/commands/goto_line.h). On DOS
//   letters are never commands while a file is shown.
// - F1 (and h where the pager keys are taken) shows the keys in a box over
//   the window until the next key (viewer/commands/help_box.h).
// - A file written while it is shown is counted again before the next key
//   is acted on; the window, Find and go to line keep reading the file the
//   engine opened, also when another file takes its name
//   (viewer/commands/file_change.h).
// - Where the line count goes on beside the browsing (Linux, files larger
//   than 1 MiB; viewer/engine/line_count.h), the first window shows before
//   the total: the status line shows "?" for it until the count ends, and
//   each round of the loop takes in what the count has done. End, and a
//   jump beyond the part counted so far, wait for the count with its
//   progress on the bottom row (viewer/commands/count_wait.h).
// - Where the viewer reads standard input (Linux), "-" or no name with a
//   pipe on standard input shows what arrives there (viewer/commands/input_copy.h):
//   the first screen once the screen is laid out, then browsed without a
//   prompt while each round of the loop takes in what has arrived.
// - F (where the pager keys are taken and growth is followed: Linux)
//   follows the end of the file until a key (viewer/commands/follow.h).
#include "viewer/viewer.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/break.h"
#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/memory_block.h"
#include "platform/process.h"
#include "platform/screen_end.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/command_line.h"
#include "viewer/commands/count_wait.h"
#include "viewer/commands/dos_error_notice.h"
#include "viewer/commands/file_change.h"
#include "viewer/commands/file_match.h"
#include "viewer/commands/file_prompt.h"
#include "viewer/commands/file_steps.h"
#include "viewer/commands/find_command.h"
#include "viewer/commands/follow.h"
#include "viewer/commands/goto_line.h"
#include "viewer/commands/help_box.h"
#include "viewer/commands/input_copy.h"
#include "viewer/commands/marks.h"
#include "viewer/commands/option_keys.h"
#include "viewer/commands/pager_keys.h"
#include "viewer/commands/prompt.h"
#include "viewer/commands/screen_layout.h"
#include "viewer/commands/start_commands.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/line_editor.h"
#include "viewer/screen/screen.h"
#include "viewer/viewer_state.h"

namespace viewer {
namespace {

constexpr char kTitle[] = "TOLO 1.0 Text Viewer";
// A blank, the arrows left, up, down and right, then the keys.
constexpr char kHelp[] = " \x1B\x18\x19\x1A   F2=Load New File     <Esc>=Quit TOLO";
constexpr char kInvalidName[] = "You must use a valid file name";
constexpr uint16_t kOutOfMemory = 7;   // the message table's "Out of memory"
constexpr uint8_t kUsageStatus = 2;    // a refused option (Linux)
constexpr TextAttr kPlainAttr = 0x07;  // the screen's own attribute, left for the shell

ViewerState state;

// An empty line, then the text, on standard output.
void writeMessage(const char* text) {
  const platform::LineEndText end = platform::standardOutputLineEnd();
  platform::writeStandardOutput(end.text, end.length);
  platform::writeStandardOutput(text, textLength(text));
  platform::writeStandardOutput(end.text, end.length);
}

void writeError(const char* text) { platform::writeStandardError(text, textLength(text)); }

// A refused option, on standard error, in one line: the reason and what it
// refuses (an option letter, with the argument that holds it when that is
// more; a long option or a value whole), where it came from, and where the
// options are told.
void writeRefusal(const OptionsOutcome& refusal) {
  writeError("tolo: ");
  writeError(refusalText(refusal.result));
  const bool named = refusal.result == OptionsRead::UnknownOption || refusal.result == OptionsRead::MissingValue;
  if (named && refusal.letter != 0) {
    const char option[3] = {'-', refusal.letter, '\0'};
    writeError(" ");
    writeError(option);
    const bool alone =
        refusal.argument[0] == '-' && refusal.argument[1] == refusal.letter && refusal.argument[2] == '\0';
    if (!alone) {
      writeError(" (in ");
      writeError(refusal.argument);
      writeError(")");
    }
  } else {
    writeError(named ? " " : ": ");
    writeError(refusal.argument);
  }
  if (refusal.inVariable) writeError(", in the variable TOLO");
  writeError("; tolo --help lists the options\n");
}

void setUpScreen(ViewerState& s) {
  s.colours = s.monoSwitchPos == 0 && IsColourDisplay() ? kColourScheme : kMonochromeScheme;
  s.params.textAttr = s.colours.windowAttr;
  s.params.tabWidth = s.options.tabWidth;
  s.params.wrapLongLines = platform::viewerWrapsLongLines() && !s.options.chopLongLines ? 1 : 0;
  s.titleText = kTitle;
  s.helpText = kHelp;
  layOutScreen(s);
}

// One engine call. The key it polled is handled by the next call (a pager
// key given its meaning first, in the browsing loop).
void browse(ViewerState& s) { BrowseFile(s.fileName, s.browseKey, s.action, s.params, *s.browseBuffer); }

// Why the engine could not open the name: its existence check records an
// error, but not "file not found", and its open records nothing; one more
// open as a file operation names the reason.
const char* openFailure(const char* name) {
  if (dosErrorOccurred()) return errorMessage(dosErrorNumber());
  beginFileOperation();
  uint16_t handle = 0;
  if (openToRead(name, handle)) closeAfterReading(handle);
  endFileOperation();
  return dosErrorOccurred() ? errorMessage(dosErrorNumber()) : kNoMatch;
}

// The keys the engine passes back that the viewer acts on while a file is
// shown; each leaves in browseKey what the engine's next call is to handle.
void actOnViewerKey(ViewerState& s) {
  if (isFindKey(s.browseKey)) {
    runFindKey(s);
  } else if (s.browseKey == Key::AltG) {
    goToLine(s);
  } else if (s.browseKey == Key::F1) {
    showHelpBox(s);
  } else if (platform::viewerTakesOptions() && s.browseKey == kOptionKey) {
    changeOptionByKey(s);
  } else if (platform::viewerTakesPagerKeys() && platform::viewerFollowsGrowth() && s.browseKey == kFollowKey) {
    s.browseKey = Key::None;
    followFileEnd(s);
  }
}

// -F: whether the first file shown may still end the viewer at once, and
// whether it did, leaving its text on the terminal.
bool quitIfItFits = false;
bool leaveTextOnTerminal = false;

// The window shows the whole file: from its first line, with no sideways
// shift, to the end of the data.
bool showsWholeFile(const ViewerState& s) {
  return s.params.lineNumber == -1 && s.params.topRowOfLine == 0 && s.params.colOffset == 0;
}

// -N: the number column as wide as the total needs, the window drawn again
// when its width changes (a count that ends, a file that grows).
void followNumberColumn(ViewerState& s) {
  if (fitNumberColumn(s)) drawWindowAgain(s);
}

// The rows of the window that hold the file's text: to the last one that
// is not blank, and at least one for each line (the rows of empty lines at
// the end are not blank to the file).
uint16_t rowsOfText(const ViewerState& s) {
  const uint16_t top = static_cast<uint16_t>(s.params.topRow - 1);  // 0-based, as cells are read
  const uint16_t height = static_cast<uint16_t>(s.params.bottomRow - s.params.topRow + 1);
  uint16_t rows = 0;
  for (uint16_t row = 0; row < height; ++row)
    for (uint16_t column = 0; column < s.screenCols; ++column) {
      const uint32_t character = ReadCellCharacter(static_cast<uint16_t>(top + row), column);
      if (character != ' ' && character != 0) {
        rows = static_cast<uint16_t>(row + 1);
        break;
      }
    }
  if (s.totalLines > rows) rows = s.totalLines < height ? static_cast<uint16_t>(s.totalLines) : height;
  return rows;
}

// The end of the run: the screen cleared, or, with -X, the last screen
// left as it is but for the bottom row, where the shell goes on; with -F
// and a file that fitted, the screen given back and the file's rows
// written on the terminal.
void endScreen(ViewerState& s) {
  ShowCursor();
  if (platform::viewerTakesOptions() && leaveTextOnTerminal) {
    const uint16_t rows = rowsOfText(s);
    StopScreen();
    platform::writeRowsAsText(static_cast<uint16_t>(s.params.topRow - 1), rows, s.colours.windowAttr);
    return;
  }
  if (platform::viewerTakesOptions() && s.options.keepLastScreen) {
    FillWindow(s.screenRows, 1, s.screenRows, s.screenCols, kPlainAttr);
    SetCursorPos(static_cast<uint8_t>(s.screenRows - 1), 0);
    ShowScreen();
  } else {
    ClearScreen();
  }
  StopScreen();
}

// Opens the accepted name and browses it until Esc or F2; false when it
// could not be opened.
bool viewFile(ViewerState& s) {
  if (s.fileShown) {
    leavingFileShown(s);
    s.action = BrowseAction::Close;
    browse(s);
  }
  if (platform::viewerTakesOptions()) fitNumberColumn(s);
  s.action = BrowseAction::Open;
  s.fileShown = true;
  browse(s);
  if (s.action == BrowseAction::Open) {
    s.fileShown = false;
    pauseForMessage(s, openFailure(s.fileName));
    return false;
  }
  // Where several files are given: back to the place a step returns to,
  // and the file's position in the list on the bottom row.
  fileOpened(s);
  // The start commands' keys (viewer/commands/start_commands.h) go to the
  // first file shown, ahead of the keyboard's.
  if (platform::viewerTakesOptions()) runStartCommands();
  // A file written (or replaced) between its count and its open is counted
  // again as the window shows it (viewer/commands/file_change.h).
  countAgainIfWritten(s);
  // Marks belong to the file they were set in.
  if (platform::viewerTakesPagerKeys()) forgetMarks();
  if (platform::viewerTakesOptions()) {
    followNumberColumn(s);
    // -F: a first file that fits in the window ends the viewer at once,
    // its text left on the terminal.
    if (quitIfItFits) {
      quitIfItFits = false;
      if (showsWholeFile(s)) {
        leaveTextOnTerminal = true;
        s.browseKey = Key::Esc;
        return true;
      }
    }
  }
  // The first window shows at once, with its status line; then the count
  // beside the browsing starts reading (viewer/engine/line_count.h).
  drawStatusLine(s);
  ShowScreen();
  followCount(s);
  // The opening call has polled the keyboard already: a key waiting then
  // (typed ahead, or fed by a script) is acted on like any later one. The
  // viewer's own keys (find, go to line) are carried out before the engine
  // sees them. Each round's picture, the window and the status line, goes
  // to the display as one.
  for (;;) {
    const bool pagerKeys = platform::viewerTakesPagerKeys();
    if (pagerKeys) takePagerKey(s);
    if (s.browseKey == Key::Esc || s.browseKey == Key::F2) return true;
    if (isScreenSizeNotice(s.browseKey)) {
      s.browseKey = Key::None;
      layOutScreenAnew(s);
      drawStatusLine(s);
    }
    // Before a key is acted on, a file written since its count is counted
    // again, so that what the key shows is numbered as the file is now.
    if (s.browseKey != Key::None) {
      keyCame(s);
      countAgainIfWritten(s);
    }
    actOnViewerKey(s);
    // :n, :p, :x: another file, unless none can be shown.
    if (fileStepAsked(s) && takeFileStep(s)) return true;
    // End, and a jump beyond what the count beside the browsing has read,
    // wait for the count (Esc there leaves the window where it is).
    if (needsWholeCount(s) && !awaitLineCount(s)) {
      s.browseKey = Key::None;
      s.params.seekPos = 0;
    }
    // Standard input that still arrives is taken in (input_copy.h).
    if (platform::viewerReadsStandardInput()) showArrivals(s);
    browse(s);
    if (pagerKeys) followPagerMove(s);
    followCount(s);
    if (platform::viewerTakesOptions()) followNumberColumn(s);
    drawStatusLine(s);
    if (!pagerKeys || !pagerMoveGoesOn()) ShowScreen();
  }
}

void runLoop(ViewerState& s) {
  for (;;) {
    bool accepted = true;
    if (s.fileName[0] == '\0' || s.acceptGivenName || s.newFileRequested) {
      promptForFile(s);
      if (s.promptKey == Key::Esc && !s.fileShown) return;
      accepted = s.promptKey != Key::Esc;
      s.acceptGivenName = false;
      drawHelpBar(s);
    }
    // After an accepted name the error word tells how its line count went.
    // After Esc it may still hold the error of a name the prompt rejected,
    // which the prompt has shown already.
    if (accepted && dosErrorOccurred()) showDosErrorNotice(s);
    if (!viewFile(s)) {
      s.newFileRequested = true;
      continue;
    }
    if (s.browseKey == Key::Esc) return;
    // A step has taken the next file's name: it is shown without a prompt.
    s.newFileRequested = !fileStepAsked(s);
    fileStepTaken(s);
  }
}

// Every module state that lives on from call to call back to its start
// (the inventory is in viewer_state.h).
void resetViewerModules() {
  state = ViewerState{};
  resetBrowseEngine();
  forgetLineIndex();
  forgetFindText();  // and the match marks
  forgetNotedSize();
  forgetEditField();
  forgetDecompression();
  forgetGivenFiles();
  forgetArrivals();
  resetDosError();
  forgetPagerKeys();  // and the marks
  forgetFedKeys();
}

}  // namespace

uint8_t runViewer(const char* commandTail, uint16_t length) {
  // For the whole run a Ctrl-Break only reads as key 0: DOS's own handler
  // would end the viewer half-drawn, with the cursor hidden.
  platform::continueOnBreak();
  resetViewerModules();
  ViewerState& s = state;
  s.browseBuffer = static_cast<uint8_t(*)[kBrowseBufferSize]>(platform::obtainMemoryBlock(kBrowseBufferSize));
  if (s.browseBuffer == nullptr) {
    writeMessage(errorMessage(kOutOfMemory));
    return 0;
  }
  const OptionsOutcome options = readCommandLine(commandTail, length, s);
  if (options.result != OptionsRead::Taken) {
    // Only where the target takes options (Linux): the refusal and what it
    // refuses, and status 2, as a pager's wrong usage ends there.
    writeRefusal(options);
    return kUsageStatus;
  }
  // Find's case rule from -I and -i (- then i or I in the window change it).
  s.findCase = s.options.findAlwaysIgnoresCase ? FindCase::Ignored
               : s.options.findIgnoresCase     ? FindCase::IgnoredWithoutCapitals
                                               : FindCase::Sensitive;
  // Several names (Linux): the first that can be shown is checked by the
  // prompt as a given name; when none can be, each one's reason has gone to
  // standard output, and the status is 1 (viewer/commands/file_steps.h).
  if (!chooseFirstGivenFile(s)) return 1;
  const bool several = severalFilesGiven();
  const bool fromInput =
      !several && platform::viewerReadsStandardInput() && (showsStandardInput(s) || showsCompressedFile(s));
  if (fromInput) {
    if (!createInputCopy()) {
      writeMessage(errorMessage(dosErrorNumber()));
      return 0;
    }
  } else if (!several && s.fileName[0] != '\0') {
    const uint16_t count = countMatchingFiles(s.fileName);
    if (dosErrorOccurred()) {
      writeMessage(errorMessage(dosErrorNumber()));
      return 0;
    }
    if (count > 1) {
      writeMessage(kInvalidName);
      return 0;
    }
    // One match, or none: the prompt's silent check reports "File not found".
    s.acceptGivenName = true;
  }
  if (platform::viewerTakesOptions()) {
    if (s.options.keepLastScreen) platform::drawOnMainScreen();
    quitIfItFits = s.options.quitIfOneScreen;
    leaveTextOnTerminal = false;
  }
  StartScreen();
  setUpScreen(s);
  s.browseKey = Key::None;
  if (fromInput) copyStandardInput(s);
  runLoop(s);
  endScreen(s);
  return 0;
}

}  // namespace viewer
