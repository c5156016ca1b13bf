// The number typed before a pager key, where the viewer takes a pager's
// keys (Linux; viewer/commands/pager_keys.h): the digits gather into a
// count, shown on the bottom row as they are typed, and the first key
// that is no digit ends the number and gets it.
//
// Decisions:
// - The count saturates at the largest line number: a longer run of
//   digits means "as far as it goes", never a wrapped small number.
// - The bottom row shows the digits as typed (leading zeros too), as many
//   as kNumberShownRoom; digits beyond that still count.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/screen/keyboard.h"

namespace viewer {

constexpr uint16_t kNumberShownRoom = 24;

struct NumberPrefix {
  platform::LineNumber value;  // the count, saturated
  uint16_t length;             // digits held in `text`
  char text[kNumberShownRoom];
};

bool isDigitKey(KeyCode key);

// Adds the digit `key` ('0' to '9') to the number.
void addDigit(NumberPrefix& number, KeyCode key);

}  // namespace viewer
