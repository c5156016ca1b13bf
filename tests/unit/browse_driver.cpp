// Drives BrowseFile through the fakes (browse_driver.h).
#include "tests/unit/browse_driver.h"

#include <cstdio>
#include <cstring>

#include "viewer/engine/line_count.h"
#include "viewer/screen/screen.h"

// One buffer serves every driver. Its contents carry over from one call() to the next, and
// params.bufferEnd of the driver that made the call says how much of it is data.
uint8_t testBrowseBuffer[viewer::kBrowseBufferSize];

namespace {
// Not an ASCII character, so if one reaches the window describeRows() prints it as \xEE.
constexpr uint8_t kPoison = 0xEE;
}  // namespace

// The marker fill follows StartScreen(), so the whole screen holds markers when a test begins and
// onlyWindowDrawn() can tell a stray write by a changed cell. setWindow() has to follow the fresh
// BrowseParams, which would otherwise wipe the window edges.
void BrowseDriver::reset(uint16_t topRow, uint16_t leftCol, uint16_t rowCount, uint16_t columnCount, uint8_t tabWidth,
                         uint16_t screenRows, uint16_t screenColumns) {
  fake::resetAll();
  fake::resetScreen(screenRows, screenColumns);
  viewer::StartScreen();
  fake::fillScreen(kMarkerCell);
  params = viewer::BrowseParams{};
  params.textAttr = kWindowAttr;
  params.tabWidth = tabWidth;
  setWindow(topRow, leftCol, rowCount, columnCount);
  key = 0;
  action = viewer::BrowseAction::Open;
}

// Rows and columns count from 1 and both edges are inclusive: topRow 3 with rowCount 5 gives
// bottomRow 7. Nothing is drawn here; the new window takes effect with the next call().
void BrowseDriver::setWindow(uint16_t topRow, uint16_t leftCol, uint16_t rowCount, uint16_t columnCount) {
  top = topRow;
  left = leftCol;
  rows = rowCount;
  width = columnCount;
  params.topRow = topRow;
  params.leftCol = leftCol;
  params.bottomRow = static_cast<uint16_t>(topRow + rowCount - 1);
  params.rightCol = static_cast<uint16_t>(leftCol + columnCount - 1);
}

void BrowseDriver::open(const std::string& contents) {
  fake::addFile(name, contents);
  call(viewer::BrowseAction::Open);
}

// The count runs on its own temporary block, not on testBrowseBuffer. With thenOpen false the file
// is only counted, and a test can make the opening call itself.
void BrowseDriver::countAndOpen(const std::string& contents, bool thenOpen) {
  fake::addFile(name, contents);
  std::vector<uint8_t> block(platform::kWholeFileReadBlock);
  viewer::countLines(name.c_str(), block.data(), platform::kWholeFileReadBlock);
  if (thenOpen) call(viewer::BrowseAction::Open);
}

void BrowseDriver::call(viewer::BrowseAction what, viewer::KeyCode withKey) {
  action = what;
  key = withKey;
  viewer::BrowseFile(name.c_str(), key, action, params, testBrowseBuffer);
  // Buffer positions at or beyond bufferEnd hold no data: whatever is there
  // must never show.
  if (params.bufferEnd < viewer::kBrowseBufferSize) {
    // The check above also keeps the length from wrapping to a huge value when bufferEnd is larger
    // than the buffer.
    std::memset(testBrowseBuffer + params.bufferEnd, kPoison, viewer::kBrowseBufferSize - params.bufferEnd);
  }
}

// The target has to be in params before the call, since BrowseFile gets it from there.
void BrowseDriver::seek(platform::FileOffset offset) {
  params.seekPos = offset;
  call(viewer::BrowseAction::Continue);
}

std::vector<std::string> BrowseDriver::windowRows() const {
  std::vector<std::string> result;
  for (uint16_t r = 0; r < rows; ++r) {
    std::string text;
    for (uint16_t c = 0; c < width; ++c) {
      text.push_back(static_cast<char>(fake::cellAt(static_cast<uint16_t>(top - 1 + r), left - 1 + c).character));
    }
    result.push_back(text);
  }
  return result;
}

// An entry can be longer than the window is wide, because describeTextCells() may write several
// bytes for one cell.
std::vector<std::string> BrowseDriver::windowText() const {
  std::vector<std::string> result;
  for (uint16_t r = 0; r < rows; ++r) {
    std::vector<platform::TextCell> cells;
    for (uint16_t c = 0; c < width; ++c)
      cells.push_back(fake::textCellAt(static_cast<uint16_t>(top - 1 + r), static_cast<uint16_t>(left - 1 + c)));
    result.push_back(describeTextCells(cells));
  }
  return result;
}

bool BrowseDriver::onlyWindowDrawn() const {
  const fake::Adapter& screen = fake::adapter();
  const uint16_t screenRows = static_cast<uint16_t>(screen.rowsMinusOne + 1);
  for (uint16_t r = 0; r < screenRows; ++r) {
    for (uint16_t c = 0; c < screen.columns; ++c) {
      // r and c count from 0, top and left from 1. With top 3 and rows 5, r from 2 to 6 is inside.
      const bool inside = r + 1 >= top && r + 1 < top + rows && c + 1 >= left && c + 1 < left + width;
      const viewer::ScreenCell cell = fake::cellAt(r, c);
      if (inside && cell.attr != kWindowAttr) return false;
      if (!inside && (cell.character != kMarkerCell.character || cell.attr != kMarkerCell.attr)) return false;
    }
  }
  // Writes beyond the screen change no cell the loop looks at, so the fake's own count has to show
  // them.
  return fake::writesOutsideScreen() == 0;
}

// Cells that a later call leaves alone keep the marker, which shows what it redrew.
void BrowseDriver::markWindow() const {
  for (uint16_t r = 0; r < rows; ++r) {
    for (uint16_t c = 0; c < width; ++c) {
      viewer::WriteCell(static_cast<uint16_t>(top - 1 + r), static_cast<uint16_t>(left - 1 + c), kMarkerCell);
    }
  }
}

platform::FileOffset BrowseDriver::topOffset() const { return viewer::topLineOffset(params); }

std::string describeRows(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) {
    out += "  |";
    for (const char c : row) {
      // Where char is signed, bytes from 0x80 up would be negative and print as more than two hex
      // digits.
      const auto byte = static_cast<unsigned char>(c);
      if (byte == 0) {
        out += ' ';
      } else if (byte < 32 || byte >= 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
      } else {
        out += c;
      }
    }
    out += "|\n";
  }
  return out;
}

// Pads with zero bytes, not spaces: "ab" at width 4 becomes a, b, 0, 0. Longer text is cut.
std::string rowOf(const std::string& text, size_t width) {
  std::string row = text.substr(0, width);
  row.resize(width, '\0');
  return row;
}

std::string utf8Of(uint32_t unicode) {
  std::string out;
  if (unicode < 0x80) {
    out += static_cast<char>(unicode);
  } else if (unicode < 0x800) {
    out += static_cast<char>(0xC0 | (unicode >> 6));
    out += static_cast<char>(0x80 | (unicode & 0x3F));
  } else if (unicode < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (unicode >> 12));
    out += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unicode & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (unicode >> 18));
    out += static_cast<char>(0x80 | ((unicode >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unicode & 0x3F));
  }
  return out;
}

std::string describeTextCells(const std::vector<platform::TextCell>& cells) {
  std::string out;
  for (const platform::TextCell& cell : cells) {
    // Tested first, so that the right half of a wide character is not encoded as a character
    // itself. A cell without a Unicode value falls back to its pcCode, where 0x1B gives [1B].
    if (cell.unicode == platform::kRightHalf) {
      out += '~';
    } else if (cell.unicode != 0) {
      out += utf8Of(cell.unicode);
    } else if (cell.pcCode == 0) {
      out += '.';
    } else if (cell.pcCode >= 0x20 && cell.pcCode < 0x7F) {
      out += static_cast<char>(cell.pcCode);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += '[';
      out += kHex[cell.pcCode >> 4];
      out += kHex[cell.pcCode & 0x0F];
      out += ']';
    }
    // Marks follow their base character, as Unicode orders combining marks; zero entries are empty
    // slots.
    for (const uint32_t mark : cell.marks)
      if (mark != 0) out += utf8Of(mark);
  }
  return out;
}
