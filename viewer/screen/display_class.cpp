// The display decisions.
#include "viewer/screen/display_class.h"

namespace viewer {
namespace {

constexpr uint8_t kCombinationSupported = 0x1A;
constexpr uint8_t kCombinationUnsupported = 0x00;
constexpr uint8_t kVgaAnalogMono = 0x07;
constexpr uint8_t kVgaAnalogColour = 0x08;
constexpr uint8_t kMcgaAnalogMono = 0x0B;
constexpr uint8_t kSwitchBits = 0x06;

// The second look at the display combination, after the EGA query found no
// EGA: only an answer of 0 in AL means the query is not supported there.
DisplayClass classifyWithoutEga(const DisplayAnswers& answers) {
  if (answers.monochromeController) return DisplayClass::Monochrome;
  if (answers.combinationAl == kCombinationUnsupported) return DisplayClass::Cga;
  return answers.combinationBl == kMcgaAnalogMono ? DisplayClass::McgaMonochrome : DisplayClass::McgaColour;
}

}  // namespace

DisplayClass classifyDisplay(const DisplayAnswers& answers) {
  if (answers.monochromeController && answers.herculesToggleSeen) return DisplayClass::Hercules;

  // Only BL 07h and 08h settle the class here; any other code falls through to the EGA query.
  if (answers.combinationAl == kCombinationSupported) {
    if (answers.combinationBl == kVgaAnalogMono)
      return answers.monochromeController ? DisplayClass::VgaMonochrome : DisplayClass::VgaMonochromeOnColourPort;
    if (answers.combinationBl == kVgaAnalogColour)
      return answers.monochromeController ? DisplayClass::VgaMonochrome : DisplayClass::VgaColour;
  }

  if (egaQueryAnswered(answers.egaBl)) {
    const bool colourMode = answers.egaBh == 0;
    // Leaving this branch takes both bits: CL 09h gives 09h & 06h = 0 and is classed by BH alone,
    // while CL 06h goes on to the next test.
    if ((answers.egaCl & kSwitchBits) != kSwitchBits)
      return colourMode ? DisplayClass::EgaColour : DisplayClass::EgaMonochrome;
    if (colourMode) return DisplayClass::EgaSwitchedColour;
  }
  // Also reached after an answered EGA query, when both switch bits are set and BH is not 0.
  return classifyWithoutEga(answers);
}

bool showsColour(DisplayClass displayClass, uint8_t videoMode) {
  if (displayClass == DisplayClass::Monochrome || displayClass == DisplayClass::Hercules) return false;
  if (videoMode == 2 || videoMode == 7) return false;
  // Its value, 10, is even, so the parity test below would report no colour.
  if (displayClass == DisplayClass::EgaSwitchedColour) return true;
  // Relies on the enum's numbering: of the classes left, odd values show colour (Cga 3, McgaColour
  // 9) and even ones do not (McgaMonochrome 8).
  return (static_cast<uint8_t>(displayClass) & 1) != 0;
}

}  // namespace viewer
