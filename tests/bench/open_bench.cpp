// Opening a file in the viewer on real Linux files (the screen is the
// in-memory fake, so the terminal is not timed): the line count the prompt
// makes when it accepts a name, then the engine's Open, which draws the
// first window, side by side with `wc -l` on the same file.
//
// The file is the 1 GiB file of the engine benchmarks (about 23 million CR
// LF lines), generated in /tmp on first use (TOLO_BENCH_DIR chooses another
// folder) and kept for later runs; warm in the page cache.
// Run: build/tests/benchmarks --benchmark_filter=Open
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/bench_files.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_count.h"
#include "viewer/screen/screen.h"

namespace {

using namespace viewer;
using bench::secondsSince;
using bench::wcSeconds;

uint8_t buffer[kBrowseBufferSize];

// The line count and the first window, as the viewer makes them when a
// name is accepted, timed against `wc -l` in the same iterations. The
// argument is the count's read block; kLineCountBlock is the viewer's.
void BM_OpenAgainstWc(benchmark::State& state) {
  const std::string& path = bench::bigFile();
  const uint16_t block = static_cast<uint16_t>(state.range(0));
  std::vector<uint8_t> countBlock(block);
  wcSeconds(path);  // both start with the file in the page cache
  double wcTotal = 0;
  double openTotal = 0;
  int32_t lines = 0;
  fake::resetScreen(25, 80);
  StartScreen();
  for (auto _ : state) {
    wcTotal += wcSeconds(path);
    const auto start = std::chrono::steady_clock::now();
    lines = countLines(path.c_str(), countBlock.data(), block);
    BrowseParams params{};
    params.textAttr = 0x17;
    params.topRow = 2;
    params.leftCol = 1;
    params.bottomRow = 24;
    params.rightCol = 80;
    params.tabWidth = 4;
    KeyCode key = Key::None;
    BrowseAction action = BrowseAction::Open;
    BrowseFile(path.c_str(), key, action, params, buffer);
    const double seconds = secondsSince(start);
    if (action != BrowseAction::Continue || lines <= 0) std::abort();
    action = BrowseAction::Close;
    BrowseFile(path.c_str(), key, action, params, buffer);
    state.SetIterationTime(seconds);
    openTotal += seconds;
  }
  StopScreen();
  const double n = static_cast<double>(state.iterations());
  state.counters["open_s"] = openTotal / n;
  state.counters["wc_s"] = wcTotal / n;
  state.counters["open_over_wc"] = openTotal / wcTotal;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_OpenAgainstWc)
    ->Arg(kLineCountBlock)
    ->Arg(4096)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
