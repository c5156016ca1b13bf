// What Find makes of its text where patterns are searched: the case rule,
// whether a text is a pattern, and the run of characters every match of a
// pattern holds (which the search looks for first, so a run that some
// match lacks would make it miss that match).
#include "viewer/engine/find_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace viewer;

namespace {

struct CaseRuleCase {
  const char* text;
  FindCase rule;
  bool ignored;
};

void PrintTo(const CaseRuleCase& c, std::ostream* out) { *out << c.text << " rule " << static_cast<int>(c.rule); }

// Only IgnoredWithoutCapitals looks at the text, and there one capital anywhere, even in a
// pattern, keeps case. Capitals beyond ASCII count when they are well-formed UTF-8: C3 89 is one,
// a lone C9 is not. The sign C3 97 has its code among those of capital letters and must not pass
// for one. The strings with a d after an escape are split because the d would be read as another
// hex digit.
const CaseRuleCase kCaseRuleCases[] = {
    {"hello", FindCase::Sensitive, false},
    {"Hello", FindCase::Sensitive, false},
    {"hello", FindCase::Ignored, true},
    {"Hello", FindCase::Ignored, true},
    {"hello", FindCase::IgnoredWithoutCapitals, true},
    {"hellO", FindCase::IgnoredWithoutCapitals, false},
    {"[0-9]{7}x", FindCase::IgnoredWithoutCapitals, true},
    {"[0-9]{7}X", FindCase::IgnoredWithoutCapitals, false},
    {"caf\xC3\xA9", FindCase::IgnoredWithoutCapitals, true},   // é
    {"CAF\xC3\x89", FindCase::IgnoredWithoutCapitals, false},  // É
    {"caf\xC3\x89", FindCase::IgnoredWithoutCapitals, false},  // É alone
    {"\xC3\x97", FindCase::IgnoredWithoutCapitals, true},      // ×, no letter
    {"\xC3\x9F", FindCase::IgnoredWithoutCapitals, true},      // ß
    {"\xC5\x81\xC3\xB3"
     "d\xC5\xBA",
     FindCase::IgnoredWithoutCapitals, false},  // Łódź
    {"\xC5\x82\xC3\xB3"
     "d\xC5\xBA",
     FindCase::IgnoredWithoutCapitals, true},               // łódź
    {"\xCE\xA9", FindCase::IgnoredWithoutCapitals, false},  // Ω
    {"\xCF\x89", FindCase::IgnoredWithoutCapitals, true},   // ω
    {"\xD0\x96", FindCase::IgnoredWithoutCapitals, false},  // Ж
    {"\xD0\xB6", FindCase::IgnoredWithoutCapitals, true},   // ж
    {"\xC9", FindCase::IgnoredWithoutCapitals, true},       // a byte that is not UTF-8
    {"", FindCase::IgnoredWithoutCapitals, true},
};

class FindCaseRuleTest : public ::testing::TestWithParam<CaseRuleCase> {};

TEST_P(FindCaseRuleTest, IgnoresCaseAsTheRuleAndTheTextSay) {
  const CaseRuleCase& c = GetParam();
  const std::string text = c.text;
  EXPECT_EQ(findIgnoresCase(text.data(), static_cast<uint16_t>(text.size()), c.rule), c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Texts, FindCaseRuleTest, ::testing::ValuesIn(kCaseRuleCases));

// Each character is tried alone between plain letters, so a closing bracket or brace with no
// opening one makes a pattern too. The plain text holds the other ASCII punctuation and a UTF-8
// letter, whose bytes must not be taken for pattern characters.
TEST(FindPatternCharacters, EveryCharacterWithAMeaningMakesAPatternAndNothingElse) {
  for (const char c : std::string(".[](){}*+?|^$\\")) {
    const std::string text = std::string("ab") + c + "cd";
    EXPECT_TRUE(holdsPatternCharacters(text.data(), static_cast<uint16_t>(text.size()))) << text;
  }
  const std::string plain = "plain text, with: commas; - / # @ ! % & = ~ \" ' < > \xC3\xA9";
  EXPECT_FALSE(holdsPatternCharacters(plain.data(), static_cast<uint16_t>(plain.size())));
}

struct LiteralCase {
  const char* pattern;
  bool ignoreCase;
  const char* literal;  // "" when the pattern promises none
};

void PrintTo(const LiteralCase& c, std::ostream* out) { *out << c.pattern << (c.ignoreCase ? " (case ignored)" : ""); }

// An item that may occur zero times drops out and ends the run: colou?r gives colo. One that
// occurs at least once stays but ends the run, as more of it may follow: abc+d gives abc. The
// longest run wins, so xab{2,}cdef gives cdef, and the first of equals, so "error: " is taken
// before " failed". Groups are not looked into, even without a bar: (a(b)c)de gives de. A bar
// outside a group leaves nothing. A repeat covers a whole UTF-8 character, and with case ignored
// those characters are left out of the run.
const LiteralCase kLiteralCases[] = {
    {"needle", false, "needle"},
    {"[0-9]{7}X", false, "X"},
    {"[0-9]{7}X", true, "X"},
    {"error: .* failed", false, "error: "},
    {"^From: (a|b) here$", false, "From: "},
    {"^(a|b) here$", false, " here"},
    {"colou?r", false, "colo"},
    {"ab*cd", false, "cd"},
    {"abc+d", false, "abc"},
    {"ab{0}cdef", false, "cdef"},
    {"xab{0,3}c", false, "xa"},
    {"xab{,3}c", false, "xa"},
    {"xyab{00}c", false, "xya"},
    {"xab{2}c", false, "xab"},
    {"xab{2,}cdef", false, "cdef"},
    {"a|b", false, ""},
    {"needle|haystack", false, ""},
    {"(needle|haystack)", false, ""},
    {"x(needle|haystack)yz", false, "yz"},
    {"(a(b)c)de", false, "de"},
    {"[x]yz", false, "yz"},
    {"[]x]yz", false, "yz"},
    {"[^]x]yz", false, "yz"},
    {"[[:alpha:]]yz", false, "yz"},
    {"[[:alpha:]x]yz", false, "yz"},
    {"a\\.b", false, "a.b"},
    {"a\\*b", false, "a*b"},
    {"a\\.?b", false, "a"},
    {"\\bword\\b", false, "word"},
    {"\\<word", false, "word"},
    {"a\\wb", false, "a"},
    {"a\\1b", false, "a"},
    {"abc\\", false, "abc"},
    {"^$", false, ""},
    {".*", false, ""},
    {"caf\xC3\xA9", false, "caf\xC3\xA9"},
    {"caf\xC3\xA9", true, "caf"},
    {"\xC3\xA9t\xC3\xA9", true, "t"},
    {"x\xC3\xA9?yz", false, "yz"},
    {"x\xC3\xA9+y", false, "x\xC3\xA9"},
    {"*abc", false, "abc"},
    {"a{", false, ""},
};

class RequiredLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

// Only the returned length says where the run ends: the buffer is as long as the pattern and is
// compared up to that length. A pattern that promises no run must return 0, which compares equal
// to the table's "".
TEST_P(RequiredLiteralTest, IsTheLongestRunEveryMatchHolds) {
  const LiteralCase& c = GetParam();
  const std::string pattern = c.pattern;
  std::string literal(pattern.size(), '\0');
  const uint16_t length =
      requiredLiteral(pattern.data(), static_cast<uint16_t>(pattern.size()), c.ignoreCase, literal.data());
  EXPECT_EQ(literal.substr(0, length), c.literal);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RequiredLiteralTest, ::testing::ValuesIn(kLiteralCases));

}  // namespace
