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

}  // namespace

bool checkPathFileName(const char* text, uint16_t length) {
  if (length == 0 || length > platform::kLongestFileName) return false;
  const uint8_t* name = reinterpret_cast<const uint8_t*>(text);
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

}  // namespace pathset
