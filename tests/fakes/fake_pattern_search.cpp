// Fake of platform/pattern_search.h: no pattern search until a test asks
// for the Linux answer, then a small matcher (see fake_platform.h) that
// records what the program asked of it.
#include <string>

#include "platform/pattern_search.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

// Shared by both halves of the file: a test sets `on`, a successful compilePattern() fills in the
// pattern, and findPattern() reads it through matchesAt().
struct PatternSearch {
  bool on;
  PatternRecord record;
  // The pattern in force, its anchors taken off.
  std::string body;
  bool anchoredAtStart;
  bool anchoredAtEnd;
  bool inForce;  // a pattern has compiled
};
PatternSearch patterns;

// Case is folded for ASCII letters alone; any other byte must be equal.
bool sameByte(char a, char b, bool ignoreCase) {
  if (a == b) return true;
  if (!ignoreCase) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
  return lower(a) == lower(b);
}

// Position 0 has no byte before it to look at, so the text's own flag answers there.
bool lineStartAt(const platform::PatternText& text, uint32_t at) {
  return at == 0 ? text.startsLine : text.bytes[at - 1] == '\n';
}

bool lineEndAt(const platform::PatternText& text, uint32_t at) {
  return at == text.length ? text.endsLine : text.bytes[at] == '\n';
}

// The body has a fixed length, so one comparison settles a position. An empty body matches
// wherever the anchors allow.
bool matchesAt(const platform::PatternText& text, uint32_t at) {
  if (patterns.anchoredAtStart && !lineStartAt(text, at)) return false;
  const std::string& body = patterns.body;
  if (at + body.size() > text.length) return false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = text.bytes[at + i];
    if (body[i] == '.' ? c == '\n' : !sameByte(body[i], c, patterns.record.ignoreCase)) return false;
  }
  return !patterns.anchoredAtEnd || lineEndAt(text, static_cast<uint32_t>(at + body.size()));
}

}  // namespace

void resetPatternSearch() { patterns = PatternSearch{}; }

void useLinuxPatterns(bool on) { patterns.on = on; }

const PatternRecord& patternRecord() { return patterns.record; }

}  // namespace fake

namespace platform {

bool patternsSearched() { return fake::patterns.on; }

bool compilePattern(const char* pattern, uint16_t length, bool ignoreCase, char (&message)[kPatternMessageRoom]) {
  auto& p = fake::patterns;
  if (!p.on) fake::reportMisuse("compilePattern without pattern search (DOS has none)");
  ++p.record.compiles;
  std::string text(pattern, length);
  // The pattern ends at its first NUL, if it holds one.
  text = text.substr(0, text.find('\0'));
  if (text.find('(') != std::string::npos) {
    std::string(fake::kFakePatternMessage).copy(message, kPatternMessageRoom - 1);
    // copy() writes no terminator; sizeof counts the literal's own, so this index is just past the
    // text.
    message[sizeof fake::kFakePatternMessage - 1] = '\0';
    // The attempt is counted, but a pattern compiled earlier stays in force.
    return false;
  }
  p.record.compiled = text;
  p.record.ignoreCase = ignoreCase;
  p.anchoredAtStart = !text.empty() && text.front() == '^';
  if (p.anchoredAtStart) text.erase(0, 1);
  // Tested after "^" is gone, so "^" alone leaves an empty text here, and "^$" becomes an empty
  // body with both anchors.
  p.anchoredAtEnd = !text.empty() && text.back() == '$';
  if (p.anchoredAtEnd) text.pop_back();
  p.body = text;
  p.inForce = true;
  message[0] = '\0';
  return true;
}

bool findPattern(const PatternText& text, uint32_t from, uint32_t& start, uint32_t& end) {
  auto& p = fake::patterns;
  if (!p.on) fake::reportMisuse("findPattern without pattern search (DOS has none)");
  if (from > text.length) fake::reportMisuse("findPattern from beyond the text's end");
  ++p.record.searches;
  // A reported misuse does not stop the call, so this check also keeps the subtraction below from
  // wrapping.
  if (!p.inForce || from > text.length) return false;
  // Counts up to the text's end even when a match comes early.
  p.record.bytesSearched += text.length - from;
  // The end itself is tried too: "$" in "ab" with endsLine set gives start and end 2.
  for (uint32_t at = from; at <= text.length; ++at) {
    if (fake::matchesAt(text, at)) {
      start = at;
      end = static_cast<uint32_t>(at + p.body.size());
      return true;
    }
  }
  return false;
}

}  // namespace platform
