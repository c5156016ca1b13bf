// Pattern search on Linux (platform/pattern_search.h): the C library's POSIX
// regular expressions, extended syntax, compiled with REG_NEWLINE so that
// a run of several lines is searched as lines. The text is given by its
// length (REG_STARTEND), so NUL bytes in it are searched as text and
// nothing has to be copied to end it.
#include "platform/pattern_search.h"

#include <regex.h>
#include <string.h>

namespace platform {
namespace {

// The pattern longest taken (the Find field's text as UTF-8 is far less).
constexpr uint16_t kLongestPattern = 1024;

struct CompiledPattern {
  regex_t expression;
  bool compiled;
};
CompiledPattern inForce;

}  // namespace

bool patternsSearched() { return true; }

bool compilePattern(const char* pattern, uint16_t length, bool ignoreCase, char (&message)[kPatternMessageRoom]) {
  char text[kLongestPattern + 1];
  const uint16_t taken = length < kLongestPattern ? length : kLongestPattern;
  memcpy(text, pattern, taken);
  text[taken] = '\0';
  regex_t expression;
  const int flags = REG_EXTENDED | REG_NEWLINE | (ignoreCase ? REG_ICASE : 0);
  const int error = regcomp(&expression, text, flags);
  if (error != 0) {
    regerror(error, &expression, message, sizeof message);
    return false;
  }
  if (inForce.compiled) regfree(&inForce.expression);
  inForce.expression = expression;
  inForce.compiled = true;
  message[0] = '\0';
  return true;
}

bool findPattern(const PatternText& text, uint32_t from, uint32_t& start, uint32_t& end) {
  if (!inForce.compiled || from > text.length) return false;
  regmatch_t match[1];
  match[0].rm_so = static_cast<regoff_t>(from);
  match[0].rm_eo = static_cast<regoff_t>(text.length);
  const int flags = REG_STARTEND | (text.startsLine ? 0 : REG_NOTBOL) | (text.endsLine ? 0 : REG_NOTEOL);
  if (regexec(&inForce.expression, text.bytes, 1, match, flags) != 0) return false;
  start = static_cast<uint32_t>(match[0].rm_so);
  end = static_cast<uint32_t>(match[0].rm_eo);
  return true;
}

}  // namespace platform
