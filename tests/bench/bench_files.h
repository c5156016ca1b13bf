// The large text file the benchmarks read.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

constexpr uint64_t kBigFileSize = 1ull << 30;

// A file of kBigFileSize bytes of lines of 0 to 89 characters (words, blanks
// and now and then a tab), each ended by CR LF: about 46.5 bytes a line, so
// about 23 million lines. Generated in /tmp (or $TOLO_BENCH_DIR) on first
// use and kept for later runs; it is never part of the repository.
const std::string& bigFile();

// A file of 4 MiB of UTF-8 lines (accented letters, wide CJK characters,
// now and then a combining mark, tabs; LF line ends), in the same folder.
const std::string& utf8File();

// One line of 20 MiB of words (a tab now and then, an accented letter),
// then "END" and a line feed, in the same folder.
const std::string& longLineFile();

// One line of 20 MiB of plain ASCII words and blanks (no tab, no byte over
// 7Eh), then "END" and a line feed, in the same folder.
const std::string& plainLongLineFile();

// The seconds of wall time since `start`.
double secondsSince(std::chrono::steady_clock::time_point start);

// The wall time of `wc -l` on the file, as a shell runs it: the yardstick
// every benchmark of a whole-file pass is measured against.
double wcSeconds(const std::string& path);

}  // namespace bench
