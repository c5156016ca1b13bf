// The Linux target searches patterns through the C library (included by
// platform/pattern_search.h; platform/host/pattern_search.cpp). A function,
// so that the test fakes can answer either target's choice.
#pragma once

namespace platform {

// Patterns may be searched: room for what serves them is kept.
constexpr bool kPatternsMayBeSearched = true;

bool patternsSearched();

}  // namespace platform
