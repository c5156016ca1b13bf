// The reference model of browsing (browse_model.h).
#include "tests/unit/browse_model.h"

#include <algorithm>
#include <utility>

using namespace viewer;

namespace {
// The widest window the engine draws in full.
constexpr int kWidestWindow = 256;
}  // namespace

BrowseModel::BrowseModel(std::string data, ModelWindow window) : data_(std::move(data)), window_(window) {
  window_.width = std::min(window_.width, kWidestWindow);
  if (window_.width <= 0 || window_.rows < 0) window_.rows = 0;
  lineStarts_.push_back(0);
  for (size_t i = 0; i < data_.size(); ++i) {
    if (data_[i] == '\n') lineStarts_.push_back(i + 1);
  }
}

void BrowseModel::open() {
  top_ = 1;
  endMark_ = false;
  colOffset_ = 0;
  draw();
}

// A line feed ends the top line: the next line goes on top. Otherwise the
// top line is the last one: the mark is set, and the empty line after a
// final line feed gives way to the line before it.
bool BrowseModel::lineDown() {
  if (endMark_) return false;
  if (top_ < lineCount()) {
    ++top_;
    return true;
  }
  endMark_ = true;
  if (top_ > 1 && lineStart(top_) == data_.size()) {
    --top_;
    return true;
  }
  return false;
}

// Arriving at line 1 clears the mark.
void BrowseModel::lineUp() {
  if (top_ > 1) --top_;
  if (top_ == 1) endMark_ = false;
}

void BrowseModel::linesUp(int count) {
  for (int i = 0; i < count; ++i) lineUp();
}

bool BrowseModel::press(KeyCode key) {
  const int rows = window_.rows;
  switch (key) {
    case Key::Home:
      top_ = 1;
      endMark_ = false;
      colOffset_ = 0;
      break;
    case Key::Up:
      endMark_ = false;
      lineUp();
      break;
    case Key::PgUp:
      endMark_ = false;
      linesUp(rows);
      break;
    case Key::Left:
      colOffset_ = std::max(0, colOffset_ - 1);
      break;
    case Key::Right:
      colOffset_ = std::min(32767, colOffset_ + 1);
      break;
    case Key::End:
      if (endMark_) break;
      while (lineDown()) {
      }
      linesUp(rows - 2);
      break;
    case Key::Down:
      lineDown();
      break;
    case Key::PgDn: {
      if (endMark_) break;
      for (int i = 0; i < rows + 2 && !endMark_; ++i) lineDown();
      linesUp(endMark_ ? rows - 2 : 2);
      break;
    }
    case Key::KeypadMinus:
    case Key::Keypad5:
    case Key::KeypadPlus:
      break;
    default:
      return false;
  }
  draw();
  return true;
}

void BrowseModel::seek(uint32_t offset) {
  const auto topOffset = [this] { return lineStart(top_); };
  if (topOffset() > offset) {
    endMark_ = false;
    while (topOffset() > offset && top_ > 1) lineUp();
  } else if (topOffset() < offset) {
    while (!endMark_ && topOffset() < offset) lineDown();
    if (topOffset() > offset) lineUp();
  }
  draw();
}

void BrowseModel::showLine(int64_t n) {
  top_ = n;
  endMark_ = false;
  draw();
}

void BrowseModel::draw() {
  bool reachedEnd = false;
  rows_ = render(data_, lineStart(top_), window_, colOffset_, reachedEnd);
  if (reachedEnd) endMark_ = true;
}

std::vector<std::string> BrowseModel::render(const std::string& data, uint64_t start, ModelWindow window, int colOffset,
                                             bool& reachedEnd) {
  const int width = std::min(window.width, kWidestWindow);
  const int rowCount = width > 0 ? window.rows : 0;
  std::vector<std::string> rows;
  std::string row(static_cast<size_t>(std::max(width, 0)), '\0');
  int column = 0;
  int skip = colOffset;
  int tabColumn = 0;
  size_t at = start;
  reachedEnd = false;
  const auto emit = [&] {
    rows.push_back(row);
    row.assign(row.size(), '\0');
  };
  const auto blankFromColumn = [&] { std::fill(row.begin() + column, row.end(), '\0'); };
  const auto endOfData = [&] {
    reachedEnd = true;
    blankFromColumn();
    while (static_cast<int>(rows.size()) < rowCount) emit();
  };
  const auto newLine = [&] {
    skip = colOffset;
    tabColumn = 0;
  };
  const auto advanceTab = [&] {
    if (window.tabWidth != 0) tabColumn = (tabColumn + 1) % window.tabWidth;
  };
  while (static_cast<int>(rows.size()) < rowCount) {
    if (at >= data.size()) {
      endOfData();
      break;
    }
    const char byte = data[at++];
    if (byte == '\t' && window.tabWidth != 0) {
      // To the next stop, at most to the edge; hidden columns count first.
      int n = std::min(window.tabWidth - tabColumn, width - column);
      const int hidden = std::min(skip, n);
      skip -= hidden;
      n -= hidden;
      std::fill(row.begin() + column, row.begin() + column + n, '\0');
      column += n;
      tabColumn = 0;
    } else if (byte == '\n') {
      emit();
      newLine();
      continue;
    } else if (skip > 0) {
      --skip;
      advanceTab();
      continue;
    } else if (byte == '\r') {
      blankFromColumn();
      column = 0;
      newLine();
      continue;
    } else {
      row[static_cast<size_t>(column++)] = byte;
      advanceTab();
    }
    if (column == width) {
      // Full: the rest of the line is dropped.
      emit();
      const size_t lineFeed = data.find('\n', at);
      if (lineFeed == std::string::npos) {
        at = data.size();
        endOfData();
        break;
      }
      at = lineFeed + 1;
      column = 0;
      newLine();
    }
  }
  return rows;
}
