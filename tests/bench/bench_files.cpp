#include "tests/bench/bench_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {
namespace {

std::string benchFolder() {
  const char* folder = std::getenv("TOLO_BENCH_DIR");
  return folder != nullptr ? folder : "/tmp";
}

// Lines of 0 to 89 characters (words, blanks and now and then a tab), each
// ended by CR LF: about 46.5 bytes a line, so 1 GiB holds about 23 million.
void writeTextFile(const std::string& path, uint64_t size) {
  struct stat status {};
  // Only the size is compared: after a change to the words or the seed, delete the old file by
  // hand.
  if (stat(path.c_str(), &status) == 0 && static_cast<uint64_t>(status.st_size) == size) return;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  static const char kWords[] = "lorem ipsum dolor sit amet\tconsectetur adipiscing elit sed do eiusmod tempor ";
  std::string chunk;
  uint64_t written = 0;
  uint32_t state = 12345;
  while (written < size) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) {
      state = state * 1103515245u + 12345u;
      // The low bits of this generator repeat after short periods, hence the shift.
      const uint32_t length = (state >> 16) % 90;
      const uint32_t from = (state >> 8) % (sizeof kWords - 1);
      for (uint32_t i = 0; i < length; ++i) chunk.push_back(kWords[(from + i) % (sizeof kWords - 1)]);
      chunk += "\r\n";
    }
    // Cuts the last chunk so that the file has exactly `size` bytes, which the check above relies
    // on; its last line may lack its CR LF.
    const size_t take = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - written));
    std::fwrite(chunk.data(), 1, take, file);
    written += take;
  }
  std::fclose(file);
}

}  // namespace

const std::string& bigFile() {
  static const std::string path = [] {
    const std::string name = benchFolder() + "/tolo-bench-1g.txt";
    writeTextFile(name, kBigFileSize);
    return name;
  }();
  return path;
}

const std::string& utf8File() {
  static const std::string path = [] {
    const std::string name = benchFolder() + "/tolo-bench-utf8.txt";
    static const char* const kWords[] = {"café ",  "naïve ", "résumé ", "中文 ", "字符 ", "e\xCC\x81t\xC3\xA9 ",
                                         "plain ", "words ", "\t"};
    std::string text;
    uint32_t state = 4321;
    // Tested between lines, so the text ends with a whole line, slightly past 4 MiB.
    while (text.size() < (4u << 20)) {
      state = state * 1103515245u + 12345u;
      const uint32_t words = (state >> 16) % 16;
      for (uint32_t i = 0; i < words; ++i) {
        state = state * 1103515245u + 12345u;
        text += kWords[(state >> 16) % (sizeof kWords / sizeof kWords[0])];
      }
      text += "\n";
    }
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
    std::fclose(file);
    return name;
  }();
  return path;
}

namespace {

// A file of one line: words drawn from `words` until 20 MiB, then "END" and
// a line feed (the same bytes on every machine).
std::string lineOfWords(const std::string& name, const char* const* words, uint32_t wordCount) {
  std::string text;
  uint32_t seed = 97;
  while (text.size() < (20u << 20)) {
    seed = seed * 1103515245u + 12345u;
    text += words[(seed >> 16) % wordCount];
  }
  text += "END\n";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
  std::fclose(file);
  return name;
}

}  // namespace

// One line of 20 MiB of words (and a tab now and then), a line feed, as
// UTF-8 text with the formatting decoded: about 262,000 rows of 80 columns.
const std::string& longLineFile() {
  static const char* const kWords[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet ", "caf\xC3\xA9 ", "\t"};
  static const std::string path =
      lineOfWords(benchFolder() + "/tolo-bench-line-20m.txt", kWords, sizeof kWords / sizeof kWords[0]);
  return path;
}

const std::string& plainLongLineFile() {
  static const char* const kWords[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet ", "consectetur "};
  static const std::string path =
      lineOfWords(benchFolder() + "/tolo-bench-plain-line-20m.txt", kWords, sizeof kWords / sizeof kWords[0]);
  return path;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double wcSeconds(const std::string& path) {
  const std::string command = "wc -l < '" + path + "' > /dev/null";
  const auto start = std::chrono::steady_clock::now();
  // The time includes starting the shell and `wc`.
  if (std::system(command.c_str()) != 0) std::abort();
  return secondsSince(start);
}

}  // namespace bench
