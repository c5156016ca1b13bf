// Compressed files read as their text, on Linux: gzip, bzip2, xz and zstd,
// told apart by their first bytes (never by their names), decompressed
// through their own libraries (zlib, libbz2, liblzma, libzstd).
//
// One file at a time is decompressed: the viewer copies its text into the
// same unlinked copy that standard input goes to (standard_input.cpp).
// Several streams one after the other (gzip members, bzip2 and xz streams,
// zstd frames) read as one text, as gzip -d and the other tools read them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

enum class Compression : uint8_t { None, Gzip, Bzip2, Xz, Zstd };

// The compression whose magic bytes `start` begins with.
Compression compressionOf(const uint8_t* start, size_t length);

enum class Inflow : uint8_t {
  Produced,    // `produced` bytes (perhaps 0: nothing came out of this step)
  Ended,       // the last stream ended where the file ends
  Damaged,     // the data cannot be decompressed from here on (or is cut short)
  ReadFailed,  // reading the file failed: errno tells why
  NoMemory,    // the library could not get its memory
};

// Begins decompressing the file open at `descriptor` (which it then owns)
// when its first bytes are those of a compression: true then. False, with
// the descriptor closed, when it is no compressed file; `failure` is the
// errno of a read that failed (0 otherwise).
bool startDecompression(int descriptor, int& failure);

// Decompresses up to `room` bytes into `out`. One read of the file at
// most, so that a call returns soon and the caller can read its keys.
Inflow decompress(uint8_t* out, size_t room, size_t& produced);

// Whether a decompression has been started and not ended.
bool decompressing();

// Frees the library's state and closes the file.
void endDecompression();

}  // namespace host
