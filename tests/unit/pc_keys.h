// The PC key presses the tests type, as the keyboard service delivers them:
// the character code and the BIOS scan code (an extended key has
// character 0). Written once here, so that every test types the same keys.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/fakes/fake_screen.h"

namespace pc_keys {

struct Press {
  uint8_t character;
  uint8_t scanCode;
};

constexpr Press kCtrlA{1, 0x1E};
constexpr Press kCtrlB{2, 0x30};
constexpr Press kBackspace{8, 0x0E};
constexpr Press kEnter{13, 0x1C};
constexpr Press kEsc{27, 0x01};
constexpr Press kSpaceBar{' ', 0x39};
constexpr Press kSlash{'/', 0x35};
constexpr Press kB{'b', 0x30};
constexpr Press kG{'g', 0x22};
constexpr Press kH{'h', 0x23};
constexpr Press kQ{'q', 0x10};
constexpr Press kAltR{0, 19};
constexpr Press kAltF{0, 33};
constexpr Press kAltG{0, 34};
constexpr Press kAltC{0, 46};
constexpr Press kF1{0, 59};
constexpr Press kF2{0, 60};
constexpr Press kF3{0, 61};
constexpr Press kHome{0, 71};
constexpr Press kUp{0, 72};
constexpr Press kPgUp{0, 73};
constexpr Press kLeft{0, 75};
constexpr Press kRight{0, 77};
constexpr Press kEnd{0, 79};
constexpr Press kDown{0, 80};
constexpr Press kPgDn{0, 81};
constexpr Press kIns{0, 82};
constexpr Press kDel{0, 83};
constexpr Press kShiftF3{0, 86};

// Queues key presses for the code under test.
inline void push(Press press) { fake::pushKey(press.character, press.scanCode); }
inline void push(std::initializer_list<Press> presses) {
  for (const Press& press : presses) push(press);
}
inline void push(const std::vector<Press>& presses) {
  for (const Press& press : presses) push(press);
}

// A text typed one character at a time (scan code 0, as a character typed
// by its code).
inline std::vector<Press> typed(const std::string& text) {
  std::vector<Press> presses;
  for (char c : text) presses.push_back({static_cast<uint8_t>(c), 0});
  return presses;
}

// A key script: a text stands for its characters typed one by one.
struct Piece {
  Piece(const char* typedText) : text(typedText), isText(true) {}
  Piece(const std::string& typedText) : text(typedText), isText(true) {}
  Piece(Press press) : key(press), isText(false) {}
  std::string text;
  Press key{};
  bool isText;
};

inline void pushKeys(const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    if (piece.isText) {
      push(typed(piece.text));
    } else {
      push(piece.key);
    }
  }
}

}  // namespace pc_keys
