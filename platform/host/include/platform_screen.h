// The Linux target's screen (included by platform/video.h): the terminal
// may be resized while the program runs (platform/host/video.cpp). A
// function, so that the test fakes can answer either way.
#pragma once

namespace platform {

bool screenSizeCanChange();
void repaintDisplay();

}  // namespace platform
