// Fake of platform/shell_path.h: entries kept unless a test refuses them,
// the assignment written as the kept entries joined by ":", standard error
// held in memory.
#include <map>
#include <string>
#include <vector>

#include "platform/shell_path.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

// Each run of the code under test adds to this one state, so resetShellPath() must come between
// tests or kept entries and the count of assignments carry over.
struct ShellPath {
  std::map<std::string, const char*> refused;
  std::vector<std::string> kept;
  const char* assignmentFailure = nullptr;
  int assignments = 0;
  std::string error;
};

ShellPath shellPath;

}  // namespace

void resetShellPath() { shellPath = ShellPath{}; }

// The reason is held as the caller's pointer, so its text must live until the code under test has
// used it. Naming the same entry again replaces its reason.
void refusePathEntry(const std::string& entry, const char* reason) { shellPath.refused[entry] = reason; }
void failPathAssignment(const char* reason) { shellPath.assignmentFailure = reason; }
const std::vector<std::string>& keptPathEntries() { return shellPath.kept; }
int pathAssignmentsWritten() { return shellPath.assignments; }
const std::string& standardError() { return shellPath.error; }

}  // namespace fake

namespace platform {

using fake::shellPath;

void writeStandardError(const char* text, uint16_t length) {
  fake::noticeBreakBeforeWrite();
  if (fake::programEnded()) return;
  shellPath.error.append(text, length);
}

// Only an exact match of the whole entry is refused, and a refused entry is not recorded. Null
// means the entry was kept, and duplicates are kept as often as they come.
const char* keepPathEntry(const char* entry, uint16_t length) {
  const std::string text(entry, length);
  const auto refusal = shellPath.refused.find(text);
  if (refusal != shellPath.refused.end()) return refusal->second;
  shellPath.kept.push_back(text);
  return nullptr;
}

const char* writePathAssignment() {
  // The count rises before the planned failure is looked at, so a failed attempt counts as a call
  // too.
  if (shellPath.assignments++ > 0) fake::reportMisuse("writePathAssignment() called a second time");
  if (shellPath.kept.empty()) fake::reportMisuse("writePathAssignment() called with no entry kept");
  if (shellPath.assignmentFailure != nullptr) return shellPath.assignmentFailure;
  std::string assignment;
  // Entries "/a" and "/b" give "/a:/b", and the line end follows.
  for (const std::string& entry : shellPath.kept) assignment += (assignment.empty() ? "" : ":") + entry;
  assignment += "\n";
  platform::writeStandardOutput(assignment.data(), static_cast<uint16_t>(assignment.size()));
  return nullptr;
}

}  // namespace platform
