// Limits of the Linux target (included by platform/files.h).
#pragma once

#include <cstdint>

namespace platform {

// The longest file name, in characters without its NUL, that a user may
// give: for now the same 64 characters as on DOS.
constexpr uint16_t kLongestFileName = 64;

}  // namespace platform
