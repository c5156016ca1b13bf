// The DOS target's screen (included by platform/video.h): a PC text mode
// keeps its size while the program runs. A constant, so that TOLO.COM holds
// nothing of the handling of a new size.
#pragma once

namespace platform {

constexpr bool screenSizeCanChange() { return false; }
inline void repaintDisplay() {}

}  // namespace platform
