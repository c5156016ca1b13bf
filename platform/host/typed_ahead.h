// Whether keys wait that the program has not taken yet: bytes the terminal
// has sent and the keyboard (keyboard.cpp) has not read, or has read and
// not yet delivered. A picture drawn while keys wait is not sent: the
// program draws the next one at once (video.cpp's presentScreen), and a
// poll that finds no key sends the last one.
#pragma once

namespace host {

bool keysTypedAhead();

}  // namespace host
