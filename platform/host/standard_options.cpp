/*
 * Matches a lone argument against the standard options and answers through writeStandardOutput(),
 * or writes nothing and returns false.
 */
#include "platform/host/standard_options.h"

#include <cstring>

#include "platform/process.h"

namespace host {

namespace {

// The length is passed in 16 bits, so `text` must stay below 65,536 bytes.
void write(const char* text) { platform::writeStandardOutput(text, static_cast<uint16_t>(std::strlen(text))); }

}  // namespace

bool answerStandardOption(int argc, const char* const* argv, const char* usage, const char* nameAndVersion) {
  // The count includes the program's name, so 2 means one argument.
  if (argc != 2) return false;
  const char* option = argv[1];
  if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
    write(usage);
    return true;
  }
  if (std::strcmp(option, "--version") == 0) {
    write(nameAndVersion);
    write("\n");
    return true;
  }
  return false;
}

}  // namespace host
