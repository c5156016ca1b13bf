// Fake end of the screen behind platform/screen_end.h: whether the program
// asked for the main screen, and the rows it had written as text, noted
// from the fake video memory.
#include <string>
#include <vector>

#include "platform/screen_end.h"
#include "tests/fakes/fake_internal.h"
#include "tests/fakes/fake_screen.h"

namespace fake {
namespace {

struct ScreenEnd {
  bool mainScreen = false;
  std::vector<std::string> rows;
  platform::TextAttr plainAttr = 0;
};
ScreenEnd end;

}  // namespace

void resetScreenEnd() { end = ScreenEnd{}; }

bool mainScreenAsked() { return end.mainScreen; }

const std::vector<std::string>& rowsWrittenAsText() { return end.rows; }

platform::TextAttr rowsWrittenPlainAttr() { return end.plainAttr; }

}  // namespace fake

namespace platform {

void drawOnMainScreen() {
  if (fake::videoStarted()) fake::reportMisuse("the main screen was asked for after the screen was started");
  fake::end.mainScreen = true;
}

// Each row as its characters, without the blanks at its end.
void writeRowsAsText(uint16_t firstRow, uint16_t count, TextAttr plainAttr) {
  if (fake::videoStarted()) fake::reportMisuse("rows were written as text while the screen was started");
  fake::end.plainAttr = plainAttr;
  for (uint16_t row = firstRow; row < firstRow + count; ++row) {
    std::string text = fake::rowText(row);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    fake::end.rows.push_back(text);
  }
}

}  // namespace platform
