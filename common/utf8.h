// Well-formed UTF-8, byte by byte: which bytes lead a character, which may
// follow them, and the character a complete sequence holds. Only the
// shortest form of each character from U+0080 to U+10FFFF, surrogates
// excluded, is well-formed (the table of well-formed byte sequences of the
// Unicode standard); every other byte sequence is not UTF-8. Shared by the
// viewer's text readers and Find and by the path setter's report.
#pragma once

#include <cstdint>

// The length of the sequence `lead` starts: 1 for ASCII, 2 to 4 for a lead
// byte, 0 for a byte that starts no character (a continuation byte, C0,
// C1, F5 to FF).
constexpr uint8_t utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Whether `byte` may be byte number `index` (1 to 3) of a sequence that
// `lead` starts. The second byte's range depends on the lead, which keeps
// out overlong forms (E0, F0), surrogates (ED) and characters past U+10FFFF
// (F4); every other following byte is 80 to BF.
constexpr bool utf8Follows(uint8_t lead, uint8_t index, uint8_t byte) {
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

// The character of a well-formed sequence of `length` (1 to 4) bytes.
constexpr uint32_t utf8Character(const uint8_t* bytes, uint8_t length) {
  constexpr uint8_t kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  if (length == 0 || length > 4) return 0;
  uint32_t code = bytes[0] & kLeadBits[length];
  for (uint8_t i = 1; i < length; ++i) code = (code << 6) | (bytes[i] & 0x3F);
  return code;
}

// Writes the UTF-8 of `code` (U+0000 to U+10FFFF) to `bytes`; gives how
// many bytes it takes, 1 to 4.
constexpr uint8_t utf8Encode(uint32_t code, uint8_t (&bytes)[4]) {
  if (code < 0x80) {
    bytes[0] = static_cast<uint8_t>(code);
    return 1;
  }
  if (code < 0x800) {
    bytes[0] = static_cast<uint8_t>(0xC0 | (code >> 6));
    bytes[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    bytes[0] = static_cast<uint8_t>(0xE0 | (code >> 12));
    bytes[1] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
    bytes[2] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<uint8_t>(0xF0 | (code >> 18));
  bytes[1] = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
  bytes[2] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
  bytes[3] = static_cast<uint8_t>(0x80 | (code & 0x3F));
  return 4;
}
