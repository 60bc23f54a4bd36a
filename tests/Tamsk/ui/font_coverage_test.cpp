// Every character that the UI strings and the printer put on the screen has
// a glyph in every size and bank: the faces, their fallbacks, or the
// composer of the calculator's private characters (x̄, p̂, the imaginary
// unit, ⁻¹). A character no face has would draw as a box.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/private_glyphs.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Gathers characters into a map with the place each was met, then asks the font code whether each
// can be drawn at sizes 0 to 7 in three banks. AddText fills the map and Uncovered turns it into a
// report that is empty on success, so a failed comparison prints the characters at fault. The
// other tests compare glyph bitmaps with their parts and with the box drawn for kNoFaceHasIt, or
// draw whole lines through a window. The fixture runs InitFonts before each test, ahead of any
// glyph lookup.
struct TBank {
    const char *name;
    bool bold, alternate;
};
// Bold and alternate are not combined, so the loops below cover three banks, not four.
constexpr TBank kBanks[] = {{"regular", false, false}, {"bold", true, false}, {"alternate", false, true}};

using TCharacters = std::map<char16_t, std::string>;  // character -> where it was met

// Null text adds nothing. Control characters and surrogate halves are skipped, so characters
// beyond U+FFFF are not checked. emplace keeps an existing entry, so a character is reported with
// the first place it was met.
void AddText(TCharacters &out, const char16_t *text, const std::string &where)
{
    for (const char16_t *c = text; c && *c; ++c)
        if (*c >= 0x20 && !(*c >= 0xD800 && *c < 0xE000))
            out.emplace(*c, where);
}

std::string Hex(char16_t c)
{
    // The longest result, such as U+FE50, takes 6 characters and the terminator.
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return buffer;
}

// The characters that no face draws in some size or bank, with where they
// were met.
std::string Uncovered(const TCharacters &characters)
{
    std::string out;
    for (const auto &[c, where] : characters)
        for (int size = 0; size < 8; ++size)
            for (const TBank &bank : kBanks)
                if (!CanDrawCharacter(c, size, bank.bold, bank.alternate)) {
                    out += Hex(c) + " (" + where + ", size " + std::to_string(size) + " " + bank.name + ") ";
                    // Setting size to 8 ends the size loop and the break ends the bank loop, so a
                    // character is reported once, at its first failing size and bank, instead of
                    // up to 24 times.
                    size = 8;
                    break;
                }
    return out;
}

// Holds the object while it is printed and drops that hold afterwards. The text is copied into the
// string before its buffer is freed, and a null result becomes an empty string.
std::u16string Printed(TVexaObj *object)
{
    HoldObject(object);
    char16_t *text = ObjectToNewText(object, nullptr, 0);
    std::u16string out = text ? text : u"";
    std::free(text);
    DropObjectRef(object);
    return out;
}

TBcdReal DoubleReal(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

// The advance counts as part of the image, so equal pixels that move the pen differently are not
// the same. With equal metrics and no bytes to compare, null buffers are accepted.
bool SameGlyphImage(const TGlyph &a, const TGlyph &b)
{
    if (a.width != b.width || a.height != b.height || a.left != b.left || a.top != b.top || a.format != b.format ||
        a.advance != b.advance)
        return false;
    const int bytes = (a.pitch < 0 ? -a.pitch : a.pitch) * a.height;
    return bytes == 0 || (a.buffer && b.buffer && std::memcmp(a.buffer, b.buffer, std::size_t(bytes)) == 0);
}

// The first row that holds ink, -1 when none.
int FirstInkRow(const TGlyph &glyph)
{
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column) {
            const std::uint8_t *line = glyph.buffer + row * glyph.pitch;
            // Format 1 packs eight pixels to a byte, leftmost in the top bit: column 10 is byte 1
            // shifted right by 5. Other formats are read as one byte per pixel, where values up to
            // 8 are too faint to count as ink.
            if (glyph.format == 1 ? ((line[column / 8] >> (7 - column % 8)) & 1) : line[column] > 8)
                return row;
        }
    return -1;
}

bool HasInk(const TGlyph &glyph) { return FirstInkRow(glyph) >= 0; }

// How far the ink reaches above the baseline.
int InkTop(const TGlyph &glyph) { return glyph.top - FirstInkRow(glyph); }

class FontCoverage : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on fonts that did
    // not load.
    void SetUp() override { ASSERT_TRUE(InitFonts()); }
};

TEST_F(FontCoverage, EveryCharacterOfTheUiStringsHasAGlyph)
{
    TCharacters characters;
    // The string number carries the language in its top byte and the id below it.
    for (int id = 0; id < kUiStringCount; ++id)
        AddText(characters, GetStringById((std::uint32_t(kLanguageEnglish) << 24) | std::uint32_t(id)),
                "string " + std::to_string(id));
    // Guards against a lookup that yields nothing: an empty map would make Uncovered return an
    // empty string and pass.
    ASSERT_GT(characters.size(), 100u);
    EXPECT_EQ(Uncovered(characters), "");
}

TEST_F(FontCoverage, EveryCharacterThePrinterWritesHasAGlyph)
{
    TCharacters characters;
    for (const TBuiltinDesc &desc : g_builtinTable)
        AddText(characters, desc.name, "built-in name");
    for (int i = 0; i < DecimalMarkStyleCount; ++i) {
        const TDecimalMarkStyle &style = DecimalMarkStyle(i);
        // The terminator makes a string of the single mark, as AddText expects.
        const char16_t mark[2] = {style.decimalMark, 0};
        AddText(characters, mark, "decimal mark " + std::to_string(i));
        AddText(characters, style.groupPattern, "digit grouping " + std::to_string(i));
    }
    const char16_t marks[3] = {DefaultExponentMark, DefaultMinusSign, 0};
    AddText(characters, marks, "exponent mark and minus sign");
    // Numbers as the printer writes them: complex values with the imaginary
    // unit, negative values, large exponents.
    const TBcdComplex complexes[] = {{DoubleReal(3), DoubleReal(2)}, {DoubleReal(0), DoubleReal(-1)}, {DoubleReal(-1.5e300), DoubleReal(2e-20)}};
    // The string from Printed is a temporary that lives until the end of the full expression, long
    // enough for AddText to read it. The map stores characters, not pointers into it.
    for (const TBcdComplex &value : complexes)
        AddText(characters, Printed(NewComplexObject(&value, 0)).c_str(), "printed complex");
    for (double v : {-3.0, 1e20, -2.5e-120}) {
        const TBcdReal value = DoubleReal(v);
        AddText(characters, Printed(NewRealObject(&value, 0, false)).c_str(), "printed real");
    }
    // Without this check the test would still pass if the complex values printed as nothing or
    // with another letter.
    EXPECT_NE(characters.count(0xE003), 0u) << "the printer writes the imaginary unit";
    EXPECT_EQ(Uncovered(characters), "");
}

TEST_F(FontCoverage, PrivateCharactersAreDrawnFromTheirParts)
{
    for (const TPrivateGlyph &entry : PrivateGlyphs())
        for (int size = 0; size < 8; ++size)
            for (const TBank &bank : kBanks) {
                SCOPED_TRACE(Hex(entry.code) + " size " + std::to_string(size) + " " + bank.name);
                TGlyph glyph, base, box;
                ASSERT_TRUE(GetGlyphBitmap(entry.code, size, bank.bold, false, bank.alternate, glyph));
                // The lookup succeeds for a character no face has and gives the box, so success
                // alone proves nothing and the images must be compared.
                ASSERT_TRUE(GetGlyphBitmap(kNoFaceHasIt, size, bank.bold, false, bank.alternate, box));
                EXPECT_FALSE(SameGlyphImage(glyph, box));
                EXPECT_TRUE(HasInk(glyph));
                int advance = 0, top = 0;
                // Measuring is a separate call from drawing; if the two disagreed, measured text
                // would not match its drawn width.
                ASSERT_TRUE(MeasureGlyph(entry.code, size, bank.bold, false, bank.alternate, advance, top));
                EXPECT_EQ(advance, glyph.advance) << "measured as drawn";
                // The base is fetched in italic only for the slanted layout, because there the
                // private character, itself asked for upright, must equal the slanted base.
                ASSERT_TRUE(GetGlyphBitmap(entry.base, size, bank.bold, entry.layout == kPrivateSlanted,
                                           bank.alternate, base));
                switch (entry.layout) {
                case kPrivateMarkAbove:
                    EXPECT_EQ(glyph.advance, base.advance);
                    EXPECT_GT(InkTop(glyph), InkTop(base)) << "the mark sits above the base";
                    // The mark may reach the baseline height or 3 pixels above the base's ink,
                    // whichever is more. With a baseline of 10, a base reaching 9 allows 12, while
                    // one reaching 5 allows 10.
                    EXPECT_LE(InkTop(glyph), std::max(GetFontBaseline(size), InkTop(base) + 3))
                        << "within the line";
                    break;
                case kPrivateSlanted:
                    EXPECT_TRUE(SameGlyphImage(glyph, base)) << "the base in the italic slant";
                    break;
                case kPrivateSideBySide: {
                    TGlyph second;
                    ASSERT_TRUE(GetGlyphBitmap(entry.second, size, bank.bold, false, bank.alternate, second));
                    // The parts follow each other without overlap or gap in the advance: 6 and 5
                    // give 11.
                    EXPECT_EQ(glyph.advance, base.advance + second.advance);
                    break;
                }
                }
            }
}

TEST_F(FontCoverage, TheSmallFaceDrawsWhatItLacksFromTheRegularFace)
{
    // Digit grouping's small comma and full stop, an ideograph: the 8-pixel
    // bitmap face has none of them.
    for (char16_t c : {char16_t(0xFE50), char16_t(0xFE52), char16_t(0x4E2D)}) {
        SCOPED_TRACE(Hex(c));
        // The face is asked directly here, while the next call includes the fallbacks; the pair
        // shows that the glyph comes from elsewhere.
        EXPECT_FALSE(GetFont(0, false, false)->HasCharacter(c));
        ASSERT_TRUE(CanDrawCharacter(c, 0, false, false));
        TGlyph glyph, box;
        ASSERT_TRUE(GetGlyphBitmap(c, 0, false, false, false, glyph));
        ASSERT_TRUE(GetGlyphBitmap(kNoFaceHasIt, 0, false, false, false, box));
        EXPECT_FALSE(SameGlyphImage(glyph, box));
        EXPECT_TRUE(HasInk(glyph));
        EXPECT_LE(glyph.top, GetFontBaseline(0) + 1) << "within the 8-pixel line";
    }
    // Shows that CanDrawCharacter can answer false, without which the coverage tests would prove
    // nothing.
    EXPECT_FALSE(CanDrawCharacter(kNoFaceHasIt, 0, false, false));
    EXPECT_FALSE(CanDrawCharacter(kNoFaceHasIt, 3, true, false));
}

TEST_F(FontCoverage, BoxesAreCountedAsTheyAreDrawn)
{
    Cwindow screen{100, 20};
    // The count is compared with this copy rather than with zero, since earlier drawing may
    // already have counted boxes.
    const TBoxGlyphs before = BoxGlyphs();
    screen.DrawText(u"x\uE000 3+2*\uE003 123\uFE50456", 0, 0, TextOptions(0x1FF, 0, kBlackInk, kPaper));
    EXPECT_EQ(BoxGlyphs().count, before.count) << "nothing is a box";
    screen.DrawText(u"A\uE0FFB", 0, 0, TextOptions(0x1FF, 3, kBlackInk, kPaper));
    EXPECT_GT(BoxGlyphs().count, before.count);
    EXPECT_EQ(BoxGlyphs().last, kNoFaceHasIt);
}

// Checks only that the PNG is written; the look of the lines is left to the eye. Each line starts
// 2 pixels below the height of the one before, and the last two are bold in blue and italic in
// red.
TEST_F(FontCoverage, PrivateCharactersInALine)
{
    Cwindow screen{320, 120};
    FillRoot(screen, kPaper);
    const char16_t *line = u"\uE000=4.5 \uE001=0.3 3+2*\uE003 X\uE004 \uE005+\uE005\u00B2 123\uFE50456";
    int y = 2;
    for (int size : {0, 1, 3, 5}) {
        screen.DrawText(line, 4, y, TextOptions(0x1FF, size, kBlackInk, kPaper));
        y += GetFontHeight(size) + 2;
    }
    screen.DrawText(line, 4, y, TextOptions(0x1FF, 3, 0x001F, kPaper, text_option::kBold));
    y += GetFontHeight(3) + 2;
    screen.DrawText(line, 4, y, TextOptions(0x1FF, 3, 0x7C00, kPaper, text_option::kItalic));
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "ui_private_glyphs.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, screen.pixels, screen.width, screen.height, screen.stride));
}

} // namespace
