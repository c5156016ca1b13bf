// Drives BrowseFile through the fakes for the browse tests: a file in the
// fake file system, a window on the fake screen, and calls with a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/engine/browse_engine.h"
#include "viewer/screen/screen.h"

constexpr viewer::TextAttr kWindowAttr = 0x17;
// What the screen holds outside the window: drawing must never touch it.
constexpr viewer::ScreenCell kMarkerCell{'#', 0x4E};

struct BrowseDriver {
  viewer::BrowseParams params{};
  viewer::KeyCode key = 0;
  viewer::BrowseAction action = viewer::BrowseAction::Open;
  std::string name = "FILE.TXT";

  // Fresh fakes, a screen of `screenRows` x `screenColumns` filled with the
  // marker, and the window (1-based top row and left column).
  void reset(uint16_t top, uint16_t left, uint16_t rows, uint16_t width, uint8_t tabWidth, uint16_t screenRows = 60,
             uint16_t screenColumns = 320);
  // Sets the window fields of the record (between calls, as a caller may).
  void setWindow(uint16_t top, uint16_t left, uint16_t rows, uint16_t width);

  // Opens `contents` as the file.
  void open(const std::string& contents);
  // Puts `contents` in the file and counts its lines as the viewer does when
  // it accepts the name, which records the file's line index; opens it
  // after that when `thenOpen` is set.
  void countAndOpen(const std::string& contents, bool thenOpen = true);
  // One call with `action` and `key` in the key word.
  void call(viewer::BrowseAction what, viewer::KeyCode withKey = 0);
  // A Continue call with `withKey`.
  void press(viewer::KeyCode withKey) { call(viewer::BrowseAction::Continue, withKey); }
  // A Continue call with no key and a seek request.
  void seek(platform::FileOffset offset);

  // The characters of the window's rows as the screen shows them.
  std::vector<std::string> windowRows() const;
  // The window's rows as cells of UTF-8 text, each row written out by
  // describeTextCells().
  std::vector<std::string> windowText() const;
  // True when every window cell has the window attribute and every cell
  // outside it is still the marker.
  bool onlyWindowDrawn() const;
  // Overwrites the window's cells with the marker.
  void markWindow() const;

  // The file offset of the top line, from the record.
  platform::FileOffset topOffset() const;

  uint16_t top = 1;
  uint16_t left = 1;
  uint16_t rows = 0;
  uint16_t width = 0;
};

// The engine's buffer, shared by every test (the caller owns it).
extern uint8_t testBrowseBuffer[viewer::kBrowseBufferSize];

// Rows written out as the screen shows them: '\0' cells as they are.
std::string describeRows(const std::vector<std::string>& rows);
// A row of `width` cells: `text` from the first column, blank ('\0') after.
std::string rowOf(const std::string& text, size_t width);

// Cells of UTF-8 text written out, one after the other: a blank (PC code
// 0) as '.', a PC character 20h-7Eh as itself, any other PC character as
// its code in brackets ("[B3]"), a Unicode character in UTF-8, the right
// half of a wide character as '~'; the marks over a cell follow it in
// UTF-8.
std::string describeTextCells(const std::vector<platform::TextCell>& cells);
// UTF-8 for one Unicode character.
std::string utf8Of(uint32_t unicode);
