// In-memory file system behind platform/files.h, with planned faults.
#include <algorithm>
#include <limits>
#include <map>

#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

// Every file made or changed gets a written word of its own, never reused
// (not even after resetAll()), as a new file or a write gets a new time:
// nothing the code under test kept of one file's stamp fits another.
uint32_t nextWrite() {
  static uint32_t writes = 0;
  return ++writes;
}

struct Entry {
  std::string name;
  std::string contents;  // the whole file, or the pattern a repeating file repeats
  uint8_t attributes;
  uint64_t size;                   // contents.size(), or the size of a repeating file
  uint32_t written = nextWrite();  // its stamp's written word
  bool named = true;               // false once another file took its name: only handles reach it
};

using platform::FileDistance;
using platform::FileOffset;

// The largest position of a file: the largest FileOffset.
constexpr FileOffset kLastPosition = std::numeric_limits<FileOffset>::max();

// A file longer than positions reach (4 GiB or more where FileOffset has 32
// bits) presents itself as ending at the largest position.
FileOffset presentedSize(const Entry& entry) {
  return entry.size > kLastPosition ? kLastPosition : static_cast<FileOffset>(entry.size);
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
    if (ahead > kLastPosition - base) return false;
    position = base + ahead;
  }
  return true;
}

struct Fault {
  Call call;
  int remaining;  // calls of that kind still to pass before this one
  bool critical;
  platform::DosCode code;
  uint8_t deviceCode;
  uint16_t extendedCode;
};

struct OpenFile {
  size_t entry;  // index into Files::entries (which may grow while the file is open)
  FileOffset position;
};

struct Files {
  std::vector<Entry> entries;
  std::string drives = "ABC";
  uint8_t current = 2;
  std::vector<Fault> faults;
  std::map<uint16_t, OpenFile> open;
  uint16_t nextHandle = 5;
  std::map<Call, int> calls;
  FileOffset failReadsFrom = kNoReadFailure;
  uint16_t readLimit = 0;
  uint16_t largestRead = 0;
  // Search state of the last findFirst.
  std::string pattern;
  uint8_t mask = 0;
  size_t searchNext = 0;
  bool searching = false;
  std::string foundName;  // the whole name of the entry the last search call reported
  bool found = false;
  bool slashSeparates = false;
  // What the extended error query reports about the last call.
  uint16_t lastExtended = 0;
};

Files files;

// '?' matches one character, '*' any run of characters.
bool globMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return globMatch(pattern + 1, name) || (*name != '\0' && globMatch(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && globMatch(pattern + 1, name + 1);
}

// Where the directory part of a name ends ("\\", and "/" as the Linux
// layer takes it when asked for).
size_t lastSeparator(const std::string& name) {
  return files.slashSeparates ? name.find_last_of("\\/") : name.rfind('\\');
}

// A search name matches an entry in the same directory whose last component
// matches its last component; "*.*" matches every name, with or without a dot.
bool nameMatches(const std::string& pattern, const std::string& name) {
  const size_t patternSlash = lastSeparator(pattern);
  const size_t nameSlash = lastSeparator(name);
  const std::string patternDir = patternSlash == std::string::npos ? "" : pattern.substr(0, patternSlash);
  const std::string nameDir = nameSlash == std::string::npos ? "" : name.substr(0, nameSlash);
  if (patternDir != nameDir) return false;
  const std::string patternBase = pattern.substr(patternSlash == std::string::npos ? 0 : patternSlash + 1);
  const std::string nameBase = name.substr(nameSlash == std::string::npos ? 0 : nameSlash + 1);
  return patternBase == "*.*" || globMatch(patternBase.c_str(), nameBase.c_str());
}

bool attributesPass(uint8_t attributes, uint8_t mask) {
  // As on DOS: plain files always match; hidden, system, directory and
  // volume entries only when the mask names them.
  const uint8_t special = platform::FileAttr::Hidden | platform::FileAttr::System | platform::FileAttr::Directory |
                          platform::FileAttr::Volume;
  return (attributes & special & ~mask) == 0;
}

// Counts a call and applies a fault planned for it. Returns true (with
// `code` set) when the call must fail.
bool faultFor(Call call, platform::DosCode& code) {
  ++files.calls[call];
  files.lastExtended = 0;
  for (size_t i = 0; i < files.faults.size(); ++i) {
    Fault& fault = files.faults[i];
    if (fault.call != call) continue;
    if (--fault.remaining > 0) continue;
    const Fault hit = fault;
    files.faults.erase(files.faults.begin() + static_cast<long>(i));
    if (hit.critical) {
      // The handler's extended error, asked for inside the critical error.
      raiseCriticalErrorNow(
          hit.deviceCode, hit.extendedCode != 0
                              ? hit.extendedCode
                              : static_cast<uint16_t>(platform::ExtendedErrorCode::FirstDeviceError + hit.deviceCode));
      // What the call returns once the critical error was answered "fail",
      // and what MS-DOS then keeps as its extended error: the device's own
      // error is known only to the critical-error handler.
      code = platform::DosErrorCode::FailedOnCriticalError;
      files.lastExtended = platform::DosErrorCode::FailedOnCriticalError;
    } else {
      code = hit.code;
      files.lastExtended = hit.code;
    }
    return true;
  }
  return false;
}

bool searchNextMatch(platform::DirEntry& out) {
  files.found = false;
  while (files.searchNext < files.entries.size()) {
    const Entry& entry = files.entries[files.searchNext++];
    if (!entry.named || !nameMatches(files.pattern, entry.name)) continue;
    if (!attributesPass(entry.attributes, files.mask)) continue;
    out.attributes = entry.attributes;
    out.size = presentedSize(entry);
    const size_t slash = lastSeparator(entry.name);
    const std::string base = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
    files.foundName = base;
    files.found = true;
    size_t n = 0;
    for (; n < 12 && n < base.size(); ++n) out.name[n] = base[n];
    out.name[n] = '\0';
    return true;
  }
  return false;
}

}  // namespace

void resetFiles() { files = Files{}; }

void addFile(const std::string& name, const std::string& contents, uint8_t attributes) {
  files.entries.push_back(Entry{name, contents, attributes, contents.size()});
}

void changeFile(const std::string& name, const std::string& contents) {
  for (Entry& entry : files.entries) {
    if (!entry.named || entry.name != name) continue;
    entry.contents = contents;
    entry.size = contents.size();
    entry.written = nextWrite();
    return;
  }
  reportMisuse(("changeFile: no file " + name).c_str());
}

void replaceFile(const std::string& name, const std::string& contents) {
  for (Entry& entry : files.entries) {
    if (!entry.named || entry.name != name) continue;
    entry.named = false;
    files.entries.push_back(Entry{name, contents, entry.attributes, contents.size()});
    return;
  }
  reportMisuse(("replaceFile: no file " + name).c_str());
}

void addRepeatingFile(const std::string& name, const std::string& pattern, uint64_t size) {
  files.entries.push_back(Entry{name, pattern, platform::FileAttr::Archive, pattern.empty() ? 0 : size});
}

void addDirectory(const std::string& name) {
  files.entries.push_back(Entry{name, std::string(), platform::FileAttr::Directory, 0});
}

void setDrives(const std::string& letters) {
  files.drives = letters;
  const char current = static_cast<char>('A' + files.current);
  if (letters.find(current) == std::string::npos && !letters.empty()) {
    files.current = static_cast<uint8_t>(letters[0] - 'A');
  }
}

void failCall(Call which, int nth, platform::DosCode code) {
  files.faults.push_back(Fault{which, nth, false, code, 0, 0});
}

void raiseCriticalError(Call which, int nth, uint8_t deviceCode, uint16_t extendedCode) {
  files.faults.push_back(Fault{which, nth, true, 0, deviceCode, extendedCode});
}

void failReadsFrom(platform::FileOffset offset) { files.failReadsFrom = offset; }
void limitReadSize(uint16_t bytes) { files.readLimit = bytes; }
int callCount(Call which) { return files.calls[which]; }
uint16_t largestReadRequest() { return files.largestRead; }
int openHandleCount() { return static_cast<int>(files.open.size()); }
void useSlashAsSeparator(bool on) { files.slashSeparates = on; }

}  // namespace fake

namespace platform {

DosCode findFirst(const char* name, uint8_t attributeMask, DirEntry& entry) {
  DosCode code = 0;
  fake::files.searching = false;
  fake::files.found = false;
  if (fake::faultFor(fake::Call::FindFirst, code)) return code;
  fake::files.pattern = name;
  fake::files.mask = attributeMask;
  fake::files.searchNext = 0;
  fake::files.searching = true;
  return fake::searchNextMatch(entry) ? 0 : DosErrorCode::FileNotFound;
}

DosCode findNext(DirEntry& entry) {
  DosCode code = 0;
  fake::files.found = false;
  if (fake::faultFor(fake::Call::FindNext, code)) return code;
  if (!fake::files.searching) return DosErrorCode::NoMoreFiles;
  return fake::searchNextMatch(entry) ? 0 : DosErrorCode::NoMoreFiles;
}

bool foundEntryName(char* name, uint16_t capacity) {
  if (!fake::files.found || fake::files.foundName.size() >= capacity) return false;
  fake::files.foundName.copy(name, fake::files.foundName.size());
  name[fake::files.foundName.size()] = '\0';
  return true;
}

bool isDirectorySeparator(char c) { return c == '\\' || (fake::files.slashSeparates && c == '/'); }

DosCode openForReading(const char* name, uint16_t& handle) {
  DosCode code = 0;
  if (fake::faultFor(fake::Call::Open, code)) return code;
  for (size_t i = 0; i < fake::files.entries.size(); ++i) {
    const fake::Entry& entry = fake::files.entries[i];
    if (entry.named && entry.name == name) {
      if (entry.attributes & (FileAttr::Directory | FileAttr::Volume)) return DosErrorCode::AccessDenied;
      handle = fake::files.nextHandle++;
      fake::files.open[handle] = fake::OpenFile{i, 0};
      return 0;
    }
  }
  return DosErrorCode::FileNotFound;
}

DosCode readFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
  bytesRead = 0;
  if (count > fake::files.largestRead) fake::files.largestRead = count;
  DosCode code = 0;
  if (fake::faultFor(fake::Call::Read, code)) return code;
  auto it = fake::files.open.find(handle);
  if (it == fake::files.open.end()) return DosErrorCode::InvalidHandle;
  fake::OpenFile& file = it->second;
  const fake::Entry& entry = fake::files.entries[file.entry];
  const bool failing = fake::files.failReadsFrom != fake::kNoReadFailure;
  if (failing && file.position >= fake::files.failReadsFrom) return 30;
  const FileOffset size = fake::presentedSize(entry);
  const FileOffset available = file.position < size ? size - file.position : 0;
  uint16_t want = count;
  if (fake::files.readLimit != 0 && want > fake::files.readLimit) want = fake::files.readLimit;
  if (want > available) want = static_cast<uint16_t>(available);
  if (failing && fake::files.failReadsFrom - file.position < want) {
    // The part before the failing offset arrives; the read then stops.
    want = static_cast<uint16_t>(fake::files.failReadsFrom - file.position);
  }
  // A repeating file's bytes come from its pattern, a run at a time.
  const std::string& data = entry.contents;
  char* out = static_cast<char*>(buffer);
  for (uint16_t done = 0; done < want;) {
    const size_t at = static_cast<size_t>((static_cast<uint64_t>(file.position) + done) % data.size());
    const uint16_t run = static_cast<uint16_t>(std::min<size_t>(data.size() - at, want - done));
    data.copy(out + done, run, at);
    done = static_cast<uint16_t>(done + run);
  }
  file.position += want;
  bytesRead = want;
  return 0;
}

DosCode seekFile(uint16_t handle, FileDistance distance, SeekFrom origin, FileOffset& newPosition) {
  DosCode code = 0;
  if (fake::faultFor(fake::Call::Seek, code)) return code;
  auto it = fake::files.open.find(handle);
  if (it == fake::files.open.end()) return DosErrorCode::InvalidHandle;
  // As on DOS, a distance from the start is a position: all its bits count.
  FileOffset base = static_cast<FileOffset>(distance);
  if (origin == SeekFrom::Start) distance = 0;
  if (origin == SeekFrom::Current) base = it->second.position;
  if (origin == SeekFrom::End) base = fake::presentedSize(fake::files.entries[it->second.entry]);
  FileOffset target = 0;
  // Before the start or beyond the largest position: refused, and the
  // position stays.
  if (!fake::movedPosition(base, distance, target)) return DosErrorCode::NegativeSeek;
  it->second.position = target;
  newPosition = target;
  return 0;
}

DosCode stampFile(uint16_t handle, FileStamp& stamp) {
  // DOS keeps no extended error for what makes a stamp here.
  const uint16_t extended = fake::files.lastExtended;
  DosCode code = 0;
  if (fake::faultFor(fake::Call::Stamp, code)) return code;
  fake::files.lastExtended = extended;
  auto it = fake::files.open.find(handle);
  if (it == fake::files.open.end()) return DosErrorCode::InvalidHandle;
  const fake::Entry& entry = fake::files.entries[it->second.entry];
  stamp.size = fake::presentedSize(entry);
  stamp.written = entry.written;
  return 0;
}

DosCode closeFile(uint16_t handle) {
  DosCode code = 0;
  if (fake::faultFor(fake::Call::Close, code)) return code;
  return fake::files.open.erase(handle) == 1 ? 0 : 6;
}

DosCode nameStillNamesFile(const char* name, uint16_t handle, bool& same) {
  same = true;
  auto it = fake::files.open.find(handle);
  if (it == fake::files.open.end()) return DosErrorCode::InvalidHandle;
  for (size_t i = 0; i < fake::files.entries.size(); ++i) {
    const fake::Entry& entry = fake::files.entries[i];
    if (entry.named && entry.name == name) same = i == it->second.entry;
  }
  return 0;
}

uint16_t lastExtendedError() { return dosVersion().major >= 3 ? fake::files.lastExtended : 0; }

uint8_t currentDrive() { return fake::files.current; }

void selectDrive(uint8_t drive) {
  if (fake::files.drives.find(static_cast<char>('A' + drive)) != std::string::npos) fake::files.current = drive;
}

}  // namespace platform
