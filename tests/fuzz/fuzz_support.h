// Shared by the fuzz targets (libFuzzer): a check that stops the run with a
// message, so that libFuzzer keeps the input that broke it, and a reader of
// the input's bytes. Each target starts every input with fake::resetAll()
// and runs the code under test against the fakes of tests/fakes/; a misuse
// of a fake stops the run too (fuzz_misuse.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Stops the run (abort) with `what` when `ok` is false.
void check(bool ok, const char* what);

// The input, taken from the front: single bytes and words that steer the
// case, then the rest as the case's data. Past the end every byte is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  uint16_t word() {
    const uint8_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  // The next `count` bytes, or as many as are left.
  std::string bytes(size_t count) {
    const size_t n = count < size_ - next_ ? count : size_ - next_;
    std::string taken(reinterpret_cast<const char*>(data_ + next_), n);
    next_ += n;
    return taken;
  }
  std::string rest() { return bytes(size_ - next_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

}  // namespace fuzz
