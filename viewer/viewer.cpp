// Interim viewer: browses the file its command tail names on the whole
// screen, with the real engine, until Esc. It stands in until the viewer's
// own start-up, file prompt and status line exist; it has no title bar, no
// bottom bar and no prompt, and ignores F2.
#include "viewer/viewer.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "viewer/browse_engine.h"
#include "viewer/keyboard.h"
#include "viewer/screen.h"

namespace {

constexpr uint16_t kMaxName = 127;
constexpr platform::DosCode kBadFileNameCode = 19;  // "Bad filename"

uint8_t browseBuffer[viewer::kBrowseBufferSize];

void writeLine(const char* text) {
  platform::writeStandardOutput("\r\n", 2);
  platform::writeStandardOutput(text, textLength(text));
  platform::writeStandardOutput("\r\n", 2);
}

// The command tail without its leading blanks and tabs and its trailing
// blanks and NULs, upper-cased.
uint16_t takeFileName(const char* tail, uint16_t length, char* name) {
  uint16_t first = 0;
  while (first < length && (tail[first] == ' ' || tail[first] == '\t')) ++first;
  while (length > first && (tail[length - 1] == ' ' || tail[length - 1] == '\0')) --length;
  uint16_t n = 0;
  for (uint16_t i = first; i < length && n < kMaxName; ++i) name[n++] = tail[i];
  name[n] = '\0';
  upperCaseText(name, n);
  return n;
}

}  // namespace

uint8_t runViewer(const char* commandTail, uint16_t length) {
  char name[kMaxName + 1];
  if (takeFileName(commandTail, length, name) == 0) {
    writeLine("You must use a valid file name");
    return 0;
  }
  // The name must be one the engine takes, and the file must open, before
  // the screen is taken over, so that the message can go to standard output
  // (a Linux terminal shows nothing written while it is taken over).
  uint16_t handle = 0;
  const platform::DosCode code =
      textLength(name) > kLongestFileName ? kBadFileNameCode : platform::openForReading(name, handle);
  if (code != 0) {
    recordDosError(code);
    writeLine(errorMessage(dosErrorNumber()));
    return 0;
  }
  platform::closeFile(handle);

  viewer::StartScreen();
  uint16_t rows = 0;
  uint16_t columns = 0;
  viewer::GetScreenSize(rows, columns);
  viewer::BrowseParams params{};
  params.textAttr = viewer::Attr::Default;
  params.topRow = 1;
  params.leftCol = 1;
  params.bottomRow = rows;
  params.rightCol = columns;
  params.tabWidth = 4;
  viewer::KeyCode key = viewer::Key::None;
  viewer::BrowseAction action = viewer::BrowseAction::Open;
  viewer::ClearScreen();
  viewer::HideCursor();
  viewer::BrowseFile(name, key, action, params, browseBuffer);
  // An Open that fails (a name the engine refuses, such as one longer than
  // 64 characters) leaves the word at Open; Esc gives Quit.
  const bool opened = action != viewer::BrowseAction::Open;
  while (action == viewer::BrowseAction::Continue) viewer::BrowseFile(name, key, action, params, browseBuffer);
  viewer::ShowCursor();
  viewer::ClearScreen();
  viewer::StopScreen();
  if (!opened) writeLine(dosErrorOccurred() ? errorMessage(dosErrorNumber()) : "You must use a valid file name");
  return 0;
}
