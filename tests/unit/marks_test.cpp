// Marks: the 52 letters each keep a place of their own, the jump start
// is kept beside them, and forgetting puts everything back.
#include "viewer/commands/marks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace viewer;

namespace {

using platform::FileOffset;

struct Step {
  enum class Do { Set, Read, NoteJump, Forget } what;
  KeyCode key;
  FileOffset offset;  // set, noted, or expected when read
  bool result;        // of setMark, or markedPlace
};

TEST(Marks, LettersKeepTheirPlacesAndTheJumpStartIsKeptBesideThem) {
  using Do = Step::Do;
  const std::vector<Step> steps = {
      // Before anything: no letter is set, the jump start is the first line.
      {Do::Read, 'a', 0, false},
      {Do::Read, '\'', 0, true},
      {Do::Set, 'a', 1200, true},
      {Do::Set, 'A', 77, true},  // a capital is a mark of its own
      {Do::Set, 'z', 5, true},
      {Do::Set, 'Z', 6, true},
      {Do::Read, 'a', 1200, true},
      {Do::Read, 'A', 77, true},
      {Do::Read, 'z', 5, true},
      {Do::Read, 'Z', 6, true},
      {Do::Read, 'b', 0, false},
      {Do::Set, 'a', 40, true},  // marked again: the new place
      {Do::Read, 'a', 40, true},
      // Keys that are no letters mark nothing and name nothing.
      {Do::Set, '1', 9, false},
      {Do::Set, '\'', 9, false},
      {Do::Set, '[', 9, false},
      {Do::Set, '`', 9, false},
      {Do::Set, -80, 9, false},
      {Do::Read, '1', 0, false},
      {Do::Read, -80, 0, false},
      {Do::NoteJump, 0, 31337, false},
      {Do::Read, '\'', 31337, true},
      {Do::Read, 'a', 40, true},  // the letters stay
      {Do::Forget, 0, 0, false},
      {Do::Read, 'a', 0, false},
      {Do::Read, 'Z', 0, false},
      {Do::Read, '\'', 0, true},
  };
  forgetMarks();
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    switch (step.what) {
      case Do::Set:
        EXPECT_EQ(setMark(step.key, step.offset), step.result) << "step " << i;
        break;
      case Do::Read: {
        FileOffset offset = 0;
        EXPECT_EQ(markedPlace(step.key, offset), step.result) << "step " << i;
        if (step.result) {
          EXPECT_EQ(offset, step.offset) << "step " << i;
        }
        break;
      }
      case Do::NoteJump:
        noteJumpStart(step.offset);
        break;
      case Do::Forget:
        forgetMarks();
        break;
    }
  }
}

TEST(Marks, TheMarkLettersAreAToZInEitherCase) {
  int letters = 0;
  for (KeyCode key = 1; key < 256; ++key) letters += isMarkLetter(key) ? 1 : 0;
  EXPECT_EQ(letters, 52);
  EXPECT_TRUE(isMarkLetter('a') && isMarkLetter('z') && isMarkLetter('A') && isMarkLetter('Z'));
  EXPECT_FALSE(isMarkLetter('@') || isMarkLetter('[') || isMarkLetter('`') || isMarkLetter('{'));
}

}  // namespace
