// The Linux target searches patterns through the C library (included by
// platform/pattern_search.h; platform/host/pattern_search.cpp). A function,
// so that the test fakes can answer either target's choice.
#pragma once

namespace platform {

bool patternsSearched();

}  // namespace platform
