// Fuzz target: the path file name check and the record validation on
// arbitrary bytes.
//
// Input: byte 0 steers the directory probe (bit 0: the search raises a
// critical error, bits 1-2: DOS 2, 3 or 5), a word gives the length of the
// name to check (up to 4,199 bytes); the rest is the record to validate.
//
// checkPathFileName is compared with a model written from the rules of a
// path file name. validateRecord must agree with the rules by length (".",
// "..", "C:", "C:\", and from 4 characters on an entry that a search finds,
// never for a record of more than 64 characters or one holding a NUL), must
// leave the current drive and the critical-error handler as they were, keep
// no file open, and never let the system prompt the user.
#include <string>

#include "pathset/path_file_name.h"
#include "pathset/record_validation.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::check;

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A path file name by its rules: 1 to as many characters as the platform's
// names take (64 on DOS, 4,095 on Linux); no blank, control
// character, quote, slash, square bracket or any of * ? | < > + = ; , ;
// a colon only as the second character behind a letter; at most one dot,
// never first and never right behind a backslash or colon; no backslash
// behind the dot or behind another backslash; not ending in ':' or '\'.
bool modelName(const std::string& name) {
  if (name.empty() || name.size() > platform::kLongestFileName) return false;
  const std::string forbidden = "\"/[]*?|<>+=;,";
  bool dot = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const char before = i > 0 ? name[i - 1] : '\0';
    if (c == '.') {
      if (dot || i == 0 || before == '\\' || before == ':') return false;
      dot = true;
    } else if (c < 0x21 || forbidden.find(static_cast<char>(c)) != std::string::npos) {
      return false;
    } else if (c == '\\' && (dot || before == '\\')) {
      return false;
    } else if (c == ':' && !(i == 1 && isLetter(static_cast<unsigned char>(name[0])))) {
      return false;
    }
  }
  return name.back() != ':' && name.back() != '\\';
}

bool driveIn(char letter, const std::string& drives) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  return upper >= 'A' && upper <= 'Z' && drives.find(upper) != std::string::npos;
}

const char kDrives[] = "ACDZ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::Input input(bytes, size);
  const uint8_t steer = input.byte();
  const std::string name = input.bytes(input.word() % 4200);
  const std::string record = input.rest();
  if (record.size() > 0xFFFF) return 0;

  fake::resetAll();
  fake::setDrives(kDrives);
  const uint8_t versions[4] = {2, 3, 5, 5};
  fake::setDosVersion(versions[(steer >> 1) & 3], 0);
  for (const char* entry : {"C:\\DOS", "C:\\UTIL", "C:\\A.B", "D:\\TOOLS", "Z:\\X\\Y"}) fake::addDirectory(entry);
  fake::addFile("C:\\DOS\\EDIT.COM", "x");
  const bool critical = (steer & 1) != 0;
  if (critical) fake::raiseCriticalError(fake::Call::FindFirst, 1, platform::DeviceErrorCode::DriveNotReady);

  check(pathset::checkPathFileName(name.data(), static_cast<uint16_t>(name.size())) == modelName(name),
        "checkPathFileName follows the rules of a path file name");

  if (record.empty()) return 0;
  const uint8_t driveBefore = platform::currentDrive();
  const bool accepted = pathset::validateRecord(record.data(), static_cast<uint16_t>(record.size()));
  check(platform::currentDrive() == driveBefore, "the current drive is kept");
  check(!fake::criticalHandlerInstalled(), "the critical-error handler is put back");
  check(fake::handlerInstallCount() == fake::handlerRestoreCount(), "every install is undone");
  check(fake::openHandleCount() == 0, "no file is left open");
  check(fake::osPromptsShown() == 0, "the system never asks the user");
  const size_t length = record.size();
  if (length == 1) check(accepted == (record == "."), "one character: only \".\"");
  if (length == 2) {
    check(accepted == (record == ".." || (record[1] == ':' && driveIn(record[0], kDrives))),
          "two characters: \"..\" or an existing drive and a colon");
  }
  if (length == 3) {
    check(accepted == (record[1] == ':' && record[2] == '\\' && driveIn(record[0], kDrives)),
          "three characters: an existing drive, a colon and a backslash");
  }
  if (length >= 4 && accepted) {
    check(length <= 64 && record.find('\0') == std::string::npos, "no record over 64 characters or with a NUL");
    check(!critical, "a search abandoned on a critical error rejects the record");
    platform::DirEntry entry{};
    check(platform::findFirst(record.c_str(), platform::FileAttr::FilesAndDirs, entry) == 0,
          "an accepted record names an entry a search finds");
  }
  return 0;
}
