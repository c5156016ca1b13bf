// The display class decision and the colour answer, for every combination
// of hardware answers that leads to a different class.
#include "viewer/screen/display_class.h"

#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Answers of the display-combination query.
constexpr uint8_t kSupported = 0x1A;
// Zero in AL leads the last step to the CGA: a colour-port row with kNoEga expects class 3 with
// this value, but 8 or 9 when AL is 1Ah or 12h.
constexpr uint8_t kUnsupported = 0x00;
constexpr uint8_t kOddAnswer = 0x12;  // neither 1Ah nor 0: an odd BIOS
// Active display codes.
constexpr uint8_t kVgaMono = 0x07;
constexpr uint8_t kVgaColour = 0x08;
constexpr uint8_t kMcgaMono = 0x0B;
constexpr uint8_t kMcgaColour = 0x0C;
// A supported code that is not a VGA code, so its row shows that 1Ah alone does not settle the
// class.
constexpr uint8_t kEgaColour = 0x04;
// EGA information answers.
constexpr uint8_t kNoEga = 0x10;  // BL unchanged
constexpr uint8_t kEga256K = 0x03;

// The rows fill this struct by position, so moving a member, or adding one before the last,
// changes what the values in the table mean.
struct Case {
  const char* what;
  bool mono;
  bool toggle;
  uint8_t al, bl;            // display combination
  // egaBh is 0 in a colour mode and 1 in a monochrome one. With switches 06h on the colour port,
  // egaBh 0 expects class 10, but egaBh 1 expects class 3.
  uint8_t egaBh, egaBl, cl;  // EGA information
  // A plain number rather than an enumerator, so renumbering DisplayClass makes rows fail.
  int expectedClass;
};

// Rows that differ in a single answer show which step decides first. The Hercules row and the
// first VGA row differ only in the toggle and expect 2 and 6, so the toggle must be looked at
// before the display combination.
const Case kCases[] = {
    // Hercules probe first: only a monochrome controller is probed.
    {"Hercules", true, true, kSupported, kVgaMono, 1, kEga256K, 0x09, 2},
    {"toggle on colour port ignored", false, true, kUnsupported, 0, 0, kNoEga, 0, 3},
    // Display combination: VGA codes.
    {"VGA mono display on mono port", true, false, kSupported, kVgaMono, 1, kEga256K, 0x09, 6},
    {"VGA mono display on colour port", false, false, kSupported, kVgaMono, 0, kEga256K, 0x09, 11},
    {"VGA colour display on colour port", false, false, kSupported, kVgaColour, 0, kEga256K, 0x09, 7},
    {"VGA colour display on mono port", true, false, kSupported, kVgaColour, 1, kEga256K, 0x09, 6},
    // Other codes go on to the EGA query.
    {"EGA colour mode", false, false, kSupported, kEgaColour, 0, kEga256K, 0x09, 5},
    {"EGA mono mode", true, false, kUnsupported, 0, 1, kEga256K, 0x0B, 4},
    {"EGA switches 06h, colour mode", false, false, kUnsupported, 0, 0, kEga256K, 0x06, 10},
    {"EGA switches 0Fh, colour mode", false, false, kUnsupported, 0, 0, kEga256K, 0x0F, 10},
    {"EGA switches 02h only, colour", false, false, kUnsupported, 0, 0, kEga256K, 0x02, 5},
    {"EGA switches 04h only, mono", true, false, kUnsupported, 0, 1, kEga256K, 0x04, 4},
    // Switches 06h with a monochrome mode go on to step 4.
    {"EGA switches 06h, mono mode, mono port", true, false, kUnsupported, 0, 1, kEga256K, 0x06, 1},
    {"EGA switches 06h, mono mode, colour port", false, false, kUnsupported, 0, 1, kEga256K, 0x06, 3},
    // No EGA: monochrome adapter, CGA or MCGA.
    {"monochrome adapter, no toggle", true, false, kUnsupported, 0, 0, kNoEga, 0, 1},
    {"monochrome adapter, combination supported", true, false, kSupported, kMcgaMono, 0, kNoEga, 0, 1},
    {"CGA", false, false, kUnsupported, 0, 0, kNoEga, 0, 3},
    {"MCGA mono display", false, false, kSupported, kMcgaMono, 0, kNoEga, 0, 8},
    {"MCGA colour display", false, false, kSupported, kMcgaColour, 0, kNoEga, 0, 9},
    {"combination supported, odd code", false, false, kSupported, 0xFF, 0, kNoEga, 0, 9},
    {"odd AL counts as supported in the last step", false, false, kOddAnswer, kMcgaMono, 0, kNoEga, 0, 8},
    {"odd AL is not supported for the VGA codes", false, false, kOddAnswer, kVgaColour, 0, kNoEga, 0, 9},
};

TEST(DisplayClass, EachCombinationOfAnswersGivesItsClass) {
  for (const Case& c : kCases) {
    // Built anew for each row, so no answer carries over from the row before.
    DisplayAnswers answers{};
    answers.monochromeController = c.mono;
    answers.herculesToggleSeen = c.toggle;
    answers.combinationAl = c.al;
    answers.combinationBl = c.bl;
    answers.egaBh = c.egaBh;
    answers.egaBl = c.egaBl;
    answers.egaCl = c.cl;
    EXPECT_EQ(static_cast<int>(classifyDisplay(answers)), c.expectedClass) << c.what;
  }
}

// Colour is expected for classes 3, 5, 7, 9, 10 and 11. Class 11, a VGA mono display on the colour
// port, is among them; class 8, the MCGA mono display, is not.
TEST(DisplayClass, ColourAnswerForEveryClassAndTheGreyAndMonoModes) {
  // Classes 1..11 in a colour text mode (3), then in modes 2 and 7.
  const bool inMode3[11] = {false, false, true, false, true, false, true, false, true, true, true};
  for (int value = 1; value <= 11; ++value) {
    const DisplayClass displayClass = static_cast<DisplayClass>(value);
    // Classes count from 1 and the array from 0: class 3 reads inMode3[2], which is true.
    EXPECT_EQ(showsColour(displayClass, 3), inMode3[value - 1]) << "class " << value;
    EXPECT_EQ(showsColour(displayClass, 1), inMode3[value - 1]) << "class " << value << ", mode 1";
    // Modes 2 and 7 refuse colour even to a class that shows it in mode 3, so class and mode must
    // both allow it.
    EXPECT_FALSE(showsColour(displayClass, 2)) << "class " << value;
    EXPECT_FALSE(showsColour(displayClass, 7)) << "class " << value;
  }
}

TEST(DisplayClass, TheChoiceAtStartUpNamesTheSegmentTheRetraceRuleAndTheEgaAnswer) {
  struct ChoiceCase {
    const char* what;
    uint16_t crtPort;
    bool toggle;
    uint8_t al, bl, egaBl;
    int expectedClass;
    uint16_t segment;
    // Only the CGA row waits for the retrace. egaAnswered is false in the rows whose egaBl is
    // kNoEga.
    bool retrace, egaAnswered;
  } cases[] = {
      {"VGA colour", 0x3D4, false, kSupported, kVgaColour, kEga256K, 7, 0xB800, false, true},
      {"VGA on the mono port", 0x3B4, false, kSupported, kVgaMono, kEga256K, 6, 0xB000, false, true},
      {"CGA", 0x3D4, false, kUnsupported, 0, kNoEga, 3, 0xB800, true, false},
      {"monochrome adapter", 0x3B4, false, kUnsupported, 0, kNoEga, 1, 0xB000, false, false},
      {"Hercules", 0x3B4, true, kUnsupported, 0, kNoEga, 2, 0xB000, false, false},
      {"MCGA", 0x3D4, false, kSupported, kMcgaColour, kNoEga, 9, 0xB800, false, false},
      {"only the low byte of the port counts", 0x13B4, false, kUnsupported, 0, kNoEga, 1, 0xB000, false, false},
  };
  for (const ChoiceCase& c : cases) {
    DisplayAnswers answers{};
    // The port is passed as a full word but judged by its low byte: 3B4h and 13B4h both end in B4h
    // and count as monochrome, 3D4h does not.
    answers.monochromeController = isMonochromeController(c.crtPort);
    answers.herculesToggleSeen = c.toggle;
    answers.combinationAl = c.al;
    answers.combinationBl = c.bl;
    answers.egaBl = c.egaBl;
    // The same switches serve all rows, and egaBh stays 0, because each row either has a VGA code
    // or gets no EGA answer.
    answers.egaCl = 0x09;
    const DisplayChoice choice = chooseDisplay(answers);
    EXPECT_EQ(static_cast<int>(choice.displayClass), c.expectedClass) << c.what;
    EXPECT_EQ(choice.videoSegment, c.segment) << c.what;
    EXPECT_EQ(choice.waitForRetrace, c.retrace) << c.what;
    EXPECT_EQ(choice.egaAnswered, c.egaAnswered) << c.what;
  }
}

TEST(DisplayClass, RowsOfTheScreenAndOfTheClear) {
  struct RowCase {
    bool egaAnswered;
    // The byte holds the number of the last row, counted from 0, so 42 means 43 rows.
    uint8_t rowsMinusOne;
    uint16_t screenRows;
    uint8_t clearedBottomRow;
  } cases[] = {
      {true, 24, 25, 24}, {true, 42, 43, 42},    {true, 49, 50, 49},   {true, 10, 25, 10},
      {true, 0, 25, 0},   {true, 254, 255, 254}, {true, 255, 25, 255}, {false, 42, 25, 24},
      {false, 0, 25, 24}, {false, 254, 25, 24},  {false, 24, 25, 24},
  };
  for (const RowCase& c : cases) {
    // The byte plus one is taken only when the EGA query was answered and the result is plausible:
    // 42 gives 43 and 254 gives 255, while 0, 10 and 255 fall back to 25.
    EXPECT_EQ(screenRowCount(c.egaAnswered, c.rowsMinusOne), c.screenRows)
        << c.egaAnswered << "," << int(c.rowsMinusOne);
    // The clear has no such fallback: an answered query gives the byte as it is, so 10 clears down
    // to row 10 although the screen counts 25 rows. Without an answer it is row 24, whatever the
    // byte holds.
    EXPECT_EQ(clearedBottomRow(c.egaAnswered, c.rowsMinusOne), c.clearedBottomRow)
        << c.egaAnswered << "," << int(c.rowsMinusOne);
  }
}

}  // namespace
