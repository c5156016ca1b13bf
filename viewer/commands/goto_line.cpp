#include "viewer/commands/goto_line.h"

#include <limits>

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/count_wait.h"
#include "viewer/commands/prompt.h"
#include "viewer/engine/line_count.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"
#include "viewer/screen/screen.h"

namespace viewer {
namespace {

constexpr LineNumber kLastLineNumber = std::numeric_limits<LineNumber>::max();

// The field's storage.
char field[kGotoFieldWidth];

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Finds the start of line `line` (2 or more) in the open file: from the
// line index's checkpoint nearest before it when there is one (else from
// the file's start), reading on to the line feed that ends line `line` - 1.
// True with `offset` just after it; false at the end of the file, or when a
// seek or read failed (the error recorded).
bool findLineStart(uint16_t handle, LineNumber line, uint8_t* block, uint16_t blockLength, FileOffset& offset) {
  LineCheckpoint from{0, 0};
  const auto lineFeeds = static_cast<LineFeedCount>(line - 1);
  if (!findLineCheckpointByLine(handle, lineFeeds, from)) from = LineCheckpoint{0, 0};
  auto needed = static_cast<LineNumber>(lineFeeds - from.lineFeeds);  // line feeds still to pass
  FileOffset position = from.offset;                                  // of the block's first byte
  if (needed == 0) {
    offset = position;
    return true;
  }
  if (!seekFileTo(handle, position)) return false;
  for (;;) {
    uint16_t got = 0;
    if (!readUpTo(handle, block, blockLength, got) || got == 0) return false;
    const auto inBlock = static_cast<LineNumber>(countLineFeeds(block, got));
    if (inBlock < needed) {
      needed -= inBlock;
      position += got;
      continue;
    }
    for (uint16_t i = 0;; ++i) {
      if (block[i] == kLineFeed && --needed == 0) {
        offset = position + i + 1;
        return true;
      }
    }
  }
}

// The jump of a request on the open file, within the file operation: Stay,
// with the error recorded, when a seek or read failed.
Jump planOnOpenFile(uint16_t handle, GotoRequest request, uint8_t* block, uint16_t blockLength) {
  constexpr Jump kStay{Jump::Kind::Stay, 0};
  constexpr Jump kFirst{Jump::Kind::FirstLine, 0};
  constexpr Jump kLast{Jump::Kind::LastLine, 0};
  FileOffset size = 0;
  if (!fileSizeOf(handle, size)) return kStay;
  if (size == 0) return kFirst;
  if (request.kind == GotoRequest::Kind::Percent) {
    if (request.number >= 100) return kLast;
    const FileOffset offset = percentOfSize(size, static_cast<uint32_t>(request.number));
    return offset == 0 ? kFirst : Jump{Jump::Kind::Offset, offset};
  }
  if (request.number <= 1) return kFirst;
  FileOffset offset = 0;
  if (!findLineStart(handle, request.number, block, blockLength, offset)) return dosErrorOccurred() ? kStay : kLast;
  return offset >= size ? kLast : Jump{Jump::Kind::Offset, offset};
}

// Asks for the line; false after Esc. Keys other than Enter and Esc that
// end the edit (the cursor keys up and down, function keys) are ignored.
bool askForLine(ViewerState& state) {
  for (uint16_t i = 0; i < kGotoFieldWidth; ++i) field[i] = ' ';
  const Question question{
      kGotoLabel, field, kGotoFieldWidth, FieldChars::LineCount, LetterCase::AsTyped, Question::Ends::AtEnterOrEsc};
  KeyCode key = EditStart::Fresh;
  askOnBottomRow(state, question, key);
  HideCursor();
  return key == Key::Enter;
}

}  // namespace

GotoRequest readGotoField(const char* text, uint16_t length) {
  constexpr GotoRequest kNothing{GotoRequest::Kind::None, 0};
  uint16_t at = 0;
  while (at < length && text[at] == ' ') ++at;
  if (at == length || !isDigit(text[at])) return kNothing;
  LineNumber number = 0;
  for (; at < length && isDigit(text[at]); ++at) {
    const LineNumber digit = text[at] - '0';
    number = number > (kLastLineNumber - digit) / 10 ? kLastLineNumber : number * 10 + digit;
  }
  GotoRequest request{GotoRequest::Kind::Line, number};
  if (at < length && text[at] == '%') {
    request.kind = GotoRequest::Kind::Percent;
    ++at;
  }
  while (at < length && text[at] == ' ') ++at;
  return at == length ? request : kNothing;
}

FileOffset percentOfSize(FileOffset size, uint32_t percent) {
  if (percent >= 100) return size;
  // size * percent / 100 without a product wider than the size.
  return (size / 100) * percent + (size % 100) * percent / 100;
}

Jump planJump(uint16_t handle, GotoRequest request, uint8_t* block, uint16_t blockLength) {
  if (request.kind == GotoRequest::Kind::None) return Jump{Jump::Kind::Stay, 0};
  beginFileOperation();
  const Jump jump = planOnOpenFile(handle, request, block, blockLength);
  endFileOperation();
  return jump;
}

void goToLine(ViewerState& state) {
  state.browseKey = Key::None;
  if (askForLine(state)) goToRequest(state, readGotoField(field, kGotoFieldWidth));
  drawHelpBar(state);
}

void goToRequest(ViewerState& state, GotoRequest request) {
  // A line beyond what the count beside the browsing has read: the
  // count's end is nearer than that line, read for from the last
  // checkpoint.
  if (request.kind == GotoRequest::Kind::Line && lineNeedsWholeCount(state, request.number) && !awaitLineCount(state)) {
    drawHelpBar(state);
    return;
  }
  const Jump jump = planJump(state.params.fileHandle, request, wholeFileBlock, kLineCountBlock);
  if (request.kind != GotoRequest::Kind::None && dosErrorOccurred()) {
    pauseForMessage(state, errorMessage(dosErrorNumber()));
    drawHelpBar(state);
  }
  switch (jump.kind) {
    case Jump::Kind::FirstLine:
      state.browseKey = Key::Home;
      break;
    case Jump::Kind::LastLine:
      state.browseKey = Key::End;
      break;
    case Jump::Kind::Offset:
      state.params.seekPos = jump.offset;
      break;
    case Jump::Kind::Stay:
      break;
  }
}

}  // namespace viewer
