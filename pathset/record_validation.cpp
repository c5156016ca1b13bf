#include "pathset/record_validation.h"

#include "common/dos_error.h"
#include "platform/files.h"

namespace {

constexpr uint16_t kCodeBadFileName = 19;

bool holdsNul(const char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return true;
  }
  return false;
}

// Looks for the name with the file operation already begun.
bool searchForEntry(const char* text, uint16_t length) {
  if (length == 0 || length > kLongestFileName || holdsNul(text, length)) {
    recordDosError(kCodeBadFileName);
    return false;
  }
  char name[kLongestFileName + 1];
  for (uint16_t i = 0; i < length; ++i) name[i] = text[i];
  name[length] = '\0';
  platform::DirEntry entry{};
  const FileCallResult search =
      fileCall([&] { return platform::findFirst(name, platform::FileAttr::FilesAndDirs, entry); });
  if (search.abandoned) return false;  // the error number is recorded already
  if (search.code != 0) recordDosError(search.code);
  return search.code == 0;
}

}  // namespace

bool validateRecord(const char* record, uint16_t length) {
  switch (length) {
    case 0:
      return false;
    case 1:
      return record[0] == '.';
    case 2:
      if (record[0] == '.' && record[1] == '.') return true;
      return record[1] == ':' && driveExists(record, length);
    case 3:
      return record[1] == ':' && record[2] == '\\' && driveExists(record, length);
    default:
      return entryExists(record, length);
  }
}

bool driveExists(const char* text, uint16_t length) {
  if (length == 0) return false;
  const uint8_t remembered = platform::currentDrive();
  uint8_t letter = static_cast<uint8_t>(text[0]);
  if (letter >= 'a') letter = static_cast<uint8_t>(letter - 0x20);
  const uint8_t drive = static_cast<uint8_t>(letter - 'A');
  platform::selectDrive(drive);
  const bool exists = platform::currentDrive() == drive;
  platform::selectDrive(remembered);
  return exists;
}

bool entryExists(const char* text, uint16_t length) {
  beginFileOperation();
  const bool found = searchForEntry(text, length);
  endFileOperation();
  return found;
}
