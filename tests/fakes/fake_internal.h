// Shared between the fake service files; not for tests.
#pragma once

#include "tests/fakes/fake_platform.h"

namespace fake {
void resetFiles();
}  // namespace fake
