// The line count and the line index on the big file of the benchmarks
// (about 1 GiB, 23 million CR LF lines, warm in the page cache; the screen
// is the in-memory fake):
//
//   the count alone, in the viewer's block and in 4,096-byte blocks,
//   against `wc -l` on the same file in the same iterations;
//   End right after the count and the open, with the index the count made,
//   against `wc -l`;
//   End and Home in turn with the index: what one End costs anywhere.
//
// Run: build/tests/benchmarks --benchmark_filter='Count|Indexed'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/bench_files.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/screen/screen.h"

namespace {

using namespace viewer;
using bench::secondsSince;
using bench::wcSeconds;

uint8_t buffer[kBrowseBufferSize];

int32_t countFile(const std::string& path, uint16_t blockLength) {
  std::vector<uint8_t> block(blockLength);
  return countLines(path.c_str(), block.data(), blockLength);
}

// The window of the viewer on a 25-row screen.
BrowseParams windowParams() {
  BrowseParams params{};
  params.textAttr = 0x17;
  params.topRow = 2;
  params.leftCol = 1;
  params.bottomRow = 24;
  params.rightCol = 80;
  params.tabWidth = 4;
  return params;
}

void call(const std::string& path, BrowseAction what, KeyCode key, BrowseParams& params) {
  BrowseAction action = what;
  BrowseFile(path.c_str(), key, action, params, buffer);
}

// The count alone; the argument is the read block.
void BM_CountAgainstWc(benchmark::State& state) {
  const std::string& path = bench::bigFile();
  const uint16_t block = static_cast<uint16_t>(state.range(0));
  wcSeconds(path);
  double wcTotal = 0;
  double countTotal = 0;
  int32_t lines = 0;
  for (auto _ : state) {
    wcTotal += wcSeconds(path);
    const auto start = std::chrono::steady_clock::now();
    lines = countFile(path, block);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    countTotal += seconds;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["count_s"] = countTotal / n;
  state.counters["wc_s"] = wcTotal / n;
  state.counters["count_over_wc"] = countTotal / wcTotal;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_CountAgainstWc)
    ->Arg(kLineCountBlock)
    ->Arg(4096)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// End right after the count and the open, as the viewer does them.
void BM_IndexedEndAfterOpen(benchmark::State& state) {
  const std::string& path = bench::bigFile();
  fake::resetScreen(25, 80);
  StartScreen();
  double wcTotal = 0;
  double endTotal = 0;
  int32_t lineNumber = 0;
  for (auto _ : state) {
    wcTotal += wcSeconds(path);
    countFile(path, kLineCountBlock);
    BrowseParams params = windowParams();
    call(path, BrowseAction::Open, 0, params);
    const auto start = std::chrono::steady_clock::now();
    call(path, BrowseAction::Continue, Key::End, params);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    endTotal += seconds;
    lineNumber = params.lineNumber;
    call(path, BrowseAction::Close, 0, params);
  }
  StopScreen();
  const double n = static_cast<double>(state.iterations());
  state.counters["end_s"] = endTotal / n;
  state.counters["wc_s"] = wcTotal / n;
  state.counters["end_over_wc"] = endTotal / wcTotal;
  state.counters["top_line"] = -lineNumber;
}
BENCHMARK(BM_IndexedEndAfterOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// End and Home in turn, with the index: each pair re-reads the buffer at
// both ends of the file.
void BM_IndexedEndHome(benchmark::State& state) {
  const std::string& path = bench::bigFile();
  fake::resetScreen(25, 80);
  StartScreen();
  countFile(path, kLineCountBlock);
  BrowseParams params = windowParams();
  call(path, BrowseAction::Open, 0, params);
  for (auto _ : state) {
    call(path, BrowseAction::Continue, Key::End, params);
    call(path, BrowseAction::Continue, Key::Home, params);
  }
  call(path, BrowseAction::Continue, Key::End, params);
  state.counters["top_line"] = -params.lineNumber;
  call(path, BrowseAction::Close, 0, params);
  StopScreen();
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_IndexedEndHome)->Unit(benchmark::kMicrosecond);

}  // namespace
