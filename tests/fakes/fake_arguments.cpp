// Fake argument list and environment behind platform/arguments.h: the
// arguments the test gave (fake::setCommandArguments, or the words of a
// tail given whole) and the variables it set, held in memory.
#include <map>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

struct Arguments {
  std::vector<std::string> list;
  std::map<std::string, std::string> environment;
};
Arguments arguments;

}  // namespace

void resetArguments() { arguments = Arguments{}; }

void setArgumentList(const std::vector<std::string>& list) { arguments.list = list; }

void setEnvironmentVariable(const std::string& name, const std::string& value) { arguments.environment[name] = value; }

}  // namespace fake

namespace platform {

uint16_t argumentCount() { return static_cast<uint16_t>(fake::arguments.list.size()); }

const char* argumentText(uint16_t index) {
  if (index >= fake::arguments.list.size()) {
    fake::reportMisuse("argumentText() past the last argument");
    return "";
  }
  return fake::arguments.list[index].c_str();
}

const char* environmentText(const char* name) {
  const auto found = fake::arguments.environment.find(name);
  return found == fake::arguments.environment.end() ? nullptr : found->second.c_str();
}

}  // namespace platform
