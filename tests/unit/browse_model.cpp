// The reference model of browsing (browse_model.h).
#include "tests/unit/browse_model.h"

#include <algorithm>
#include <utility>

#include "tests/unit/browse_driver.h"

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
  topRow_ = 0;
  endMark_ = false;
  colOffset_ = 0;
  draw();
}

void BrowseModel::grow(const std::string& more) {
  for (size_t i = 0; i < more.size(); ++i) {
    if (more[i] == '\n') lineStarts_.push_back(data_.size() + i + 1);
  }
  data_ += more;
}

void BrowseModel::setEndMark() {
  endMark_ = true;
  markedEnd_ = data_.size();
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
  setEndMark();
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
  if (window_.wrap) return pressWrapped(key);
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
      colOffset_ = std::max(0, colOffset_ - window_.sideways);
      break;
    case Key::Right:
      colOffset_ = std::min(32767, colOffset_ + window_.sideways);
      break;
    case Key::End:
      // Nothing moves while the end shows, unless the data has grown since.
      if (endMark_ && data_.size() <= markedEnd_) break;
      endMark_ = false;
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
  uint64_t holding = 0;  // wrapping: the row that holds the offset
  if (window_.wrap) {
    const uint64_t row = rowsOf(top_)[static_cast<size_t>(topRow_)];
    if (row == offset || (row < offset && endMark_)) {
      draw();
      return;
    }
    if (offset < row) endMark_ = false;
    topRow_ = 0;
    holding = offset;
  }
  if (topOffset() > offset) {
    endMark_ = false;
    while (topOffset() > offset && top_ > 1) lineUp();
  } else if (topOffset() < offset) {
    while (!endMark_ && topOffset() < offset) lineDown();
    if (topOffset() > offset) lineUp();
  }
  if (window_.wrap) {
    const std::vector<uint64_t> rows = rowsOf(top_);
    while (topRow_ + 1 < static_cast<int64_t>(rows.size()) && rows[static_cast<size_t>(topRow_ + 1)] <= holding)
      ++topRow_;
  }
  draw();
}

// ---- Wrapped lines -------------------------------------------------------------

std::vector<uint64_t> BrowseModel::rowsOf(int64_t n) const {
  // The data up to the line's end, drawn in a window of more rows than
  // the line has.
  const size_t lineFeed = data_.find('\n', lineStart(n));
  const std::string line = data_.substr(0, lineFeed == std::string::npos ? data_.size() : lineFeed + 1);
  ModelWindow alone = window_;
  alone.rows = static_cast<int>(line.size() - lineStart(n)) + 2;
  std::vector<ModelRowStart> starts;
  bool reachedEnd = false;
  if (window_.utf8) {
    renderText(line, lineStart(n), alone, 0, reachedEnd, &starts);
  } else {
    render(line, lineStart(n), alone, 0, reachedEnd, &starts);
  }
  std::vector<uint64_t> rows{lineStart(n)};
  // Up to the next line's first row; the blank rows after the end of the
  // data repeat the last start.
  for (size_t i = 1; i < starts.size() && !starts[i].lineStart && starts[i].offset > rows.back(); ++i)
    rows.push_back(starts[i].offset);
  return rows;
}

// The next row, of the top line or the first of the next line; none after
// the file's last row (nor the empty line after a final line feed): the
// end mark.
void BrowseModel::rowDown() {
  if (endMark_) return;
  if (topRow_ + 1 < static_cast<int64_t>(rowsOf(top_).size())) {
    ++topRow_;
  } else if (top_ < lineCount() && lineStart(top_ + 1) < data_.size()) {
    ++top_;
    topRow_ = 0;
  } else {
    setEndMark();
  }
}

// The row before: of the top line, or the last of the line before.
void BrowseModel::rowUp() {
  if (topRow_ > 0) {
    --topRow_;
  } else if (top_ > 1) {
    lineUp();
    topRow_ = static_cast<int64_t>(rowsOf(top_).size()) - 1;
  }
}

void BrowseModel::rowsUp(int count) {
  for (int i = 0; i < count; ++i) rowUp();
}

// The keys by rows: the sideways keys do nothing, PgDn goes a window down
// or, when the end comes, where End goes.
bool BrowseModel::pressWrapped(KeyCode key) {
  const int rows = window_.rows;
  switch (key) {
    case Key::Home:
      top_ = 1;
      topRow_ = 0;
      endMark_ = false;
      break;
    case Key::Up:
      endMark_ = false;
      rowUp();
      break;
    case Key::PgUp:
      endMark_ = false;
      rowsUp(rows);
      break;
    case Key::End:
      if (endMark_ && data_.size() <= markedEnd_) break;
      endMark_ = false;
      topRow_ = 0;
      while (lineDown()) {
      }
      topRow_ = static_cast<int64_t>(rowsOf(top_).size()) - 1;
      rowsUp(rows - 2);
      break;
    case Key::Down:
      rowDown();
      break;
    case Key::PgDn:
      if (endMark_) break;
      for (int i = 0; i < rows && !endMark_; ++i) rowDown();
      if (endMark_) rowsUp(rows - 2);
      break;
    case Key::Left:
    case Key::Right:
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

void BrowseModel::showLine(int64_t n) {
  top_ = n;
  endMark_ = false;
  draw();
}

void BrowseModel::draw() {
  bool reachedEnd = false;
  const uint64_t start = window_.wrap ? rowsOf(top_)[static_cast<size_t>(topRow_)] : lineStart(top_);
  rows_ = window_.utf8 ? renderText(data_, start, window_, colOffset_, reachedEnd, nullptr, lineStart(top_))
                       : render(data_, start, window_, colOffset_, reachedEnd);
  if (reachedEnd) setEndMark();
}

std::vector<std::string> BrowseModel::render(const std::string& data, uint64_t start, ModelWindow window, int colOffset,
                                             bool& reachedEnd, std::vector<ModelRowStart>* starts) {
  if (window.wrap) colOffset = 0;
  const int width = std::min(window.width, kWidestWindow);
  const int rowCount = width > 0 ? window.rows : 0;
  std::vector<std::string> rows;
  std::string row(static_cast<size_t>(std::max(width, 0)), '\0');
  int column = 0;
  int skip = colOffset;
  int tabColumn = 0;
  size_t at = start;
  reachedEnd = false;
  ModelRowStart rowStart{start, true};
  bool full = false;  // wrapping: the row is full; the next character that takes a cell starts the next
  const auto emit = [&] {
    rows.push_back(row);
    if (starts != nullptr) starts->push_back(rowStart);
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
    if (full) {
      full = false;
      if (byte != '\n' && byte != '\r') {
        emit();
        rowStart = ModelRowStart{at - 1, false};
        column = 0;
        newLine();
        if (static_cast<int>(rows.size()) == rowCount) break;
      }
    }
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
      rowStart = ModelRowStart{at, true};
      if (window.lineEnd == platform::LineEnd::NewLine) column = 0;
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
    if (column == width && window.wrap) {
      full = true;
    } else if (column == width) {
      // Full: the rest of the line is dropped.
      emit();
      const size_t lineFeed = data.find('\n', at);
      if (lineFeed == std::string::npos) {
        at = data.size();
        endOfData();
        break;
      }
      at = lineFeed + 1;
      rowStart = ModelRowStart{at, true};
      column = 0;
      newLine();
    }
  }
  return rows;
}

// ---- UTF-8 text ----------------------------------------------------------------

namespace {

// How many bytes of a line are looked at to judge it.
constexpr size_t kJudgedBytes = 4096;

// The length a lead byte announces by its high bits (0 for a byte that
// cannot lead), before any check of the character.
int announcedLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The character of `bytes` when they are a well-formed sequence (the
// shortest form, no surrogate, at most U+10FFFF), else -1.
int64_t characterOf(const std::string& bytes) {
  const int length = announcedLength(static_cast<unsigned char>(bytes[0]));
  if (length == 0 || static_cast<int>(bytes.size()) != length) return -1;
  static const unsigned char kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
  uint32_t character = static_cast<unsigned char>(bytes[0]) & kLeadMask[length];
  for (int k = 1; k < length; ++k) {
    const unsigned char byte = static_cast<unsigned char>(bytes[static_cast<size_t>(k)]);
    if ((byte & 0xC0) != 0x80) return -1;
    character = (character << 6) | (byte & 0x3F);
  }
  static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[length] || character > 0x10FFFF) return -1;
  if (character >= 0xD800 && character <= 0xDFFF) return -1;
  return character;
}

// Whether `bytes` can begin a well-formed sequence. Every lead's range of
// second bytes holds 80 or BF, and every later byte may be either, so
// those two are enough to complete it with.
bool beginsSequence(const std::string& bytes) {
  const int length = announcedLength(static_cast<unsigned char>(bytes[0]));
  if (length == 0) return false;
  const int missing = length - static_cast<int>(bytes.size());
  for (int choice = 0; choice < (1 << missing); ++choice) {
    std::string completed = bytes;
    for (int k = 0; k < missing; ++k) completed += static_cast<char>((choice >> k) & 1 ? 0xBF : 0x80);
    if (characterOf(completed) >= 0) return true;
  }
  return false;
}

// Whether the line starting at `start` shows as UTF-8: every byte of its
// first kJudgedBytes is part of a well-formed sequence; one that the limit
// cuts counts when what is seen of it can begin one.
bool judgedUtf8(const std::string& data, size_t start) {
  size_t lineEnd = data.find('\n', start);
  if (lineEnd == std::string::npos) lineEnd = data.size();
  const size_t limit = start + kJudgedBytes;
  for (size_t i = start; i < lineEnd && i < limit;) {
    const unsigned char lead = static_cast<unsigned char>(data[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const int length = announcedLength(lead);
    if (length == 0) return false;
    const size_t end = i + static_cast<size_t>(length);
    if (end > limit && limit <= lineEnd) return beginsSequence(data.substr(i, limit - i));
    if (end > lineEnd || characterOf(data.substr(i, static_cast<size_t>(length))) < 0) return false;
    i = end;
  }
  return true;
}

// The sequence at `at` of a UTF-8 line: its length and character, or a
// length of 0.
struct Decoded {
  int length;
  uint32_t character;
};

Decoded decodeAt(const std::string& data, size_t at) {
  const int length = announcedLength(static_cast<unsigned char>(data[at]));
  if (length == 0 || at + static_cast<size_t>(length) > data.size()) return Decoded{0, 0};
  const int64_t character = characterOf(data.substr(at, static_cast<size_t>(length)));
  return character < 0 ? Decoded{0, 0} : Decoded{length, static_cast<uint32_t>(character)};
}

struct ModelCharacter {
  int byte;  // -1 at the end; the first byte otherwise
  int width;
  platform::TextCell cell;
  size_t next;  // where the next character starts
};

platform::TextCell pcCell(unsigned char code) {
  platform::TextCell cell{};
  cell.pcCode = code;
  return cell;
}

ModelCharacter characterAt(const std::string& data, size_t at, bool utf8Line) {
  if (at >= data.size()) return ModelCharacter{-1, 0, platform::TextCell{}, at};
  const unsigned char byte = static_cast<unsigned char>(data[at]);
  ModelCharacter c{byte, 1, pcCell(byte), at + 1};
  if (!utf8Line) return c;
  if (byte >= 0x80) {
    const Decoded d = decodeAt(data, at);
    const int width = d.length == 0 ? -1 : platform::characterWidth(d.character);
    if (width < 0) return c;
    c.next = at + static_cast<size_t>(d.length);
    if (width == 0) return ModelCharacter{byte, 0, platform::TextCell{}, c.next};
    c.width = width;
    c.cell = platform::TextCell{};
    c.cell.unicode = d.character;
  } else if (byte == '\t' || byte == '\n' || byte == '\r') {
    return c;
  }
  // The zero-width characters that follow go over it.
  int marks = 0;
  while (c.next < data.size()) {
    if (static_cast<unsigned char>(data[c.next]) < 0x80) break;
    const Decoded d = decodeAt(data, c.next);
    if (d.length == 0 || platform::characterWidth(d.character) != 0) break;
    if (marks < platform::kMarksPerCell) c.cell.marks[marks++] = d.character;
    c.next += static_cast<size_t>(d.length);
  }
  return c;
}

}  // namespace

std::vector<std::string> BrowseModel::renderText(const std::string& data, uint64_t start, ModelWindow window,
                                                 int colOffset, bool& reachedEnd, std::vector<ModelRowStart>* starts,
                                                 uint64_t lineStart) {
  if (window.wrap) colOffset = 0;
  const int width = std::min(window.width, kWidestWindow);
  const int rowCount = width > 0 ? window.rows : 0;
  std::vector<std::string> rows;
  std::vector<platform::TextCell> row(static_cast<size_t>(std::max(width, 0)));
  int column = 0;
  int skip = colOffset;
  int tabColumn = 0;
  size_t at = start;
  // A line is judged from its start, also when the drawing starts at a row
  // within it.
  bool utf8Line = judgedUtf8(data, std::min<uint64_t>(lineStart, at));
  reachedEnd = false;
  ModelRowStart rowStart{start, true};
  bool full = false;  // wrapping: the row is full; the next character that takes cells starts the next
  const auto blankFrom = [&](int from) { std::fill(row.begin() + from, row.end(), platform::TextCell{}); };
  const auto emit = [&] {
    rows.push_back(describeTextCells(row));
    if (starts != nullptr) starts->push_back(rowStart);
    blankFrom(0);
  };
  const auto endOfData = [&] {
    reachedEnd = true;
    blankFrom(column);
    while (static_cast<int>(rows.size()) < rowCount) emit();
  };
  const auto newLine = [&] {
    skip = colOffset;
    tabColumn = 0;
  };
  const auto advanceTab = [&](int cells) {
    if (window.tabWidth != 0) tabColumn = (tabColumn + cells) % window.tabWidth;
  };
  // Cells [first, end) are about to be written: a wide character with a
  // half among them is blanked whole.
  const auto isHalf = [&](int cell) { return row[static_cast<size_t>(cell)].unicode == platform::kRightHalf; };
  const auto writing = [&](int first, int end) {
    if (first == end) return;
    if (first > 0 && isHalf(first)) row[static_cast<size_t>(first - 1)] = platform::TextCell{};
    if (end < width && isHalf(end)) row[static_cast<size_t>(end)] = platform::TextCell{};
  };
  while (static_cast<int>(rows.size()) < rowCount) {
    const ModelCharacter c = characterAt(data, at, utf8Line);
    if (c.byte < 0) {
      endOfData();
      break;
    }
    const auto nextRow = [&](size_t from) {
      emit();
      rowStart = ModelRowStart{from, false};
      column = 0;
      newLine();
      return static_cast<int>(rows.size()) < rowCount;
    };
    if (full) {
      full = false;
      const bool takesCells = c.byte == '\t' || (c.byte != '\n' && c.byte != '\r' && c.width != 0);
      if (takesCells && !nextRow(at)) break;
    }
    const size_t characterStart = at;
    at = c.next;
    if (window.wrap && c.byte != '\t' && c.byte != '\n' && c.byte != '\r' && c.width > width - column) {
      // A wide character in the last cell: it starts the next row.
      writing(column, width);
      blankFrom(column);
      if (!nextRow(characterStart)) break;
    }
    if (c.byte == '\t' && window.tabWidth != 0) {
      int n = std::min(window.tabWidth - tabColumn, width - column);
      const int hidden = std::min(skip, n);
      skip -= hidden;
      n -= hidden;
      writing(column, column + n);
      std::fill(row.begin() + column, row.begin() + column + n, platform::TextCell{});
      column += n;
      tabColumn = 0;
    } else if (c.byte == '\n') {
      emit();
      rowStart = ModelRowStart{at, true};
      if (window.lineEnd == platform::LineEnd::NewLine) column = 0;
      newLine();
      utf8Line = judgedUtf8(data, at);
      continue;
    } else if (skip > 0) {
      advanceTab(c.width);
      if (skip >= c.width) {
        skip -= c.width;
        continue;
      }
      // The offset cuts a wide character: its visible half is a blank.
      skip = 0;
      writing(column, column + 1);
      row[static_cast<size_t>(column++)] = platform::TextCell{};
    } else if (c.byte == '\r') {
      blankFrom(column);
      column = 0;
      newLine();
      continue;
    } else if (c.width > width - column) {
      writing(column, width);
      blankFrom(column);
      column = width;
    } else if (c.width > 0) {
      writing(column, column + c.width);
      row[static_cast<size_t>(column++)] = c.cell;
      if (c.width == 2) {
        platform::TextCell half{};
        half.unicode = platform::kRightHalf;
        row[static_cast<size_t>(column++)] = half;
      }
      advanceTab(c.width);
    }
    if (column == width && window.wrap) {
      full = true;
    } else if (column == width) {
      emit();
      const size_t lineFeed = data.find('\n', at);
      if (lineFeed == std::string::npos) {
        at = data.size();
        column = 0;
        endOfData();
        break;
      }
      at = lineFeed + 1;
      rowStart = ModelRowStart{at, true};
      column = 0;
      newLine();
      utf8Line = judgedUtf8(data, at);
    }
  }
  return rows;
}
