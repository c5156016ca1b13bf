#include "pathset/path_file_name.h"

#include "platform/files.h"

namespace pathset {

namespace {

constexpr char kForbidden[] = "\"/[]*?|<>+=;,";

bool isLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isForbidden(uint8_t c) {
  if (c < 0x21) return true;  // blank and control characters
  for (const char* f = kForbidden; *f != '\0'; ++f) {
    if (c == static_cast<uint8_t>(*f)) return true;
  }
  return false;
}

// DOS's syntax of a name: a drive, directories and one name with at most
// one extension.
bool followsDosSyntax(const uint8_t* name, uint16_t length) {
  bool dotSeen = false;
  bool afterSeparator = false;
  for (uint16_t i = 0; i < length; ++i) {
    const uint8_t c = name[i];
    if (c == '.') {
      // One dot only, and never at the start or behind a separator.
      if (dotSeen || i == 0 || afterSeparator || name[i - 1] == ':') return false;
      dotSeen = true;
      continue;
    }
    if (platform::isDirectorySeparator(static_cast<char>(c))) {
      // No directory behind the extension, and no empty directory name.
      if (dotSeen || afterSeparator) return false;
      afterSeparator = true;
      continue;
    }
    if (isForbidden(c)) return false;
    afterSeparator = false;
    if (c == ':' && !(i == 1 && isLetter(name[0]))) return false;
  }
  return name[length - 1] != ':' && !afterSeparator;
}

// A name as a Linux shell gives it: the host takes any bytes but NUL, so
// only what could not name one file is refused. A control character (NUL
// included) would be echoed to the terminal by "cannot find path file"; "*"
// and "?" are wildcards to the file layer, which could find several files.
bool canNameOneHostFile(const uint8_t* name, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) {
    const uint8_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == '*' || c == '?') return false;
  }
  return true;
}

}  // namespace

bool checkPathFileName(const char* text, uint16_t length) {
  if (length == 0 || length > platform::kLongestFileName) return false;
  const uint8_t* name = reinterpret_cast<const uint8_t*>(text);
  return platform::pathFileNameFollowsDosSyntax() ? followsDosSyntax(name, length) : canNameOneHostFile(name, length);
}

}  // namespace pathset
