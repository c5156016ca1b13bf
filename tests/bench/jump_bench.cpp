// Find and go to line on the big file of the benchmarks (about 1 GiB, 23
// million CR LF lines, warm in the page cache; the screen is the in-memory
// fake):
//
//   the search for a text the file does not hold (it reads the whole file,
//   as a search for a text of the last line does, or backward from the end
//   one of the first line), in the viewer's block, against `wc -l` on the
//   same file in the same iterations, forward and backward;
//   go to a line nine tenths into the file and to 50 %, right after the
//   count and the open: the line search from the line index and the
//   engine's seek, the window drawn.
//
//   a pattern the file does not match, with a run of text every match
//   holds and without one;
//
// Run: build/tests/benchmarks --benchmark_filter='Find|GoTo'
#include <benchmark/benchmark.h>
#include <locale.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pattern_search.h"
#include "tests/bench/bench_files.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/commands/goto_line.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/engine/find_rules.h"
#include "viewer/engine/find_text.h"
#include "viewer/engine/line_count.h"
#include "viewer/screen/screen.h"

namespace {

using namespace viewer;
using bench::secondsSince;
using bench::wcSeconds;

uint8_t buffer[kBrowseBufferSize];

bool keepGoing(platform::FileOffset, platform::FileOffset) { return true; }

// Times a search of the big file that finds nothing (so it reads the file
// to its end), in the same iterations as `wc -l` on the file.
void timeAgainstWc(benchmark::State& state, const FindRequest& request) {
  const std::string& path = bench::bigFile();
  std::vector<uint8_t> work(kFindWorkSize);
  wcSeconds(path);
  double wcTotal = 0;
  double findTotal = 0;
  uint16_t handle = 0;
  if (platform::openForReading(path.c_str(), handle) != 0) std::abort();
  for (auto _ : state) {
    wcTotal += wcSeconds(path);
    platform::FileOffset match = 0;
    const auto start = std::chrono::steady_clock::now();
    if (findText(handle, request, keepGoing, work.data(), match) != FindOutcome::NotFound) std::abort();
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    findTotal += seconds;
  }
  const double n = static_cast<double>(state.iterations());
  platform::closeFile(handle);
  state.counters["find_s"] = findTotal / n;
  state.counters["wc_s"] = wcTotal / n;
  state.counters["find_over_wc"] = findTotal / wcTotal;
}

// The search reads the whole file, forward from its first line or
// backward from its end, against `wc -l` in the same iterations.
void findAgainstWc(benchmark::State& state, bool backward) {
  static constexpr char kText[] = "Not in the file";
  const FindRequest request{kText, sizeof kText - 1, backward ? bench::kBigFileSize : 0, backward};
  timeAgainstWc(state, request);
}

// A pattern the file does not match, searched as the Linux Find searches
// it (the visible text, the run every match holds looked for first),
// forward from the first line, against `wc -l`.
void findPatternAgainstWc(benchmark::State& state, const char* pattern, bool ignoreCase) {
  setlocale(LC_CTYPE, "C.UTF-8");
  const auto length = static_cast<uint16_t>(std::strlen(pattern));
  char message[platform::kPatternMessageRoom];
  if (!platform::compilePattern(pattern, length, ignoreCase, message)) std::abort();
  std::string literal(length, '\0');
  const uint16_t literalLength = requiredLiteral(pattern, length, ignoreCase, literal.data());
  FindRequest request{literal.data(), literalLength, 0, false, true};
  request.ignoreCase = ignoreCase;
  request.pattern = true;
  timeAgainstWc(state, request);
}

void BM_FindPatternAgainstWc(benchmark::State& state) { findPatternAgainstWc(state, "[0-9]{7}X", false); }
// No run of text that every match holds: every line goes to the pattern.
void BM_FindPatternWithoutRunAgainstWc(benchmark::State& state) { findPatternAgainstWc(state, "[0-9]{7}[XY]", false); }
BENCHMARK(BM_FindPatternAgainstWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPatternWithoutRunAgainstWc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same search of the visible text (its formatting taken out, as the
// Linux Find searches) and of the bytes, in turn in the same iterations,
// on the big file, which holds no formatting: what taking it out costs.
void BM_FindVisibleAgainstBytes(benchmark::State& state) {
  const std::string& path = bench::bigFile();
  static constexpr char kText[] = "Not in the file";
  FindRequest request{kText, sizeof kText - 1, 0, false};
  std::vector<uint8_t> work(kFindWorkSize);
  uint16_t handle = 0;
  if (platform::openForReading(path.c_str(), handle) != 0) std::abort();
  double visibleTotal = 0;
  double bytesTotal = 0;
  for (auto _ : state) {
    for (const bool visible : {true, false}) {
      request.visibleText = visible;
      platform::FileOffset match = 0;
      const auto start = std::chrono::steady_clock::now();
      if (findText(handle, request, keepGoing, work.data(), match) != FindOutcome::NotFound) std::abort();
      const double seconds = secondsSince(start);
      (visible ? visibleTotal : bytesTotal) += seconds;
      if (visible) state.SetIterationTime(seconds);
    }
  }
  platform::closeFile(handle);
  const double n = static_cast<double>(state.iterations());
  state.counters["visible_s"] = visibleTotal / n;
  state.counters["bytes_s"] = bytesTotal / n;
  state.counters["visible_over_bytes"] = visibleTotal / bytesTotal;
}
BENCHMARK(BM_FindVisibleAgainstBytes)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_FindAgainstWc(benchmark::State& state) { findAgainstWc(state, false); }
void BM_FindBackwardAgainstWc(benchmark::State& state) { findAgainstWc(state, true); }
BENCHMARK(BM_FindAgainstWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBackwardAgainstWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The field's text: the number of the line nine tenths in, or the share.
std::string fieldFor(const std::string& what, platform::LineNumber lines) {
  return what == "line" ? std::to_string(lines * 9 / 10) : what;
}

// Go to line right after the count and the open, as the viewer does them
// (its prompt aside): the jump planned, then carried out by the engine.
void goToAfterOpen(benchmark::State& state, const std::string& what) {
  const std::string& path = bench::bigFile();
  fake::resetScreen(25, 80);
  StartScreen();
  std::vector<uint8_t> block(kLineCountBlock);
  double total = 0;
  platform::LineNumber lineNumber = 0;
  for (auto _ : state) {
    const platform::LineNumber lines = countLines(path.c_str(), block.data(), kLineCountBlock);
    BrowseParams params{};
    params.textAttr = 0x17;
    params.topRow = 2;
    params.leftCol = 1;
    params.bottomRow = 24;
    params.rightCol = 80;
    params.tabWidth = 4;
    KeyCode key = 0;
    BrowseAction action = BrowseAction::Open;
    BrowseFile(path.c_str(), key, action, params, buffer);
    const std::string field = fieldFor(what, lines);
    const auto start = std::chrono::steady_clock::now();
    const Jump jump = planJump(params.fileHandle, readGotoField(field.c_str(), static_cast<uint16_t>(field.size())),
                               block.data(), kLineCountBlock);
    if (jump.kind != Jump::Kind::Offset) std::abort();
    params.seekPos = jump.offset;
    key = 0;
    action = BrowseAction::Continue;
    BrowseFile(path.c_str(), key, action, params, buffer);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    lineNumber = params.lineNumber;
    action = BrowseAction::Close;
    BrowseFile(path.c_str(), key, action, params, buffer);
  }
  StopScreen();
  state.counters["jump_s"] = total / static_cast<double>(state.iterations());
  state.counters["top_line"] = static_cast<double>(lineNumber);
}

void BM_GoToLineAfterOpen(benchmark::State& state) { goToAfterOpen(state, "line"); }
void BM_GoToPercentAfterOpen(benchmark::State& state) { goToAfterOpen(state, "50%"); }
BENCHMARK(BM_GoToLineAfterOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoToPercentAfterOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
