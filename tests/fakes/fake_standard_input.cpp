// Fake of platform/standard_input.h: standard input as a script of pieces,
// the copy as a file of the fake file system.
#include <algorithm>

#include "platform/standard_input.h"
#include "platform/ticks.h"
#include "tests/fakes/fake_internal.h"

namespace fake {

const char kInputCopyName[] = "C:\\TMP\\INPUT.CPY";

namespace {

struct PlannedFailure {
  int remaining = 0;  // calls still to pass before the failing one; 0: none planned
  platform::DosCode code = 0;

  // Counts a call; true, with `failure` set, when it is the failing one.
  bool strikes(platform::DosCode& failure) {
    // With remaining at 2, the first call lowers it to 1 and passes, the second lowers it to 0 and
    // fails. Zero then means nothing is planned, so later calls pass: a failure strikes once.
    if (remaining == 0 || --remaining > 0) return false;
    failure = code;
    return true;
  }
};

// The pieces serve both a pipe and a decompressed file, so a later pipeStandardInput() or
// compressFile() replaces the script of the earlier one. Neither moves next and offset back;
// resetStandardInput() does.
struct StandardInput {
  bool piped = false;
  std::vector<std::string> pieces;
  size_t next = 0;    // the piece the next read delivers from
  size_t offset = 0;  // where in it
  bool ended = false;
  bool stopped = false;
  int reads = 0;
  bool created = false;
  std::string copy;
  platform::DosCode creationFailure = 0;
  PlannedFailure readFailure;
  PlannedFailure writeFailure;
  std::function<void(int)> readHook;
  std::string compressedName;  // a file whose pieces are its decompressed text
  bool damaged = false;        // whether its text breaks off at damage
  bool decompressing = false;
  bool wakes = false;  // wakeOnStandardInput()
};

StandardInput input;

}  // namespace

void resetStandardInput() { input = StandardInput{}; }

void pipeStandardInput(const std::vector<std::string>& pieces) {
  input.piped = true;
  input.pieces = pieces;
}

void compressFile(const std::string& name, const std::vector<std::string>& pieces, bool damaged) {
  input.compressedName = name;
  input.pieces = pieces;
  input.damaged = damaged;
}

// Unlike the planned read and write failures, this one stays: creation fails at each try until the
// code is set to 0 or the state is reset.
void failInputCopyCreation(platform::DosCode code) { input.creationFailure = code; }
void failStandardInputRead(int nth, platform::DosCode code) { input.readFailure = PlannedFailure{nth, code}; }
void failInputCopyWrite(int nth, platform::DosCode code) { input.writeFailure = PlannedFailure{nth, code}; }
void onStandardInputRead(std::function<void(int)> hook) { input.readHook = std::move(hook); }

const std::string& inputCopy() { return input.copy; }
bool standardInputStopped() { return input.stopped; }
int standardInputReads() { return input.reads; }
bool pollsWakeOnStandardInput() { return input.wakes; }

}  // namespace fake

namespace platform {

bool standardInputIsTerminal() { return !fake::input.piped; }

// A planned failure returns before created is set, so no file appears, inputCopyName() stays empty
// and a later try is no misuse.
DosCode createInputCopy() {
  if (fake::input.created) fake::reportMisuse("createInputCopy: the copy exists already");
  if (fake::input.creationFailure != 0) return fake::input.creationFailure;
  fake::input.created = true;
  fake::addFile(fake::kInputCopyName, "");
  return 0;
}

const char* inputCopyName() { return fake::input.created ? fake::kInputCopyName : ""; }

DosCode appendToInputCopy(const uint8_t* data, uint16_t length) {
  if (!fake::input.created) {
    fake::reportMisuse("appendToInputCopy before createInputCopy");
    return DosErrorCode::InvalidHandle;
  }
  DosCode failure = 0;
  // A failing write adds nothing, neither to the copy nor to the file.
  if (fake::input.writeFailure.strikes(failure)) return failure;
  fake::input.copy.append(reinterpret_cast<const char*>(data), length);
  // The file gets the whole copy anew, not just the added bytes, so both hold the same text after
  // each write.
  fake::changeFile(fake::kInputCopyName, fake::input.copy);
  return 0;
}

namespace {

// Shared by the waiting and the non-waiting read, which differ only when the next piece is empty.
// Both count as reads and both use up planned failures and pieces.
DosCode readPieces(bool waits, uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  bytesRead = 0;
  ended = false;
  fake::StandardInput& in = fake::input;
  if ((!in.piped && !in.decompressing) || !in.created || in.stopped || in.ended) {
    fake::reportMisuse("readStandardInput: not a pipe, no copy yet, stopped or ended");
    // Telling the caller that input has ended lets a loop that reads to the end finish after the
    // misuse.
    ended = true;
    return 0;
  }
  // The hook gets the number of earlier reads, 0 for the first. It runs before the failure check,
  // so a failure it plans can strike this very read.
  if (in.readHook) in.readHook(in.reads);
  ++in.reads;
  DosCode failure = 0;
  // No piece is consumed by a failing read, so the next read delivers what this one would have.
  if (in.readFailure.strikes(failure)) return failure;
  // The end takes a read of its own, after the one that delivered the last bytes. Another read
  // after it is a misuse.
  if (in.next == in.pieces.size()) {
    in.ended = true;
    ended = true;
    return 0;
  }
  const std::string& piece = in.pieces[in.next];
  if (piece.empty()) {
    // Nothing arrives during this read's wait, or by now.
    ++in.next;
    // The pause moves the fake clock on by one tick and runs the pause hook, standing in for the
    // time a real wait takes.
    if (waits) pauseBriefly();
    return 0;
  }
  // A read stays within one piece: with a count of 4, a piece of 10 bytes arrives as 4, 4 and 2,
  // even if more pieces follow.
  const size_t length = std::min<size_t>(count, piece.size() - in.offset);
  piece.copy(reinterpret_cast<char*>(buffer), length, in.offset);
  in.offset += length;
  if (in.offset == piece.size()) {
    ++in.next;
    in.offset = 0;
  }
  bytesRead = static_cast<uint16_t>(length);
  return 0;
}

}  // namespace

DosCode readStandardInput(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  return readPieces(true, buffer, count, bytesRead, ended);
}

DosCode takeArrivedInput(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  return readPieces(false, buffer, count, bytesRead, ended);
}

void wakeOnStandardInput(bool on) { fake::input.wakes = on; }

DosCode openCompressedInput(const char* name, bool& compressed) {
  // A name that does not match also switches decompressing off, and reads then need a pipe.
  compressed = !fake::input.compressedName.empty() && fake::input.compressedName == name;
  fake::input.decompressing = compressed;
  return 0;
}

// Damage shows only once a read has reported the end; until then the text looks whole.
bool inputDamaged() { return fake::input.decompressing && fake::input.ended && fake::input.damaged; }

void stopReadingStandardInput() {
  if (fake::input.stopped) fake::reportMisuse("stopReadingStandardInput: stopped already");
  fake::input.stopped = true;
  fake::input.wakes = false;
}

}  // namespace platform
