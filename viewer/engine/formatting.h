// Formatting in text, as a pager shows it: the escape sequences that ask
// for colours and attributes, and the other escapes, which must never reach
// the terminal. Both the window's text reader (text_readers.h) and the
// search (find_text.h) judge an escape sequence here, byte by byte, so that
// what Find compares is what the window shows.
//
// An escape sequence is one of:
// - SGR, ESC [ parameters m, the parameters digits separated by ; or :
//   (at most kMostSgrParameters of them, at most kLongestSgr bytes in
//   all): a style. Taken whole; it takes no cell.
// - An OSC 8 hyperlink, ESC ] 8 ; ... ended by BEL or ESC \ (at most
//   kLongestLink bytes): hidden, and the link's text shows as text.
// - Anything else (cursor moves, clears, titles, device controls, an SGR
//   cut short by the end of a line or of the data, or too long): a mark.
//   Only the ESC is the mark (shown as "^[" in reverse); the bytes after
//   it are text again.
// Backspace overstrike (X BS X bold, _ BS X and X BS _ underlined) is the
// reader's, since it works on whole characters.
#pragma once

#include <cstdint>

#include "common/ascii.h"
#include "platform/text.h"

namespace viewer {

constexpr uint8_t kMostSgrParameters = 32;
constexpr uint16_t kLongestSgr = 160;
constexpr uint16_t kLongestLink = 2048;

// What the bytes of an escape sequence so far make of it.
enum class EscapeVerdict : uint8_t {
  More,    // not decided yet: feed the next byte
  Style,   // a whole SGR sequence, ended by the last byte fed
  Hidden,  // a whole hyperlink sequence, ended by the last byte fed
  Mark,    // not formatting: the ESC is a mark, the bytes after it text
};

// Judges one escape sequence: start() at its ESC, then feed() each byte
// after it while the verdict is More.
class EscapeScanner {
 public:
  void start() {
    state_ = State::Escape;
    length_ = 1;
    count_ = 0;
    value_ = 0;
    colons_ = 0;
  }

  EscapeVerdict feed(uint8_t byte) {
    ++length_;
    switch (state_) {
      case State::Escape:
        if (byte == '[') return to(State::Sgr);
        if (byte == ']') return to(State::Osc);
        return EscapeVerdict::Mark;
      case State::Sgr:
        return feedSgr(byte);
      case State::Osc:
        return byte == '8' ? to(State::OscEight) : EscapeVerdict::Mark;
      case State::OscEight:
        return byte == ';' ? to(State::Link) : EscapeVerdict::Mark;
      case State::Link:
        if (length_ > kLongestLink) return EscapeVerdict::Mark;
        if (byte == 0x07) return EscapeVerdict::Hidden;
        if (byte == kEscape) return to(State::LinkEscape);
        return byte < 0x20 || byte == 0x7F ? EscapeVerdict::Mark : EscapeVerdict::More;
      case State::LinkEscape:
        return byte == '\\' ? EscapeVerdict::Hidden : EscapeVerdict::Mark;
    }
    return EscapeVerdict::Mark;
  }

  // After Style: the parameters, an empty one as 0 (no parameter at all is
  // one 0); each with whether a colon put it under the one before.
  uint8_t parameterCount() const { return count_; }
  uint16_t parameter(uint8_t i) const { return parameters_[i]; }
  bool isSubParameter(uint8_t i) const { return (colons_ >> i) & 1; }

 private:
  enum class State : uint8_t { Escape, Sgr, Osc, OscEight, Link, LinkEscape };

  EscapeVerdict to(State state) {
    state_ = state;
    return EscapeVerdict::More;
  }

  EscapeVerdict endParameter(bool colonNext) {
    if (count_ == kMostSgrParameters) return EscapeVerdict::Mark;
    parameters_[count_++] = value_;
    if (colonNext && count_ < kMostSgrParameters) colons_ |= uint32_t{1} << count_;
    value_ = 0;
    return EscapeVerdict::More;
  }

  EscapeVerdict feedSgr(uint8_t byte) {
    if (length_ > kLongestSgr) return EscapeVerdict::Mark;
    if (byte >= '0' && byte <= '9') {
      const uint32_t value = value_ * 10u + (byte - '0');
      value_ = static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value);
      return EscapeVerdict::More;
    }
    if (byte == ';' || byte == ':') return endParameter(byte == ':');
    if (byte != 'm') return EscapeVerdict::Mark;
    return endParameter(false) == EscapeVerdict::Mark ? EscapeVerdict::Mark : EscapeVerdict::Style;
  }

  State state_ = State::Escape;
  uint16_t length_ = 0;  // bytes from the ESC
  uint8_t count_ = 0;
  uint16_t value_ = 0;
  uint32_t colons_ = 0;  // bit i: parameter i follows a colon
  uint16_t parameters_[kMostSgrParameters] = {};
};

// ---- Applying a style --------------------------------------------------------

// The colour that parameters from `i` give after a 38 or 48 (5;n, or
// 2;r;g;b, also with colons and a colour space id: 38:2::r:g:b); `i`
// moves past what it used. kDefaultColour when they give none.
inline uint32_t extendedColour(const EscapeScanner& s, uint8_t& i) {
  const uint8_t count = s.parameterCount();
  if (i >= count) return platform::kDefaultColour;
  const uint16_t kind = s.parameter(i++);
  if (kind == 5) {
    if (i >= count) return platform::kDefaultColour;
    const uint16_t index = s.parameter(i++);
    return index < 256 ? platform::kPaletteColour | index : platform::kDefaultColour;
  }
  if (kind != 2) return platform::kDefaultColour;
  // With colons the values are all sub-parameters: four of them start with
  // the colour space.
  uint8_t subs = 0;
  while (i + subs < count && s.isSubParameter(static_cast<uint8_t>(i + subs))) ++subs;
  if (subs >= 4) ++i;
  if (i + 3 > count) {
    i = count;
    return platform::kDefaultColour;
  }
  uint32_t rgb = 0;
  for (uint8_t c = 0; c < 3; ++c) {
    const uint16_t value = s.parameter(i++);
    rgb = (rgb << 8) | (value > 255 ? 255 : value);
  }
  return platform::kDirectColour | rgb;
}

// Applies the SGR parameters of `s` (after EscapeVerdict::Style) to
// `style`, as a terminal does; unknown ones change nothing.
inline void applySgr(const EscapeScanner& s, platform::CellStyle& style) {
  using namespace platform;
  const uint8_t count = s.parameterCount();
  for (uint8_t i = 0; i < count;) {
    const uint16_t p = s.parameter(i++);
    // The sub-parameters of a parameter other than 38 and 48 (4:3, a curly
    // underline) are passed over.
    const bool withSubs = i < count && s.isSubParameter(i);
    if (p == 38 || p == 48) {
      const uint32_t colour = extendedColour(s, i);
      (p == 38 ? style.foreground : style.background) = colour;
      continue;
    }
    if (withSubs && p == 4) {
      if (s.parameter(i) == 0) {
        style.flags &= ~uint32_t{kStyleUnderline};
      } else {
        style.flags |= kStyleUnderline;
      }
    }
    while (i < count && s.isSubParameter(i)) ++i;
    if (withSubs && p == 4) continue;
    if (p == 0) {
      style = CellStyle{};
    } else if (p == 1) {
      style.flags |= kStyleBold;
    } else if (p == 2) {
      style.flags |= kStyleDim;
    } else if (p == 3) {
      style.flags |= kStyleItalic;
    } else if (p == 4 || p == 21) {
      style.flags |= kStyleUnderline;
    } else if (p == 5 || p == 6) {
      style.flags |= kStyleBlink;
    } else if (p == 7) {
      style.flags |= kStyleReverse;
    } else if (p == 22) {
      style.flags &= ~uint32_t{kStyleBold | kStyleDim};
    } else if (p == 23) {
      style.flags &= ~uint32_t{kStyleItalic};
    } else if (p == 24) {
      style.flags &= ~uint32_t{kStyleUnderline};
    } else if (p == 25) {
      style.flags &= ~uint32_t{kStyleBlink};
    } else if (p == 27) {
      style.flags &= ~uint32_t{kStyleReverse};
    } else if (p >= 30 && p <= 37) {
      style.foreground = kPaletteColour | (p - 30);
    } else if (p == 39) {
      style.foreground = kDefaultColour;
    } else if (p >= 40 && p <= 47) {
      style.background = kPaletteColour | (p - 40);
    } else if (p == 49) {
      style.background = kDefaultColour;
    } else if (p >= 90 && p <= 97) {
      style.foreground = kPaletteColour | (p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      style.background = kPaletteColour | (p - 100 + 8);
    }
  }
}

}  // namespace viewer
