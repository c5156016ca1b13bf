// How the DOS target shows text (included by platform/text.h): every byte is
// one cell with its PC sign, and line feed and carriage return act as on a
// teletype. A constant, so that the window drawing of TOLO.COM holds only
// the byte rules.
#pragma once

namespace platform {

// Never UTF-8, so never its formatting: what serves them is compiled away.
constexpr bool kTextMayBeUtf8 = false;

constexpr TextConventions textConventions() { return TextConventions{LineEnd::Teletype, false, false}; }

}  // namespace platform
