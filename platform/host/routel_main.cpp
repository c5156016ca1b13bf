// Entry of the Linux routel: its options, the usage texts, then the run.
//
// A program cannot change the environment of the shell that started it, so
// the Linux routel writes the new PATH as shell code for that shell to
// evaluate (platform/shell_path.h). The options say in which shell's
// language and where the directories go; they are read here, before the
// path file's name is handed on as the command tail.
#include <stdlib.h>
#include <string.h>

#include "pathset/routel.h"
#include "platform/host/command_line.h"
#include "platform/host/path_assignment.h"
#include "platform/host/standard_options.h"
#include "platform/shell_path.h"

namespace {

// What --help shows; the manual page (docs/man/routel.1) says it at length.
constexpr char kHelp[] =
    "Usage: eval \"$(routel [OPTION]... PATHFILE)\"\n"
    "       routel --help | -h | --version\n"
    "\n"
    "Sets the PATH of the shell that evaluates its output to the directories\n"
    "listed in PATHFILE, for instance in ~/.profile:\n"
    "\n"
    "    eval \"$(routel ~/.config/paths.lst)\"\n"
    "\n"
    "Standard output carries only the assignment (PATH='...'; export PATH;);\n"
    "every message goes to standard error.\n"
    "\n"
    "Options:\n"
    "  --shell SHELL  write it for SHELL: sh, bash, zsh or dash (the default),\n"
    "                 csh or tcsh (setenv PATH), fish (set -gx PATH), or auto\n"
    "                 (the shell $SHELL names)\n"
    "  --prepend      put the directories in front of the current PATH\n"
    "  --append       put them behind it; neither repeats a directory that is\n"
    "                 already in it. Without them the PATH is replaced.\n"
    "\n"
    "The path file is text: one entry per line, or several separated by\n"
    "commas, each optionally in double quotes; leading blanks are skipped, and\n"
    "a Ctrl-Z ends the data. An entry is a directory, in its own case:\n"
    "absolute, relative (., .., bin), or ~ and ~/... for $HOME; a DOS name\n"
    "(C:\\, C:/USR/BIN, any case) stands for the Linux directory it names. It\n"
    "must exist (links followed) and be searchable; any other entry, and one\n"
    "holding a ':' or a control character, is reported on standard error with\n"
    "its reason and record number, and left out.\n"
    "\n"
    "Exit status:\n"
    "  0  the PATH was written, or the usage shown\n"
    "  1  a refusal or a failure; standard output is then empty\n";

// What a bare routel shows, on standard error.
constexpr char kUsage[] =
    "Usage: eval \"$(routel [--shell SHELL] [--prepend | --append] PATHFILE)\"\n"
    "Sets the shell's PATH to the directories PATHFILE lists, one a line; for\n"
    "instance in ~/.profile: eval \"$(routel ~/.config/paths.lst)\"\n"
    "routel --help tells more.\n";

constexpr char kShellChoices[] = "sh, bash, zsh, dash, csh, tcsh, fish or auto";

void say(const char* text) { platform::writeStandardError(text, static_cast<uint16_t>(strlen(text))); }

int refuse(const char* message, const char* what, const char* after = "") {
  say("Routel - ");
  say(message);
  say(what);
  say(after);
  say("\n");
  return 1;
}

bool isBlank(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

// The family the value of --shell names; "auto" takes it from $SHELL (the
// Bourne form when it is unset).
int chooseShell(const char* value, host::ShellFamily& family) {
  if (strcmp(value, "auto") != 0) {
    return host::shellFamilyOf(value, family)
               ? 0
               : refuse("unknown shell: ", value, " (choose sh, bash, zsh, dash, csh, tcsh, fish or auto)");
  }
  const char* shell = getenv("SHELL");
  if (shell == nullptr || shell[0] == '\0') {
    family = host::ShellFamily::Bourne;
    return 0;
  }
  return host::shellFamilyOf(shell, family) ? 0 : refuse("unknown shell in SHELL: ", shell, " (name it with --shell)");
}

}  // namespace

int main(int argc, char** argv) {
  if (host::answerStandardOption(argc, argv, kHelp, "routel " PROGRAM_VERSION)) return 0;
  host::ShellFamily family = host::ShellFamily::Bourne;
  host::PathPlacement placement = host::PathPlacement::Replace;
  // The operands, behind the program's own name, as setCommandLine() takes
  // them.
  char** operands = static_cast<char**>(malloc(sizeof(char*) * static_cast<size_t>(argc)));
  if (operands == nullptr) return refuse("not enough memory", "");
  int operandCount = 0;
  operands[operandCount++] = argv[0];
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
      operands[operandCount++] = argv[i];
    } else if (strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (const char* const alone[] = {argv[0], argument};
               host::answerStandardOption(2, alone, kHelp, "routel " PROGRAM_VERSION)) {
      return 0;  // --help, -h or --version among other arguments
    } else if (strcmp(argument, "--shell") == 0 || strncmp(argument, "--shell=", 8) == 0) {
      const char* value = argument[7] == '=' ? argument + 8 : (i + 1 < argc ? argv[++i] : nullptr);
      if (value == nullptr) return refuse("--shell needs a shell: ", kShellChoices);
      if (chooseShell(value, family) != 0) return 1;
    } else if (strcmp(argument, "--prepend") == 0 || strcmp(argument, "--append") == 0) {
      const host::PathPlacement chosen =
          argument[2] == 'p' ? host::PathPlacement::Prepend : host::PathPlacement::Append;
      if (placement != host::PathPlacement::Replace && placement != chosen)
        return refuse("--prepend and --append exclude each other", "");
      placement = chosen;
    } else {
      return refuse("unknown option: ", argument, " (routel --help tells the options)");
    }
  }
  bool named = false;
  for (int i = 1; i < operandCount; ++i) named = named || !isBlank(operands[i]);
  if (!named) {
    say(kUsage);
    return 0;
  }
  host::choosePathAssignment(family, placement);
  host::setCommandLine(operandCount, operands);
  return pathset::runRoutel();
}
