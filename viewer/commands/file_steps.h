// Going from file to file where the command line names several (Linux:
// tolo a.txt b.txt c.txt): the first file shown, the steps :n, :p and :x
// (viewer/commands/colon_commands.h), the reasons of the names that cannot
// be shown, "file 2 of 3" on the bottom row, and the place each file keeps
// (the list and its places: viewer/commands/file_list.h). On DOS the
// command line names one file and none of this runs (the list holds one).
//
// Decisions:
// - A name can be shown when it passes the file prompt's checks (it
//   matches exactly one file; a pattern is replaced by the real name of
//   that file) and the file opens for reading. For one that cannot, the
//   bottom row says why ("nodir/x.txt: Path not found", the name as given;
//   one too long for the row as the mark "«" and its last characters) in
//   the error attribute for a message's pause (a key ends
//   it, and is not acted on), and the step goes on to the next name in its
//   direction. The names passed over before the first file shown are said
//   once it shows.
// - A step that finds nothing to show (:n at the last file, :p at the
//   first, or every name on the way refused) leaves the window as it was
//   and says "No next file" or "No previous file"; so do :n and :p with
//   one file named, or a file the prompt took. :x at the first file, or
//   with one file named, does nothing.
// - When none of the names can be shown, nothing is: each name and its
//   reason go to standard output before the screen is taken, one line
//   each, and the exit status is 1.
// - Whenever a listed file is opened, "file 2 of 3" shows at the start of
//   the bottom row (over the help text) until the next key.
// - A file stepped to opens where it was left (its top line, the row of a
//   wrapped line and the sideways offset); one not shown before, or left
//   through F2 or :e, opens at its first line, as the prompt's files do. A
//   file written since it was left is numbered anew from the same offset.
// - A file stepped back to takes back the count it had when it was left
//   (its total and its line index, kept for the last four files left whose
//   count had ended), so that End and the jumps need not wait for a count
//   again; one written since is counted again as any file written while
//   shown (viewer/commands/file_change.h). Otherwise it is counted as the
//   prompt's files are; its place does not wait for the count.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

constexpr char kNoNextFile[] = "No next file";
constexpr char kNoPreviousFile[] = "No previous file";

// No names listed, nothing shown, no step under way.
void forgetGivenFiles();

// Whether several names were given: the steps, the places and the
// position text are in use.
bool severalFilesGiven();

// Fills the list with the names the command line gave, in their order (or
// with fileName alone), before the screen is taken. When several were
// given: the first that can be shown becomes fileName, to be checked as
// the prompt checks a given name; false when none can be, each name's
// reason then written to standard output.
bool chooseFirstGivenFile(ViewerState& state);

// The ":" commands' steps: each asks for a step, carried out by the main
// loop (takeFileStep) before the next key.
void askForNextFile(ViewerState& state);
void askForPreviousFile(ViewerState& state);
void askForFirstFile(ViewerState& state);

// Carries out the step asked for, while the file it leaves is still
// shown: true when another file is to be shown (fileName, displayName and
// totalLines are then its own, as the prompt leaves them, and the step stays
// asked for until the main loop has opened it: fileStepTaken()); false
// when the window stays as it is (the step is then forgotten).
bool fileStepAsked(const ViewerState& state);
bool takeFileStep(ViewerState& state);
void fileStepTaken(ViewerState& state);

// Around the engine's Close and Open: the place of the file left is kept;
// the file opened goes back to its place when a step opened it, says the
// reasons of the names passed over on the way to the first one, and shows
// its position in the list.
void leavingFileShown(ViewerState& state);
void fileOpened(ViewerState& state);

// A key has come: the position text gives way to the help text.
void keyCame(ViewerState& state);

}  // namespace viewer
