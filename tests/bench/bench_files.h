// The large text file the benchmarks read.
#pragma once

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

}  // namespace bench
