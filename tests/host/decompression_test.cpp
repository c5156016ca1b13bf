// Compressed files read as their text on Linux (platform/standard_input.h,
// platform/host/decompression.h), on real files made here through each
// library: whole files, several streams one after the other, files cut off
// and files damaged in the middle, and files that only look compressed.
#include "platform/host/decompression.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/standard_input.h"

namespace {

// Lines of numbers that do not repeat, so that the compressed forms are
// long (bzip2's blocks are 900 kB: a damaged file still has whole blocks
// before the damage).
std::string sampleText(size_t lines) {
  std::string text;
  uint32_t value = 12345;
  for (size_t i = 0; i < lines; ++i) {
    value = value * 1103515245u + 12345u;
    text += "line " + std::to_string(i + 1) + " " + std::to_string(value) + "\n";
  }
  return text;
}

std::string gzipOf(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string bzip2Of(const std::string& text) {
  std::string out(text.size() + text.size() / 100 + 1024, '\0');
  unsigned length = static_cast<unsigned>(out.size());
  BZ2_bzBuffToBuffCompress(&out[0], &length, const_cast<char*>(text.data()), static_cast<unsigned>(text.size()), 9, 0,
                           0);
  out.resize(length);
  return out;
}

std::string xzOf(const std::string& text) {
  std::string out(lzma_stream_buffer_bound(text.size()), '\0');
  size_t length = 0;
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                          reinterpret_cast<uint8_t*>(&out[0]), &length, out.size());
  out.resize(length);
  return out;
}

// With the checksum, as the zstd tool writes it.
std::string zstdOf(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  const size_t length = ZSTD_compress2(context, &out[0], out.size(), text.data(), text.size());
  ZSTD_freeCCtx(context);
  out.resize(ZSTD_isError(length) ? 0 : length);
  return out;
}

struct Format {
  const char* name;
  std::string (*compress)(const std::string&);
};
const Format kFormats[] = {{"gzip", gzipOf}, {"bzip2", bzip2Of}, {"xz", xzOf}, {"zstd", zstdOf}};

struct Reading {
  bool compressed = false;
  std::string text;
  bool damaged = false;
  platform::DosCode failure = 0;
};

class DecompressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tolo-compressed.XXXXXX";
    const int descriptor = mkstemp(name);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    path_ = name;
  }
  void TearDown() override { unlink(path_.c_str()); }

  void write(const std::string& bytes) {
    FILE* file = fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }

  // What the copy would get: the whole decompressed text, read as the
  // viewer reads standard input.
  Reading read() {
    Reading reading;
    reading.failure = platform::openCompressedInput(path_.c_str(), reading.compressed);
    if (!reading.compressed) return reading;
    uint8_t block[61440];
    for (int calls = 0; calls < 100000; ++calls) {
      uint16_t got = 0;
      bool ended = false;
      reading.failure = platform::readStandardInput(block, sizeof block, got, ended);
      reading.text.append(reinterpret_cast<char*>(block), got);
      if (ended || reading.failure != 0) break;
    }
    reading.damaged = platform::inputDamaged();
    platform::stopReadingStandardInput();
    return reading;
  }

  std::string path_;
};

TEST_F(DecompressionTest, EachFormatReadsAsItsWholeText) {
  const std::string text = sampleText(150000);  // about 3 MB
  for (const Format& format : kFormats) {
    write(format.compress(text));
    const Reading reading = read();
    EXPECT_TRUE(reading.compressed) << format.name;
    EXPECT_EQ(reading.failure, 0) << format.name;
    EXPECT_FALSE(reading.damaged) << format.name;
    EXPECT_TRUE(reading.text == text) << format.name << ": " << reading.text.size() << " of " << text.size();
  }
}

TEST_F(DecompressionTest, StreamsOneAfterTheOtherReadAsOneText) {
  const std::string first = sampleText(1000);
  const std::string second = "and a second stream\n";
  for (const Format& format : kFormats) {
    write(format.compress(first) + format.compress(second));
    const Reading reading = read();
    EXPECT_FALSE(reading.damaged) << format.name;
    EXPECT_TRUE(reading.text == first + second) << format.name << ": " << reading.text.size();
  }
}

TEST_F(DecompressionTest, AnEmptyCompressedTextIsEmpty) {
  for (const Format& format : kFormats) {
    write(format.compress(""));
    const Reading reading = read();
    EXPECT_TRUE(reading.compressed) << format.name;
    EXPECT_FALSE(reading.damaged) << format.name;
    EXPECT_EQ(reading.text, "") << format.name;
  }
}

// A file cut off gives exactly what its whole part holds, and says it is
// damaged.
TEST_F(DecompressionTest, AFileCutOffShowsWhatCameBeforeTheCut) {
  const std::string text = sampleText(150000);
  for (const Format& format : kFormats) {
    const std::string whole = format.compress(text);
    write(whole.substr(0, whole.size() * 2 / 3));
    const Reading reading = read();
    EXPECT_TRUE(reading.damaged) << format.name;
    EXPECT_EQ(reading.failure, 0) << format.name;
    EXPECT_GT(reading.text.size(), 0u) << format.name;
    EXPECT_LT(reading.text.size(), text.size()) << format.name;
    EXPECT_TRUE(text.compare(0, reading.text.size(), reading.text) == 0) << format.name << ": not the text's start";
  }
}

// Bytes overwritten in the middle: the text before them shows, and the
// reading says it is damaged.
TEST_F(DecompressionTest, DamageInTheMiddleShowsTheTextBeforeIt) {
  const std::string text = sampleText(150000);
  for (const Format& format : kFormats) {
    std::string bytes = format.compress(text);
    bytes.replace(bytes.size() / 2, 64, 64, '\xFF');
    write(bytes);
    const Reading reading = read();
    EXPECT_TRUE(reading.damaged) << format.name;
    EXPECT_EQ(reading.failure, 0) << format.name;
    ASSERT_GT(reading.text.size(), 100000u) << format.name;
    EXPECT_LT(reading.text.size(), text.size()) << format.name;
    EXPECT_TRUE(text.compare(0, 100000, reading.text, 0, 100000) == 0) << format.name << ": not the text's start";
  }
}

// The magic bytes decide, and only they: a text that starts like no
// compression is no compressed file, whatever its name; one that starts
// with a magic but holds nothing of the format is damaged at once.
TEST_F(DecompressionTest, TheFirstBytesDecideNotTheName) {
  struct Case {
    std::string bytes;
    bool compressed;
  };
  const Case cases[] = {
      {"plain text\n", false},
      {"", false},
      {"\x1F", false},
      {"BZ", false},
      {std::string("\x1F\x8Bnot gzip at all", 16), true},
      {"BZhnot bzip2", true},
      {std::string("\xFD"
                   "7zXZ\0rest",
                   10),
       true},
      {"\x28\xB5\x2F\xFDrest", true},
  };
  for (const Case& c : cases) {
    write(c.bytes);
    const Reading reading = read();
    EXPECT_EQ(reading.compressed, c.compressed) << c.bytes;
    EXPECT_EQ(reading.damaged, c.compressed) << c.bytes;
    EXPECT_EQ(reading.text, "") << c.bytes;
  }
}

TEST_F(DecompressionTest, AMissingFileIsLeftToTheOrdinaryOpen) {
  unlink(path_.c_str());
  bool compressed = true;
  EXPECT_EQ(platform::openCompressedInput(path_.c_str(), compressed), 0);
  EXPECT_FALSE(compressed);
  EXPECT_FALSE(host::decompressing());
}

}  // namespace
