#include "viewer/engine/find_rules.h"

#include "common/utf8.h"

namespace viewer {
namespace {

// Whether the Unicode character is a capital letter of the scripts named
// in the header.
bool isCapital(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
  // Latin Extended-A pairs a capital with the small letter after it, the
  // odd ones from U+0139 to U+0148 and from U+0179; U+0178 stands alone.
  if (c >= 0x100 && c <= 0x137) return c % 2 == 0;
  if (c >= 0x139 && c <= 0x148) return c % 2 == 1;
  if (c >= 0x14A && c <= 0x177) return c % 2 == 0;
  if (c == 0x178) return true;
  if (c >= 0x179 && c <= 0x17E) return c % 2 == 1;
  if (c >= 0x391 && c <= 0x3A9) return c != 0x3A2;
  return c >= 0x400 && c <= 0x42F;
}

// The length of the well-formed UTF-8 character at `at`, else 1.
uint16_t characterLength(const char* text, uint16_t at, uint16_t length) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const uint8_t bytes = utf8Length(lead);
  if (bytes <= 1 || at + bytes > length) return 1;
  for (uint8_t i = 1; i < bytes; ++i)
    if (!utf8Follows(lead, i, static_cast<uint8_t>(text[at + i]))) return 1;
  return bytes;
}

bool isPatternCharacter(char c) {
  for (const char* p = ".[](){}*+?|^$\\"; *p != '\0'; ++p)
    if (*p == c) return true;
  return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlphanumeric(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reading a pattern from left to right.
class PatternReader {
 public:
  PatternReader(const char* pattern, uint16_t length) : p_(pattern), length_(length) {}
  bool done() const { return at_ >= length_; }
  char peek(uint16_t ahead = 0) const { return at_ + ahead < length_ ? p_[at_ + ahead] : '\0'; }
  uint16_t at() const { return at_; }
  void skip(uint16_t count = 1) { at_ = static_cast<uint16_t>(at_ + count); }

  // Past a bracket expression whose "[" is next: "]" right after "[" or
  // "[^" is a member, and [: :], [= =] and [. .] hold their own "]".
  void skipBracket() {
    skip();
    if (peek() == '^') skip();
    if (peek() == ']') skip();
    while (!done() && peek() != ']') {
      if (peek() == '[' && (peek(1) == ':' || peek(1) == '=' || peek(1) == '.')) {
        const char kind = peek(1);
        skip(2);
        while (!done() && !(peek() == kind && peek(1) == ']')) skip();
        skip(2);
      } else {
        skip();
      }
    }
    skip();
  }

  // Past a group whose "(" is next, with the groups and brackets in it.
  void skipGroup() {
    skip();
    uint16_t depth = 1;
    while (!done() && depth > 0) {
      const char c = peek();
      if (c == '\\') {
        skip(2);
      } else if (c == '[') {
        skipBracket();
      } else {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        skip();
      }
    }
  }

  // The quantifier next, if any, taken: whether it lets the atom before it
  // go unmatched (*, ?, {0...}, or a "{" that is no interval, read the
  // safe way); `any` tells whether there was one.
  bool takeQuantifiers(bool& any) {
    any = false;
    bool optional = false;
    for (;;) {
      const char c = peek();
      if (c == '*' || c == '?') {
        optional = true;
      } else if (c == '+') {
      } else if (c == '{') {
        // Optional when its least count is 0: no digit, or zeros alone.
        uint16_t ahead = 1;
        bool zero = true;
        for (; isDigit(peek(ahead)); ++ahead) zero = zero && peek(ahead) == '0';
        if (zero) optional = true;
        while (!done() && peek() != '}') skip();
      } else {
        return optional;
      }
      any = true;
      skip();
    }
  }

 private:
  const char* p_;
  uint16_t length_;
  uint16_t at_ = 0;
};

}  // namespace

bool findIgnoresCase(const char* text, uint16_t length, FindCase rule) {
  if (rule != FindCase::IgnoredWithoutCapitals) return rule == FindCase::Ignored;
  for (uint16_t at = 0; at < length;) {
    const uint16_t bytes = characterLength(text, at, length);
    const uint32_t c = bytes == 1
                           ? static_cast<uint8_t>(text[at])
                           : utf8Character(reinterpret_cast<const uint8_t*>(text + at), static_cast<uint8_t>(bytes));
    if ((bytes > 1 || c < 0x80) && isCapital(c)) return false;
    at = static_cast<uint16_t>(at + bytes);
  }
  return true;
}

bool holdsPatternCharacters(const char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i)
    if (isPatternCharacter(text[i])) return true;
  return false;
}

uint16_t requiredLiteral(const char* pattern, uint16_t length, bool ignoreCase, char* literal) {
  // An alternative outside the groups (which are passed over whole) lets a
  // match go without anything on the other side.
  PatternReader scout(pattern, length);
  while (!scout.done()) {
    const char c = scout.peek();
    if (c == '|') return 0;
    if (c == '\\') {
      scout.skip(2);
    } else if (c == '[') {
      scout.skipBracket();
    } else if (c == '(') {
      scout.skipGroup();
    } else {
      scout.skip();
    }
  }
  uint16_t best = 0;      // the longest run so far, at the start of `literal`
  uint16_t runStart = 0;  // the run being read, in `literal` behind the best
  uint16_t runLength = 0;
  const auto endRun = [&]() {
    if (runLength > best) {
      for (uint16_t i = 0; i < runLength; ++i) literal[i] = literal[runStart + i];
      best = runLength;
    }
    runStart = best;
    runLength = 0;
  };
  PatternReader reader(pattern, length);
  while (!reader.done()) {
    const char c = reader.peek();
    bool any = false;
    if (c == '[' || c == '(' || c == '.' || c == '^' || c == '$' || c == '*' || c == '+' || c == '?' || c == '{' ||
        c == ')' ||
        (c == '\\' && (reader.at() + 1 >= length || isAlphanumeric(reader.peek(1)) || reader.peek(1) == '<' ||
                       reader.peek(1) == '>' || reader.peek(1) == '`' || reader.peek(1) == '\''))) {
      if (c == '[') {
        reader.skipBracket();
      } else if (c == '(') {
        reader.skipGroup();
      } else {
        reader.skip(c == '\\' ? 2 : 1);
      }
      reader.takeQuantifiers(any);
      endRun();
      continue;
    }
    // One character, its bytes as they stand (after a backslash, the
    // character it quotes).
    if (c == '\\') reader.skip();
    const uint16_t from = reader.at();
    const uint16_t bytes = characterLength(pattern, from, length);
    reader.skip(bytes);
    const bool optional = reader.takeQuantifiers(any);
    const bool foldsBeyondAscii = ignoreCase && static_cast<uint8_t>(pattern[from]) >= 0x80;
    if (optional || foldsBeyondAscii) {
      endRun();
      continue;
    }
    for (uint16_t i = 0; i < bytes; ++i) literal[runStart + runLength++] = pattern[from + i];
    if (any) endRun();
  }
  endRun();
  return best;
}

}  // namespace viewer
