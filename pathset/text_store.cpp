#include "pathset/text_store.h"

namespace pathset {

namespace {
constexpr char kPathPrefix[] = "PATH=";
constexpr uint16_t kPathPrefixLength = sizeof kPathPrefix - 1;
}  // namespace

void TextStore::startPath() {
  pathLength_ = 0;
  append(kPathPrefix, kPathPrefixLength);
}

bool TextStore::appendPathEntry(const char* entry, uint16_t length) {
  // Counted in 32 bits: `length` may be as large as the whole room.
  const uint32_t grown = static_cast<uint32_t>(pathLength_) + length + 1;
  if (grown > static_cast<uint32_t>(capacity() - pathStart() - kReadRoomReserve)) return false;
  append(entry, length);
  append(";", 1);
  return true;
}

void TextStore::removeLastSeparator() {
  if (pathLength_ > 0) --pathLength_;
}

void TextStore::append(const char* text, uint16_t length) {
  // A record from the reader lies exactly at the place it is appended to, so
  // each byte is copied onto itself. Copying front to back keeps any text
  // at or behind that place intact until it is copied.
  char* to = bytes_ + pathStart() + pathLength_;
  for (uint16_t i = 0; i < length; ++i) to[i] = text[i];
  pathLength_ = static_cast<uint16_t>(pathLength_ + length);
}

}  // namespace pathset
