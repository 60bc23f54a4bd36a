// A screen with text in three scripts above the soft-key row, written as a
// PNG for a person to look at.
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

// The assertions cover font loading and the writing of the file. A wrong picture does not fail the
// test, so the PNG has to be looked at after a change to the drawing code.
TEST(TextPng, ThreeScriptsAndSoftKeysAreWritten)
{
    ASSERT_TRUE(InitFonts());
    CDesktop desktop(kScreenWidth, kScreenHeight);
    desktop.Rect(0, 0, 320, 20, 0x4631, 0x4631);
    desktop.DrawText(u"Linkdesk \u2014 fonts", 4, 2, TextOptions(0x1FF, 3, 0x7FFF));
    const char16_t *lines[] = {u"Latin: The quick brown fox jumps",
                               (u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430: "
                                u"\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451"),
                               u"\u4E2D\u6587\uFF1A\u8BA1\u7B97\u5668\u7684\u5C4F\u5E55"};
    int y = 26;
    // The step of 3 makes the loop run for sizes 1 and 4, so the three lines appear twice, and y
    // moves down by the height of the font just used plus 2.
    for (int size = 1; size <= 4; size += 3)
        for (const char16_t *line : lines) {
            // The field runs from x 6 to 306 and so stays clear of the scroll bar at 314.
            desktop.DrawText(line, 6, y, TextOptions(300, size, 0x0000, 0x7FFF, text_option::kEllipsis));
            y += GetFontHeight(size) + 2;
        }
    desktop.DrawText(u"Bold \u4E2D mixed", 6, y, TextOptions(0x1FF, 3, 0x001F, 0x7FFF, text_option::kBold));
    desktop.DrawText(u"Italic, underlined", 160, y,
                     TextOptions(0x1FF, 3, 0x7C00, 0x7FFF, text_option::kItalic | text_option::kUnderline));
    y += 20;
    desktop.DrawText(u"size 0: 8-pixel bitmap font 0123456789", 6, y, TextOptions(0x1FF, 0, 0x0000));
    // The soft-key row, drawn by the menu: labels from UI strings, an
    // inline label, a chooser key shown open, and key 4 left out by the mask.
    static const TMenuKey edit = {nullptr, 13, {}, nullptr, nullptr};
    static const TMenuKey choose = {nullptr, 14, {}, nullptr, DrawChooserKey};
    static const TMenuKey inlineKey = {nullptr, 0, u"\u2211 Sum", nullptr, nullptr};
    static const TMenuKey program = {nullptr, 0, u"IF", nullptr, DrawInvertedTabKey};
    static const TMenuKey ok = {nullptr, 6, {}, nullptr, nullptr};
    // Bit 4 of the mask stands for index 4, the first of the two ok entries; the one at index 5
    // stays.
    static const TMenuDef def = {{&edit, &choose, &inlineKey, &program, &ok, &ok}, 1u << 4, nullptr};
    DrawScrollBar(&desktop, 314, 24, 190, 40, 12, 10, 0x7FFF);
    Cmenu menu(&desktop, 0, 219, 320, 21);
    menu.SetMenu(&def, false);
    // Index 1 is the chooser key of def. The open key is state outside the menu object, so it is
    // set before Paint and put back to -1 afterwards; otherwise a menu painted later in this
    // process could show its key 1 open.
    SetOpenChooserKey(1);
    menu.Paint();
    SetOpenChooserKey(-1);
    std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "ui_text.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop.pixels, desktop.width, desktop.height,
                                             desktop.stride));
}
