// The characters of a file, as the window's rows take them (row_renderer.h):
// ByteText, every byte one character of one cell shown with its PC sign
// (DOS), and Utf8Text, the characters of UTF-8 text with their formatting
// (Linux; without a UTF-8 locale every byte shows its PC sign there, and
// the formatting is still taken).
//
// Both read a Source: nextByte() (a byte, or kEndOfText at the end of the
// data, from then on), skipPastLineFeed() (reads past the next line feed:
// true, or to the end: false); Utf8Text also place() and returnTo(place),
// to read a line ahead and come back.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/utf8.h"
#include "platform/text.h"
#include "viewer/engine/formatting.h"
#include "viewer/engine/row_renderer.h"

namespace viewer {

// Whether a Source knows stretches of plain text ahead without reading them:
// plainAhead() (the bytes from its place on known to be printable ASCII,
// 0 where none are known) and skip(count) (passes them unread).
template <typename Source, typename = void>
struct KnowsPlainText : std::false_type {};
template <typename Source>
struct KnowsPlainText<Source, std::void_t<decltype(&Source::plainAhead)>> : std::true_type {};

template <typename Source>
class ByteText {
 public:
  using Cell = uint8_t;  // the PC character code; 0, a blank, shows as a space
  static constexpr uint8_t kMaxWidth = 1;

  explicit ByteText(Source& source) : source_(source) {}
  void startLine() {}
  // Reading starts within a line (a wrapped line's row) that was judged
  // (judgedUtf8) from its start.
  bool judgedUtf8() { return false; }
  void continueLine(bool, const platform::CellStyle&) {}
  // Bytes carry no style.
  platform::CellStyle carriedStyle() const { return platform::CellStyle{}; }
  TextCharacter<Cell> next() {
    const int16_t byte = source_.nextByte();
    return TextCharacter<Cell>{byte, 1, static_cast<Cell>(byte)};
  }
  bool skipPastLineFeed() { return source_.skipPastLineFeed(); }
  // Where the next character starts (for a walk over rows; the source's
  // place()).
  auto place() const { return source_.place(); }
  // No bytes are passed over in bulk (see Utf8Text::simpleBytes).
  uint16_t simpleBytes(const uint8_t*&, uint16_t) { return 0; }
  void passSimpleBytes(uint16_t) {}
  static constexpr bool kKnowsPlainText = false;

 private:
  Source& source_;
};

// UTF-8 text, judged a line at a time. A line whose bytes are all
// well-formed UTF-8 (utf8.h) shows each character as itself, in as many
// cells as platform::characterWidth() gives: a combining mark or other
// zero-width character is drawn over the character before it (up to
// kMarksPerCell of them, the rest dropped), or dropped where there is none
// (at the start of a line, after a tab, a carriage return or a hidden
// character: a byte order mark, for instance, does not show); a character
// that cannot be shown (width -1, such as the C1 controls) shows its bytes
// with their PC signs. A line holding anything that is not UTF-8 shows
// every byte with its PC sign, as on DOS: a file in the PC character set
// is not UTF-8, though a pair of its bytes may look like a character (the
// box corner "─┐" is C4 BF, which UTF-8 reads as "Ŀ"), and one such
// byte in a line is enough to tell. A line is judged on its first
// kJudgedBytes bytes; past them, a byte that is not part of a character
// shows with its PC sign.
//
// At most kAhead bytes are read ahead (more, and back, for an escape
// sequence), and never past the end of the data.
template <typename Source>
class Utf8Text {
 public:
  using Cell = platform::TextCell;
  static constexpr uint8_t kMaxWidth = 2;
  // Less than half the browse buffer: reading ahead over a line then slides
  // the buffer at most once, and the line's start stays in it.
  static constexpr uint16_t kJudgedBytes = 4096;

  // `formatting`: escape sequences and overstrike are taken as formatting
  // (formatting.h): the characters come with the style they ask for, the
  // sequences themselves give no character, and any other escape gives a
  // mark of two cells, "^[" in reverse, which the rows take as one
  // character of two cells (never cut in half at a row's edge).
  // Without `utf8` (a screen that shows no Unicode) no line is UTF-8: every
  // byte shows its PC sign, and only the formatting is taken.
  explicit Utf8Text(Source& source, bool formatting = false, bool utf8 = true)
      : source_(source), formatting_(formatting), mayBeUtf8_(utf8) {}

  // The next character starts a line: it is judged before it is read, and
  // the style that formatting asked for ends with the line before.
  void startLine() {
    lineJudged_ = false;
    style_ = platform::CellStyle{};
  }
  // At a line's start: whether the line shows as UTF-8. Reading from
  // within a line (a wrapped line's row) goes on with that judgement and
  // with the style the formatting before the row left open (continueLine,
  // carriedStyle), so that its rows show as they do from the line's start.
  bool judgedUtf8() {
    if (!lineJudged_) judgeLine();
    return utf8Line_;
  }
  void continueLine(bool utf8Line, const platform::CellStyle& style) {
    startLine();
    lineJudged_ = true;
    utf8Line_ = utf8Line;
    style_ = style;
  }
  // The style the formatting read so far asks for, which goes on to the
  // next character (and the next row) until the line ends.
  const platform::CellStyle& carriedStyle() const { return style_; }

  TextCharacter<Cell> next() {
    if (!lineJudged_) judgeLine();
    if (formatting_) {
      while (peek(0) == kEscape) {
        if (!takeEscape()) {
          take(1);
          return TextCharacter<Cell>{kEscape, 2, markCell('^')};
        }
      }
    }
    TextCharacter<Cell> c = character();
    if (formatting_) {
      if (c.width > 0 && c.byte != kTab && c.byte != kLineFeed && c.byte != kCarriageReturn && peek(0) == kBackspace)
        overstrike(c);
      const uint32_t flags = c.cell.style.flags;
      c.cell.style = style_;
      c.cell.style.flags |= flags;
    }
    return c;
  }

  bool skipPastLineFeed() {
    while (count_ > 0) {
      const int16_t byte = ahead_[0];
      if (byte == kEndOfText) return false;
      take(1);
      if (byte == kLineFeed) return true;
    }
    if (source_.skipPastLineFeed()) return true;
    ahead_[count_++] = kEndOfText;  // the end is kept, not asked for again
    return false;
  }

  // Where the next character starts: the source's place, less what is
  // read ahead.
  auto place() const {
    uint8_t held = count_;
    if (held > 0 && ahead_[held - 1] == kEndOfText) --held;
    return source_.place() - held;
  }

  // For a walk over many rows (row_renderer.h): the bytes ahead, as the
  // source holds them, that are each a character of one cell by itself,
  // with nothing after it that acts on it: printable ASCII, tabs, and in a
  // line shown as UTF-8 the characters of two bytes that take one cell
  // (their second byte, 80h to BFh, takes no cell of its own); none
  // followed by a backspace (overstrike) or by a character of more bytes
  // (a mark may go over it). Their count, and `bytes` where they start.
  // The bytes read ahead are given back to the source first. 0 where that
  // cannot be told without reading (the line is still to be judged, or
  // the data has ended). At most `most`
  // bytes are looked at.
  // passSimpleBytes(count) then takes them, as next() would one by one.
  uint16_t simpleBytes(const uint8_t*& bytes, uint16_t most) {
    if (!lineJudged_) return 0;
    if (count_ != 0) {
      if (ahead_[count_ - 1] == kEndOfText) return 0;
      source_.returnTo(place());
      count_ = 0;
    }
    uint16_t available = source_.bytesAhead(bytes);
    if (available > most) available = most;
    uint16_t n = 0;
    for (;;) {
      // Runs of printable ASCII a word at a time: each byte of one is
      // simple with the next one after it; the run's last byte is looked
      // at below, with the byte after the run.
      const uint16_t run = printableRun(bytes + n, static_cast<uint16_t>(available - n));
      if (run > 1) n = static_cast<uint16_t>(n + run - 1);
      if (n + 1 >= available) return n;
      const uint8_t byte = bytes[n];
      uint16_t length = 0;
      if ((byte >= 0x20 && byte < 0x7F) || byte == kTab) {
        length = 1;
      } else if (utf8Line_ && twoByteWidth(byte, bytes[n + 1]) == 1) {
        length = 2;
      }
      // The byte after the character must be there, and be none that acts
      // on it: neither a backspace nor a character that may be a mark (in
      // a line shown as UTF-8, one of two bytes that takes a cell or none
      // that can be shown acts on nothing).
      if (length == 0 || n + length >= available) return n;
      const uint8_t after = bytes[n + length];
      if (after == kBackspace) return n;
      if (after >= 0x80) {
        if (!utf8Line_ || n + length + 1 >= available) return n;
        const int8_t width = twoByteWidth(after, bytes[n + length + 1]);
        if (width != 1 && width != -1) return n;
      }
      n = static_cast<uint16_t>(n + length);
    }
  }
  void passSimpleBytes(uint16_t count) { source_.pass(count); }

  // For a walk over many rows, where the source knows plain text ahead
  // (KnowsPlainText): how many bytes from the next character on are
  // printable ASCII, known without reading them (0: none known, or the
  // line still to be judged); passPlain(count) passes them unread, as
  // next() would take them one by one. The bytes read ahead are given back
  // to the source first.
  static constexpr bool kKnowsPlainText = KnowsPlainText<Source>::value;
  auto plainAhead() {
    decltype(source_.plainAhead()) none = 0;
    if (!lineJudged_) return none;
    if (count_ != 0) {
      if (ahead_[count_ - 1] == kEndOfText) return none;
      source_.returnTo(place());
      count_ = 0;
    }
    return source_.plainAhead();
  }
  template <typename Count>
  void passPlain(Count count) {
    source_.skip(count);
  }

  // The cell right of a character of two cells: the right half of a wide
  // character, or the second sign of an escape's mark.
  static Cell secondCell(const TextCharacter<Cell>& character) {
    return character.byte == kEscape ? markCell('[') : rightHalf();
  }
  static Cell rightHalf() {
    Cell cell{};
    cell.unicode = platform::kRightHalf;
    return cell;
  }
  static bool isRightHalf(const Cell& cell) { return cell.unicode == platform::kRightHalf; }

 private:
  // A character, a backspace and the longest sequence, with room to spare.
  static constexpr uint8_t kAhead = 8;

  // The cells the character of the two bytes takes (platform::characterWidth:
  // 1, 2, 0 for a mark, -1 for one that cannot be shown), -2 when they are
  // not a character of two bytes. Each width is asked of the platform once.
  static int8_t twoByteWidth(uint8_t lead, uint8_t next) {
    if constexpr (!platform::kTextMayBeUtf8) {
      return -2;
    } else {
      if (lead < 0xC2 || lead >= 0xE0 || (next & 0xC0) != 0x80) return -2;
      static int8_t widths[0x800];  // 0: not asked yet; else the width + 2
      int8_t& width = widths[((lead & 0x1F) << 6) | (next & 0x3F)];
      if (width == 0) width = static_cast<int8_t>(platform::characterWidth(((lead & 0x1Fu) << 6) | (next & 0x3Fu)) + 2);
      return static_cast<int8_t>(width - 2);
    }
  }

  static Cell pcCell(uint8_t code) {
    Cell cell{};
    cell.pcCode = code;
    return cell;
  }

  // The next character as the bytes give it, with no formatting.
  TextCharacter<Cell> character() {
    const int16_t byte = peek(0);
    if (byte == kEndOfText) return TextCharacter<Cell>{kEndOfText, 0, Cell{}};
    if (byte < 0x80 || !utf8Line_) {
      take(1);
      Cell cell = pcCell(static_cast<uint8_t>(byte));
      if (utf8Line_ && byte != kTab && byte != kLineFeed && byte != kCarriageReturn) addMarks(cell);
      return TextCharacter<Cell>{byte, 1, cell};
    }
    uint32_t code = 0;
    const uint8_t length = sequenceAhead(0, code);
    const int8_t width = length == 0 ? -1 : platform::characterWidth(code);
    if (width < 0) {
      // Not a character that can be shown: its first byte, the rest after.
      take(1);
      return TextCharacter<Cell>{byte, 1, pcCell(static_cast<uint8_t>(byte))};
    }
    take(length);
    if (width == 0) return TextCharacter<Cell>{byte, 0, Cell{}};
    Cell cell{};
    cell.unicode = code;
    addMarks(cell);
    return TextCharacter<Cell>{byte, static_cast<uint8_t>(width > 1 ? 2 : 1), cell};
  }

  // Byte `i` (0 to kAhead - 1) ahead of the reading, read in when needed; kEndOfText
  // at and after the end of the data.
  int16_t peek(uint8_t i) {
    while (count_ <= i) {
      if (count_ > 0 && ahead_[count_ - 1] == kEndOfText) return kEndOfText;
      ahead_[count_++] = source_.nextByte();
    }
    return ahead_[i];
  }

  // Consumes `n` bytes read ahead.
  void take(uint8_t n) {
    for (uint8_t i = n; i < count_; ++i) ahead_[i - n] = ahead_[i];
    count_ = static_cast<uint8_t>(count_ - n);
  }

  // The length of the well-formed sequence `at` bytes ahead, and its
  // character in `code`; 0 when the bytes there are not one. Reads no
  // further than the first byte that does not fit.
  uint8_t sequenceAhead(uint8_t at, uint32_t& code) {
    const int16_t lead = peek(at);
    if (lead < 0) return 0;
    const uint8_t length = utf8Length(static_cast<uint8_t>(lead));
    if (length < 2) return 0;
    uint8_t bytes[4] = {static_cast<uint8_t>(lead)};
    for (uint8_t i = 1; i < length; ++i) {
      const int16_t byte = peek(static_cast<uint8_t>(at + i));
      if (byte < 0 || !utf8Follows(bytes[0], i, static_cast<uint8_t>(byte))) return 0;
      bytes[i] = static_cast<uint8_t>(byte);
    }
    code = utf8Character(bytes, length);
    return length;
  }

  // Takes the zero-width characters that follow into `cell`'s marks.
  void addMarks(Cell& cell) {
    uint8_t marks = 0;
    for (;;) {
      if (peek(0) < 0x80) return;  // ASCII, or the end
      uint32_t code = 0;
      const uint8_t length = sequenceAhead(0, code);
      if (length == 0 || platform::characterWidth(code) != 0) return;
      take(length);
      if (marks < platform::kMarksPerCell) cell.marks[marks++] = code;
    }
  }

  // ---- Formatting ----

  // One cell of an escape's mark: `sign` in reverse.
  static Cell markCell(uint8_t sign) {
    Cell cell = pcCell(sign);
    cell.style.flags = platform::kStyleReverse;
    return cell;
  }

  // At an ESC: takes the escape sequence it starts when it is formatting
  // (a style is applied, a hyperlink passed over) and is true; false for a
  // mark, with nothing taken. A sequence that a line feed or the end of the
  // data cuts short is a mark. Reads no further than the byte that decides.
  bool takeEscape() {
    scanner_.start();
    uint8_t used = 1;  // of the bytes read ahead
    bool fromSource = false;
    decltype(source_.place()) place{};
    EscapeVerdict verdict = EscapeVerdict::More;
    while (verdict == EscapeVerdict::More) {
      int16_t byte;
      if (used < count_) {
        byte = ahead_[used++];
      } else {
        if (!fromSource) {
          place = source_.place();
          fromSource = true;
        }
        byte = source_.nextByte();
      }
      if (byte == kEndOfText || byte == kLineFeed) {
        verdict = EscapeVerdict::Mark;
        break;
      }
      verdict = scanner_.feed(static_cast<uint8_t>(byte));
    }
    if (verdict == EscapeVerdict::Mark) {
      if (fromSource) source_.returnTo(place);
      return false;
    }
    if (fromSource) {
      count_ = 0;
    } else {
      take(used);
    }
    if (verdict == EscapeVerdict::Style) applySgr(scanner_, style_);
    return true;
  }

  // The bytes of a character that can be overstruck, `at` bytes ahead (0:
  // none), and its value (its Unicode character, or its byte).
  uint8_t overstrikingAt(uint8_t at, uint32_t& value) {
    const int16_t byte = peek(at);
    if (byte < 0x20 || byte == 0x7F) return 0;  // a control, or the end
    value = static_cast<uint32_t>(byte);
    if (byte < 0x80 || !utf8Line_) return 1;
    const uint8_t length = sequenceAhead(at, value);
    return length != 0 && platform::characterWidth(value) > 0 ? length : 0;
  }

  // The character `c` followed by a backspace and another character: the
  // two make one, as on a printer: the same twice is bold, either with an
  // underscore is underlined, and two different ones show the second.
  void overstrike(TextCharacter<Cell>& c) {
    while (peek(0) == kBackspace) {
      uint32_t second = 0;
      const uint8_t length = overstrikingAt(1, second);
      if (length == 0) return;  // the backspace is shown as itself
      const uint32_t first = c.cell.unicode != 0 ? c.cell.unicode : c.cell.pcCode;
      uint32_t flags = c.cell.style.flags;
      bool replace = true;
      if (second == first) {
        flags |= platform::kStyleBold;
        replace = false;
      } else if (second == '_') {
        flags |= platform::kStyleUnderline;
        replace = false;
      } else if (first == '_') {
        flags |= platform::kStyleUnderline;
      }
      if (!replace) {
        take(static_cast<uint8_t>(1 + length));
      } else {
        take(1);
        c = character();
      }
      c.cell.style.flags = flags;
    }
  }

  // Reads the line ahead, at most kJudgedBytes of it, and comes back: its
  // characters are shown as UTF-8 when every byte is part of a well-formed
  // sequence (one cut off by the limit counts as well-formed). Nothing is
  // read ahead at the start of a line: a line feed is always the last byte
  // read ahead (reading ahead stops at the first byte that does not
  // continue a sequence), and the line starts after it.
  void judgeLine() {
    lineJudged_ = true;
    if (!mayBeUtf8_) {
      utf8Line_ = false;
      return;
    }
    const auto place = source_.place();
    uint8_t lead = 0;
    uint8_t index = 0;    // of the next byte in its sequence
    uint8_t missing = 0;  // bytes the sequence still needs
    bool wellFormed = true;
    for (uint16_t n = 0; n < kJudgedBytes; ++n) {
      const int16_t byte = source_.nextByte();
      if (byte == kEndOfText || byte == kLineFeed) {
        wellFormed = missing == 0;
        break;
      }
      const uint8_t value = static_cast<uint8_t>(byte);
      if (missing > 0) {
        if (!utf8Follows(lead, index, value)) {
          wellFormed = false;
          break;
        }
        ++index;
        --missing;
        continue;
      }
      const uint8_t length = utf8Length(value);
      if (length == 0) {
        wellFormed = false;
        break;
      }
      lead = value;
      index = 1;
      missing = static_cast<uint8_t>(length - 1);
    }
    source_.returnTo(place);
    utf8Line_ = wellFormed;
  }

  Source& source_;
  int16_t ahead_[kAhead] = {};
  uint8_t count_ = 0;  // bytes read ahead
  bool lineJudged_ = false;
  bool utf8Line_ = false;
  bool formatting_;
  bool mayBeUtf8_;
  platform::CellStyle style_{};
  EscapeScanner scanner_;
};

}  // namespace viewer
