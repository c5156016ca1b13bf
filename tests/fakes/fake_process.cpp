// Fake process services behind platform/process.h: a DOS version, a
// command tail and standard output held in memory.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

struct Process {
  platform::DosVersion version{5, 0};
  std::string tail;
  std::string output;
  // Where each argument lies in the tail, once setCommandArguments() chose
  // the Linux rule for switches.
  bool argumentRule = false;
  std::vector<std::pair<uint16_t, uint16_t>> arguments;
};

Process process;

}  // namespace

void resetProcess() { process = Process{}; }

void setDosVersion(uint8_t major, uint8_t minor) { process.version = platform::DosVersion{major, minor}; }
void setCommandTail(const std::string& tail) {
  process.tail = tail;
  process.argumentRule = false;
  process.arguments.clear();
  // As a list, the tail is its words.
  std::vector<std::string> words;
  std::string word;
  for (const char c : tail) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  setArgumentList(words);
}
void setCommandArguments(const std::vector<std::string>& arguments) {
  setCommandTail("");
  process.argumentRule = true;
  for (const std::string& argument : arguments) {
    if (!process.arguments.empty()) process.tail += ' ';
    process.arguments.emplace_back(static_cast<uint16_t>(process.tail.size()), static_cast<uint16_t>(argument.size()));
    process.tail += argument;
  }
  setArgumentList(arguments);
}
const std::string& standardOutput() { return process.output; }
void clearStandardOutput() { process.output.clear(); }

}  // namespace fake

namespace platform {

using fake::process;

DosVersion dosVersion() { return process.version; }

const char* commandTail(uint16_t& length) {
  length = static_cast<uint16_t>(process.tail.size() < kLongestCommandTail ? process.tail.size() : kLongestCommandTail);
  return process.tail.data();
}

bool switchMayStandAt(uint16_t start, uint16_t length) {
  if (!process.argumentRule) return true;
  for (const auto& argument : process.arguments)
    if (argument.first == start && argument.second == length) return true;
  return false;
}

void writeStandardOutput(const char* text, uint16_t length) {
  fake::noticeBreakBeforeWrite();
  if (fake::programEnded()) return;
  process.output.append(text, length);
}

// The logic never ends the process itself, and a test cannot go on after an
// exit that does not return: the test program ends here, saying so.
void exitProcess(uint8_t status) {
  std::fprintf(stderr, "misuse of the fake platform: exitProcess(%u) was called; the test program ends\n", status);
  std::abort();
}

}  // namespace platform
