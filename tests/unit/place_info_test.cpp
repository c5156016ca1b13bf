// Where the window stands, as = tells it: the text for a span of lines and
// bytes (the total not known yet, a name cut to leave the place whole, the
// per cent rounded down), and the span worked out on files of each shape.
#include "viewer/commands/place_info.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer/engine/line_count.h"

using namespace viewer;

namespace {

TEST(PlaceText, NameLinesTotalBytesAndPerCent) {
  const struct {
    const char* name;
    WindowSpan span;
    platform::LineNumber total;
    uint16_t columns;
    std::string text;
  } cases[] = {
      {"notes.txt", {108, 130, 1062, 1692}, 200, 80, "notes.txt lines 108-130/200 byte 1062/1692 62%"},
      {"notes.txt", {1, 23, 198, 1092}, 120, 80, "notes.txt lines 1-23/120 byte 198/1092 18%"},
      // The end of the file in the window: 100 %; an empty file too.
      {"a", {99, 120, 1092, 1092}, 120, 80, "a lines 99-120/120 byte 1092/1092 100%"},
      {"empty", {1, 1, 0, 0}, 0, 80, "empty lines 1-1/0 byte 0/0 100%"},
      // 99.9 % is 99 %, never 100 % before the end shows.
      {"b", {1, 5, 999, 1000}, 6, 80, "b lines 1-5/6 byte 999/1000 99%"},
      // The total while it is counted, and after a failed count.
      {"big.log", {1, 23, 4096, 5000000}, kCountGoesOn, 80, "big.log lines 1-23/? byte 4096/5000000 0%"},
      {"bad", {1, 23, 4096, 5000000}, -1, 80, "bad lines 1-23/? byte 4096/5000000 0%"},
      // A name too long for the row: its end after "<", the place whole.
      {"/a/very/long/directory/name/of/a/file.txt",
       {1, 23, 198, 1092},
       120,
       60,
       "<rectory/name/of/a/file.txt lines 1-23/120 byte 198/1092 18%"},
      // No room for the name at all: the place, cut at the row's end.
      {"name", {1, 23, 198, 1092}, 120, 20, "lines 1-23/120 byte "},
  };
  for (const auto& c : cases) {
    char out[kPlaceTextRoom];
    const uint16_t length = composePlaceText(c.name, c.span, c.total, c.columns, out);
    EXPECT_EQ(std::string(out, length), c.text) << c.name;
    EXPECT_LE(length, c.columns) << c.name;
  }
}

}  // namespace
