// The assignment of the new PATH in the language of the user's shell, and
// the list of directories it assigns.
//
// Three families of shells take three forms, each quoting every directory
// so that nothing in it is taken for shell syntax (a "$", a backquote, a
// quote, a ";"): the shell sets PATH to exactly the directories written.
//   Bourne (sh, bash, dash, zsh, ksh):  PATH='/usr/bin:/a b'; export PATH;
//     inside single quotes every byte stands for itself; a "'" is written
//     as '\'' (the quotes closed, an escaped quote, the quotes opened).
//   C (csh, tcsh):                      setenv PATH '/usr/bin:/a b';
//     the same, and "!", which the C shells expand even between single
//     quotes, as '\!'.
//   fish:                               set -gx PATH '/usr/bin' '/a b';
//     a list, one word a directory; between single quotes only "\" and "'"
//     need a "\" in front.
// The directories never hold a control character (path_entries.h; the
// current PATH is checked before it is merged), so every form is one line.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/host/dos_names.h"

namespace host {

enum class ShellFamily : uint8_t { Bourne, C, Fish };

// Where the accepted directories go: in place of the current PATH (as on
// DOS), or in front of it or behind it.
enum class PathPlacement : uint8_t { Replace, Prepend, Append };

// The family of the shell `name` names: a name as --shell takes it (sh,
// bash, zsh, dash, csh, tcsh, fish), or a shell's path as $SHELL holds it
// (its last component counts: /usr/bin/zsh), ksh, mksh, ash, yash and posh
// among the Bourne shells too. False for any other name.
bool shellFamilyOf(const char* name, ShellFamily& family);

// A text growing in memory from malloc; after a failed allocation it stays
// as it was and failed() is true.
class GrowingText {
 public:
  GrowingText() = default;
  GrowingText(const GrowingText&) = delete;
  GrowingText& operator=(const GrowingText&) = delete;
  ~GrowingText();

  void append(const char* text, size_t length);
  void append(const char* text);  // NUL-terminated
  const char* text() const { return text_ != nullptr ? text_ : ""; }
  size_t length() const { return length_; }
  bool failed() const { return failed_; }

 private:
  char* text_ = nullptr;
  size_t length_ = 0;
  size_t room_ = 0;
  bool failed_ = false;
};

// The directories of the new PATH, in order: the accepted ones alone, or
// placed before or behind the directories of `currentPath` (as $PATH holds
// them: split at ":", each kept as it is, empty ones too; none when it is
// empty or nullptr). When placed, an accepted directory already among the
// current ones or accepted before is left out ("/usr/bin/" is "/usr/bin").
// False when memory ran out.
bool newPathDirectories(const NameList& accepted, PathPlacement placement, const char* currentPath,
                        NameList& directories);

// What the user chose on routel's command line (platform/host/routel_main.cpp)
// for the assignment platform::writePathAssignment() writes; the Bourne
// form in place of the current PATH until then.
void choosePathAssignment(ShellFamily family, PathPlacement placement);

// The assignment of `directories` for the family, with a line end. False
// when memory ran out.
bool formatPathAssignment(ShellFamily family, const NameList& directories, GrowingText& assignment);

}  // namespace host
