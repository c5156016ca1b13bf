// The speaker tones and the report of a rejected record, on the fake ports
// and clock.
#include "pathset/rejection_report.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pathset/tones.h"
#include "tests/fakes/fake_platform.h"

namespace {

using pathset::playTone;
using pathset::reportRefusedEntry;
using pathset::reportRejectedRecord;
using pathset::startToneRun;
using pathset::warningBeep;

// A copy of the fake's record, so that equality and printing can be defined here and whole logs
// compared with one EXPECT_EQ.
struct Write {
  uint16_t port;
  uint8_t value;
  uint32_t tick;
};

std::vector<Write> portWrites() {
  std::vector<Write> writes;
  for (const fake::PortWrite& w : fake::portWrites()) writes.push_back(Write{w.port, w.value, w.tick});
  return writes;
}

bool operator==(const Write& a, const Write& b) { return a.port == b.port && a.value == b.value && a.tick == b.tick; }

// The value goes through int because a uint8_t would print as a character. The switch to decimal
// comes before the tick and leaves the stream in decimal.
std::ostream& operator<<(std::ostream& out, const Write& w) {
  return out << "{" << std::hex << w.port << "h <- " << int(w.value) << "h at " << std::dec << w.tick << "}";
}

class TonesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    // Tests here expect the write to port 43h before the first tone, so a new run has to start for
    // each one.
    startToneRun();
  }
};

TEST_F(TonesTest, FirstToneSetsTheTimerThenEachToneSetsItsDivisorAndGatesTheSpeaker) {
  playTone(800, 2);   // 1190000 / 800 = 1487 = 05CFh
  playTone(1000, 3);  // 1190 = 04A6h
  // The divisor goes out low byte first. The first tone ends at tick 2, where the second begins
  // without another write to port 43h.
  const std::vector<Write> expected = {
      {0x43, 0xB6, 0}, {0x42, 0xCF, 0}, {0x42, 0x05, 0}, {0x61, 0x03, 0}, {0x61, 0x00, 2},
      {0x42, 0xA6, 2}, {0x42, 0x04, 2}, {0x61, 0x03, 2}, {0x61, 0x00, 5},
  };
  EXPECT_EQ(portWrites(), expected);
  EXPECT_EQ(fake::elapsedTicks(), 5u);
}

TEST_F(TonesTest, SpeakerGateKeepsTheOtherBitsOfPort61h) {
  // Each read of 61h gives 4Ch, so the gate writes 4Ch | 3 = 4Fh to turn on and 4Ch to turn off.
  fake::onPortRead([](uint16_t port) -> uint8_t { return port == 0x61 ? 0x4C : 0; });
  playTone(440, 1);  // 2704 = 0A90h
  const std::vector<Write> expected = {
      {0x43, 0xB6, 0}, {0x42, 0x90, 0}, {0x42, 0x0A, 0}, {0x61, 0x4F, 0}, {0x61, 0x4C, 1}};
  EXPECT_EQ(portWrites(), expected);
}

TEST_F(TonesTest, FrequenciesBelow37DoNothing) {
  // Zero has no quotient, and 36 would give 33055, past 32767. The tone of 37 below still writes
  // port 43h, so the refused ones have not used up the timer setup.
  for (uint16_t frequency : {0, 1, 36}) playTone(frequency, 5);
  EXPECT_TRUE(fake::portWrites().empty());
  EXPECT_EQ(fake::elapsedTicks(), 0u);
  playTone(37, 0);  // 32162 = 7DA2h, the largest divisor
  const std::vector<Write> expected = {
      {0x43, 0xB6, 0}, {0x42, 0xA2, 0}, {0x42, 0x7D, 0}, {0x61, 0x03, 0}, {0x61, 0x00, 0}};
  EXPECT_EQ(portWrites(), expected);
}

TEST_F(TonesTest, NegativeDurationWaitsAndLeavesTheSpeakerOn) {
  playTone(800, -4);
  // The wait is as long as for 4, but the write that closes the gate is missing.
  EXPECT_EQ(fake::elapsedTicks(), 4u);
  ASSERT_FALSE(fake::portWrites().empty());
  EXPECT_EQ(fake::portWrites().back().port, 0x61);
  EXPECT_EQ(fake::portWrites().back().value, 0x03);
}

TEST_F(TonesTest, WarningBeepIsThreeTonesOf800HzAnd2TicksWithNoGap) {
  warningBeep();
  std::vector<Write> expected = {{0x43, 0xB6, 0}};
  for (uint32_t start : {0u, 2u, 4u}) {
    expected.push_back({0x42, 0xCF, start});
    expected.push_back({0x42, 0x05, start});
    expected.push_back({0x61, 0x03, start});
    expected.push_back({0x61, 0x00, start + 2});
  }
  EXPECT_EQ(portWrites(), expected);
  EXPECT_EQ(fake::elapsedTicks(), 6u);
}

TEST_F(TonesTest, RejectionReportBeepsPrintsAndPauses) {
  std::vector<std::pair<uint32_t, size_t>> outputAtTick;  // when the lines were out
  fake::onPause([&](uint32_t tick) { outputAtTick.emplace_back(tick, fake::standardOutput().size()); });
  reportRejectedRecord("C:\\NOWHERE", 10, 7);
  EXPECT_EQ(fake::standardOutput(),
            "Routel - invalid drive specification: C:\\NOWHERE\r\n"
            "Path file record #7 \r\n"
            "Continuing with next record\r\n");
  EXPECT_EQ(fake::elapsedTicks(), 96u);  // 3 tones of 2 ticks, then 90
  // The beep comes before the lines, the pause after them.
  ASSERT_EQ(outputAtTick.size(), 96u);
  // Index 5 is the last tick of the beep, index 6 the first of the pause.
  EXPECT_EQ(outputAtTick[5].second, 0u);
  EXPECT_EQ(outputAtTick[6].second, fake::standardOutput().size());
  // One timer setup and four writes for each of three tones.
  EXPECT_EQ(fake::portWrites().size(), 13u);
}

// A path file must not drive the terminal through the report of its own
// records: every control character shows as a mark, on both targets.
TEST_F(TonesTest, ControlCharactersOfARejectedRecordShowAsMarks) {
  const struct {
    std::string record;
    const char* shown;
  } cases[] = {
      {"C:\\\x1b[2J\x1b[31mRED", "C:\\^[[2J^[[31mRED"},  // clear the screen, red text
      {"\x1b[0;59;\"DIR\";13p", "^[[0;59;\"DIR\";13p"},  // an ANSI.SYS key redefinition
      {std::string("A\0B", 3), "A^@B"},
      {"\x01\x1f\x7f", "^A^_^?"},
      {"TAB\tBEL\aBS\b", "TAB^IBEL^GBS^H"},
      {"C:\\^[", "C:\\^["},                      // a mark's own characters stay as they are
      {"\x80\x9b\xe1\xff", "\x80\x9b\xe1\xff"},  // PC characters above 7Fh stay
  };
  for (const auto& c : cases) {
    fake::clearStandardOutput();
    reportRejectedRecord(c.record.data(), static_cast<uint16_t>(c.record.size()), 3);
    EXPECT_EQ(fake::standardOutput(), std::string("Routel - invalid drive specification: ") + c.shown +
                                          "\r\nPath file record #3 \r\nContinuing with next record\r\n")
        << c.shown;
  }
}

// Where what is written is UTF-8 (Linux), its characters pass, and every
// other byte from 80h up shows as cat -v writes it, C1 controls among them.
TEST_F(TonesTest, BytesThatAreNoUtf8CharacterShowAsMarksWhereTheTextIsUtf8) {
  fake::useUtf8Streams(true);
  const struct {
    const char* record;
    const char* shown;
  } cases[] = {
      {"/home/jos\xc3\xa9/\xe2\x82\xac/\xf0\x9f\x93\x81", "/home/jos\xc3\xa9/\xe2\x82\xac/\xf0\x9f\x93\x81"},
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},  // U+00A0, the first character after the C1 controls
      {"\xc2\x9b"
       "31m",
       "M-BM-^[31m"},  // U+009B, the C1 control sequence introducer
      {"\x9b"
       "31m",
       "M-^[31m"},  // the same as a byte alone
      {"\x1b[1m\xc2\x85", "^[[1mM-BM-^E"},
      {"\xff\xa0", "M-^?M- "},
      {"\xe2\x82", "M-bM-^B"},         // cut short
      {"\xc0\xaf", "M-@M-/"},          // an overlong "/"
      {"\xed\xa0\x80", "M-mM- M-^@"},  // a surrogate
  };
  for (const auto& c : cases) {
    fake::clearStandardOutput();
    reportRejectedRecord(c.record, static_cast<uint16_t>(std::string(c.record).size()), 1);
    const std::string out = fake::standardOutput();
    const std::string head = "Routel - invalid drive specification: ";
    EXPECT_EQ(out.substr(head.size(), out.find("\r\n") - head.size()), c.shown) << c.shown;
  }
}

// Whether `text` is well-formed UTF-8 holding no C1 control, checked on its
// own here rather than with the rules the report uses.
bool isUtf8WithoutC1Controls(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    const int length = byte < 0x80                   ? 1
                       : byte >= 0xC2 && byte < 0xE0 ? 2
                       : byte >= 0xE0 && byte < 0xF0 ? 3
                       : byte >= 0xF0 && byte < 0xF5 ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    if (code >= 0x80 && code < 0xA0) return false;
    i += length;
  }
  return true;
}

// Any record at all: its report line holds no control character, and where
// the text is UTF-8 it is well-formed and free of C1 controls. Records of
// random bytes, and of random pieces of UTF-8 among them.
TEST_F(TonesTest, NoRecordGetsAControlCharacterIntoItsReport) {
  std::mt19937 random(2027);
  const std::vector<std::string> pieces = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x93\x81", "\xc2\x9b", "\x1b[",
                                           "\xc2",     "\x80",         "\xed\xa0\x80",     "a",        "^"};
  for (const bool utf8 : {false, true}) {
    fake::useUtf8Streams(utf8);
    for (int round = 0; round < 2000; ++round) {
      std::string record;
      const int length = 1 + static_cast<int>(random() % 40);
      for (int i = 0; i < length; ++i) {
        if (random() % 2 == 0) {
          record += static_cast<char>(random() % 256);
        } else {
          record += pieces[random() % pieces.size()];
        }
      }
      fake::clearStandardOutput();
      reportRejectedRecord(record.data(), static_cast<uint16_t>(record.size()), 1);
      const std::string& out = fake::standardOutput();
      const std::string line = out.substr(0, out.find("\r\n"));
      for (const char c : line) {
        ASSERT_FALSE(static_cast<uint8_t>(c) < 0x20 || c == 0x7F) << testing::PrintToString(record);
      }
      if (utf8) {
        ASSERT_TRUE(isUtf8WithoutC1Controls(line)) << testing::PrintToString(record);
      }
    }
  }
}

TEST_F(TonesTest, RefusedEntryIsReportedWithItsReasonAndNeitherTonesNorPause) {
  fake::handPathToShell(true);
  fake::useLinuxLineEnds(true);
  const std::string record = "~/bin\x1b]0;owned\x07";
  reportRefusedEntry(record.data(), static_cast<uint16_t>(record.size()), 12, "directory not found");
  EXPECT_EQ(fake::standardError(),
            "Routel - directory not found: ~/bin^[]0;owned^G\n"
            "Path file record #12 \n"
            "Continuing with next record\n");
  EXPECT_EQ(fake::standardOutput(), "");
  EXPECT_EQ(fake::elapsedTicks(), 0u);
  EXPECT_TRUE(fake::portWrites().empty());
}

}  // namespace
