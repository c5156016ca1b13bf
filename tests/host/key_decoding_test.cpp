// Terminal input bytes to PC key presses, as a table.
#include "platform/host/key_decoding.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>

using namespace host;

namespace {

using platform::Keystroke;

// One row of the table: the bytes go through decodeAll as a single read and must give exactly one
// key press with this character and scan code, or none at all when the character is negative.
struct KeyCase {
  const char* what;
  // A std::string rather than a char pointer, because the input may hold a zero byte: the Ctrl-@
  // row builds its one-byte string with an explicit length, where a plain literal would end up
  // empty.
  std::string bytes;
  int character;  // -1: the bytes make no key at all
  // Not compared when character is negative; such rows carry 0 here.
  int scanCode;
};

// Decodes the whole of `bytes` as it would arrive in one read, the way the
// terminal does: keys one after another, dropped ones skipped.
std::vector<Keystroke> decodeAll(const std::string& bytes, bool utf8 = true) {
  std::vector<Keystroke> keys;
  size_t position = 0;
  // The position moves on by the decoded length alone, so the loop ends only if every result, a
  // dropped key included, reports at least one byte.
  while (position < bytes.size()) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + position;
    // The decoder is given everything left, not one sequence, and has to find for itself where the
    // key ends. The last argument says that the escape delay is over, so a lone Esc at the end
    // must come out as a key instead of Incomplete.
    const DecodedKey decoded = decodeTerminalKey(data, bytes.size() - position, utf8, true);
    EXPECT_NE(decoded.result, KeyDecode::Incomplete);
    EXPECT_GT(decoded.length, 0);
    if (decoded.result == KeyDecode::Key) keys.push_back(decoded.key);
    position += decoded.length;
  }
  return keys;
}

const KeyCase kKeys[] = {
    // Ordinary keys: the character and the US keyboard's scan code.
    {"A", "A", 'A', 0x1E},
    {"a", "a", 'a', 0x1E},
    {"z", "z", 'z', 0x2C},
    {"1", "1", '1', 0x02},
    {"0", "0", '0', 0x0B},
    {"blank", " ", ' ', 0x39},
    {"tilde", "~", '~', 0x29},
    {"slash", "/", '/', 0x35},
    {"Enter", "\r", 13, 0x1C},
    {"Ctrl-J", "\n", 10, 0x24},
    {"Tab", "\t", 9, 0x0F},
    {"Backspace as DEL", "\x7f", 8, 0x0E},
    {"Backspace as ^H", "\x08", 8, 0x0E},
    {"Ctrl-A", "\x01", 1, 0x1E},
    {"Ctrl-Z", "\x1a", 26, 0x2C},
    {"Ctrl-backslash", "\x1c", 0x1C, 0x2B},
    {"Ctrl-@", std::string(1, '\0'), 0, 0x03},
    {"Ctrl-C is Ctrl-Break", "\x03", 0, 0},
    {"Esc alone", "\x1b", 27, 0x01},
    // Cursor and editing keys in the common encodings.
    {"Up", "\x1b[A", 0, 72},
    {"Up, application mode", "\x1bOA", 0, 72},
    {"Down", "\x1b[B", 0, 80},
    {"Right", "\x1b[C", 0, 77},
    {"Left", "\x1b[D", 0, 75},
    {"Left, application mode", "\x1bOD", 0, 75},
    {"Home", "\x1b[H", 0, 71},
    {"Home, SS3", "\x1bOH", 0, 71},
    {"Home, vt220", "\x1b[1~", 0, 71},
    {"Home, rxvt", "\x1b[7~", 0, 71},
    {"End", "\x1b[F", 0, 79},
    {"End, vt220", "\x1b[4~", 0, 79},
    {"End, rxvt", "\x1b[8~", 0, 79},
    {"Ins", "\x1b[2~", 0, 82},
    {"Del", "\x1b[3~", 0, 83},
    {"PgUp", "\x1b[5~", 0, 73},
    {"PgDn", "\x1b[6~", 0, 81},
    {"keypad 5, xterm", "\x1b[E", 0, 76},
    {"keypad 5, Linux console", "\x1b[G", 0, 76},
    {"keypad 5, application mode", "\x1bOE", 0, 76},
    {"keypad minus, application mode", "\x1bOm", '-', 0x4A},
    {"keypad plus, application mode", "\x1bOk", '+', 0x4E},
    {"keypad Enter, application mode", "\x1bOM", 13, 0x1C},
    {"keypad 8, application mode", "\x1bOx", '8', 0x48},
    // Function keys.
    {"F1, SS3", "\x1bOP", 0, 59},
    {"F1, vt220", "\x1b[11~", 0, 59},
    {"F1, Linux console", "\x1b[[A", 0, 59},
    {"F2, SS3", "\x1bOQ", 0, 60},
    {"F2, vt220", "\x1b[12~", 0, 60},
    {"F2, Linux console", "\x1b[[B", 0, 60},
    {"F4, SS3", "\x1bOS", 0, 62},
    {"F5", "\x1b[15~", 0, 63},
    {"F5, Linux console", "\x1b[[E", 0, 63},
    {"F6", "\x1b[17~", 0, 64},
    {"F10", "\x1b[21~", 0, 68},
    {"F11 is never delivered", "\x1b[23~", -1, 0},
    {"F12 is never delivered", "\x1b[24~", -1, 0},
    {"F12 with Shift is never delivered", "\x1b[24;2~", -1, 0},
    // Modifiers.
    {"Shift-F2", "\x1b[1;2Q", 0, 85},
    {"Ctrl-F2", "\x1b[1;5Q", 0, 95},
    {"Alt-F2", "\x1b[1;3Q", 0, 105},
    {"Ctrl-Alt-F2 gives Alt", "\x1b[1;7Q", 0, 105},
    {"Shift-F10", "\x1b[21;2~", 0, 93},
    {"Alt-F1 by Esc prefix", "\x1b\x1bOP", 0, 104},
    {"Ctrl-Left", "\x1b[1;5D", 0, 115},
    {"Ctrl-Right", "\x1b[1;5C", 0, 116},
    {"Ctrl-Home", "\x1b[1;5H", 0, 119},
    {"Ctrl-End", "\x1b[1;5F", 0, 117},
    {"Ctrl-PgUp", "\x1b[5;5~", 0, 132},
    {"Ctrl-PgDn", "\x1b[6;5~", 0, 118},
    {"Ctrl-PgUp, rxvt", "\x1b[5^", 0, 132},
    {"Ctrl-Left, rxvt", "\x1bOd", 0, 115},
    {"Shift-Up, xterm", "\x1b[1;2A", 0, 72},
    {"Shift-Up, rxvt", "\x1b[a", 0, 72},
    {"Shift-Ins, rxvt", "\x1b[2$", 0, 82},
    {"Shift-Tab", "\x1b[Z", 0, 15},
    {"Ctrl-Up is never delivered", "\x1b[1;5A", -1, 0},
    {"Alt-Left is never delivered", "\x1b[1;3D", -1, 0},
    {"Alt-Left by Esc prefix is never delivered", "\x1b\x1b[D", -1, 0},
    {"Ctrl-Del is never delivered", "\x1b[3;5~", -1, 0},
    // Alt with a key, by Esc prefix.
    {"Alt-C",
     "\x1b"
     "c",
     0, 46},
    {"Alt-C, upper case",
     "\x1b"
     "C",
     0, 46},
    {"Alt-R", "\x1br", 0, 19},
    {"Alt-O", "\x1bO", 0, 0x18},
    {"Alt-1",
     "\x1b"
     "1",
     0, 0x78},
    {"Alt-0",
     "\x1b"
     "0",
     0, 0x81},
    {"Alt-minus", "\x1b-", 0, 0x82},
    {"Alt-equals", "\x1b=", 0, 0x83},
    {"Alt-comma is never delivered", "\x1b,", -1, 0},
    {"Alt-Enter is never delivered", "\x1b\r", -1, 0},
    // Unknown sequences are swallowed whole.
    {"unknown CSI", "\x1b[99z", -1, 0},
    {"bracketed paste marker", "\x1b[200~", -1, 0},
    {"mouse-like report", "\x1b[<0;10;5M", -1, 0},
    // Characters beyond ASCII, as their PC codes.
    {"e acute", "\xc3\xa9", 0x82, 0},
    {"box drawing", "\xe2\x94\x80", 0xC4, 0},
    {"pound", "\xc2\xa3", 0x9C, 0},
    {"stray continuation byte", "\x80", -1, 0},
};

TEST(TerminalKeys, EachTerminalInputGivesItsPcKeyPress) {
  for (const KeyCase& c : kKeys) {
    const std::vector<Keystroke> keys = decodeAll(c.bytes);
    // Leaves before keys[0] is looked at, as a dropped sequence gives an empty vector.
    if (c.character < 0) {
      EXPECT_TRUE(keys.empty()) << c.what;
      continue;
    }
    // Must stop the test on a wrong count, because the next lines index the vector.
    ASSERT_EQ(keys.size(), 1u) << c.what;
    EXPECT_EQ(keys[0].character, c.character) << c.what;
    EXPECT_EQ(keys[0].scanCode, c.scanCode) << c.what;
  }
}

// Characters beyond the PC set come as one key press each, with the
// character told beside it, where they take one cell (in the terminal's
// UTF-8 locale); wide characters, combining marks and C1 controls do not.
TEST(TerminalKeys, CharactersBeyondThePcSetComeAsThemselvesWhereTheyTakeOneCell) {
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing";
  const struct {
    const char* what;
    std::string bytes;
    uint32_t unicode;  // 0: dropped
  } cases[] = {
      {"euro", "\xe2\x82\xac", 0x20AC}, {"o double acute", "\xc5\x91", 0x151}, {"cyrillic zhe", "\xd0\xb6", 0x436},
      {"wide CJK", "\xe4\xb8\xad", 0},  {"combining acute", "\xcc\x81", 0},    {"C1 control", "\xc2\x85", 0},
  };
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const DecodedKey decoded = decodeTerminalKey(data, c.bytes.size(), true, true);
    EXPECT_EQ(decoded.length, c.bytes.size()) << c.what;
    if (c.unicode == 0) {
      EXPECT_EQ(decoded.result, KeyDecode::Dropped) << c.what;
      continue;
    }
    ASSERT_EQ(decoded.result, KeyDecode::Key) << c.what;
    EXPECT_EQ(decoded.key.character, 0) << c.what;
    EXPECT_EQ(decoded.key.scanCode, platform::kUnicodeCharacterScanCode) << c.what;
    EXPECT_EQ(decoded.unicode, c.unicode) << c.what;
  }
  // A character of the PC set still comes as its PC code.
  const DecodedKey pc = decodeTerminalKey(reinterpret_cast<const uint8_t*>("\xc3\xa9"), 2, true, true);
  EXPECT_EQ(pc.key.character, 0x82);
  EXPECT_EQ(pc.unicode, 0u);
  setlocale(LC_CTYPE, "C");
}

TEST(TerminalKeys, KeyCodesOfTheKeysTheViewerActsOn) {
  // As ReadKey turns them into KeyCodes: the character, or minus the scan code.
  struct Case {
    std::string bytes;
    int keyCode;
  } cases[] = {{"\x1b"
                "c",
                -46},
               {"\x1bOQ", -60},
               {"A", 65},
               {"\x03", 0},
               {"\x1b[A", -72},
               {"\x1b[6~", -81},
               {"\x1b", 27},
               {"\r", 13},
               {"\x1b[2~", -82},
               {"\x1b[D", -75}};
  for (const Case& c : cases) {
    const std::vector<Keystroke> keys = decodeAll(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << c.keyCode;
    // F2 has character 0 and scan code 60, which gives -60; Enter has character 13 and stays 13
    // whatever its scan code. Ctrl-C has 0 in both and so gives 0.
    const int keyCode = keys[0].character != 0 ? keys[0].character : -keys[0].scanCode;
    EXPECT_EQ(keyCode, c.keyCode);
  }
}

TEST(TerminalKeys, SequencesInOneReadComeApartKeyByKey) {
  // Sixteen bytes holding seven sequences: a, b, Up, F12, F2, Alt-C and Enter. One wrong length
  // would shift the start of every key after it.
  const std::vector<Keystroke> keys = decodeAll(
      "ab\x1b[A\x1b[24~\x1bOQ\x1b"
      "c\r");
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[0].character, 'a');
  EXPECT_EQ(keys[1].character, 'b');
  EXPECT_EQ(keys[2].scanCode, 72);
  EXPECT_EQ(keys[3].scanCode, 60);  // F12 dropped in between
  EXPECT_EQ(keys[4].scanCode, 46);
  EXPECT_EQ(keys[5].character, 13);
}

TEST(TerminalKeys, PrefixesWaitForMoreBytesUntilTheEscapeDelayEnds) {
  // Each of these could still grow into a longer sequence; the last is the first byte of a
  // two-byte UTF-8 character.
  for (const std::string prefix : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\x1b\x1b", "\x1b\x1b[", "\xc3"}) {
    const auto* data = reinterpret_cast<const uint8_t*>(prefix.data());
    EXPECT_EQ(decodeTerminalKey(data, prefix.size(), true, false).result, KeyDecode::Incomplete) << prefix.size();
    // Same bytes, delay over: either a key or a dropped sequence will do here, as long as the
    // decoder decides.
    EXPECT_NE(decodeTerminalKey(data, prefix.size(), true, true).result, KeyDecode::Incomplete) << prefix.size();
  }
  // After the delay, Esc followed by Esc is two presses of Esc.
  const std::vector<Keystroke> keys = decodeAll("\x1b\x1b");
  // The first call may take only one of the two bytes, although the same two begin Alt-F1 in the
  // table when "OP" follows them.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].character, 27);
  EXPECT_EQ(keys[1].character, 27);
}

TEST(TerminalKeys, WithoutUtf8HighBytesAreLatin1) {
  // As UTF-8 these three bytes would be one character, U+98C5. With the flag off each byte stands
  // alone, and E9h gives the same PC code as the pair C3h A9h does in the table.
  const std::vector<Keystroke> keys = decodeAll("\xe9\xa3\x85", false);
  ASSERT_EQ(keys.size(), 2u);          // 85h is a control code in Latin-1
  EXPECT_EQ(keys[0].character, 0x82);  // e acute
  EXPECT_EQ(keys[1].character, 0x9C);  // pound
}

}  // namespace
