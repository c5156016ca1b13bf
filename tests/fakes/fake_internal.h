// Shared between the fake service files; not for tests.
#pragma once

#include "tests/fakes/fake_platform.h"

namespace fake {
void resetFiles();

// Reports a use of a fake that the real service would not survive, or that
// breaks the services' rules (see "Misuse" in fake_platform.h).
void reportMisuse(const char* what);
}  // namespace fake
