// The PATH handed to the shell on Linux (platform/shell_path.h): the
// entries checked by the rules of path_entries.h, the accepted ones kept in
// memory, and the assignment written in the form the user chose
// (path_assignment.h) to standard output, a failed write reported.
#include "platform/shell_path.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/host/path_assignment.h"
#include "platform/host/path_entries.h"
#include "platform/host/standard_streams.h"

namespace {

host::ShellFamily family = host::ShellFamily::Bourne;
host::PathPlacement placement = host::PathPlacement::Replace;
host::NameList accepted;

constexpr char kOutOfMemory[] = "not enough memory for the new PATH";
constexpr char kCurrentPathUnfit[] = "the current PATH holds a control character";
constexpr char kNotWritten[] = "the PATH could not be written to standard output";

bool holdsControlCharacter(const char* text) {
  for (const char* p = text; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return true;
  return false;
}

}  // namespace

namespace host {

void choosePathAssignment(ShellFamily chosenFamily, PathPlacement chosenPlacement) {
  family = chosenFamily;
  placement = chosenPlacement;
}

}  // namespace host

namespace platform {

const char* keepPathEntry(const char* entry, uint16_t length) {
  host::HostPath directory;
  const char* reason = host::pathDirectoryOfEntry(entry, length, directory);
  if (reason != nullptr) return reason;
  return accepted.add(directory.text, strlen(directory.text)) ? nullptr : kOutOfMemory;
}

const char* writePathAssignment() {
  const char* current = getenv("PATH");
  if (placement != host::PathPlacement::Replace && current != nullptr && holdsControlCharacter(current))
    return kCurrentPathUnfit;
  host::NameList directories;
  host::GrowingText assignment;
  if (!host::newPathDirectories(accepted, placement, current, directories) ||
      !host::formatPathAssignment(family, directories, assignment))
    return kOutOfMemory;
  return host::writeWhole(STDOUT_FILENO, assignment.text(), assignment.length()) ? nullptr : kNotWritten;
}

}  // namespace platform
