// A screen with text in three scripts and a row of soft-key labels, written
// as a PNG for a person to look at.
#include "Tamsk/system/ui_string_table.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/fonts.h"
#include "Tamsk/ui/text.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

TEST(TextPng, ThreeScriptsAndSoftKeysAreWritten)
{
    ASSERT_TRUE(InitFonts());
    CDesktop desktop(kScreenWidth, kScreenHeight);
    desktop.Rect(0, 0, 320, 20, 0x4631, 0x4631);
    desktop.DrawText(u"Linkdesk \u2014 fonts", 4, 2, TextOptions(0x1FF, 3, 0x7FFF));
    const char16_t *lines[] = {u"Latin: The quick brown fox jumps",
                               u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430: "
                               u"\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451",
                               u"\u4E2D\u6587\uFF1A\u8BA1\u7B97\u5668\u7684\u5C4F\u5E55"};
    int y = 26;
    for (int size = 1; size <= 4; size += 3)
        for (const char16_t *line : lines) {
            desktop.DrawText(line, 6, y, TextOptions(308, size, 0x0000, 0x7FFF, text_option::kEllipsis));
            y += GetFontHeight(size) + 2;
        }
    desktop.DrawText(u"Bold \u4E2D mixed", 6, y, TextOptions(0x1FF, 3, 0x001F, 0x7FFF, text_option::kBold));
    desktop.DrawText(u"Italic, underlined", 160, y,
                     TextOptions(0x1FF, 3, 0x7C00, 0x7FFF, text_option::kItalic | text_option::kUnderline));
    y += 20;
    desktop.DrawText(u"size 0: 8-pixel bitmap font 0123456789", 6, y, TextOptions(0x1FF, 0, 0x0000));
    // Soft-key labels along the bottom row, six keys of 53 pixels.
    const std::uint32_t labels[] = {13, 14, 0, 5, 124, 6};
    for (int k = 0; k < 6; ++k) {
        int x = k * 53 + (k > 2 ? 1 : 0);
        desktop.Rect(x, 218, 52, 22, 0x4631, 0x77BD);
        desktop.DrawText(GetStringById(labels[k]), x, 222,
                         TextOptions(52, 3, 0x0000, 0x77BD, text_option::kCentre | text_option::kEllipsis));
    }
    std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "ui_text.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop.pixels, desktop.width, desktop.height,
                                             desktop.stride));
}
