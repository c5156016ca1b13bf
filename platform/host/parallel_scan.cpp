// Reading a file's parts side by side on threads of the program's own. See
// platform/parallel_scan.h.
//
// One thread a processor the program may run on, at most kMostThreads:
// each takes the next part not yet taken, reads it from its start in blocks
// of kBlockBytes through a descriptor of the scan's own (pread, so the
// threads share no file position) and hands every block to the logic's
// function. Taking the parts in order keeps the parts done from the first
// on growing while the scan runs, so that the program can use them early.
// Each thread reads into a block of its own, and only the blocks of the
// threads that run take memory. The threads take no signals (the program's
// own thread handles them all), and the last one to finish wakes the
// program's thread (wake_up.h).
//
// The first thread reads at once; the others wait kHelpersAfter before they
// take a part: the program has just written its first screen when the scan
// starts, and a terminal that finds every processor taken by the count
// shows that screen a slice of the scheduler later (3 to 4 ms on two
// processors or a busy machine, whatever the threads' priority). Where the
// file is not in memory one thread reads it about as fast as eight (the
// disk is the bound), so the wait costs the count little there; a file
// read whole within the wait is read by the first thread alone.
#include "platform/parallel_scan.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <limits>

#include "platform/host/open_files.h"
#include "platform/host/system_calls.h"
#include "platform/host/wake_up.h"

namespace {

using platform::FileOffset;

constexpr int kMostThreads = 8;
constexpr uint16_t kBlockBytes = 32768;
constexpr size_t kThreadStack = 128 * 1024;
constexpr long kHelpersAfterNanoseconds = 2000000;  // kHelpersAfter: 2 ms

enum PartState : uint8_t { kPending, kDone, kFailed };

struct Scan {
  platform::ScanJob job;
  int descriptor;
  int threads;
  pthread_t thread[kMostThreads];
  std::atomic<uint32_t> nextPart;
  std::atomic<bool> stopping;
  std::atomic<int> threadsLeft;
  timespec helpersStart;  // CLOCK_MONOTONIC: when the threads after the first take parts
  std::atomic<uint8_t> part[platform::kScanParts];
  uint16_t partsDone;  // the program's thread's count of the parts done from the first on
  bool failed;
  bool started;  // threads to join
};
Scan scan;

alignas(64) uint8_t blocks[kMostThreads][kBlockBytes];

// Reads part `number` to its end, or to the end of the file; false when a
// read failed.
bool readPart(uint32_t number, uint8_t* block) {
  const platform::ScanJob& job = scan.job;
  const FileOffset start = number * job.partLength;
  const bool last = number + 1 == job.parts;
  const FileOffset end = last ? std::numeric_limits<FileOffset>::max() : start + job.partLength;
  FileOffset at = start;
  while (at < end && !scan.stopping.load(std::memory_order_relaxed)) {
    const FileOffset room = end - at;
    const size_t wanted = room < kBlockBytes ? static_cast<size_t>(room) : kBlockBytes;
    const ssize_t got = host::systemCalls.pread(scan.descriptor, block, wanted, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // the end of the file
    job.takeBlock(static_cast<uint16_t>(number), at, block, static_cast<uint16_t>(got));
    at += static_cast<FileOffset>(got);
  }
  return true;
}

void* runThread(void* slot) {
  const uintptr_t thread = reinterpret_cast<uintptr_t>(slot);
  uint8_t* block = blocks[thread];
  if (thread > 0) {
    // Until helpersStart; a stop meanwhile waits for the rest of it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &scan.helpersStart, nullptr) == EINTR) {
    }
  }
  for (;;) {
    const uint32_t number = scan.nextPart.fetch_add(1, std::memory_order_relaxed);
    if (number >= scan.job.parts || scan.stopping.load(std::memory_order_relaxed)) break;
    const bool read = readPart(number, block);
    // Release: what the logic's function wrote for the part is seen by
    // the thread that sees the part done.
    scan.part[number].store(read ? kDone : kFailed, std::memory_order_release);
    if (!read) scan.stopping.store(true, std::memory_order_relaxed);
  }
  if (scan.threadsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) host::wakeUp();
  return nullptr;
}

// One thread a processor the program may run on, at most kMostThreads and
// the parts.
int threadsToRun(uint16_t parts) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  long processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
  if (processors < 1) processors = sysconf(_SC_NPROCESSORS_ONLN);
  const int threads = processors < 1 ? 1 : processors > kMostThreads ? kMostThreads : static_cast<int>(processors);
  return threads < parts ? threads : parts;
}

}  // namespace

namespace platform {

DosCode startScan(const ScanJob& job) {
  stopScan();
  if (job.parts == 0 || job.parts > kScanParts || job.partLength == 0) return DosErrorCode::InvalidFunction;
  const int descriptor = host::duplicateDescriptor(job.handle);
  if (descriptor < 0) return DosErrorCode::InvalidHandle;
  host::wakeUpDescriptor();  // made here, before any thread could wake it
  scan.job = job;
  scan.descriptor = descriptor;
  scan.nextPart.store(0);
  scan.stopping.store(false);
  for (uint16_t i = 0; i < job.parts; ++i) scan.part[i].store(kPending, std::memory_order_relaxed);
  scan.partsDone = 0;
  scan.failed = false;
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  const int wanted = threadsToRun(job.parts);
  clock_gettime(CLOCK_MONOTONIC, &scan.helpersStart);
  scan.helpersStart.tv_nsec += kHelpersAfterNanoseconds;
  if (scan.helpersStart.tv_nsec >= 1000000000L) {
    scan.helpersStart.tv_nsec -= 1000000000L;
    ++scan.helpersStart.tv_sec;
  }
  scan.threadsLeft.store(wanted);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kThreadStack);
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);  // the threads start with every signal blocked
  int started = 0;
  for (; started < wanted; ++started)
    if (pthread_create(&scan.thread[started], &attributes, runThread,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(started))) != 0)
      break;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
  scan.threads = started;
  scan.started = true;
  // Threads that could not start will not finish: they are not waited for.
  if (started < wanted && scan.threadsLeft.fetch_sub(wanted - started) == wanted - started) host::wakeUp();
  if (started == 0) {
    stopScan();
    return DosErrorCode::InsufficientMemory;
  }
  return 0;
}

ScanProgress scanProgress() {
  if (!scan.started) return ScanProgress{scan.partsDone, scan.failed, false};
  while (scan.partsDone < scan.job.parts) {
    const uint8_t state = scan.part[scan.partsDone].load(std::memory_order_acquire);
    if (state == kFailed) scan.failed = true;
    if (state != kDone) break;
    ++scan.partsDone;
  }
  const bool ended = scan.partsDone == scan.job.parts || scan.failed;
  return ScanProgress{scan.partsDone, scan.failed, !ended};
}

void stopScan() {
  if (!scan.started) return;
  scan.stopping.store(true);
  for (int i = 0; i < scan.threads; ++i) pthread_join(scan.thread[i], nullptr);
  close(scan.descriptor);
  scan.started = false;
  host::clearWakeUp();
}

}  // namespace platform
