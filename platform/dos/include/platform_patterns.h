// The DOS target has no pattern search (included by
// platform/pattern_search.h): a constant, so that every use of it is
// compiled out of TOLO.COM, which searches for plain text.
#pragma once

namespace platform {

constexpr bool kPatternsMayBeSearched = false;
constexpr bool patternsSearched() { return false; }

}  // namespace platform
