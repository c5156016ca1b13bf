// The PATH setter's control flow: command line, usage text, the checks on
// the path file, the reading loop, the final report and the exit status.
//
// Decisions of this program beyond the plain flow:
// - All texts live in one store of 4,096 bytes (pathset/text_store.h). When
//   the new PATH text would outgrow it, the run ends with "Routel - new DOS
//   PATH too long" and status 1, and the environment is left alone.
// - A record longer than the reader's room is rejected as a whole, with the
//   usual report showing its first bytes (pathset/path_file_reader.h); with
//   the store's reserve such a record is longer than any that could pass.
// - A failed read of the path file (or a failed move of its file position)
//   ends the run with "Routel - error reading path file: " and the message
//   of the system's error code, status 1, environment untouched: a PATH
//   built from the part of the file that could be read would be a failure
//   reported as success.
// - Every file call (the search for the path file, its open, the moves of
//   its file position, its reads) is a file operation (common/dos_error.h):
//   a disk or device that fails is answered by the program's own
//   critical-error handler, so the system never asks "Abort, Retry,
//   Fail?" (Abort would end the run there with status 0 and no message).
//   The run then ends with "Routel - error reading path file: " and what
//   the device reported ("Drive not ready"), status 1, environment
//   untouched; the same for a failed search of the path file.
// - A path file that is found but cannot be opened (no permission, a
//   device) gets the same line with the open's failure ("Access denied"),
//   status 1: it is not an empty file.
// - Record numbers count in 32 bits, so each prints as it is.
// - Ctrl-Break (Ctrl-C) ends the run with status 1 while the environment
//   is as it was, and with status 0 once the new PATH is written, so that
//   the status always tells whether the PATH changed (DOS's own handling
//   would end the run with 0 in either case). The environment write makes
//   no DOS call, so a Ctrl-Break never cuts it short.
// - Where no program can change its parent's environment (Linux,
//   platform::routelHandsPathToShell), the PATH goes to the shell instead
//   (platform/shell_path.h): each record is taken as the file holds it,
//   not upper-cased, the host decides whether it names a directory for the
//   shell's PATH, a refused one is reported with the host's reason and
//   without tones or pause, the accepted ones go to standard output as an
//   assignment for the shell to evaluate, and every message goes to
//   standard error, without the empty lines that set DOS's reports apart.
//   The count line stays, with "New PATH" for "New DOS PATH".
#include "pathset/routel.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "pathset/console.h"
#include "pathset/master_environment.h"
#include "pathset/path_file_name.h"
#include "pathset/path_file_reader.h"
#include "pathset/record_validation.h"
#include "pathset/rejection_report.h"
#include "pathset/text_store.h"
#include "pathset/tones.h"
#include "platform/break.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell_path.h"

namespace pathset {

namespace {

constexpr uint8_t kStatusDone = 0;
constexpr uint8_t kStatusFailed = 1;

constexpr char kUsageText[] =
    "Routel - correct syntax is:\r\n"
    "\r\n"
    "ROUTEL [D:\\PATH\\]FILENAME.EXT\r\n"
    "\r\n"
    "FILENAME.EXT is the name of the ASCII file which\r\n"
    "contains the DOS PATH specifications (one path\r\n"
    "per line).  These specifications will override the\r\n"
    "current DOS PATH specification.\r\n";

// Zero-initialised at start-up, like every global of the .COM programs.
TextStore store;

// The command tail without its leading and trailing blanks and tabs,
// upper-cased as DOS shows names (where names keep their case, as given:
// the messages then name the file as the user typed it).
void takePathFileName() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  store.takePathFileName(tail, length, !platform::namesKeepTheirCase());
}

uint8_t refuse(const char* message) {
  printLine(message);
  return kStatusFailed;
}

// acceptedCount counts the entries of the PATH text: it rises when one is
// appended. recordNumber counts every record, empty ones included. Both are
// 32-bit: a path file can hold more records than a 16-bit count reaches
// (every byte can end one), and each number must print as it is. A file
// has at most 0xFFFFFFFF bytes, so neither count can wrap.
struct Counters {
  uint32_t acceptedCount;
  uint32_t recordNumber;
};

enum class ReadOutcome : uint8_t { Completed, ReadFailed, PathTooLong };

// The reason a record too long for the reader's room is refused where the
// PATH goes to the shell: the room holds far more than the longest name a
// directory can have there.
constexpr char kTooLongReason[] = "name too long";

// Where the PATH goes to the shell, the host keeps the accepted entries.
void takeShellEntry(const RecordText& record, Counters& counters) {
  const char* reason = record.tooLong ? kTooLongReason : platform::keepPathEntry(record.text, record.length);
  if (reason != nullptr) {
    reportRefusedEntry(record.text, record.length, counters.recordNumber, reason);
    return;
  }
  ++counters.acceptedCount;
}

// Handles one non-empty record: appends it to the PATH text when it passes
// the checks, reports it when it does not.
ReadOutcome takeRecord(const RecordText& record, Counters& counters) {
  if (platform::routelHandsPathToShell()) {
    takeShellEntry(record, counters);
    return ReadOutcome::Completed;
  }
  upperCaseText(record.text, record.length);
  if (record.tooLong || !validateRecord(record.text, record.length)) {
    reportRejectedRecord(record.text, record.length, counters.recordNumber);
    return ReadOutcome::Completed;
  }
  if (!store.appendPathEntry(record.text, record.length)) return ReadOutcome::PathTooLong;
  ++counters.acceptedCount;
  return ReadOutcome::Completed;
}

// The reading loop: one record after another until the data ends. Empty
// records are only counted.
ReadOutcome readPathFile(PathFileReader& reader, Counters& counters) {
  do {
    ++counters.recordNumber;
    const RecordText record = reader.readRecord(store.room(), store.roomSize());
    if (reader.readFailed()) return ReadOutcome::ReadFailed;
    if ((record.length != 0 || record.tooLong) && takeRecord(record, counters) == ReadOutcome::PathTooLong) {
      return ReadOutcome::PathTooLong;
    }
  } while (!reader.atEndOfFile());
  return reader.readFailed() ? ReadOutcome::ReadFailed : ReadOutcome::Completed;
}

uint8_t reportReadFailure(uint16_t errorNumber) {
  printText("Routel - error reading path file: ");
  return refuse(errorMessage(errorNumber));
}

uint8_t reportUpdate(EnvironmentUpdateStatus status, uint32_t acceptedCount) {
  switch (status) {
    case EnvironmentUpdateStatus::Updated:
      printLine("");
      printText("Routel - New DOS PATH created, total entries: ");
      printCount(acceptedCount);
      printLine("");
      printText(store.pathText(), store.pathTextLength());
      printLine("");
      return kStatusDone;
    case EnvironmentUpdateStatus::EnvironmentNotFound:
      return refuse("Routel - unable to access DOS environment");
    case EnvironmentUpdateStatus::OutOfEnvironmentSpace:
      return refuse("Routel - insufficient DOS environment space");
    default:
      return refuse("Routel - internal error or invalid DOS environment");
  }
}

// The accepted entries to standard output for the shell, then the count
// line among the messages.
uint8_t handPathToShell(uint32_t acceptedCount) {
  const char* failure = platform::writePathAssignment();
  if (failure != nullptr) {
    printText("Routel - ");
    return refuse(failure);
  }
  platform::endOnBreak(kStatusDone);
  printText("Routel - New PATH created, total entries: ");
  printCount(acceptedCount);
  return kStatusDone;
}

}  // namespace

uint8_t runRoutel() {
  platform::endOnBreak(kStatusFailed);
  startToneRun();
  takePathFileName();
  const char* name = store.pathFileName();
  const uint16_t nameLength = store.pathFileNameLength();

  printSpacingLine();
  if (nameLength == 0) {
    printCrLfLines(kUsageText);
    return kStatusDone;
  }
  if (!checkPathFileName(name, nameLength)) return refuse("Routel - invalid path file specification");
  platform::DirEntry found{};
  beginFileOperation();
  const FileCallResult search =
      fileCall([&] { return platform::findFirst(name, platform::FileAttr::FilesOnly, found); });
  endFileOperation();
  if (search.abandoned) return reportReadFailure(dosErrorNumber());
  if (search.code != 0) {
    printText("Routel - cannot find path file: ");
    printText(name, nameLength);
    return refuse("");
  }

  store.startPath();
  PathFileReader reader;
  if (!reader.open(name)) return reportReadFailure(reader.failureErrorNumber());
  if (reader.fileLength() == 0) {
    reader.close();
    if (reader.readFailed()) return reportReadFailure(reader.failureErrorNumber());
    return refuse("Routel - null input file");
  }
  Counters counters{0, 0};
  const ReadOutcome outcome = readPathFile(reader, counters);
  reader.close();
  if (outcome == ReadOutcome::ReadFailed) return reportReadFailure(reader.failureErrorNumber());
  if (outcome == ReadOutcome::PathTooLong) return refuse("Routel - new DOS PATH too long");
  if (counters.acceptedCount == 0) return refuse("Routel - no valid records in path file");
  if (platform::routelHandsPathToShell()) return handPathToShell(counters.acceptedCount);

  store.removeLastSeparator();
  const EnvironmentUpdateStatus status = updateMasterEnvironment(store.pathText(), store.pathTextLength());
  if (status == EnvironmentUpdateStatus::Updated) platform::endOnBreak(kStatusDone);
  return reportUpdate(status, counters.acceptedCount);
}

}  // namespace pathset
