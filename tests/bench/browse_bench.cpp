// Speed and memory of the browse engine on real Linux files (the screen is
// the in-memory fake, so the terminal is not timed).
//
//   End from the top of a file of about 1 GiB with about 23 million CR LF
//   lines, warm in the page cache, against `wc -l` on the same file in the
//   same run; Down, Up, PgDn and PgUp at several places in that file; the
//   drawing of a window; the resident size before and after; the keys in
//   a line of 20 MiB wrapped into about 260,000 rows of 80 columns.
//
// The 1 GiB file is generated in /tmp on first use (TOLO_BENCH_DIR chooses
// another folder) and kept for later runs; it is never part of the repo.
// Run: build/tests/benchmarks [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/bench/bench_files.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

using bench::bigFile;
using bench::kBigFileSize;
using bench::wcSeconds;
uint8_t buffer[kBrowseBufferSize];

long residentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Session {
  BrowseParams params{};
  KeyCode key = 0;
  BrowseAction action = BrowseAction::Open;
  std::string name;

  // `wrap`: long lines wrapped, in the Linux viewer's text (UTF-8, formatting
  // drawn, LF line ends).
  explicit Session(const std::string& path, uint16_t rows = 23, uint16_t columns = 80, bool wrap = false) : name(path) {
    fake::resetScreen(static_cast<uint16_t>(rows + 2), columns);
    viewer::StartScreen();
    if (wrap) fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true, true});
    params.textAttr = 0x17;
    params.topRow = 2;
    params.leftCol = 1;
    params.bottomRow = static_cast<uint16_t>(rows + 1);
    params.rightCol = columns;
    params.tabWidth = 4;
    params.wrapLongLines = wrap ? 1 : 0;
    call(BrowseAction::Open, 0);
    if (action != BrowseAction::Continue) std::abort();
  }
  ~Session() { call(BrowseAction::Close, 0); }
  void call(BrowseAction what, KeyCode withKey) {
    action = what;
    key = withKey;
    BrowseFile(name.c_str(), key, action, params, buffer);
  }
  void press(KeyCode withKey) { call(BrowseAction::Continue, withKey); }
  void seek(uint32_t offset) {
    params.seekPos = offset;
    call(BrowseAction::Continue, 0);
  }
};

// End from the top, timed against `wc -l` in the same iterations; without
// a line index (index_bench.cpp has End with one), so the engine scans the
// whole file.
void BM_EndFromTopAgainstWc(benchmark::State& state) {
  const std::string& path = bigFile();
  forgetLineIndex();
  wcSeconds(path);  // both start with the file in the page cache
  double wcTotal = 0;
  double endSeconds = 0;
  int32_t lineNumber = 0;
  const long residentBefore = residentKiB();
  for (auto _ : state) {
    wcTotal += wcSeconds(path);
    Session session(path);
    const auto start = std::chrono::steady_clock::now();
    session.press(Key::End);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    endSeconds += seconds;
    lineNumber = session.params.lineNumber;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["end_s"] = endSeconds / n;
  state.counters["wc_s"] = wcTotal / n;
  state.counters["end_over_wc"] = endSeconds / wcTotal;
  state.counters["top_line"] = -lineNumber;
  state.counters["rss_before_KiB"] = static_cast<double>(residentBefore);
  state.counters["rss_after_KiB"] = static_cast<double>(residentKiB());
}
BENCHMARK(BM_EndFromTopAgainstWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One key at a place in the big file: PgDn and PgUp (or Down and Up) in
// turn, so the window stays where the seek put it.
void keysAt(benchmark::State& state, KeyCode forward, KeyCode back) {
  Session session(bigFile());
  session.seek(static_cast<uint32_t>(kBigFileSize * static_cast<uint64_t>(state.range(0)) / 100));
  for (auto _ : state) {
    session.press(forward);
    session.press(back);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["top_line"] = session.params.lineNumber;
}

void BM_DownUp(benchmark::State& state) { keysAt(state, Key::Down, Key::Up); }
void BM_PgDnPgUp(benchmark::State& state) { keysAt(state, Key::PgDn, Key::PgUp); }
// Places in the file, in percent of its size.
BENCHMARK(BM_DownUp)->Arg(0)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgDnPgUp)->Arg(0)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

// PgDn through 2,000 windows of the big file (about 2 MiB), then back.
void BM_PagingThroughTheFile(benchmark::State& state) {
  Session session(bigFile());
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) session.press(Key::PgDn);
    for (int i = 0; i < 2000; ++i) session.press(Key::PgUp);
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_PagingThroughTheFile)->Unit(benchmark::kMillisecond);

// Drawing a whole window (Redraw with no key), 80 x 23 and 255 x 60.
void BM_DrawWindow(benchmark::State& state) {
  Session session(bigFile(), static_cast<uint16_t>(state.range(1)), static_cast<uint16_t>(state.range(0)));
  session.seek(1u << 20);
  for (auto _ : state) session.call(BrowseAction::Redraw, 0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWindow)->Args({80, 23})->Args({255, 60})->Unit(benchmark::kMicrosecond);

// Drawing a window of the UTF-8 file with the Linux line ends, as bytes (third
// argument 0) and as UTF-8 (1), with the fake's table of widths.
void BM_DrawUtf8File(benchmark::State& state) {
  Session session(bench::utf8File(), static_cast<uint16_t>(state.range(1)), static_cast<uint16_t>(state.range(0)));
  fake::setTextConventions(
      platform::TextConventions{platform::LineEnd::NewLine, state.range(2) != 0, state.range(2) != 0});
  session.seek(1u << 20);
  for (auto _ : state) session.call(BrowseAction::Redraw, 0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawUtf8File)
    ->Args({80, 23, 0})
    ->Args({80, 23, 1})
    ->Args({255, 60, 0})
    ->Args({255, 60, 1})
    ->Unit(benchmark::kMicrosecond);

// ---- A line of 20 MiB, wrapped --------------------------------------------

// Down and Up, PgDn and PgUp in turn, in the middle of the wrapped line
// (its 130,000th row or so; the seek there lays the line out to it first,
// untimed).
void wrappedKeys(benchmark::State& state, KeyCode forward, KeyCode back) {
  Session session(bench::longLineFile(), 23, 80, true);
  session.seek(10u << 20);
  if (session.params.topRowOfLine == 0) std::abort();
  for (auto _ : state) {
    session.press(forward);
    session.press(back);
  }
  state.counters["row"] = static_cast<double>(session.params.topRowOfLine);
  state.SetItemsProcessed(state.iterations() * 2);
}
void BM_WrappedDownUp(benchmark::State& state) { wrappedKeys(state, Key::Down, Key::Up); }
void BM_WrappedPgDnPgUp(benchmark::State& state) { wrappedKeys(state, Key::PgDn, Key::PgUp); }
BENCHMARK(BM_WrappedDownUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrappedPgDnPgUp)->Unit(benchmark::kMicrosecond);

// 2,000 PgUp from the line's last row: the rows are found again from the
// starts kept while End laid the line out.
void BM_WrappedPgUpFromTheEnd(benchmark::State& state) {
  Session session(bench::longLineFile(), 23, 80, true);
  for (auto _ : state) {
    state.PauseTiming();
    session.press(Key::End);
    state.ResumeTiming();
    for (int i = 0; i < 2000; ++i) session.press(Key::PgUp);
  }
  state.counters["rows"] = static_cast<double>(session.params.topRowOfLine);
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_WrappedPgUpFromTheEnd)->Iterations(3)->Unit(benchmark::kMillisecond);

// End from the top once the line has been laid out (by a first End,
// untimed): its rows are kept, and the way to its last rows is known.
void BM_WrappedEnd(benchmark::State& state) {
  Session session(bench::longLineFile(), 23, 80, true);
  session.press(Key::End);
  for (auto _ : state) {
    session.press(Key::Home);
    session.press(Key::End);
  }
  state.counters["rows"] = static_cast<double>(session.params.topRowOfLine);
}
BENCHMARK(BM_WrappedEnd)->Iterations(5)->Unit(benchmark::kMillisecond);

// The first End after the count and the open, as the viewer does it: the
// line is laid out from its start to find its last rows.
void firstEnd(benchmark::State& state, const std::string& path) {
  static uint8_t block[kLineCountBlock];
  countLines(path.c_str(), block, sizeof block);
  for (auto _ : state) {
    state.PauseTiming();
    Session session(path, 23, 80, true);
    state.ResumeTiming();
    session.press(Key::End);
    state.PauseTiming();
    state.counters["rows"] = static_cast<double>(session.params.topRowOfLine);
    session.call(BrowseAction::Close, 0);
    state.ResumeTiming();
  }
}
// The line of words with tabs and accented letters (UTF-8).
void BM_WrappedFirstEnd(benchmark::State& state) { firstEnd(state, bench::longLineFile()); }
BENCHMARK(BM_WrappedFirstEnd)->Iterations(5)->Unit(benchmark::kMillisecond);
// A line of plain ASCII words.
void BM_WrappedFirstEndPlain(benchmark::State& state) { firstEnd(state, bench::plainLongLineFile()); }
BENCHMARK(BM_WrappedFirstEndPlain)->Iterations(5)->Unit(benchmark::kMillisecond);

// Up from the line after the long one, which comes to the long line's
// last row, in a file of the long line and 30 short lines, counted first.
void BM_WrappedUpIntoTheLine(benchmark::State& state) {
  static const std::string path = [] {
    const std::string name = bench::longLineFile() + "-then-lines.txt";
    std::FILE* in = std::fopen(bench::longLineFile().c_str(), "rb");
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (in == nullptr || out == nullptr) std::abort();
    static char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) std::fwrite(chunk, 1, got, out);
    for (int i = 0; i < 30; ++i) std::fputs("a short line\n", out);
    std::fclose(in);
    std::fclose(out);
    return name;
  }();
  static uint8_t block[kLineCountBlock];
  countLines(path.c_str(), block, sizeof block);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    Session session(path, 23, 80, true);
    session.seek(static_cast<platform::FileOffset>(info.st_size) - 30 * 13 + 1);
    if (session.params.lineNumber != 2 || session.params.topRowOfLine != 0) std::abort();
    state.ResumeTiming();
    session.press(Key::Up);
    state.PauseTiming();
    if (session.params.lineNumber != 1) std::abort();
    session.call(BrowseAction::Close, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WrappedUpIntoTheLine)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same Up and Down in turn once the long line has been laid out: its
// rows are kept, so neither scans it again.
void BM_WrappedUpAndDownAtTheLinesEnd(benchmark::State& state) {
  static uint8_t block[kLineCountBlock];
  const std::string path = bench::longLineFile() + "-then-lines.txt";
  countLines(path.c_str(), block, sizeof block);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) std::abort();
  Session session(path, 23, 80, true);
  session.seek(static_cast<platform::FileOffset>(info.st_size) - 30 * 13 + 1);
  session.press(Key::Up);
  for (auto _ : state) {
    session.press(Key::Down);
    session.press(Key::Up);
  }
  if (session.params.lineNumber != 1) std::abort();
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_WrappedUpAndDownAtTheLinesEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
