// How the Linux target shows text (included by platform/text.h): a line
// feed starts the next line at the first column; UTF-8 is drawn as such
// when the terminal's locale is UTF-8. The Linux tolo answers from its
// terminal session (platform/host/text.cpp); the test fakes answer what the
// test set.
#pragma once

namespace platform {

// The text may be shown as UTF-8, with its formatting.
constexpr bool kTextMayBeUtf8 = true;

TextConventions textConventions();

}  // namespace platform
