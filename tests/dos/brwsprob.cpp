// BRWSPROB.COM: browses a file with the real engine on DOS and writes what
// the window shows, for the DOSBox tests. The command tail is the file name
// and then a script of steps, each a letter with an optional count:
//   D Down  U Up  N PgDn  P PgUp  H Home  E End  R Right  L Left
//   Sn      a seek to file offset n
//   K       a Down stored in the BIOS keyboard buffer, found by the
//           engine's poll and handled by the next call
// e.g. "BRWSPROB BIG.TXT E P3 S70000 D250". After the Open and after each
// step it writes one line "lineNumber colOffset", then the window's rows
// (screen rows 2 to 24), each without its trailing blanks.
#include "common/ascii.h"
#include "platform/process.h"
#include "tests/dos/probe_output.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

constexpr uint16_t kTopRow = 2;
constexpr uint16_t kBottomRow = 24;
constexpr uint16_t kColumns = 80;

uint8_t buffer[kBrowseBufferSize];
BrowseParams params;
KeyCode key;
BrowseAction action;
char fileName[65];

void write(const char* text, uint16_t length) { platform::writeStandardOutput(text, length); }

void writeWindow() {
  writeNumber(params.lineNumber);
  write(" ", 1);
  writeNumber(params.colOffset);
  write("\r\n", 2);
  char text[kColumns];
  for (uint16_t row = kTopRow; row <= kBottomRow; ++row) {
    uint16_t length = 0;
    for (uint16_t column = 0; column < kColumns; ++column) {
      const uint8_t character = ReadCell(static_cast<uint16_t>(row - 1), column).character;
      text[column] = character == 0 ? ' ' : static_cast<char>(character);
      if (text[column] != ' ') length = static_cast<uint16_t>(column + 1);
    }
    write(text, length);
    write("\r\n", 2);
  }
}

void call(BrowseAction what, KeyCode withKey) {
  action = what;
  key = withKey;
  BrowseFile(fileName, key, action, params, buffer);
}

// INT 16h function 05h: stores a key press in the BIOS keyboard buffer.
void storeKey(uint8_t character, uint8_t scanCode) {
  uint16_t ax = 0x0500;
  uint16_t cx = static_cast<uint16_t>((scanCode << 8) | character);
  asm volatile("int $0x16" : "+a"(ax), "+c"(cx) : : "cc", "memory");
}

KeyCode keyOf(char letter) {
  switch (letter) {
    case 'D':
      return Key::Down;
    case 'U':
      return Key::Up;
    case 'N':
      return Key::PgDn;
    case 'P':
      return Key::PgUp;
    case 'H':
      return Key::Home;
    case 'E':
      return Key::End;
    case 'R':
      return Key::Right;
    case 'L':
      return Key::Left;
    default:
      return 0;
  }
}

void runStep(char letter, uint32_t count) {
  if (letter == 'S') {
    params.seekPos = count;
    call(BrowseAction::Continue, 0);
  } else if (letter == 'K') {
    storeKey(0, 0x50);
    call(BrowseAction::Continue, 0);
    call(BrowseAction::Continue, key);
  } else {
    for (uint32_t i = 0; i < (count == 0 ? 1 : count); ++i) call(BrowseAction::Continue, keyOf(letter));
  }
}

}  // namespace

extern "C" uint8_t dosMain() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  uint16_t at = 0;
  while (at < length && tail[at] == ' ') ++at;
  uint16_t n = 0;
  while (at < length && tail[at] != ' ' && n < 64) fileName[n++] = tail[at++];
  fileName[n] = '\0';

  params.textAttr = 0x17;
  params.topRow = kTopRow;
  params.leftCol = 1;
  params.bottomRow = kBottomRow;
  params.rightCol = kColumns;
  params.tabWidth = 4;
  StartScreen();
  call(BrowseAction::Open, 0);
  if (action != BrowseAction::Continue) {
    StopScreen();
    write("open failed\r\n", 13);
    return 1;
  }
  writeWindow();
  while (at < length) {
    const char letter = tail[at++];
    if (letter == ' ') continue;
    uint32_t count = 0;
    while (at < length && tail[at] >= '0' && tail[at] <= '9')
      count = count * 10 + static_cast<uint32_t>(tail[at++] - '0');
    runStep(letter, count);
    writeWindow();
  }
  call(BrowseAction::Close, 0);
  StopScreen();
  return 0;
}
