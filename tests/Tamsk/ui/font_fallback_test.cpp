// Characters the regular face lacks (subscript digits, combining accents)
// are drawn and measured from the fallback face; what the faces have is
// drawn as before.
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/measure_glyph_advance.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool SameGlyphBuffer(const TGlyph &a, const TGlyph &b)
{
    if (a.width != b.width || a.height != b.height || a.left != b.left || a.top != b.top ||
        a.format != b.format || a.pitch != b.pitch || a.advance != b.advance)
        return false;
    const int bytes = (a.pitch < 0 ? -a.pitch : a.pitch) * a.height;
    return bytes == 0 || (a.buffer && b.buffer && std::memcmp(a.buffer, b.buffer, std::size_t(bytes)) == 0);
}

struct TStyle {
    const char *name;
    bool bold, italic, alternate;
    std::uint64_t flags;
};

constexpr TStyle kStyles[] = {
    {"plain", false, false, false, 0},
    {"bold", true, false, false, text_option::kBold},
    {"italic", false, true, false, text_option::kItalic},
    {"alternate", false, false, true, text_option::kAlternate},
};

// Columns and rows that hold ink, [first, last]; first > last when none.
struct TInk {
    int left = 1 << 30, right = -1, top = 1 << 30;
};

TInk InkOf(const Cbitmap &root)
{
    TInk ink;
    for (int j = 0; j < root.height; ++j)
        for (int i = 0; i < root.width; ++i)
            if (root.Row(j)[i] != kPaper) {
                ink.left = std::min(ink.left, i);
                ink.right = std::max(ink.right, i);
                ink.top = std::min(ink.top, j);
            }
    return ink;
}

class FontFallback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitFonts());
        FillRoot(root, kPaper);
    }
    // Draws a text at x = 20 and returns how far the pen moved.
    int Draw(const char16_t *text, int size, std::uint64_t flags = 0)
    {
        FillRoot(root, kPaper);
        return root.DrawText(text, 20, 4, TextOptions(0x1FF, size, kBlackInk, kPaper, flags)) - 20;
    }
    Cwindow root{320, 40};
};

} // namespace

TEST_F(FontFallback, CharactersTheRegularFaceLacksDrawRealGlyphs)
{
    // Sizes 1..7 draw from the regular face (size 0's bitmap face has these).
    const char16_t missing[] = {0x2080, 0x0304, 0x0302, 0x20D7};
    for (int size = 1; size < 8; ++size) {
        TGlyph box;
        ASSERT_TRUE(GetGlyphBitmap(kNoFaceHasIt, size, false, false, false, box));
        for (char16_t c : missing) {
            SCOPED_TRACE("U+" + std::to_string(int(c)) + " size " + std::to_string(size));
            EXPECT_FALSE(GetFont(size, false, false)->HasCharacter(c));
            TGlyph glyph;
            ASSERT_TRUE(GetGlyphBitmap(c, size, false, false, false, glyph));
            EXPECT_FALSE(SameGlyphBuffer(glyph, box));
            EXPECT_GT(glyph.width * glyph.height, 0);
        }
    }
}

TEST_F(FontFallback, WhatTheFacesHaveIsDrawnFromThemAsBefore)
{
    // ASCII, a subscript and an ideograph the regular face has, and a
    // character no face has (the regular face's box). Size 0's bitmap face
    // lacks the ideograph, which then comes from the scalable regular face.
    const char16_t kept[] = {u'A', u'x', u'0', 0x2081, 0x2082, 0x4E2D, kNoFaceHasIt};
    for (int size : {0, 1, 3, 7})
        for (char16_t c : kept) {
            SCOPED_TRACE("U+" + std::to_string(int(c)) + " size " + std::to_string(size));
            if (size == 0 && c == 0x4E2D)
                continue;
            TGlyph drawn, regular;
            ASSERT_TRUE(GetGlyphBitmap(c, size, false, false, false, drawn));
            ASSERT_TRUE(GetFont(size, false, false)->LoadGlyph(c, false, regular));
            EXPECT_TRUE(SameGlyphBuffer(drawn, regular));
        }
    // The bold face keeps its own glyphs.
    TGlyph drawn, bold;
    ASSERT_TRUE(GetGlyphBitmap(u'x', 3, true, false, false, drawn));
    ASSERT_TRUE(GetFont(3, true, false)->LoadGlyph(u'x', false, bold));
    EXPECT_TRUE(SameGlyphBuffer(drawn, bold));
}

TEST_F(FontFallback, TextsMeasureAsTheyDraw)
{
    const char16_t *texts[] = {u"H\u2080", u"\u00B5\u2080", u"\u03C0\u2080", u"n\u2081",
                               u"x\u0304", u"p\u0302", u"x\u0304 = 4.5, p\u0302 = 0.3 \u2260 \u03C0\u2080"};
    for (const TStyle &style : kStyles)
        for (int size : {0, 1, 3, 5, 7})
            for (const char16_t *text : texts) {
                SCOPED_TRACE(std::string(style.name) + " size " + std::to_string(size) + " text " +
                             std::to_string(text[0]) + "," + std::to_string(text[1]));
                int measured = 0;
                MeasureText(text, &measured, nullptr, size, 1 << 30, 1 << 30, style.bold, style.italic,
                            style.alternate);
                int advances = 0;
                for (const char16_t *c = text; *c; ++c)
                    advances += GlyphAdvance(*c, size, style.bold, style.italic, style.alternate);
                EXPECT_EQ(advances, measured);
                EXPECT_EQ(Draw(text, size, style.flags), measured);
                // Upright glyphs keep their ink within the advance (italic
                // ones lean past it).
                if (!style.italic) {
                    EXPECT_LE(InkOf(root).right, 20 + measured);
                }
            }
}

TEST_F(FontFallback, CombiningAccentsAddNoWidthAndSitOverTheCharacterBefore)
{
    struct {
        const char16_t *base, *accented;
    } cases[] = {{u"x", u"x\u0304"}, {u"p", u"p\u0302"}, {u"a", u"a\u0301"}};
    for (int size : {1, 3, 5, 7})
        for (const auto &c : cases) {
            SCOPED_TRACE("size " + std::to_string(size));
            EXPECT_EQ(GlyphAdvance(c.accented[1], size, false, false, false), 0);
            const int width = Draw(c.base, size);
            const TInk base = InkOf(root);
            ASSERT_EQ(Draw(c.accented, size), width);
            const TInk accented = InkOf(root);
            // The accent adds ink above the character, within its columns.
            EXPECT_LT(accented.top, base.top);
            EXPECT_GE(accented.left, 20);
            EXPECT_LT(accented.right, 20 + width);
        }
}

TEST_F(FontFallback, LineOfStatisticsNamesIsWritten)
{
    Cwindow screen{320, 120};
    FillRoot(screen, kPaper);
    const char16_t *line = u"H\u2080: \u00B5\u2080 = 5, \u03C0\u2080 = 0.5, n\u2081 = 12, x\u0304 = 4.5, p\u0302 = 0.3";
    int y = 2;
    for (int size : {1, 3, 5}) {
        screen.DrawText(line, 4, y, TextOptions(0x1FF, size, kBlackInk, kPaper));
        y += GetFontHeight(size) + 2;
    }
    screen.DrawText(line, 4, y, TextOptions(0x1FF, 3, 0x001F, kPaper, text_option::kBold));
    y += GetFontHeight(3) + 2;
    screen.DrawText(line, 4, y, TextOptions(0x1FF, 3, 0x7C00, kPaper, text_option::kItalic));
    y += GetFontHeight(3) + 2;
    // The box a character no face has draws as, for comparison.
    screen.DrawText(u"H\uE0FF: x\uE0FF p\uE0FF", 4, y, TextOptions(0x1FF, 3, kBlackInk, kPaper));
    std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "ui_font_fallback.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, screen.pixels, screen.width, screen.height, screen.stride));
}
