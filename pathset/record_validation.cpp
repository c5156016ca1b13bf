/*
 * Settles short records from their characters, asking the drive services only when a colon is in
 * place, and leaves longer ones to a directory search. The search counts matches, and zero means
 * rejection.
 */
#include "pathset/record_validation.h"

#include "common/ascii.h"
#include "common/file_search.h"
#include "pathset/path_file_name.h"
#include "platform/files.h"

namespace pathset {

namespace {

// The directory probe: files of any kind and directories; every failure,
// "not found" included, is recorded (the path setter looks only at the
// result).
constexpr SearchRules kEntryProbe{platform::FileAttr::FilesAndDirs, kLongestDosName, 1, {0, 0}};
static_assert(kLongestDosName <= platform::kLongestFileName, "every entry the path setter takes can be searched for");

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
      return record[1] == ':' && platform::isDirectorySeparator(record[2]) && driveExists(record, length);
    default:
      return entryExists(record, length);
  }
}

bool driveExists(const char* text, uint16_t length) {
  if (length == 0) return false;
  const uint8_t remembered = platform::currentDrive();
  // "C" or "c" gives 2; a character below "A" wraps round, so "1" (31h) gives 240.
  const uint8_t drive = static_cast<uint8_t>(upperCaseByte(text[0]) - 'A');
  platform::selectDrive(drive);
  // Reading the drive back is the test, so it must come before the remembered drive is selected
  // again, which would overwrite the answer.
  const bool exists = platform::currentDrive() == drive;
  platform::selectDrive(remembered);
  return exists;
}

bool entryExists(const char* text, uint16_t length) { return countDirectoryMatches(text, length, kEntryProbe) != 0; }

}  // namespace pathset
