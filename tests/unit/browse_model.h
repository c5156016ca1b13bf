// A reference model of browsing, for the tests: from a file's bytes it works
// out the lines, where the top line goes after each key, the end mark, and
// the text of every window row. It holds the whole file in memory and finds
// lines through a table of line starts, so it shares nothing with the
// engine's buffer, slides and scans; only the rules are the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text.h"
#include "viewer/screen/keyboard.h"

struct ModelWindow {
  int rows;
  int width;
  int tabWidth;
  platform::LineEnd lineEnd = platform::LineEnd::Teletype;
  bool utf8 = false;  // rows of UTF-8 text, written out by describeTextCells()
  bool wrap = false;  // a line longer than the window goes on in the next rows
  int sideways = 1;   // columns Left and Right move (cut lines)
};

// Where a row of a drawing starts, and whether it is the first of a line.
struct ModelRowStart {
  uint64_t offset;
  bool lineStart;
};

class BrowseModel {
 public:
  BrowseModel(std::string data, ModelWindow window);

  // What Open shows: line 1, no offset, the window drawn.
  void open();
  // A key as the engine handles it. Returns false for a key the engine
  // ignores (nothing moves and nothing is drawn).
  bool press(viewer::KeyCode key);
  // A seek request carried out by a Continue call (offset not 0).
  void seek(uint32_t offset);
  // The file grows by `more`, appended as by a program writing a log: the
  // keys from now on find the data as it is now. While the end of the data
  // shows, End goes on to the new end; Down and PgDn still move nothing.
  void grow(const std::string& more);

  int32_t lineNumber() const { return endMark_ ? -static_cast<int32_t>(top_) : static_cast<int32_t>(top_); }
  int colOffset() const { return colOffset_; }
  // Wrapping: the rows of the top line above the window.
  int64_t topRow() const { return topRow_; }
  // The window rows of the last drawing, `width` cells each; '\0' is a
  // blank. For UTF-8 text each row as describeTextCells() writes it out.
  const std::vector<std::string>& rows() const { return rows_; }
  // The file offset of the first byte of line n (from 1).
  uint64_t lineStart(int64_t n) const { return lineStarts_[static_cast<size_t>(n - 1)]; }
  int64_t lineCount() const { return static_cast<int64_t>(lineStarts_.size()); }
  // Puts line n on top (for checks against a known position) and draws.
  void showLine(int64_t n);

  // The rows that drawing from file offset `start` gives, and whether it
  // reached the end of the data, by the drawing rules alone.
  // With `starts`, where each row written starts.
  static std::vector<std::string> render(const std::string& data, uint64_t start, ModelWindow window, int colOffset,
                                         bool& reachedEnd, std::vector<ModelRowStart>* starts = nullptr);
  // `lineStart`: where the line of `start` starts (by default `start`).
  static std::vector<std::string> renderText(const std::string& data, uint64_t start, ModelWindow window, int colOffset,
                                             bool& reachedEnd, std::vector<ModelRowStart>* starts = nullptr,
                                             uint64_t lineStart = UINT64_MAX);

 private:
  void setEndMark();
  bool lineDown();
  void lineUp();
  void linesUp(int count);
  void draw();
  // Wrapping: where the rows of line n start, by drawing it alone.
  std::vector<uint64_t> rowsOf(int64_t n) const;
  void rowDown();
  void rowUp();
  void rowsUp(int count);
  bool pressWrapped(viewer::KeyCode key);

  std::string data_;
  ModelWindow window_;
  std::vector<uint64_t> lineStarts_;
  int64_t top_ = 1;
  bool endMark_ = false;
  size_t markedEnd_ = 0;  // the data's size when the end mark was last set
  int colOffset_ = 0;
  int64_t topRow_ = 0;  // wrapping: the top row is this row of line top_
  std::vector<std::string> rows_;
};
