// Compressed files read as their text. See decompression.h.
//
// The file is read in blocks into `input`; each library takes what is left
// of the block (`pending`) and gives what it can into the caller's buffer.
// A stream that ends is followed by another when bytes follow it. No
// progress at all with the file at its end means the data stops before
// its stream does: that is damage, as is any error of the library.
#include "platform/host/decompression.h"

#include <bzlib.h>
#include <errno.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

namespace host {
namespace {

constexpr size_t kInputBlock = 65536;

enum class Step : uint8_t { Going, StreamEnded, Failed };

struct Source {
  int descriptor = -1;
  Compression kind = Compression::None;
  const uint8_t* pending = nullptr;
  size_t pendingLength = 0;
  bool fileEnded = false;
  bool betweenStreams = false;  // a stream has ended; what follows starts another
  bool started = false;         // the library's state is set up
  z_stream gzip;
  bz_stream bzip2;
  lzma_stream xz;
  ZSTD_DStream* zstd = nullptr;
};

Source source;
uint8_t input[kInputBlock];

struct Signature {
  Compression kind;
  uint8_t length;
  uint8_t bytes[6];
};
constexpr Signature kSignatures[] = {
    {Compression::Gzip, 2, {0x1F, 0x8B}},
    {Compression::Bzip2, 3, {'B', 'Z', 'h'}},
    {Compression::Xz, 6, {0xFD, '7', 'z', 'X', 'Z', 0x00}},
    {Compression::Zstd, 4, {0x28, 0xB5, 0x2F, 0xFD}},
};

// Sets up the library for a stream; false when it has no memory.
bool startStream() {
  Source& s = source;
  switch (s.kind) {
    case Compression::Gzip:
      s.gzip = z_stream{};
      s.started = inflateInit2(&s.gzip, 16 + MAX_WBITS) == Z_OK;  // 16: the gzip wrapper only
      break;
    case Compression::Bzip2:
      s.bzip2 = bz_stream{};
      s.started = BZ2_bzDecompressInit(&s.bzip2, 0, 0) == BZ_OK;
      break;
    case Compression::Xz:
      s.xz = LZMA_STREAM_INIT;
      s.started = lzma_stream_decoder(&s.xz, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
      break;
    case Compression::Zstd:
      s.zstd = ZSTD_createDStream();
      s.started = s.zstd != nullptr && !ZSTD_isError(ZSTD_initDStream(s.zstd));
      break;
    case Compression::None:
      s.started = false;
      break;
  }
  return s.started;
}

void endStream() {
  Source& s = source;
  if (!s.started) return;
  switch (s.kind) {
    case Compression::Gzip:
      inflateEnd(&s.gzip);
      break;
    case Compression::Bzip2:
      BZ2_bzDecompressEnd(&s.bzip2);
      break;
    case Compression::Xz:
      lzma_end(&s.xz);
      break;
    case Compression::Zstd:
      ZSTD_freeDStream(s.zstd);
      s.zstd = nullptr;
      break;
    case Compression::None:
      break;
  }
  s.started = false;
}

// The next stream after one that ended. zlib takes a reset, libbz2 a new
// start; liblzma reads concatenated streams itself and libzstd frames.
bool startNextStream() {
  Source& s = source;
  if (s.kind == Compression::Gzip) return inflateReset(&s.gzip) == Z_OK;
  if (s.kind == Compression::Bzip2) {
    endStream();
    return startStream();
  }
  return true;
}

Step gzipStep(uint8_t* out, size_t room, size_t& produced) {
  z_stream& z = source.gzip;
  z.next_in = const_cast<Bytef*>(source.pending);
  z.avail_in = static_cast<uInt>(source.pendingLength);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(room);
  const int result = inflate(&z, Z_NO_FLUSH);
  produced = room - z.avail_out;
  source.pending = z.next_in;
  source.pendingLength = z.avail_in;
  if (result == Z_STREAM_END) return Step::StreamEnded;
  return result == Z_OK || result == Z_BUF_ERROR ? Step::Going : Step::Failed;
}

Step bzip2Step(uint8_t* out, size_t room, size_t& produced) {
  bz_stream& b = source.bzip2;
  b.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(source.pending));
  b.avail_in = static_cast<unsigned>(source.pendingLength);
  b.next_out = reinterpret_cast<char*>(out);
  b.avail_out = static_cast<unsigned>(room);
  const int result = BZ2_bzDecompress(&b);
  produced = room - b.avail_out;
  source.pending = reinterpret_cast<const uint8_t*>(b.next_in);
  source.pendingLength = b.avail_in;
  if (result == BZ_STREAM_END) return Step::StreamEnded;
  return result == BZ_OK ? Step::Going : Step::Failed;
}

Step xzStep(uint8_t* out, size_t room, size_t& produced) {
  lzma_stream& x = source.xz;
  x.next_in = source.pending;
  x.avail_in = source.pendingLength;
  x.next_out = out;
  x.avail_out = room;
  // Concatenated streams end only when told that the input has.
  const lzma_ret result = lzma_code(&x, source.fileEnded ? LZMA_FINISH : LZMA_RUN);
  produced = room - x.avail_out;
  source.pending = x.next_in;
  source.pendingLength = x.avail_in;
  if (result == LZMA_STREAM_END) return Step::StreamEnded;
  return result == LZMA_OK ? Step::Going : Step::Failed;
}

Step zstdStep(uint8_t* out, size_t room, size_t& produced) {
  ZSTD_outBuffer output{out, room, 0};
  ZSTD_inBuffer in{source.pending, source.pendingLength, 0};
  const size_t result = ZSTD_decompressStream(source.zstd, &output, &in);
  produced = output.pos;
  source.pending += in.pos;
  source.pendingLength -= in.pos;
  if (ZSTD_isError(result)) return Step::Failed;
  // 0: a frame is whole and all of it given out.
  return result == 0 ? Step::StreamEnded : Step::Going;
}

Step step(uint8_t* out, size_t room, size_t& produced) {
  switch (source.kind) {
    case Compression::Gzip:
      return gzipStep(out, room, produced);
    case Compression::Bzip2:
      return bzip2Step(out, room, produced);
    case Compression::Xz:
      return xzStep(out, room, produced);
    case Compression::Zstd:
      return zstdStep(out, room, produced);
    case Compression::None:
      break;
  }
  return Step::Failed;
}

// Reads the next block of the file once what was read is used up: false
// with errno set when the read fails.
bool readMore() {
  Source& s = source;
  if (s.pendingLength > 0 || s.fileEnded) return true;
  ssize_t n;
  do {
    n = read(s.descriptor, input, sizeof input);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  s.pending = input;
  s.pendingLength = static_cast<size_t>(n);
  s.fileEnded = n == 0;
  return true;
}

}  // namespace

Compression compressionOf(const uint8_t* start, size_t length) {
  for (const Signature& signature : kSignatures) {
    if (length < signature.length) continue;
    bool same = true;
    for (uint8_t i = 0; i < signature.length; ++i) same = same && start[i] == signature.bytes[i];
    if (same) return signature.kind;
  }
  return Compression::None;
}

bool startDecompression(int descriptor, int& failure) {
  endDecompression();
  failure = 0;
  Source& s = source;
  s.descriptor = descriptor;
  // The first bytes, as many as the longest signature: a file that is not
  // compressed costs no more than that (and leaves the block's other pages
  // untouched); a compressed one is decompressed from its start, the rest
  // read as the library takes it.
  constexpr size_t kSignatureRoom = sizeof kSignatures[0].bytes;
  size_t got = 0;
  while (got < kSignatureRoom) {
    const ssize_t n = read(descriptor, input + got, kSignatureRoom - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) {
      s.fileEnded = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  s.kind = failure == 0 ? compressionOf(input, got) : Compression::None;
  if (s.kind == Compression::None) {
    endDecompression();
    return false;
  }
  s.pending = input;
  s.pendingLength = got;
  return true;
}

bool decompressing() { return source.descriptor >= 0; }

Inflow decompress(uint8_t* out, size_t room, size_t& produced) {
  Source& s = source;
  produced = 0;
  if (!s.started && !s.betweenStreams && !startStream()) return Inflow::NoMemory;
  if (!readMore()) return Inflow::ReadFailed;
  if (s.betweenStreams) {
    if (s.pendingLength == 0) return s.fileEnded ? Inflow::Ended : Inflow::Produced;
    if (!startNextStream()) return Inflow::NoMemory;
    s.betweenStreams = false;
  }
  const size_t before = s.pendingLength;
  const Step result = step(out, room, produced);
  if (result == Step::Failed) return Inflow::Damaged;
  if (result == Step::StreamEnded) {
    s.betweenStreams = true;
    return Inflow::Produced;
  }
  const bool stuck = produced == 0 && s.pendingLength == before && s.fileEnded;
  return stuck ? Inflow::Damaged : Inflow::Produced;
}

void endDecompression() {
  endStream();
  Source& s = source;
  if (s.descriptor >= 0) close(s.descriptor);
  s.descriptor = -1;
  s.kind = Compression::None;
  s.pending = nullptr;
  s.pendingLength = 0;
  s.fileEnded = false;
  s.betweenStreams = false;
}

}  // namespace host
