// The reading of a file's parts beside the program, without threads: the
// parts are read, in order, on the test's own thread, all at once at the
// first look at the progress, or as the test lets them (holdScan). See
// fake_platform.h.
#include <algorithm>
#include <vector>

#include "platform/parallel_scan.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

constexpr uint16_t kBlockBytes = 4096;

struct Scan {
  bool running;
  platform::ScanJob job;
  uint16_t partsDone;
  bool failed;
  bool held;
  uint16_t released;          // parts the test lets be read while held
  platform::DosCode refusal;  // what startScan fails with; 0: it starts
  int starts;
  int stops;
};
Scan scan;

// Reads the next part through the job's handle; false when a read failed.
bool readNextPart() {
  const platform::ScanJob& job = scan.job;
  const uint16_t number = scan.partsDone;
  const platform::FileOffset start = number * job.partLength;
  const bool last = number + 1 == job.parts;
  platform::FileOffset at = start;
  platform::FileOffset reached = 0;
  if (platform::seekFile(job.handle, static_cast<platform::FileDistance>(start), platform::SeekFrom::Start, reached) !=
      0)
    return false;
  std::vector<uint8_t> block(kBlockBytes);
  while (last || at < start + job.partLength) {
    platform::FileOffset room = last ? kBlockBytes : start + job.partLength - at;
    const uint16_t wanted = static_cast<uint16_t>(std::min<platform::FileOffset>(room, kBlockBytes));
    uint16_t got = 0;
    if (platform::readFile(job.handle, block.data(), wanted, got) != 0) return false;
    if (got == 0) break;
    job.takeBlock(number, at, block.data(), got);
    at += got;
  }
  return true;
}

void readParts(uint16_t count) {
  while (count > 0 && scan.running && scan.partsDone < scan.job.parts) {
    if (!readNextPart()) {
      scan.failed = true;
      scan.running = false;
      return;
    }
    ++scan.partsDone;
    --count;
  }
  if (scan.partsDone == scan.job.parts) scan.running = false;
}

}  // namespace

void resetParallelScan() { scan = Scan{}; }

void holdScan(bool held) { scan.held = held; }

void releaseScanParts(uint16_t parts) { readParts(parts); }

void refuseScan(platform::DosCode code) { scan.refusal = code; }

ScanRecord scanRecord() {
  return ScanRecord{scan.starts, scan.stops, scan.running, scan.job.parts, scan.job.partLength, scan.partsDone};
}

}  // namespace fake

namespace platform {

DosCode startScan(const ScanJob& job) {
  stopScan();
  if (job.parts == 0 || job.parts > kScanParts || job.partLength == 0)
    fake::reportMisuse("a scan of no parts, of more than kScanParts, or of parts of no length");
  if (fake::scan.refusal != 0) return fake::scan.refusal;
  ++fake::scan.starts;
  fake::scan.job = job;
  fake::scan.running = true;
  fake::scan.partsDone = 0;
  fake::scan.failed = false;
  return 0;
}

ScanProgress scanProgress() {
  if (fake::scan.running && !fake::scan.held) fake::readParts(fake::scan.job.parts);
  return ScanProgress{fake::scan.partsDone, fake::scan.failed, fake::scan.running};
}

void stopScan() {
  if (!fake::scan.running) return;
  ++fake::scan.stops;
  fake::scan.running = false;
}

}  // namespace platform
