// The key reading of the viewer on the fake keyboard.
#include "viewer/screen/keyboard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

// Puts key presses in the fake keyboard's queue as pairs of character and scan code, then checks
// what the two readers make of them. ReadKey folds a pair into one number and returns at once,
// with 0 when nothing waits; WaitKeystroke keeps both bytes. The fixture resets the fakes before
// each test, so counts of polls and queued keys start afresh.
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
      {'A', 0x1E, 65},
      {0, 46, -46},
      {0, 60, -60},
      {0, 72, -72},
      {27, 1, 27},
      {13, 0x1C, 13},
      {0xFF, 0, 255},
      {0, 0x84, -132},
      // Grey keys as some clone BIOSes deliver them: the cursor and
      // editing keys (47h to 53h) as extended keys, the keypad's Enter and
      // "/" as what they type.
      {0xE0, 0x47, -71},
      {0xE0, 0x48, -72},
      {0xE0, 0x4B, -75},
      {0xE0, 0x51, -81},
      {0xE0, 0x53, -83},
      {0xE0, 0x1C, 13},
      {0xE0, 0x35, '/'},
      // Any other E0h is the character: a letter of code pages 866 and
      // 737 on its key, or E0h typed with Alt and the keypad.
      {0xE0, 0x23, 224},
      {0xE0, 0x2F, 224},
      {0xE0, 0x46, 224},
      {0xE0, 0x54, 224},
      {0xE0, 0, 224},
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
  // The 0 returned looks the same as an empty queue; only the count, down from two to one, shows
  // that the press was taken.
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

TEST_F(KeyboardTest, WaitKeystrokeTakesCharacterE0hOfAGreyKeyAsWhatTheKeyStandsFor) {
  struct Case {
    uint8_t character, scanCode;
    uint8_t expectedCharacter;
  } cases[] = {
      {0xE0, 0x48, 0},    {0xE0, 0x4D, 0},    {0xE0, 0x47, 0},    {0xE0, 0x52, 0},
      {0xE0, 0x53, 0},    {0xE0, 0x1C, 13},   {0xE0, 0x35, '/'},  {0xE0, 0x00, 0xE0},  // typed with Alt and the keypad
      {0xE0, 0x23, 0xE0}, {0xE0, 0x2F, 0xE0}, {0xE0, 0x46, 0xE0}, {0xE0, 0x54, 0xE0},  // letters of code pages 866, 737
      {0xE1, 0x48, 0xE1}, {0x00, 0x48, 0},
  };
  for (const Case& c : cases) {
    fake::pushKey(c.character, c.scanCode);
    const Keystroke key = WaitKeystroke();
    EXPECT_EQ(key.character, c.expectedCharacter) << int(c.character) << "/" << int(c.scanCode);
    EXPECT_EQ(key.scanCode, c.scanCode) << int(c.character) << "/" << int(c.scanCode);
  }
}

TEST_F(KeyboardTest, WaitingWithNoKeyQueuedIsReportedAndEndsWithEsc) {
  static Keystroke key;  // EXPECT_NONFATAL_FAILURE reaches no local variables
  EXPECT_NONFATAL_FAILURE(key = WaitKeystroke(), "no key queued");
  EXPECT_EQ(key.character, 27);
  EXPECT_EQ(key.scanCode, 1);
}

TEST_F(KeyboardTest, KeysCanArriveWhileTheProgramPolls) {
  // The key arrives during the third poll, and the ReadKey call that made this poll already
  // returns it: 0x51 is 81, so -81.
  fake::onIdlePoll([](int polls) {
    if (polls == 3) fake::pushKey(0, 0x51);
  });
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), Key::PgDn);
  EXPECT_EQ(ReadKey(), 0);
}

// The keys fed ahead of the keyboard (where the pager keys are taken):
// given first, in order, then the keyboard's; a key given back comes
// before them all; a full feed takes no more.
TEST_F(KeyboardTest, FedKeysComeFirstInOrderAndAKeyGivenBackBeforeThem) {
  fake::usePagerKeys(true);
  forgetFedKeys();
  fake::pushKey('k', 0x25);  // the keyboard's own key
  EXPECT_TRUE(feedKey('G'));
  EXPECT_TRUE(feedKey(Key::End));
  EXPECT_FALSE(feedKey(Key::None));
  giveBackKey('5');
  const KeyCode expected[] = {'5', 'G', Key::End, 'k', Key::None};
  for (const KeyCode key : expected) EXPECT_EQ(ReadKey(), key);
  // The line editor's wait takes them as key presses.
  feedKey('a');
  feedKey(Key::Left);
  const Keystroke letter = WaitKeystroke();
  const Keystroke left = WaitKeystroke();
  EXPECT_EQ(letter.character, 'a');
  EXPECT_EQ(left.character, 0);
  EXPECT_EQ(left.scanCode, 75);
  // Full: the feed keeps what it holds; a key given back then drops the
  // last one fed.
  for (uint16_t i = 0; i < kKeyFeedRoom; ++i) EXPECT_TRUE(feedKey('x'));
  EXPECT_FALSE(feedKey('y'));
  giveBackKey('z');
  EXPECT_EQ(ReadKey(), 'z');
  int left_over = 0;
  while (ReadKey() == 'x') ++left_over;
  EXPECT_EQ(left_over, kKeyFeedRoom - 1);
  forgetFedKeys();
}

TEST_F(KeyboardTest, WhereThePagerKeysAreNotTakenNoKeyIsFed) {
  fake::usePagerKeys(false);
  forgetFedKeys();
  feedKey('G');
  EXPECT_EQ(ReadKey(), Key::None);
  forgetFedKeys();
}

}  // namespace
