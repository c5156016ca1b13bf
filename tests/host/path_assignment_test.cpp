// The assignment of the new PATH for each family of shells, the list of
// directories it assigns with --prepend and --append, and the shell names.
#include "platform/host/path_assignment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using host::PathPlacement;
using host::ShellFamily;

// NameList can be neither copied nor moved: each test fills its own.
struct Names {
  // Each name goes in with its own size, so an empty string becomes an entry of length zero and is
  // not dropped; the rows with an empty directory depend on it.
  explicit Names(const std::vector<std::string>& names) {
    for (const std::string& name : names) list.add(name.data(), name.size());
  }
  host::NameList list;
};

// Copies the entries out in order, empty ones included, so that a single EXPECT_EQ compares count,
// order and text and prints both lists when they differ.
std::vector<std::string> namesOf(const host::NameList& list) {
  std::vector<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) names.emplace_back(list[i]);
  return names;
}

// The temporary Names lives until the call has returned, so its list stays valid while the text is
// formatted. EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand
// in a function that returns a string.
std::string assignment(ShellFamily family, const std::vector<std::string>& directories) {
  host::GrowingText text;
  EXPECT_TRUE(host::formatPathAssignment(family, Names(directories).list, text));
  // Taken by length, so a stray NUL inside the text would show up in the comparison; the copy is
  // needed because the text dies with this function.
  return std::string(text.text(), text.length());
}

// One list of directories and the exact line expected for each family, final newline included. In
// these literals "\\" is a single backslash of the shell text.
struct QuotingCase {
  const char* what;
  std::vector<std::string> directories;
  const char* bourne;
  const char* cShell;
  const char* fish;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of QuotingCase;
// a failure then shows the row's description instead of its raw contents.
void PrintTo(const QuotingCase& c, std::ostream* out) { *out << c.what; }

class QuotingTest : public ::testing::TestWithParam<QuotingCase> {};

// The Bourne and C families get one quoted word joined with colons, while fish gets one quoted
// word for each directory, because its PATH is a list.
TEST_P(QuotingTest, EveryDirectoryStandsForItselfInEachShell) {
  const QuotingCase& c = GetParam();
  EXPECT_EQ(assignment(ShellFamily::Bourne, c.directories), c.bourne);
  EXPECT_EQ(assignment(ShellFamily::C, c.directories), c.cShell);
  EXPECT_EQ(assignment(ShellFamily::Fish, c.directories), c.fish);
}

// For the Bourne and C families a quote inside a directory becomes '\'': close, an escaped quote,
// open again. So c\' is written 'c\'\''', its backslash untouched. The C shells also need each !
// outside the quotes, which turns /b!c into '/b'\!'c'. Fish escapes within the quotes, where both
// the backslash and the quote take a backslash, so c\' becomes 'c\\\''.
INSTANTIATE_TEST_SUITE_P(Cases, QuotingTest,
                         ::testing::Values(QuotingCase{"plain directories",
                                                       {"/usr/bin", "bin"},
                                                       "PATH='/usr/bin:bin'; export PATH;\n",
                                                       "setenv PATH '/usr/bin:bin';\n",
                                                       "set -gx PATH '/usr/bin' 'bin';\n"},
                                           QuotingCase{"blanks and a command substitution",
                                                       {"/a b", "$(touch X)", "`touch X`"},
                                                       "PATH='/a b:$(touch X):`touch X`'; export PATH;\n",
                                                       "setenv PATH '/a b:$(touch X):`touch X`';\n",
                                                       "set -gx PATH '/a b' '$(touch X)' '`touch X`';\n"},
                                           QuotingCase{"a quote that would close the quotes",
                                                       {"'; touch X; '"},
                                                       "PATH=''\\''; touch X; '\\'''; export PATH;\n",
                                                       "setenv PATH ''\\''; touch X; '\\''';\n",
                                                       "set -gx PATH '\\'; touch X; \\'';\n"},
                                           QuotingCase{"a history mark, which the C shells expand between quotes",
                                                       {"/b!c", "!!"},
                                                       "PATH='/b!c:!!'; export PATH;\n",
                                                       "setenv PATH '/b'\\!'c:'\\!''\\!'';\n",
                                                       "set -gx PATH '/b!c' '!!';\n"},
                                           QuotingCase{"backslashes, which only fish takes between quotes",
                                                       {"a\\b", "c\\'"},
                                                       "PATH='a\\b:c\\'\\'''; export PATH;\n",
                                                       "setenv PATH 'a\\b:c\\'\\''';\n",
                                                       "set -gx PATH 'a\\\\b' 'c\\\\\\'';\n"},
                                           QuotingCase{"an empty directory of the current PATH",
                                                       {"/bin", "", "/usr/bin"},
                                                       "PATH='/bin::/usr/bin'; export PATH;\n",
                                                       "setenv PATH '/bin::/usr/bin';\n",
                                                       "set -gx PATH '/bin' '' '/usr/bin';\n"}));

struct PlacementCase {
  const char* what;
  std::vector<std::string> accepted;
  PathPlacement placement;
  // Null stands for a PATH that is not set, "" for one that is set but empty; both have a row.
  const char* currentPath;
  std::vector<std::string> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.what; }

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// The temporary Names is gone once the ASSERT_TRUE statement ends, so the resulting list has to
// stand without it when namesOf reads it.
TEST_P(PlacementTest, DirectoriesOfTheNewPath) {
  const PlacementCase& c = GetParam();
  host::NameList directories;
  ASSERT_TRUE(host::newPathDirectories(Names(c.accepted).list, c.placement, c.currentPath, directories));
  EXPECT_EQ(namesOf(directories), c.expected);
}

// Chosen to meet each rule at once: the first entry comes back as the last, /usr/bin is also in
// the current paths below, and /opt/x/ differs from the /opt/x there only by its slash.
const std::vector<std::string> kMine = {"/home/u/bin", "/usr/bin", "/opt/x/", "/home/u/bin"};

// Names are compared without their trailing slashes but written as given. Prepending to
// /usr/bin:/bin:/opt/x therefore adds only /home/u/bin: /usr/bin and /opt/x/ are there already,
// and the second /home/u/bin is a repeat. Appending to /bin::/usr/bin/ keeps those three entries
// untouched and adds /home/u/bin and /opt/x/. In the last row // counts as a repeat of /, while
// /usr/ does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"replaced: the file's list as it is, repeats too", kMine, PathPlacement::Replace, "/usr/bin:/bin",
                      kMine},
        PlacementCase{"prepended: none already there, nor twice",
                      kMine,
                      PathPlacement::Prepend,
                      "/usr/bin:/bin:/opt/x",
                      {"/home/u/bin", "/usr/bin", "/bin", "/opt/x"}},
        PlacementCase{"appended: the current ones kept as they are, empty ones too",
                      kMine,
                      PathPlacement::Append,
                      "/bin::/usr/bin/",
                      {"/bin", "", "/usr/bin/", "/home/u/bin", "/opt/x/"}},
        PlacementCase{
            "no current PATH", kMine, PathPlacement::Prepend, nullptr, {"/home/u/bin", "/usr/bin", "/opt/x/"}},
        PlacementCase{"an empty current PATH adds no empty directory", {"/a"}, PathPlacement::Append, "", {"/a"}},
        PlacementCase{"the root directory, with one slash or two, and /usr is not it",
                      {"/", "//"},
                      PathPlacement::Append,
                      "/usr/",
                      {"/usr/", "/"}}));

// Only the part after the last slash counts, and it must match exactly: "Bash" and "fish " are
// unknown, and so is "/usr/bin/", whose last part is empty.
TEST(ShellFamilyTest, NamesAndPathsOfShells) {
  const struct {
    const char* name;
    bool known;
    // Just a filler in the rows of unknown names, where it is not compared.
    ShellFamily family;
  } cases[] = {
      {"sh", true, ShellFamily::Bourne},
      {"bash", true, ShellFamily::Bourne},
      {"dash", true, ShellFamily::Bourne},
      {"zsh", true, ShellFamily::Bourne},
      {"/usr/bin/zsh", true, ShellFamily::Bourne},
      {"/bin/ksh", true, ShellFamily::Bourne},
      {"csh", true, ShellFamily::C},
      {"/bin/tcsh", true, ShellFamily::C},
      {"fish", true, ShellFamily::Fish},
      {"/usr/local/bin/fish", true, ShellFamily::Fish},
      {"nu", false, ShellFamily::Bourne},
      {"Bash", false, ShellFamily::Bourne},
      {"", false, ShellFamily::Bourne},
      {"/usr/bin/", false, ShellFamily::Bourne},
      {"auto", false, ShellFamily::Bourne},
      {"fish ", false, ShellFamily::Bourne},
  };
  for (const auto& c : cases) {
    ShellFamily family = ShellFamily::Bourne;
    EXPECT_EQ(host::shellFamilyOf(c.name, family), c.known) << '"' << c.name << '"';
    if (c.known) {
      EXPECT_EQ(family, c.family) << c.name;
    }
  }
}

TEST(GrowingTextTest, GrowsPastItsFirstRoom) {
  host::GrowingText text;
  std::string expected;
  // The pieces are 2 to 5 bytes long and add up to 8890 bytes, so whatever was written before each
  // growth has to survive it.
  for (int i = 0; i < 2000; ++i) {
    const std::string piece = std::to_string(i) + ":";
    text.append(piece.data(), piece.size());
    expected += piece;
  }
  EXPECT_FALSE(text.failed());
  EXPECT_EQ(std::string(text.text(), text.length()), expected);
  // The pieces hold no NUL, so strlen agrees only if the text is terminated right after its last
  // byte.
  EXPECT_EQ(std::strlen(text.text()), expected.size());
}

}  // namespace
