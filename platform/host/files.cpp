// DOS file and drive services over POSIX.
//
// Names follow DOS rules (dos_names.h): one drive C: standing for the root
// directory, "\" or "/" between directories, every component found without
// regard to case. Only regular files are ever opened, and only for reading.
// The system calls are made through the table of system_calls.h.
//
// Choices where DOS and a Linux file system part ways:
// - A directory search reports regular files and directories (after
//   following symbolic links). FIFOs, sockets, devices and dangling links
//   never match, whatever the mask. Attributes: Directory for a directory;
//   Archive for a file, ReadOnly when the user may not write it; Hidden for
//   a name starting with a dot. No entry is System, there is no volume label.
// - Outside the root directory a search also reports "." and ".." (as
//   DOS does), first, as plain directories; then the matches in byte order.
// - A search name without wildcards reports at most one entry: the one an
//   open of that name would take (the exact spelling, else the first match
//   in byte order), so that two host names differing only in case do not
//   make an upper-cased name ambiguous.
// - A missing file in an existing directory fails the search with 2 (DOSBox
//   answers 18 there; both mean "File not found"); a missing directory
//   gives 3. After the search has ended, findNext keeps answering 18.
// - Names longer than 12 bytes are reported cut to 12 bytes, as the host
//   spells them; foundEntryName() gives the whole name.
// - A name that is not a regular file (a directory, FIFO, socket or
//   device) is refused before any open with 5, access denied, as DOS
//   refuses a directory; a name to open with wildcards names no file (2).
// - Offsets are 64-bit (FileOffset): a search reports a file's whole size
//   and every byte of a file of any size can be read. A position runs up
//   to the largest off_t, 2^63 - 1; a seek beyond it is refused like one
//   before the start.
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/dos_names.h"
#include "platform/host/errno_meaning.h"
#include "platform/host/open_files.h"
#include "platform/host/system_calls.h"

namespace {

namespace DosErrorCode = platform::DosErrorCode;

using platform::FileDistance;
using platform::FileOffset;

// Every system call goes through the table the tests may swap.
host::SystemCalls& sys = host::systemCalls;

constexpr uint8_t kDriveC = 2;

static_assert(sizeof(off_t) == sizeof(FileOffset) && sizeof(off_t) == sizeof(int64_t),
              "every position of a file must be a FileOffset");
// The largest position a seek reaches: the largest off_t.
constexpr FileOffset kLastPosition = INT64_MAX;

// ---- Handles ---------------------------------------------------------------
// DOS numbers a program's files from 5 up (0 to 4 are the standard devices)
// in a table of 20; the programs use a couple at most.
constexpr uint16_t kFirstHandle = 5;
constexpr int kHandleCount = 15;  // handles 5 to 19

struct OpenFile {
  bool inUse;
  int descriptor;
  FileOffset position;
};

OpenFile openFiles[kHandleCount];

OpenFile* fileFor(uint16_t handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + kHandleCount) return nullptr;
  OpenFile& file = openFiles[handle - kFirstHandle];
  return file.inUse ? &file : nullptr;
}

int freeSlot() {
  for (int i = 0; i < kHandleCount; ++i) {
    if (!openFiles[i].inUse) return i;
  }
  return -1;
}

// The position `distance` bytes from `base`; false when it lies before the
// start of the file or beyond kLastPosition.
bool movedPosition(FileOffset base, FileDistance distance, FileOffset& position) {
  if (distance < 0) {
    const FileOffset back = FileOffset{0} - static_cast<FileOffset>(distance);
    if (back > base) return false;
    position = base - back;
  } else {
    const FileOffset ahead = static_cast<FileOffset>(distance);
    if (base > kLastPosition || ahead > kLastPosition - base) return false;
    position = base + ahead;
  }
  return true;
}

// ---- Directory search ------------------------------------------------------
// The matches of the last findFirst, reported one by one by findNext: each
// match's entry (in memory from malloc) and its whole host name.
struct Search {
  platform::DirEntry* matches;
  host::NameList names;
  size_t count;
  size_t next;
  bool found;  // the last search call reported matches[next - 1]

  void forget() {
    free(matches);
    matches = nullptr;
    names.clear();
    count = next = 0;
    found = false;
  }
};

Search search;

// As on DOS: plain files always match; hidden, system, directory and volume
// entries only when the mask names them.
bool passesMask(uint8_t attributes, uint8_t mask) {
  using namespace platform::FileAttr;
  return (attributes & (Hidden | System | Directory | Volume) & ~mask) == 0;
}

// Fills `entry` for the entry `name` of `directory`; false when it is
// neither a regular file nor a directory (after following links), or cannot
// be examined.
bool describeEntry(const char* directory, const char* name, platform::DirEntry& entry) {
  using namespace platform::FileAttr;
  entry = platform::DirEntry{};
  host::HostPath path;
  const size_t nameLength = strlen(name);
  if (!host::joinPath(directory, name, nameLength, path)) return false;
  const bool dotEntry = strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
  struct stat status {};
  if (!dotEntry && sys.stat(path.text, &status) != 0) return false;
  const uint8_t hidden = !dotEntry && name[0] == '.' ? Hidden : 0;
  if (dotEntry || S_ISDIR(status.st_mode)) {
    entry.attributes = static_cast<uint8_t>(Directory | hidden);
  } else if (S_ISREG(status.st_mode)) {
    const bool writable = sys.faccessat(AT_FDCWD, path.text, W_OK, AT_EACCESS) == 0;
    entry.attributes = static_cast<uint8_t>(Archive | hidden | (writable ? 0 : ReadOnly));
    entry.size = static_cast<FileOffset>(status.st_size);
  } else {
    return false;
  }
  const size_t length = nameLength < sizeof entry.name - 1 ? nameLength : sizeof entry.name - 1;
  memcpy(entry.name, name, length);
  entry.name[length] = '\0';
  return true;
}

// Collects into `search`, in search order, the entries that a search name
// and mask match, and their whole names.
platform::DosCode collectMatches(const char* searchName, uint8_t mask) {
  host::DosNameParts parts;
  platform::DosCode code = host::resolveDirectory(searchName, parts);
  if (code != 0) return code;
  host::NameList matching;
  {
    host::NameList names;
    code = host::listDirectory(parts.directory.text, names);
    if (code != 0) return code;
    const size_t lastLength = strlen(parts.last);
    const bool dots = !host::isRootDirectory(parts.directory.text);
    const char* const dotNames[] = {".", ".."};
    for (size_t i = 0; i < names.size() + (dots ? 2 : 0); ++i) {
      const char* name = i < names.size() ? names[i] : dotNames[i - names.size()];
      if (host::dosNameMatches(parts.last, lastLength, name) && !matching.add(name, strlen(name)))
        return DosErrorCode::InsufficientMemory;
    }
    matching.sort();
    if (!host::hasWildcards(parts.last, lastLength) && matching.size() > 1) {
      // One name, one entry: the exact spelling if present, else the first.
      size_t chosen = 0;
      for (size_t i = 0; i < matching.size(); ++i)
        if (strcmp(matching[i], parts.last) == 0) chosen = i;
      matching.keepOnly(chosen);
    }
  }
  if (matching.size() == 0) return 0;
  search.matches = static_cast<platform::DirEntry*>(malloc(matching.size() * sizeof *search.matches));
  if (search.matches == nullptr) return DosErrorCode::InsufficientMemory;
  for (size_t i = 0; i < matching.size(); ++i) {
    platform::DirEntry entry{};
    if (!describeEntry(parts.directory.text, matching[i], entry) || !passesMask(entry.attributes, mask)) continue;
    if (!search.names.add(matching[i], strlen(matching[i]))) return DosErrorCode::InsufficientMemory;
    search.matches[search.count++] = entry;
  }
  return 0;
}

// The host path of the regular file a DOS name names, for opening.
platform::DosCode resolveFile(const char* name, host::HostPath& path) {
  host::DosNameParts parts;
  platform::DosCode code = host::resolveDirectory(name, parts);
  if (code != 0) return code;
  host::EntryName hostName;
  code = host::findEntryName(parts.directory.text, parts.last, strlen(parts.last), hostName);
  if (code != 0) return code;
  if (!host::joinPath(parts.directory.text, hostName.text, strlen(hostName.text), path))
    return host::failedCall(ENAMETOOLONG);
  struct stat status {};
  if (sys.stat(path.text, &status) != 0) return errno == ENOENT ? DosErrorCode::FileNotFound : host::failedCall(errno);
  // Directories, FIFOs, sockets and devices are refused before any open.
  return S_ISREG(status.st_mode) ? 0 : DosErrorCode::AccessDenied;
}

}  // namespace

namespace platform {

DosCode findFirst(const char* name, uint8_t attributeMask, DirEntry& entry) {
  search.forget();
  const DosCode code = collectMatches(name, attributeMask);
  if (code != 0) {
    search.forget();
    return code;
  }
  if (search.count == 0) return DosErrorCode::FileNotFound;
  return findNext(entry);
}

DosCode findNext(DirEntry& entry) {
  search.found = search.next < search.count;
  if (!search.found) return DosErrorCode::NoMoreFiles;
  entry = search.matches[search.next++];
  return 0;
}

bool foundEntryName(char* name, uint16_t capacity) {
  if (!search.found) return false;
  const char* whole = search.names[search.next - 1];
  const size_t length = strlen(whole);
  if (length >= capacity) return false;
  memcpy(name, whole, length + 1);
  return true;
}

bool isDirectorySeparator(char c) { return c == '\\' || c == '/'; }

DosCode openForReading(const char* name, uint16_t& handle) {
  const int slot = freeSlot();
  if (slot < 0) return DosErrorCode::TooManyOpenFiles;
  host::HostPath path;
  const DosCode code = resolveFile(name, path);
  if (code != 0) return code;
  // O_NONBLOCK and O_NOCTTY: should the name have turned into a FIFO or a
  // terminal since it was examined, the open neither waits for a writer nor
  // takes a terminal; the check after it then refuses the file.
  int descriptor;
  do {
    descriptor = sys.open(path.text, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return host::failedCall(errno);
  // What the descriptor is: a failed query fails the open with its own
  // error (an I/O error is no refusal), a file of another kind is refused.
  struct stat status {};
  const bool described = sys.fstat(descriptor, &status) == 0;
  if (!described || !S_ISREG(status.st_mode)) {
    const DosCode refusal = described ? DosErrorCode::AccessDenied : host::failedCall(errno);
    sys.close(descriptor);
    return refusal;
  }
  openFiles[slot] = OpenFile{true, descriptor, 0};
  handle = static_cast<uint16_t>(kFirstHandle + slot);
  return 0;
}

DosCode readFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
  bytesRead = 0;
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return DosErrorCode::InvalidHandle;
  // No byte lies beyond the largest position.
  const FileOffset room = kLastPosition - file->position;
  const size_t wanted = count < room ? count : static_cast<size_t>(room);
  size_t got = 0;
  while (got < wanted) {
    const ssize_t n = sys.pread(file->descriptor, static_cast<char*>(buffer) + got, wanted - got,
                                static_cast<off_t>(file->position + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && got == 0) return host::failedCall(errno);
    if (n <= 0) break;  // the end of the file, or a failure the next read reports
    got += static_cast<size_t>(n);
  }
  file->position += got;
  bytesRead = static_cast<uint16_t>(got);
  return 0;
}

DosCode seekFile(uint16_t handle, FileDistance distance, SeekFrom origin, FileOffset& newPosition) {
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return DosErrorCode::InvalidHandle;
  FileOffset base = 0;
  switch (origin) {
    case SeekFrom::Start:
      // From the start the distance is a position: all its bits count.
      base = static_cast<FileOffset>(distance);
      distance = 0;
      break;
    case SeekFrom::Current:
      base = file->position;
      break;
    case SeekFrom::End: {
      struct stat status {};
      if (sys.fstat(file->descriptor, &status) != 0) return host::failedCall(errno);
      base = static_cast<FileOffset>(status.st_size);
      break;
    }
    default:
      return DosErrorCode::InvalidFunction;
  }
  // DOS itself accepts a position before the start and fails the next read;
  // this layer refuses a position outside 0 to kLastPosition and keeps the
  // one it had.
  FileOffset target = 0;
  if (!movedPosition(base, distance, target)) return DosErrorCode::NegativeSeek;
  file->position = target;
  newPosition = target;
  return 0;
}

// A device failure outside a file operation fails its call as DOS fails a
// call after "Fail" at its prompt; what the device reported stays to be
// asked for, as DOS keeps it.
uint16_t lastExtendedError() { return host::extendedCodeOfLastFailure(); }

DosCode closeFile(uint16_t handle) {
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return DosErrorCode::InvalidHandle;
  const int descriptor = file->descriptor;
  *file = OpenFile{};
  // Linux releases the descriptor even when close reports a failure.
  if (sys.close(descriptor) != 0 && errno != EINTR) return host::failedCall(errno);
  return 0;
}

DosCode stampFile(uint16_t handle, FileStamp& stamp) {
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return DosErrorCode::InvalidHandle;
  struct stat status {};
  if (sys.fstat(file->descriptor, &status) != 0) return host::failedCall(errno);
  // FNV-1a over the times and the file's identity.
  const uint64_t parts[] = {static_cast<uint64_t>(status.st_mtim.tv_sec), static_cast<uint64_t>(status.st_mtim.tv_nsec),
                            static_cast<uint64_t>(status.st_ctim.tv_sec), static_cast<uint64_t>(status.st_ctim.tv_nsec),
                            static_cast<uint64_t>(status.st_ino),         static_cast<uint64_t>(status.st_dev)};
  uint32_t hash = 2166136261u;
  for (uint64_t part : parts)
    for (int byte = 0; byte < 8; ++byte) hash = (hash ^ static_cast<uint8_t>(part >> (8 * byte))) * 16777619u;
  stamp.size = static_cast<FileOffset>(status.st_size);
  stamp.written = hash;
  return 0;
}

DosCode nameStillNamesFile(const char* name, uint16_t handle, bool& same) {
  same = true;
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return DosErrorCode::InvalidHandle;
  host::HostPath path;
  const DosCode code = resolveFile(name, path);
  // A name that names nothing (the file renamed away, its successor not
  // made yet) or no regular file leaves the open file the one to follow.
  if (code == DosErrorCode::FileNotFound || code == DosErrorCode::PathNotFound || code == DosErrorCode::AccessDenied)
    return 0;
  if (code != 0) return code;
  struct stat named {};
  struct stat open {};
  if (sys.stat(path.text, &named) != 0) return 0;
  if (sys.fstat(file->descriptor, &open) != 0) return host::failedCall(errno);
  same = named.st_dev == open.st_dev && named.st_ino == open.st_ino;
  return 0;
}

// The one drive, C:, is always current.
uint8_t currentDrive() { return kDriveC; }

void selectDrive(uint8_t) {}

}  // namespace platform

namespace host {

int duplicateDescriptor(uint16_t handle) {
  const OpenFile* file = fileFor(handle);
  return file == nullptr ? -1 : fcntl(file->descriptor, F_DUPFD_CLOEXEC, 0);
}

}  // namespace host
