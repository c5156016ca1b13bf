// The number typed before a pager key: the count the digits make, and the
// text the bottom row shows for them.
#include "viewer/commands/number_prefix.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace viewer;

namespace {

constexpr platform::LineNumber kLargest = std::numeric_limits<platform::LineNumber>::max();

NumberPrefix typed(const std::string& digits) {
  NumberPrefix number{};
  for (char c : digits) addDigit(number, c);
  return number;
}

TEST(NumberPrefix, DigitsMakeTheCountAndShowAsTyped) {
  const std::string many(30, '9');
  const struct {
    std::string digits;
    platform::LineNumber value;
    std::string shown;
  } cases[] = {
      {"5", 5, "5"},
      {"40", 40, "40"},
      {"0", 0, "0"},
      {"007", 7, "007"},  // leading zeros show, and count for nothing
      {"1234567890", 1234567890, "1234567890"},
      {std::to_string(kLargest), kLargest, std::to_string(kLargest)},
      // One more than the largest line number, and far more: the count
      // stops at the largest, never wraps to a small one.
      {std::to_string(kLargest).substr(0, 18) + "8", kLargest, std::to_string(kLargest).substr(0, 18) + "8"},
      {many, kLargest, many.substr(0, kNumberShownRoom)},
  };
  for (const auto& c : cases) {
    const NumberPrefix number = typed(c.digits);
    EXPECT_EQ(number.value, c.value) << c.digits;
    EXPECT_EQ(std::string(number.text, number.length), c.shown) << c.digits;
  }
}

TEST(NumberPrefix, OnlyTheTenDigitsAreDigitKeys) {
  for (KeyCode key = '0'; key <= '9'; ++key) EXPECT_TRUE(isDigitKey(key)) << key;
  for (KeyCode key : {KeyCode{'/'}, KeyCode{':'}, KeyCode{'a'}, KeyCode{' '}, KeyCode{0}, KeyCode{-80}, KeyCode{27}})
    EXPECT_FALSE(isDigitKey(key)) << key;
}

}  // namespace
