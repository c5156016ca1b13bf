// The Linux text services: character widths from the C library in a UTF-8
// locale, and text cells in the screen image.
#include "platform/text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include "platform/host/terminal_image.h"

namespace {

TEST(HostText, WidthsOfTheCLibraryInAUtf8Locale) {
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing";
  struct Case {
    uint32_t unicode;
    int8_t width;
  } cases[] = {{'a', 1},     {0xE9, 1},      {0x20AC, 1},  {0x4E2D, 2},  {0xAC00, 2},
               {0xFF21, 2},  {0x0301, 0},    {0x200B, 0},  {0x0085, -1}, {0x0007, -1},
               {0xD800, -1}, {0x110000, -1}, {0x10348, 1}, {0x1F600, 2}, {0xFFFFFFFF, -1}};
  for (const Case& c : cases) EXPECT_EQ(platform::characterWidth(c.unicode), c.width) << std::hex << c.unicode;
  setlocale(LC_CTYPE, "C");
}

TEST(HostText, ImageCellsKeepTheirTextUntilAPcCharacterIsWritten) {
  host::openImage();  // without a terminal: the smallest image, 40 x 3
  ASSERT_EQ(host::imageColumns(), 40);
  host::CellText text{};
  text.unicode = 0x4E2D;
  text.marks[0] = 0x0301;
  host::setImageText(5, platform::ScreenCell{0, 0x17}, text);
  EXPECT_EQ(host::imageText(5).unicode, 0x4E2Du);
  EXPECT_EQ(host::imageText(5).marks[0], 0x0301u);
  EXPECT_EQ(host::imageCell(5).attr, 0x17);
  host::setImageCell(5, platform::ScreenCell{'x', 0x17});
  EXPECT_EQ(host::imageText(5).unicode, 0u);
  EXPECT_EQ(host::imageText(5).marks[0], 0u);
  EXPECT_EQ(host::imageCell(5).character, 'x');
  EXPECT_EQ(host::imageText(40 * 3).unicode, 0u);  // past the image
}

}  // namespace
