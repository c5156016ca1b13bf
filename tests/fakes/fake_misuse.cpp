// Misuse of a fake is reported as a GoogleTest failure of the running test.
// Nothing is thrown: the code under test is built without exceptions, so
// the fake reports and returns a harmless answer instead of unwinding
// through it.
#include <gtest/gtest.h>

#include "tests/fakes/fake_internal.h"

namespace fake {

void reportMisuse(const char* what) { ADD_FAILURE() << "misuse of the fake platform: " << what; }

}  // namespace fake
