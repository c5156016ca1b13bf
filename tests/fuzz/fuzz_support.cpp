#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "tests/fakes/fake_internal.h"

namespace fuzz {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz

// The fakes report a misuse through this function; the unit tests' own
// version (fakes/fake_misuse.cpp) turns it into a GoogleTest failure. A fuzz
// target links this one instead, so the linker never takes the other from
// its library, and a misuse stops the run like a failed check.
namespace fake {

void reportMisuse(const char* what) {
  std::fprintf(stderr, "misuse of the fake platform: %s\n", what);
  std::abort();
}

}  // namespace fake
