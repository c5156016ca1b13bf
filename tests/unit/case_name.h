// Readable names for the cases of a parameterized test, made from what each
// case says of itself: "a name of 36 fills the gap" runs as
// a_name_of_36_fills_the_gap. GoogleTest takes only letters, digits and
// underscores in a name and refuses two cases of one name, so every run of
// other characters becomes one underscore and a repeated description fails
// the test program at its start.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testcase {

inline std::string nameFrom(const std::string& what) {
  std::string name;
  bool gap = false;
  for (char c : what) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  return name.empty() ? "unnamed" : name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases with a `what`.
struct ByWhat {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return nameFrom(info.param.what);
  }
};

}  // namespace testcase
