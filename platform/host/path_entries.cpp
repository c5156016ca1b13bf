/*
 * Turns one entry of the path file into a Linux directory name and checks that it can be used. The
 * text is screened for unfit bytes, then resolved either as a DOS name or as a Linux name with "~"
 * expanded; the result is screened again and looked up on the disk. Each step returns nullptr to
 * go on or a constant text giving the reason, which the caller must not free. The first reason met
 * ends the work.
 */
#include "platform/host/path_entries.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ascii.h"
#include "platform/host/system_calls.h"

namespace {

namespace DosErrorCode = platform::DosErrorCode;

host::SystemCalls& sys = host::systemCalls;

constexpr char kLineBreak[] = "contains a line break";
constexpr char kControlCharacter[] = "contains a control character";
// pathDirectoryOfEntry() recognises this reason by its address, so unfitCharacter() has to return
// this very array and not an equal text.
constexpr char kColon[] = "contains ':'";
constexpr char kNotFound[] = "directory not found";
constexpr char kNotADirectory[] = "not a directory";
constexpr char kPermissionDenied[] = "permission denied";
constexpr char kTooLong[] = "name too long";
constexpr char kNoSuchDrive[] = "no such drive";
constexpr char kNoHome[] = "HOME is not set";

// Why a text cannot stand in the PATH as it is, or nullptr.
const char* unfitCharacter(const char* text, size_t length) {
  // A line break outranks a control character, and that outranks a colon, wherever they stand: a
  // colon followed by a tab is reported as the control character. So the loop runs on after the
  // first find, and only a line break ends it early.
  const char* reason = nullptr;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') return kLineBreak;
    if (c < 0x20 || c == 0x7F) reason = kControlCharacter;
    if (c == ':' && reason == nullptr) reason = kColon;
  }
  return reason;
}

// Reads the first byte before it looks at the length, so the entry must not be empty.
bool isDosName(const char* entry, size_t length) {
  const char drive = upperCaseByte(entry[0]);
  return length >= 2 && drive >= 'A' && drive <= 'Z' && entry[1] == ':';
}

// A length equal to the room is refused, since the NUL needs a byte too.
bool copyText(const char* text, size_t length, host::HostPath& path) {
  if (length >= host::kPathRoom) return false;
  memcpy(path.text, text, length);
  path.text[length] = '\0';
  return true;
}

const char* reasonOfDosCode(platform::DosCode code) {
  if (code == DosErrorCode::AccessDenied) return kPermissionDenied;
  return kNotFound;
}

// The Linux directory a DOS name stands for, found as the file layer finds
// names (any case, either separator).
const char* hostDirectoryOfDosName(const char* entry, size_t length, host::HostPath& directory) {
  if (upperCaseByte(entry[0]) != 'C') return kNoSuchDrive;
  // The search starts behind the drive's own colon, so "C:/a:b" is refused and "C:/a" is not.
  if (memchr(entry + 2, ':', length - 2) != nullptr) return kColon;
  if (length == 2) return copyText("/", 1, directory) ? nullptr : kTooLong;  // C: is the root directory
  host::HostPath name;
  if (!copyText(entry, length, name)) return kTooLong;
  host::DosNameParts parts;
  const platform::DosCode code = host::resolveDirectory(name.text, parts);
  if (code != 0) return reasonOfDosCode(code);
  const size_t lastLength = strlen(parts.last);
  // No last component is left to look up, so the directory found so far is the answer.
  if (lastLength == 0) {
    directory = parts.directory;
    return nullptr;
  }
  host::EntryName hostName;
  const platform::DosCode found = host::findEntryName(parts.directory.text, parts.last, lastLength, hostName);
  if (found != 0) return reasonOfDosCode(found);
  // Joined from the name found in the directory, not from the entry's spelling, since case matters
  // to the shell's lookup on Linux.
  return host::joinPath(parts.directory.text, hostName.text, strlen(hostName.text), directory) ? nullptr : kTooLong;
}

// "~" and "~/..." with $HOME in front; any other entry as it stands.
const char* expandHome(const char* entry, size_t length, host::HostPath& directory) {
  // The length is tested before the second byte is read, so "~" alone reads nothing behind the
  // entry.
  if (entry[0] != '~' || (length > 1 && entry[1] != '/'))
    return copyText(entry, length, directory) ? nullptr : kTooLong;
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == '\0') return kNoHome;
  const size_t homeLength = strlen(home);
  // The "~" itself is not copied, hence the minus one: "/home/u" (7 bytes) and "~/bin" (5) make 11
  // bytes, and the NUL goes to index 11.
  if (homeLength + length - 1 >= host::kPathRoom) return kTooLong;
  memcpy(directory.text, home, homeLength);
  memcpy(directory.text + homeLength, entry + 1, length - 1);
  directory.text[homeLength + length - 1] = '\0';
  return nullptr;
}

// Whether the name is a directory the user may search, links followed.
const char* checkDirectory(const char* path) {
  struct stat status {};
  if (sys.stat(path, &status) != 0) {
    switch (errno) {
      case EACCES:
        return kPermissionDenied;
      case ENAMETOOLONG:
        return kTooLong;
      // A component in the middle of the path is a file, as in "/etc/passwd/x".
      case ENOTDIR:
        return kNotADirectory;
      default:
        return kNotFound;
    }
  }
  if (!S_ISDIR(status.st_mode)) return kNotADirectory;
  // On a directory X_OK asks for the right to search it, not to list it. AT_EACCESS checks with
  // the effective user and group, where the default would be the real ones.
  if (sys.faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) != 0) return kPermissionDenied;
  return nullptr;
}

}  // namespace

namespace host {

const char* pathDirectoryOfEntry(const char* entry, size_t length, HostPath& directory) {
  if (length == 0) return kNotFound;
  const char* reason = unfitCharacter(entry, length);
  // A colon is no reason yet: it may belong to a drive letter, which the next test finds out.
  if (reason != nullptr && reason != kColon) return reason;
  if (isDosName(entry, length)) {
    reason = hostDirectoryOfDosName(entry, length, directory);
  } else {
    // Here the colon does count: "ab:c" is refused for it, while "a:b" has already gone the other
    // way as a name on drive A.
    reason = reason != nullptr ? reason : expandHome(entry, length, directory);
  }
  if (reason != nullptr) return reason;
  // $HOME, or a host name found for a DOS name, may hold what the entry did
  // not.
  reason = unfitCharacter(directory.text, strlen(directory.text));
  return reason != nullptr ? reason : checkDirectory(directory.text);
}

}  // namespace host
