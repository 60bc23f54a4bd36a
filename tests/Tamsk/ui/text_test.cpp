/*
 * Checks the text layer from font loading and glyph measuring up to drawing, wrapping, option
 * packing and Unicode block lookup. The drawing tests share a fixture that loads the fonts and
 * fills a small root window with kPaper; they draw into it and read the pixels back to find the
 * ink. Expected positions often come from measured widths instead of fixed numbers, so drawing is
 * compared against measuring. A test that draws again and looks for ink refills the window first,
 * since old pixels would be counted as well.
 */
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/measure_glyph_advance.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/text/text_flags.h"
#include "Tamsk/ui/text/unicode_blocks.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

int Width(const char16_t *text, int size)
{
    int w = 0;
    MeasureText(text, &w, nullptr, size, 1 << 30, 1 << 30, false, false, false);
    return w;
}

// Rightmost column with ink, -1 when none.
int LastInkColumn(const Cbitmap &root)
{
    // A pixel counts as ink as soon as it is not kPaper, so the result means something only when
    // the window was filled with kPaper beforehand.
    int last = -1;
    for (int j = 0; j < root.height; ++j)
        for (int i = 0; i < root.width; ++i)
            if (root.Row(j)[i] != kPaper)
                last = std::max(last, i);
    return last;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitFonts());
        FillRoot(root, kPaper);
    }
    Cwindow root{200, 40};
};

} // namespace

TEST_F(Text, FontsAreLoadedWithTheirLineMetrics)
{
    for (int size = 0; size < 8; ++size) {
        // Size n has a pixel size of 8 + 2n, so 0 gives 8, 3 gives 14 and 7 gives 22. Size 0 has a
        // face of its own, number 4; the other regular sizes share face 1.
        TFontEntry *font = GetFont(size, false, false);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->loaded) << size;
        EXPECT_EQ(font->pixelSize, 8 + 2 * size);
        EXPECT_EQ(font->faceId, size == 0 ? 4 : 1);
    }
    EXPECT_EQ(GetFontHeight(3), 16);
    EXPECT_EQ(GetFontBaseline(3), 13);
    EXPECT_EQ(GetFont(2, true, false)->faceId, 2);
    EXPECT_EQ(GetFont(2, true, true)->faceId, 3) << "alternate wins over bold";
    EXPECT_TRUE(HasGlyph(u'A'));
    EXPECT_TRUE(HasGlyph(u'\u4E2D'));
    EXPECT_TRUE(HasGlyph(u'\u0416'));
    int advance = 0, top = 0;
    EXPECT_TRUE(MeasureGlyph(u'W', 0, false, false, false, advance, top));
    EXPECT_EQ(advance, 5) << "the 8-pixel bitmap face of size 0";
}

TEST_F(Text, EllipsisFitsTheField)
{
    const char16_t *text = u"A rather long line of text";
    std::uint64_t options = TextOptions(60, 3, kBlackInk, kPaper, text_option::kEllipsis);
    int end = root.DrawText(text, 10, 5, options);
    EXPECT_LE(end, 70);
    EXPECT_LE(LastInkColumn(root), 69) << "nothing drawn beyond the field";
    char16_t collected[64];
    // 63 against a buffer of 64 leaves a place for the terminating zero, which the string
    // constructor below needs.
    TTextCollect collect{63, 0, collected};
    root.DrawText(text, 10, 5, options, &collect);
    std::u16string shown(collected);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), u'\u2026');
    EXPECT_LE(Width(shown.c_str(), 3), 60) << "ellipsis included";
    std::u16string kept = shown.substr(0, shown.size() - 1);
    // kept.size() is the index of the first dropped character. With that character put back in
    // front of the ellipsis the text has to exceed 60 pixels, which proves that it is not cut
    // earlier than necessary.
    std::u16string oneMore = kept + text[kept.size()] + u"\u2026";
    EXPECT_GT(Width(oneMore.c_str(), 3), 60) << "no room for one more character";
}

TEST_F(Text, ClipLastDrawsTheCrossingCharacterCut)
{
    const char16_t *text = u"WWWWWWWWWW";
    int w = Width(u"W", 3);
    // Two and a half characters: if W were 12 pixels wide, the field would be 30 and the third W
    // would be cut after 6.
    int field = 2 * w + w / 2;
    std::uint64_t clip = TextOptions(field, 3, kBlackInk, kPaper, text_option::kClipLast);
    EXPECT_EQ(root.DrawText(text, 0, 0, clip), field) << "the result is the field end";
    int withClip = LastInkColumn(root);
    EXPECT_GT(withClip, 2 * w) << "part of the third W is drawn";
    EXPECT_LT(withClip, field);
    // Without a refill the ink of the clipped drawing would still be there and LastInkColumn would
    // report it again.
    FillRoot(root, kPaper);
    EXPECT_EQ(root.DrawText(text, 0, 0, TextOptions(field, 3, kBlackInk)), 2 * w);
    EXPECT_LT(LastInkColumn(root) + 2, withClip) << "without bit 28 only two W";
}

TEST_F(Text, CoveredFieldDrawsNothingAndReturnsTheFullWidth)
{
    // A child window over the whole root leaves nothing of the root visible. Being local, it is
    // destroyed before the fixture's root.
    Cwindow cover(&root, 0, 0, 200, 40);
    std::vector<std::uint16_t> before = Snapshot(root);
    const char16_t *text = u"Hidden";
    EXPECT_EQ(root.DrawText(text, 4, 2, TextOptions(30, 3, kBlackInk)), 4 + Width(text, 3));
    EXPECT_EQ(FirstDifference(Snapshot(root), before, root.width), "");
}

TEST_F(Text, BoldFallsBackToRegularPerCharacter)
{
    const char16_t cjk = u'\u4E2D';
    // Precondition of the test: with a bold face that had this character, the comparison below
    // would no longer exercise the fallback.
    EXPECT_FALSE(GetFont(3, true, false)->HasCharacter(cjk)) << "the bold face lacks CJK";
    // Glyph images as bytes (a cached image lives only until the next lookup).
    auto image = [](char16_t c, bool bold) {
        TGlyph g;
        EXPECT_TRUE(GetGlyphBitmap(c, 3, bold, false, false, g));
        // The placement values go in front of the image bytes, so equal vectors mean equal size,
        // offsets and advance as well as equal pixels. The abs below keeps the byte count right
        // for a negative pitch too.
        std::vector<int> bytes = {g.width, g.height, g.left, g.top, g.advance};
        for (int i = 0; i < g.height * std::abs(g.pitch); ++i)
            bytes.push_back(g.buffer[i]);
        return bytes;
    };
    std::vector<int> regular = image(cjk, false);
    EXPECT_EQ(image(cjk, true), regular) << "the regular face's glyph";
    EXPECT_NE(image(u'A', true), image(u'A', false)) << "A comes from the bold face";
    std::uint64_t boldOptions = TextOptions(0x1FF, 3, kBlackInk, kPaper, text_option::kBold);
    EXPECT_GT(root.DrawText(u"A\u4E2DA", 0, 0, boldOptions), 0);
    EXPECT_GE(LastInkColumn(root), regular[4]);
}

TEST(TextWrap, Cases)
{
    ASSERT_TRUE(InitFonts());
    // Measured widths put the cases exactly on the limit and one pixel below it: at ab the text
    // stays on one line, at ab - 1 it breaks.
    int a = Width(u"a", 3), ab = Width(u"a b", 3);
    struct TCase {
        const char16_t *text;
        int width;
        std::vector<std::pair<int, int>> lines;
    };
    // The pairs are start and length. A newline counts in the line it ends: for ab, newline, cd
    // the first line is {0, 3} and the next starts at 3. A blank at a break is skipped, so the
    // second line of the first case starts at 2.
    const TCase cases[] = {
        {u"a b", ab - 1, {{0, 1}, {2, 1}}},   // the blank belongs to neither line
        {u"a b", ab, {{0, 3}}},
        {u"\nab", 100, {{0, 1}, {1, 2}}},     // a leading newline is an empty line of length 1
        {u"ab\ncd", 100, {{0, 3}, {3, 2}}},
        {u"abc", a - 1, {{0, 1}, {1, 1}, {2, 1}}},   // too narrow: still makes progress
        {u"", 100, {}},
    };
    for (const TCase &c : cases) {
        std::vector<TTextLine> lines;
        WrapTextLines(c.text, lines, c.width, 3, false, false, false);
        std::vector<std::pair<int, int>> got;
        for (const TTextLine &l : lines)
            got.push_back({l.start, l.length});
        EXPECT_EQ(got, c.lines) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                                << " in " << c.width;
    }
    std::vector<TTextLine> lines;
    EXPECT_EQ(WrapTextLines(u"one two three", lines, 1000, 3, false, false, false),
              Width(u"one two three", 3));
}

TEST(TextDigits, SuperAndSubscripts)
{
    char16_t out[8] = {};
    // The digits are written from the left, 1 then 2, and the result points behind the last one,
    // so calls can be chained. The closing zero is added by the caller.
    char16_t *end = AppendSuperscript(12, out);
    end = AppendSubscript(3, end);
    *end = 0;
    EXPECT_EQ(std::u16string(out), u"\u00B9\u00B2\u2083");
}

TEST(TextDigits, DigitsOutsideZeroToNineTakeTheLastDigitOfTheMagnitude)
{
    struct TCase {
        int d;
        char16_t superscript;
    };
    // The sign is dropped and the last decimal digit counts: 19 gives 9, -10 gives 0, and INT_MIN,
    // -2147483648, gives 8 although its magnitude does not fit an int. Superscript 1 is U+00B9,
    // outside the run at U+2070 that holds 0 and 4 to 9.
    const TCase cases[] = {{-1, 0x00B9}, {-10, 0x2070}, {19, 0x2079}, {INT_MIN, 0x2078}, {INT_MAX, 0x2077}};
    for (const TCase &c : cases)
        EXPECT_EQ(SuperscriptDigit(c.d), c.superscript) << c.d;
    char16_t out[4] = {};
    *AppendSubscript(-7, out) = 0;
    EXPECT_EQ(std::u16string(out), u"\u2087");
}

TEST(TextFlags, FontFieldAndCompactForm)
{
    struct TCase {
        std::uint64_t options;
        int index, height, shifted;
    };
    // The font field is the four bits from bit 15: the size in the lower three and the alternate
    // bit above them. Size 7 with alternate therefore gives 7 + 8 = 15, and shifted by 8 that is
    // 0xF00. The last case sets all bits but these four and must read 0.
    const TCase cases[] = {
        {TextOptions(100, 3, 0), 3, GetFontHeight(3), 0x300},
        {TextOptions(0x1FF, 7, 0x7FFF, 0, text_option::kAlternate), 15, GetFontHeight(7), 0xF00},
        {~std::uint64_t(0) ^ (std::uint64_t(0xF) << 15), 0, GetFontHeight(0), 0},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(GetTextFlagsFontIndex(c.options), c.index) << std::hex << c.options;
        EXPECT_EQ(GetTextFlagsFontHeight(c.options), c.height) << std::hex << c.options;
        EXPECT_EQ(GetTextFlagsFontShifted(c.options), c.shifted) << std::hex << c.options;
    }
    struct TMake {
        std::uint32_t item;
        std::uint16_t colour;
        std::uint64_t flags;
    };
    // The colour goes in from bit 17 on, so its bit 15 ends up in bit 32 and the flags need more
    // than 32 bits.
    const TMake makes[] = {
        {0xFF800000u, 0, 0x1FF00},          // bits 23-31 land in bits 8-16
        {5u << 15, 0, 5},                   // the size field lands in bits 0-2
        {0x007FFFFFu, 0, 7},                // nothing else of the item word passes
        {0, 0x7FFF, std::uint64_t(0x7FFF) << 17},
        {0, 0x8000, std::uint64_t(1) << 32}, // the no-colour bit is kept
    };
    for (const TMake &m : makes)
        EXPECT_EQ(MakeTextFlags(m.item, m.colour), m.flags) << std::hex << m.item << " " << m.colour;
}

TEST(FontMetrics, AnyMeasuresCharactersTheFaceLacks)
{
    TFontEntry *regular = GetFont(3, false, false);
    ASSERT_NE(regular, nullptr);
    const char16_t missing = 0xE000;   // private use: no face maps it
    ASSERT_FALSE(regular->HasCharacter(missing));
    // Starting at -1 shows that the failing call really writes 0 to the advance and does not just
    // leave it alone.
    int advance = -1, top = -1;
    EXPECT_FALSE(regular->GetGlyphMetrics(missing, false, advance, top));
    EXPECT_EQ(advance, 0);
    int anyAdvance = 0, anyTop = 0;
    EXPECT_TRUE(regular->GetGlyphMetricsAny(missing, false, anyAdvance, anyTop));
    EXPECT_GT(anyAdvance, 0) << "the face's glyph 0";
    int a = 0, t = 0, b = 0, u = 0;
    ASSERT_TRUE(regular->GetGlyphMetrics(u'W', false, a, t));
    ASSERT_TRUE(regular->GetGlyphMetricsAny(u'W', false, b, u));
    EXPECT_EQ(a, b);
    EXPECT_EQ(t, u);
}

TEST_F(Text, TextInRectFillsCentresAndInverts)
{
    const std::uint16_t ink = ThemeColour(0), paper = ThemeColour(2);
    // 0x1234 marks pixels that the call has not touched, as long as neither theme colour has that
    // value.
    FillRoot(root, 0x1234);
    DrawTextInRect(&root, 10, 5, 100, 30, u"Mid", rect_text::kCentred, 3);
    int left = root.width, right = -1, top = root.height, bottom = -1;
    for (int j = 0; j < root.height; ++j)
        for (int i = 0; i < root.width; ++i)
            if (root.Row(j)[i] == ink) {
                left = std::min(left, i), right = std::max(right, i);
                top = std::min(top, j), bottom = std::max(bottom, j);
            }
    EXPECT_EQ(root.Row(5)[10], paper) << "filled with the background";
    EXPECT_EQ(root.Row(4)[10], 0x1234) << "only the rectangle";
    EXPECT_NEAR((left + right) / 2.0, 60, 2) << "centred across";
    // With a height of 16 for size 3 the ink may use rows 5 + 7 = 12 to 5 + 23 = 28.
    EXPECT_GE(top, 5 + (30 - GetFontHeight(3)) / 2) << "centred down";
    EXPECT_LE(bottom, 5 + (30 + GetFontHeight(3)) / 2);

    FillRoot(root, 0x1234);
    DrawTextInRect(&root, 0, 0, 60, 20, u"Inverted", rect_text::kInverted, 3);
    EXPECT_EQ(root.Row(19)[59], ink) << "filled with the foreground";
    FillRoot(root, 0x1234);
    DrawTextInRect(&root, 0, 0, 40, 20, u"A rather long text", rect_text::kNoFill, 3);
    EXPECT_EQ(root.Row(19)[39], 0x1234) << "no fill";
    int lastInk = -1;
    for (int j = 0; j < root.height; ++j)
        for (int i = 0; i < root.width; ++i)
            if (root.Row(j)[i] != 0x1234)
                lastInk = std::max(lastInk, i);
    EXPECT_LE(lastInk, 39) << "cut to the rectangle";
    EXPECT_GT(lastInk, 30) << "with the ellipsis at its end";
}

TEST(UnicodeBlocks, TableCoversThePlaneInOrder)
{
    const TUnicodeBlock *blocks = UnicodeBlocks();
    EXPECT_EQ(blocks[0].first, 0x20);
    EXPECT_EQ(blocks[kUnicodeBlockCount - 1].last, 0xFFFF);
    // Neighbours that meet without gap or overlap, together with the two ends above, mean that a
    // code from 0x20 to 0xFFFF lies in exactly one entry.
    for (int i = 1; i < kUnicodeBlockCount; ++i)
        EXPECT_EQ(blocks[i].first, blocks[i - 1].last + 1) << "entry " << i;
    const struct {
        char16_t code;
        std::uint32_t name;
    } cases[] = {{u'A', 1158}, {0x0416, 1166}, {0x4E2D, 1273}, {0x19E5, 1205}, {0x1780, 1205},
                 {0x2FE5, 1176}, {0xFFFF, 1314}};
    for (const auto &c : cases) {
        ASSERT_NE(FindUnicodeBlock(c.code), nullptr) << int(c.code);
        EXPECT_EQ(FindUnicodeBlock(c.code)->name, c.name) << int(c.code);
    }
    EXPECT_EQ(FindUnicodeBlock(0x1F), nullptr);
}

TEST(UnicodeBlocks, CoveredBlocksAreThoseTheRegularFaceMaps)
{
    ASSERT_TRUE(InitFonts());
    std::vector<const TUnicodeBlock *> covered = ListCoveredBlocks();
    // The pointers lead into the one table, so comparing addresses compares table positions. The
    // lambda below relies on the same identity when it searches for a block by its address.
    EXPECT_TRUE(std::is_sorted(covered.begin(), covered.end())) << "in table order";
    auto has = [&](char16_t code) {
        return std::find(covered.begin(), covered.end(), FindUnicodeBlock(code)) != covered.end();
    };
    EXPECT_TRUE(has(u'A'));
    EXPECT_TRUE(has(0x0416));
    EXPECT_TRUE(has(0x4E2D));
    EXPECT_FALSE(has(0xD800)) << "surrogates map to nothing";
}

TEST(UnicodeBlocks, HighestGlyphOfTheRegularFont)
{
    ASSERT_TRUE(InitFonts());
    for (int size : {0, 3}) {
        char16_t highest = HighestGlyph(size);
        const TFontEntry *font = GetFont(size, false, false);
        ASSERT_GT(highest, 0x7F) << size;
        EXPECT_TRUE(font->HasCharacter(highest)) << size;
        // A 32-bit counter is needed: a char16_t would go from 0xFFFF back to 0 and the loop would
        // not end.
        for (std::uint32_t c = std::uint32_t(highest) + 1; c <= 0xFFFF; ++c)
            ASSERT_FALSE(font->HasCharacter(char16_t(c))) << size << " maps " << c;
    }
}

TEST_F(Text, GlyphAdvanceForTheNumberFormatterIsTheDrawnAdvance)
{
    const struct {
        char16_t c;
        int size;
        bool bold, italic, alternate;
    } cases[] = {{u'W', 3, false, false, false}, {u'W', 3, true, false, false},
                 {u'8', 1, false, true, false},  {u'8', 4, true, false, true},
                 {u'\u4E2D', 3, true, false, false}, {u'.', 0, false, false, false}};
    for (const auto &c : cases) {
        int advance = -1, second = -1, top = -1;
        EXPECT_EQ(MeasureGlyphAdvance(c.c, c.size, c.bold, c.italic, c.alternate, &advance, &second, &top), 1);
        std::uint64_t flags = (c.bold ? text_option::kBold : 0) | (c.italic ? text_option::kItalic : 0) |
                              (c.alternate ? text_option::kAlternate : 0);
        const char16_t text[2] = {c.c, 0};
        FillRoot(root, kPaper);
        EXPECT_EQ(root.DrawText(text, 0, 0, TextOptions(0x1FF, c.size, kBlackInk, kPaper, flags)), advance)
            << int(c.c) << " size " << c.size;
        EXPECT_EQ(second, advance);
    }
    int big = 0, largest = 0;
    MeasureGlyphAdvance(u'W', 200, false, false, false, &big, nullptr, nullptr);
    MeasureGlyphAdvance(u'W', 7, false, false, false, &largest, nullptr, nullptr);
    EXPECT_EQ(big, largest) << "sizes beyond the fonts measure in the largest";
}
