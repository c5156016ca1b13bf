/*
 * Joins the recorded error's message with its fixed texts, holds it on the bottom row until a key
 * comes, then restores the help bar.
 */
#include "viewer/commands/dos_error_notice.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "viewer/commands/bottom_bar.h"
#include "viewer/commands/prompt.h"

namespace viewer {
namespace {

constexpr char kNoticeStart[] = "DOS Error: ";
constexpr char kNoticeEnd[] = " (press any key...)";

}  // namespace

void showDosErrorNotice(ViewerState& state) {
  // At most 11 + 31 + 19 = 61 characters; no NUL is stored, as the length goes along.
  char notice[64];  // the longest message has 31 characters
  uint16_t length = 0;
  const char* parts[] = {kNoticeStart, errorMessage(dosErrorNumber()), kNoticeEnd};
  for (const char* part : parts) {
    for (const char* p = part; *p != '\0' && length < sizeof notice; ++p) notice[length++] = *p;
  }
  waitForKey(state, BottomRow{notice, length, state.colours.barAttr});
  drawHelpBar(state);
}

}  // namespace viewer
