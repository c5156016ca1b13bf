// The browse engine: shows one text file in a window of the screen and moves
// through it under the cursor keys, in fixed memory, for a file of any size.
//
// The caller calls BrowseFile() over and over. Each call does one bounded
// piece of work (open and draw, or handle the one key in the key word),
// polls the keyboard once without waiting and returns, so the caller can
// redraw its status line between keys and act on keys the engine ignores.
//
// The engine reads the file through the caller's 32,768-byte buffer, used
// as two halves of 16,384 bytes: the next line is found by scanning forward
// for a line feed, the previous one by scanning backward, and the buffer
// slides along the file by one half whenever a scan runs off either end.
// End, and a seek far from the top line (ahead or back), start from the
// nearest checkpoint of the line index (line_index.h) that the line count
// recorded for the file, when there is one and the file has not changed
// since; a seek far back without one starts from the first line when that
// is nearer. The line numbers stay exact either way.
//
// A file written while it is shown (a new stamp, platform/files.h) is
// noticed at the next call that handles a key or a seek: the top line's
// number is found again in the file as it is now, so that no number shown
// is one of contents the file no longer has (browse_engine.cpp). The engine
// reads the file it opened throughout: another file put in its place under
// its name (a rename over it) is not looked at.
//
// Names. The engine, its buffer (browse_buffer.h) and its window drawing
// (browse_window.h) live in namespace viewer. BrowseFile, BrowseParams and
// BrowseAction with their fields and values, and ReadBlock, NextByte,
// PrevByte and DrawWindow, keep the names the engine's interface fixes for
// them where they face a caller; everything else is written with lower
// camel case functions and upper camel case types.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/screen/keyboard.h"

namespace viewer {

constexpr uint16_t kBrowseBufferSize = 32768;

// The record shared by the caller and the engine. The caller sets the
// window, the attribute and the tab width before the first call, and may
// set seekPos before any Continue call; every other field belongs to the
// engine and tells the caller where the window stands. File offsets and the
// line number are as wide as the platform makes them (platform_limits.h:
// 32 bits on DOS, 64 on Linux, so that a file of any size is browsed whole).
struct BrowseParams {
  uint16_t textAttr;  // low byte: the TextAttr of every window cell
  uint16_t topRow;    // window rows and columns, 1-based, inclusive
  uint16_t leftCol;
  uint16_t bottomRow;
  uint16_t rightCol;
  int16_t colOffset;                   // columns of every line hidden at the left (0 to 32,767)
  uint16_t topPos;                     // buffer position of the first byte of the top line
  uint16_t fileHandle;                 // 65535 while no file is open
  uint16_t bufferEnd;                  // 65535 while the buffer is full; else where its data ends
  platform::LineNumber lineNumber;     // the top line, from 1; negative while the end of the data shows
  uint8_t tabWidth;                    // distance between tab stops; 0: tabs are not expanded
  uint8_t tabColumn;                   // no meaning between calls (the drawing keeps its own); returned as 0
  platform::FileOffset seekPos;        // one-shot: make the line holding this file offset the top line (0: none)
  platform::FileOffset bufferFilePos;  // 0: the buffer starts at the file's first byte; all ones: nothing
                                       // loaded; else the file offset of the buffer's upper half
  // Where the target wraps long lines (platform::viewerWrapsLongLines):
  uint8_t wrapLongLines;              // caller: 1, a line longer than the window goes on in the next rows
  platform::LineNumber topRowOfLine;  // rows of the top line above the window (0: the top row starts it)
  // Where the viewer takes options (-N):
  uint8_t numberColumn;  // caller: cells left of leftCol that show the line numbers; 0: none
};

// The action word. Values above Close also mean Close.
enum class BrowseAction : uint16_t {
  Modal = 0,     // open, draw, handle keys until Esc, close
  Open = 1,      // open and draw from line 1, handle the key, poll once
  Redraw = 2,    // draw from the top line, handle the key, poll once
  Continue = 3,  // carry out a seek request, handle the key, poll once
  Quit = 4,      // only turns the word into Continue
  Close = 5,     // close the file
};

// Runs one call of the engine. `fileName` (NUL-terminated, 1 to 64
// characters) is read only by Open and Modal. On entry `key` holds the key
// to handle (0 for none); on return the key the poll found (0 for none), or
// 27 when Esc ended browsing. When the file cannot be opened, the call
// returns at once with `action` and `key` unchanged, nothing drawn and no
// key polled. Every call returns with seekPos 0 in `params`.
// Where the screen can change its size (isScreenSizeNotice), a Redraw with
// Key::ScreenSizeChanged in `key` redraws a window whose size the caller
// has changed: the end mark is found anew from the drawing, and the call
// returns with `key` 0 without polling the keyboard.
void BrowseFile(const char* fileName, viewer::KeyCode& key, BrowseAction& action, BrowseParams& params,
                uint8_t (&buffer)[kBrowseBufferSize]);

// Forgets what an earlier run left in the engine: no file is open (a file
// still open then is the operating system's to close), nothing is loaded.
void resetBrowseEngine();

// Where the window stands in the file, read from the record by the
// engine's rule for bufferFilePos and topPos: whether the engine has read
// any of the file yet (an open file has been drawn), and the file offset
// of the top line's first byte (0 before anything was read).
bool fileLoaded(const BrowseParams& params);
platform::FileOffset topLineOffset(const BrowseParams& params);

}  // namespace viewer
