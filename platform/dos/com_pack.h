// The packed form of a .COM program, made at build time: the start-up code
// as it is, then the rest of the program compressed. The start-up code
// unpacks the rest in place before anything else runs (platform/dos/start.S
// describes the stream; unpackProgram here is its model).
//
// The compression is a copy-or-byte scheme: each step either copies one byte
// as it is or repeats earlier bytes of the program, which may lie in the
// start-up code too, since that is in place before the unpacking starts.
// The packer chooses the steps for the fewest bits over the whole program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compack {

// The longest copy and the farthest distance the unpacker takes.
constexpr size_t kLongestCopy = 0xFFFF;
constexpr size_t kFarthestDistance = 0xFFFF;

// Bytes of image[0, from) that no copy may read: they differ in the file (the
// start-up code's words for the packer).
struct Unread {
  size_t from = 0, to = 0;
};

// The compressed stream of image[from, end): what unpackProgram turns back
// into those bytes with image[0, from) in place, apart from the `unread`
// runs.
std::vector<uint8_t> packProgram(const std::vector<uint8_t>& image, size_t from,
                                 const std::vector<Unread>& unread = {});

// Unpacks `packed` into image[from, end) as the start-up code does, with
// image[0, from) in place and image at least `end` bytes long. False when the
// stream ends early, copies from before the image or past `end`, or holds a
// number the start-up code's 16-bit registers would not.
bool unpackProgram(const std::vector<uint8_t>& packed, std::vector<uint8_t>& image, size_t from, size_t end);

// The sum the start-up code checks over the file before anything of it
// runs: for each byte in turn, the 16-bit sum rotated right by one bit,
// plus the byte.
uint16_t fileSum(const std::vector<uint8_t>& bytes);

}  // namespace compack
