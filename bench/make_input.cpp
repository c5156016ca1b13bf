// Writes one input file of the side-by-side benchmark (bench/run), the same
// bytes on every machine:
//
//   make_input text  SIZE PATH   lines ended by CR LF
//   make_input lf    SIZE PATH   lines ended by LF alone
//   make_input long  SIZE PATH   one line of SIZE bytes, then LF
//   make_input bytes SIZE PATH   pseudo-random bytes (a "binary" file)
//   make_input pattern SIZE PATH  CR LF lines as text writes them, the last
//                                one holding the only match of the
//                                pattern [0-9]{7}X
//   make_input coloured SIZE PATH  LF lines as git log -p --color=always
//                                writes them: a yellow commit line, bold
//                                diff headers, cyan hunk lines, green and
//                                red added and removed lines, each colour
//                                reset at the line's end
//
// Every text line starts with its line number and a blank, so a program's
// place in the file can be read off the screen; the text after it varies
// from nothing to about 70 characters (words, blanks, now and then a tab),
// with one line in a thousand of 500 to 2,500 characters. A line of text
// averages about 46 bytes, so 1 GiB holds about 23 million lines.
//
// Every file ends with the line "END OF THE BENCH FILE" and its line end:
// the program that shows it has reached the end of the file. The size of
// the file is SIZE rounded to whole lines. It is written to PATH.partial
// and renamed when complete, so an interrupted run leaves no short input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kEndLine[] = "END OF THE BENCH FILE";
// The last line of the pattern input: seven digits and an X, which no
// other line holds (their numbers are followed by a blank, their words
// are small letters).
const char kPatternEndLine[] = "END OF THE BENCH FILE 2027123X";
const char kWords[] =
    "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua\tut enim ad minim veniam quis nostrud exercitation ullamco laboris nisi ut aliquip ";

// A small, fixed pseudo-random sequence (xorshift64).
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
};

class Output {
 public:
  explicit Output(const std::string& path) : path_(path), partial_(path + ".partial") {
    file_ = std::fopen(partial_.c_str(), "wb");
    if (file_ == nullptr) fail("cannot create");
  }
  void write(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("cannot write");
    written_ += bytes.size();
  }
  uint64_t written() const { return written_; }
  void finish() {
    if (std::fclose(file_) != 0 || std::rename(partial_.c_str(), path_.c_str()) != 0) fail("cannot finish");
  }

 private:
  void fail(const char* what) {
    std::fprintf(stderr, "make_input: %s %s\n", what, partial_.c_str());
    std::exit(1);
  }
  std::string path_;
  std::string partial_;
  std::FILE* file_ = nullptr;
  uint64_t written_ = 0;
};

// Text of `length` characters taken from the word list at a random place.
void appendText(std::string& out, Random& random, uint32_t length) {
  const uint32_t words = sizeof kWords - 1;
  uint32_t from = random.below(words);
  for (uint32_t i = 0; i < length; ++i, from = (from + 1) % words) out.push_back(kWords[from]);
}

void writeLines(Output& out, uint64_t size, const char* lineEnd, const char* endLine = kEndLine) {
  Random random;
  std::string chunk;
  const uint64_t room = size - std::strlen(endLine) - 3;
  for (uint64_t number = 1; out.written() < room;) {
    chunk.clear();
    while (chunk.size() < (1u << 20) && out.written() + chunk.size() < room) {
      chunk += std::to_string(number++);
      chunk.push_back(' ');
      const uint32_t length = random.below(1000) == 0 ? 500 + random.below(2001) : random.below(67);
      appendText(chunk, random, length);
      chunk += lineEnd;
    }
    out.write(chunk);
  }
  out.write(std::string(endLine) + lineEnd);
}

void writeLongLine(Output& out, uint64_t size) {
  Random random;
  std::string chunk;
  const uint64_t room = size - sizeof kEndLine;
  while (out.written() < room) {
    chunk.clear();
    appendText(chunk, random,
               static_cast<uint32_t>(room - out.written() < (1u << 20) ? room - out.written() : 1u << 20));
    out.write(chunk);
  }
  out.write(std::string(kEndLine) + "\n");
}

// One commit of a coloured log: its header, message and a diff of a few
// hunks, as git colours them.
void appendCommit(std::string& out, Random& random, uint64_t number) {
  static const char kHex[] = "0123456789abcdef";
  out += "\x1b[33mcommit ";
  for (int i = 0; i < 40; ++i) out.push_back(kHex[random.below(16)]);
  out += "\x1b[m\nAuthor: A U Thor <author@example.org>\nDate:   Mon Jan 4 12:00:00 2027 +0000\n\n    Change ";
  out += std::to_string(number);
  out += ": ";
  appendText(out, random, 20 + random.below(40));
  out += "\n\n";
  const std::string file = "src/file" + std::to_string(random.below(1000)) + ".cpp";
  out += "\x1b[1mdiff --git a/" + file + " b/" + file + "\x1b[m\n";
  out += "\x1b[1mindex 1234567..89abcde 100644\x1b[m\n";
  out += "\x1b[1m--- a/" + file + "\x1b[m\n\x1b[1m+++ b/" + file + "\x1b[m\n";
  for (uint32_t hunk = 1 + random.below(3); hunk > 0; --hunk) {
    const uint32_t line = 1 + random.below(2000);
    out += "\x1b[36m@@ -" + std::to_string(line) + ",7 +" + std::to_string(line) + ",8 @@\x1b[m\n";
    for (uint32_t i = 3 + random.below(12); i > 0; --i) {
      const uint32_t kind = random.below(4);
      if (kind == 0) {
        out += "\x1b[32m+";
      } else if (kind == 1) {
        out += "\x1b[31m-";
      } else {
        out += " ";
      }
      appendText(out, random, random.below(67));
      out += kind < 2 ? "\x1b[m\n" : "\n";
    }
  }
  out += "\n";
}

void writeColoured(Output& out, uint64_t size) {
  Random random;
  std::string chunk;
  const uint64_t room = size - sizeof kEndLine - 2;
  for (uint64_t number = 1; out.written() < room;) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) appendCommit(chunk, random, number++);
    if (out.written() + chunk.size() > room) chunk.resize(chunk.rfind('\n', room - out.written()) + 1);
    out.write(chunk);
    if (chunk.empty()) break;
  }
  out.write(std::string(kEndLine) + "\n");
}

void writeBytes(Output& out, uint64_t size) {
  Random random;
  std::string chunk(1u << 20, '\0');
  const uint64_t room = size - sizeof kEndLine - 3;
  while (out.written() < room) {
    const uint64_t take = room - out.written() < chunk.size() ? room - out.written() : chunk.size();
    for (size_t i = 0; i < chunk.size(); i += 8) {
      const uint64_t word = random.next();
      std::memcpy(&chunk[i], &word, 8);
    }
    out.write(chunk.substr(0, take));
  }
  out.write(std::string("\n") + kEndLine + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_input text|lf|long|bytes|coloured|pattern SIZE PATH\n");
    return 2;
  }
  const std::string kind = argv[1];
  const uint64_t size = std::strtoull(argv[2], nullptr, 10);
  if (size < 64) {
    std::fprintf(stderr, "make_input: SIZE must be at least 64\n");
    return 2;
  }
  Output out(argv[3]);
  if (kind == "text") {
    writeLines(out, size, "\r\n");
  } else if (kind == "pattern") {
    writeLines(out, size, "\r\n", kPatternEndLine);
  } else if (kind == "lf") {
    writeLines(out, size, "\n");
  } else if (kind == "long") {
    writeLongLine(out, size);
  } else if (kind == "bytes") {
    writeBytes(out, size);
  } else if (kind == "coloured") {
    writeColoured(out, size);
  } else {
    std::fprintf(stderr, "make_input: unknown kind %s\n", argv[1]);
    return 2;
  }
  out.finish();
  return 0;
}
