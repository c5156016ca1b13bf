// The browse engine: the call protocol, opening, line positioning and keys.
// The buffer and its scans are in browse_buffer.cpp, the drawing in
// browse_window.cpp.
//
// Choices made here where the caller's rules leave room:
// - Only the fields the caller owns (the window, the attribute, the tab
//   width and seekPos) are taken from its record on each call; the position
//   fields come from the engine's own copy, so a record changed by mistake
//   cannot make the engine read outside its buffer or through a stale handle.
// - With no file open (before Open, after Esc or Close), Redraw and Continue
//   read and draw nothing: Esc still gives Quit, other keys are ignored, and
//   the keyboard is polled once as usual.
// - A window of one or two rows: End and PgDn go up (rows - 2) lines only
//   when that is more than 0, so End shows the last line on the top row. A
//   window with no rows or no columns draws nothing; the keys still move.
// - Right stops at a column offset of 32,767.
// - lineNumber stops at 2,147,483,647: a line feed after that line is taken
//   as the end of the data, so the count never wraps.
#include "viewer/browse_engine.h"

#include "common/dos_error.h"
#include "platform/files.h"
#include "viewer/browse_buffer.h"
#include "viewer/browse_window.h"
#include "viewer/keyboard.h"
#include "viewer/screen.h"

// The screen and keyboard services of the viewer.
using namespace viewer;

namespace {

constexpr uint16_t kBadFileName = 19;
constexpr platform::DosCode kFileNotFound = 2;
constexpr int16_t kMaxColOffset = 32767;
constexpr int32_t kMaxLineNumber = 2147483647;

// ---- Keys ----------------------------------------------------------------
enum class Move : uint8_t { Quit, Home, Up, PageUp, Stay, Left, Right, End, Down, PageDown };

struct KeyBinding {
  KeyCode key;
  Move move;
};

// The keys the engine acts on; every other key is passed back untouched.
constexpr KeyBinding kKeyTable[] = {
    {Key::Esc, Move::Quit},         {Key::Home, Move::Home}, {Key::Up, Move::Up},        {Key::PgUp, Move::PageUp},
    {Key::KeypadMinus, Move::Stay}, {Key::Left, Move::Left}, {Key::Keypad5, Move::Stay}, {Key::Right, Move::Right},
    {Key::KeypadPlus, Move::Stay},  {Key::End, Move::End},   {Key::Down, Move::Down},    {Key::PgDn, Move::PageDown},
};

bool FindBinding(KeyCode key, Move& move) {
  for (const KeyBinding& binding : kKeyTable) {
    if (binding.key == key) {
      move = binding.move;
      return true;
    }
  }
  return false;
}

bool FileOpen() { return engine.record.fileHandle != kNoFile; }

// ---- Line positioning ----------------------------------------------------
// Each works on a read position p that is the start of the top line.

// The first line becomes the top line, with no horizontal offset.
void Rewind(uint16_t& p) {
  BrowseParams& r = engine.record;
  r.lineNumber = 1;
  r.colOffset = 0;
  p = 0;
  if (r.bufferFilePos != 0) {
    r.bufferFilePos = 0;
    ReadBlock(0, kBrowseBufferSize, 0);
  }
}

// Moves p to the start of the line before. Moved, or ReachedStart (p is 0,
// line 1, the end mark cleared), or Unreadable (nothing changed).
BackResult LineUp(uint16_t& p) {
  BrowseParams& r = engine.record;
  const int32_t line = r.lineNumber;
  const uint32_t from = OffsetOf(p);
  r.lineNumber += r.lineNumber < 0 ? 1 : -1;
  const BackResult result = StepBackOneLine(p);
  if (result == BackResult::ReachedStart) {
    p = 0;
    r.lineNumber = 1;
  } else if (result == BackResult::Unreadable) {
    r.lineNumber = line;
    p = PositionOf(from);
  }
  return result;
}

// Moves p to the start of the next line. When no further line exists the
// end mark is set and the top becomes the line holding the data's last
// byte. True when the top moved.
bool LineDown(uint16_t& p) {
  BrowseParams& r = engine.record;
  if (EndMarkSet()) return false;
  const uint32_t from = OffsetOf(p);
  const bool lastNumber = r.lineNumber == kMaxLineNumber;
  if (!lastNumber && SkipPastLineFeed(p)) {
    ++r.lineNumber;
    return true;
  }
  SetEndMark();
  if (!lastNumber && OffsetOf(p) == from && LineMagnitude() > 1) {
    // The empty line after a final line feed: the line before it holds the
    // last byte. The mark stays set.
    if (StepBackOneLine(p) != BackResult::Unreadable) {
      ++r.lineNumber;
      return true;
    }
  }
  p = PositionOf(from);
  return false;
}

void LinesUp(uint16_t& p, int32_t count) {
  for (int32_t i = 0; i < count; ++i) LineUp(p);
}

// The last line, as LineDown again and again would reach it; the line
// feeds on the way are counted a block at a time.
void MoveToEnd(uint16_t& p) {
  BrowseParams& r = engine.record;
  if (EndMarkSet()) return;
  r.lineNumber += static_cast<int32_t>(SkipLineFeedsBefore(p, kDataLimit, kMaxLineNumber - r.lineNumber));
  while (LineDown(p)) {
  }
  LinesUp(p, engine.height - 2);
}

void PageDown(uint16_t& p) {
  if (EndMarkSet()) return;
  const int32_t rows = engine.height;
  for (int32_t i = 0; i < rows + 2 && !EndMarkSet(); ++i) LineDown(p);
  LinesUp(p, EndMarkSet() ? rows - 2 : 2);
}

void PageUp(uint16_t& p) {
  ClearEndMark();
  LinesUp(p, engine.height);
}

// Makes the line holding file offset seekPos the top line.
void SeekToPos(uint16_t& p) {
  BrowseParams& r = engine.record;
  const uint32_t target = r.seekPos;
  if (OffsetOf(p) > target) {
    ClearEndMark();
    while (OffsetOf(p) > target && LineUp(p) == BackResult::Moved) {
    }
  } else if (OffsetOf(p) < target && !EndMarkSet()) {
    // The line feeds before the target are counted a block at a time; the
    // line-by-line rule then takes the last step.
    r.lineNumber += static_cast<int32_t>(SkipLineFeedsBefore(p, target, kMaxLineNumber - r.lineNumber));
    while (!EndMarkSet() && OffsetOf(p) < target) LineDown(p);
    if (OffsetOf(p) > target) LineUp(p);
  }
}

// Runs the movement of a key from the top line, then draws the window.
void RunMove(Move move) {
  BrowseParams& r = engine.record;
  uint16_t p = r.topPos;
  switch (move) {
    case Move::Home:
      Rewind(p);
      break;
    case Move::Up:
      ClearEndMark();
      LineUp(p);
      break;
    case Move::PageUp:
      PageUp(p);
      break;
    case Move::Left:
      if (r.colOffset > 0) --r.colOffset;
      break;
    case Move::Right:
      if (r.colOffset < kMaxColOffset) ++r.colOffset;
      break;
    case Move::End:
      MoveToEnd(p);
      break;
    case Move::Down:
      LineDown(p);
      break;
    case Move::PageDown:
      PageDown(p);
      break;
    case Move::Stay:
    case Move::Quit:
      break;
  }
  r.topPos = p;
  DrawWindow();
}

// Handles the key in the key word and polls the keyboard once; in Modal,
// again and again until Esc.
void HandleKeys(KeyCode& key, BrowseAction& action) {
  for (;;) {
    Move move = Move::Stay;
    const bool bound = FindBinding(key, move);
    if (bound && move == Move::Quit) {
      action = BrowseAction::Quit;
      return;
    }
    if (bound && FileOpen()) RunMove(move);
    key = ReadKey();
    if (action != BrowseAction::Modal) return;
  }
}

// ---- Opening and closing -------------------------------------------------

// The existence check, a file operation: the name must be 1 to 64
// characters and name an ordinary, read-only, hidden, system or archive
// file. A name that is simply not found records nothing.
bool FileExists(const char* fileName) {
  char name[kLongestFileName + 1];
  uint16_t length = 0;
  while (length <= kLongestFileName && fileName[length] != '\0') {
    if (length < kLongestFileName) name[length] = fileName[length];
    ++length;
  }
  if (length == 0 || length > kLongestFileName) {
    recordDosError(kBadFileName);
    return false;
  }
  name[length] = '\0';
  platform::DirEntry entry{};
  const FileCallResult search =
      fileCall([&] { return platform::findFirst(name, platform::FileAttr::FilesOnly, entry); });
  if (search.abandoned) return false;
  if (search.code != 0 && search.code != kFileNotFound) recordDosError(search.code);
  return search.code == 0;
}

// Starts afresh on `fileName`: the engine's fields are reset (and copied to
// the caller at once), the name is checked, the file opened and its first
// 32 KiB read, and the window drawn. False when the file cannot be opened.
bool OpenFile(const char* fileName, BrowseParams& params) {
  BrowseParams& r = engine.record;
  r.colOffset = 0;
  r.topPos = 0;
  r.fileHandle = kNoFile;
  r.bufferEnd = kBufferFull;
  r.lineNumber = 1;
  r.bufferFilePos = kNothingLoaded;
  r.seekPos = 0;
  params = r;
  beginFileOperation();
  const bool exists = FileExists(fileName);
  endFileOperation();
  uint16_t handle = kNoFile;
  if (!exists || platform::openForReading(fileName, handle) != 0) return false;
  r.fileHandle = handle;
  uint16_t p = 0;
  Rewind(p);
  r.topPos = p;
  DrawWindow();
  return true;
}

void CloseFile() {
  if (!FileOpen()) return;
  platform::closeFile(engine.record.fileHandle);
  engine.record.fileHandle = kNoFile;
}

// Takes the fields the caller owns from its record and works out the
// window's size for this call.
void TakeCallerFields(const BrowseParams& params) {
  BrowseParams& r = engine.record;
  r.textAttr = params.textAttr;
  r.topRow = params.topRow;
  r.leftCol = params.leftCol;
  r.bottomRow = params.bottomRow;
  r.rightCol = params.rightCol;
  r.tabWidth = params.tabWidth;
  r.seekPos = params.seekPos;
  const int32_t rows = static_cast<int32_t>(r.bottomRow) - r.topRow + 1;
  int32_t columns = static_cast<int32_t>(r.rightCol) - r.leftCol + 1;
  if (columns > kRowCells) columns = kRowCells;
  engine.width = columns > 0 ? static_cast<uint16_t>(columns) : 0;
  engine.height = rows > 0 && columns > 0 ? static_cast<uint16_t>(rows) : 0;
}

}  // namespace

void BrowseFile(const char* fileName, KeyCode& key, BrowseAction& action, BrowseParams& params,
                uint8_t (&buffer)[kBrowseBufferSize]) {
  engine.buffer = buffer;
  switch (action) {
    case BrowseAction::Modal:
    case BrowseAction::Open:
    case BrowseAction::Redraw:
    case BrowseAction::Continue: {
      TakeCallerFields(params);
      ClearRowBuffer();
      if (action == BrowseAction::Modal || action == BrowseAction::Open) {
        if (!OpenFile(fileName, params)) break;
      } else if (action == BrowseAction::Redraw) {
        if (FileOpen()) DrawWindow();
      } else if (engine.record.seekPos != 0 && FileOpen()) {
        uint16_t p = engine.record.topPos;
        SeekToPos(p);
        engine.record.topPos = p;
        DrawWindow();
      }
      HandleKeys(key, action);
      if (action == BrowseAction::Quit) {
        CloseFile();
      } else {
        action = BrowseAction::Continue;
      }
      break;
    }
    case BrowseAction::Quit:
      action = BrowseAction::Continue;
      break;
    default:  // Close, and every value above it
      CloseFile();
      break;
  }
  engine.record.seekPos = 0;
  params = engine.record;
}
