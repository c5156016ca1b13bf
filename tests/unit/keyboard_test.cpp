// The key reading of the viewer on the fake keyboard.
#include "viewer/keyboard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/screen.h"

using namespace viewer;

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetAll();
    fake::resetScreen();
    StartScreen();
  }
  void TearDown() override { StopScreen(); }
};

TEST_F(KeyboardTest, ReadKeyGivesCharacterCodesAndMinusScanCodes) {
  struct Case {
    uint8_t character, scanCode;
    KeyCode expected;
  } cases[] = {
      {'A', 0x1E, 65}, {0, 46, -46},   {0, 60, -60},   {0, 72, -72},    {0xE0, 0x48, 224},
      {27, 1, 27},     {13, 0x1C, 13}, {0xFF, 0, 255}, {0, 0x84, -132},
  };
  for (const Case& c : cases) {
    fake::pushKey(c.character, c.scanCode);
    EXPECT_EQ(ReadKey(), c.expected) << int(c.character) << "/" << int(c.scanCode);
    EXPECT_EQ(fake::keysQueued(), 0);
  }
}

TEST_F(KeyboardTest, ReadKeyWithNothingWaitingReturnsZeroAtOnce) {
  EXPECT_EQ(ReadKey(), Key::None);
  EXPECT_EQ(fake::idlePolls(), 1);
}

TEST_F(KeyboardTest, CtrlBreakReadsAsNoKeyAndIsTakenFromTheQueue) {
  fake::pushKey(0, 0);
  fake::pushKey('A', 0x1E);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(fake::keysQueued(), 1);
  EXPECT_EQ(ReadKey(), 65);
}

TEST_F(KeyboardTest, WaitKeystrokeDeliversTheKeyPressUnchanged) {
  fake::pushKey(0, 0x53);
  fake::pushKey('a', 0x1E);
  Keystroke key = WaitKeystroke();
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scanCode, 0x53);
  key = WaitKeystroke();
  EXPECT_EQ(key.character, 'a');
  EXPECT_EQ(key.scanCode, 0x1E);
}

TEST_F(KeyboardTest, WaitingWithNoKeyQueuedIsReportedAndEndsWithEsc) {
  static Keystroke key;  // EXPECT_NONFATAL_FAILURE reaches no local variables
  EXPECT_NONFATAL_FAILURE(key = WaitKeystroke(), "no key queued");
  EXPECT_EQ(key.character, 27);
  EXPECT_EQ(key.scanCode, 1);
}

TEST_F(KeyboardTest, KeysCanArriveWhileTheProgramPolls) {
  fake::onIdlePoll([](int polls) {
    if (polls == 3) fake::pushKey(0, 0x51);
  });
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), Key::PgDn);
  EXPECT_EQ(ReadKey(), 0);
}

}  // namespace
