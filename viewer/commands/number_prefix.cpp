/*
 * Builds a count digit by digit, with the typed characters beside it.
 */
#include "viewer/commands/number_prefix.h"

#include <limits>

namespace viewer {

bool isDigitKey(KeyCode key) { return key >= '0' && key <= '9'; }

void addDigit(NumberPrefix& number, KeyCode key) {
  using platform::LineNumber;
  constexpr LineNumber kLargest = std::numeric_limits<LineNumber>::max();
  const LineNumber digit = key - '0';
  // Tested before multiplying, so nothing wraps: were the largest 255, 25 then 6 saturates (25 >
  // 24), 25 then 5 gives 255.
  number.value = number.value > (kLargest - digit) / 10 ? kLargest : number.value * 10 + digit;
  if (number.length < kNumberShownRoom) number.text[number.length++] = static_cast<char>(key);
}

}  // namespace viewer
