// The files the command line names, which of them is shown, and where the
// window was left in each.
//
// Where the command line names several files (Linux: tolo a.txt b.txt
// c.txt) the first that can be shown is shown, and the ":" commands step
// through the list (viewer/commands/file_steps.h): :n to the next, :p to
// the previous, :x to the first. Each file keeps its place: coming back to
// it shows the window as it was left (the top line, the row of a wrapped
// line, the sideways offset). DOS's command line names one file, so there
// the list holds one (platform::kListedFiles) and the steps never run.
//
// Decisions of the list:
// - Names beyond platform::kListedFiles are left out.
// - A file the prompt opens (F2, :e) is not put in the list; while it is
//   shown the steps go from the listed file shown before it, as if it
//   stood right after that one: :p goes back to that file, :n to the one
//   after it. A name typed at the prompt that is a listed name is that
//   entry, and the steps go on from it.
// - A place is kept when a listed file is left for another file, and used
//   when the file is shown again through a step; the prompt opens a file
//   from its first line, as it always has.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/engine/browse_engine.h"

namespace viewer {

constexpr uint16_t kListRoom = platform::kListedFiles;
// No entry: no file shown yet, or a step that leads nowhere.
constexpr uint16_t kNoEntry = 0xFFFF;

enum class FileStep : uint8_t { None, Next, Previous, First };

// Empties the list: no names, nothing shown.
void startFileList();
// Adds a name at the end; false when the list is full. The name is not
// copied: it must stay for the whole run.
bool addListedFile(const char* name);
uint16_t listedFileCount();
const char* listedFileName(uint16_t entry);  // entry below listedFileCount()
// The entry whose name is `name` (the same bytes), or kNoEntry.
uint16_t entryNamed(const char* name);

// The entry shown; kNoEntry while none is, or while the file shown is one
// the list does not hold.
uint16_t shownEntry();
// Entry `entry` is shown now.
void showEntry(uint16_t entry);
// A file the list does not hold is shown now; the steps go on from the
// entry shown before it.
void showUnlistedFile();

// The entries a step tries, in order: firstTry() the one it leads to,
// nextTry() the one after `tried` in the step's direction (past a name that
// cannot be shown). kNoEntry when there is none: no next one after the
// last, no previous one before the first.
uint16_t firstTry(FileStep step);
uint16_t nextTry(FileStep step, uint16_t tried);

// Where the window was left in the entry shown, kept until it is shown
// again; nothing while no entry is shown.
void keepPlaceOfShown(const BrowsePlace& place);
// The place kept for `entry`; false when none is.
bool keptPlace(uint16_t entry, BrowsePlace& place);

// "file 2 of 3" for the entry shown, NUL-terminated in `text` (room for
// kListPositionRoom bytes); the length.
constexpr uint16_t kListPositionRoom = 24;
uint16_t describeListPosition(char* text);

}  // namespace viewer
