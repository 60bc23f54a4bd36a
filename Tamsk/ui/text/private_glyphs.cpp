/*
 * Builds the pictures of a few private character codes out of glyphs the faces already hold.
 * ComposePrivateGlyph finds the code's table entry, fetches its parts through the ordinary lookup
 * in fonts.cpp, measures their ink in TPart and merges them in Compose. Composed results stay in a
 * static map, so the pixel pointers handed out remain valid, while slanted entries bypass the map
 * and use the font cache's pixels. GetGlyphBitmap calls in here and is called back for the parts.
 */
#include "Tamsk/ui/text/private_glyphs.h"

#include "Tamsk/ui/text/fonts.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// No base or second may itself lead back to its own entry: parts are fetched through
// GetGlyphBitmap, which asks this table first, so a cycle would recurse without end.
constexpr TPrivateGlyph kPrivateGlyphs[] = {
    {0xE000, kPrivateMarkAbove, u'x', 0x0304},   // x̄, the mean
    {0xE001, kPrivateMarkAbove, u'p', 0x0302},   // p̂, the sample proportion
    {0xE003, kPrivateSlanted, u'i', 0},          // the imaginary unit
    {0xE004, kPrivateSideBySide, 0x207B, 0x00B9},  // ⁻¹, the reciprocal
    {0xE005, kPrivateSlanted, u'x', 0},          // the variable of a polynomial
};

const TPrivateGlyph *Find(char16_t character)
{
    for (const TPrivateGlyph &entry : kPrivateGlyphs)
        if (entry.code == character)
            return &entry;
    return nullptr;
}

// A part placed on the pen line: x from the pen start, raise upward from
// the baseline. Its ink box (columns and rows that hold ink, in pen
// coordinates, y up) is what places it: bitmap faces give whole cells.
struct TPart {
    TGlyph glyph;
    int penX = 0;
    int raise = 0;
    // A last index of -1 marks a part without ink. Its ink edges then mean nothing, so Empty has
    // to be tested before they are used.
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;

    TPart(const TGlyph &g, int x, int up) : glyph(g), penX(x), raise(up)
    {
        firstRow = firstColumn = 1 << 30;
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
                if (Coverage(row, column) > 0) {
                    firstRow = std::min(firstRow, row);
                    lastRow = std::max(lastRow, row);
                    firstColumn = std::min(firstColumn, column);
                    lastColumn = std::max(lastColumn, column);
                }
    }
    bool Empty() const { return lastRow < 0; }
    int InkLeft() const { return penX + glyph.left + firstColumn; }
    int InkRight() const { return penX + glyph.left + lastColumn + 1; }
    // With glyph.top 7, raise 0 and ink in rows 2 to 6, InkTop is 7 - 2 = 5 and InkBottom is 7 - 6
    // - 1 = 0: the ink stands on the baseline.
    int InkTop() const { return glyph.top + raise - firstRow; }
    int InkBottom() const { return glyph.top + raise - lastRow - 1; }
    int Coverage(int row, int column) const
    {
        const std::uint8_t *line = glyph.buffer + row * glyph.pitch;
        // Format 1 packs eight pixels to a byte, the leftmost in the highest bit: column 10 is bit
        // 5 of byte 1.
        if (glyph.format == 1)
            return ((line[column / 8] >> (7 - column % 8)) & 1) ? 255 : 0;
        return line[column];
    }
};

// The glyph's buffer points into pixels. Moving a TComposed keeps that storage and so the pointer;
// a copy would still point at the original's pixels.
struct TComposed {
    std::vector<std::uint8_t> pixels;
    TGlyph glyph;
};

// The parts' ink drawn into one 8-bit coverage picture, each pixel the
// strongest coverage any part gives it.
TComposed Compose(const TPart *parts, int count, int advance)
{
    int left = 1 << 30, right = -(1 << 30), top = -(1 << 30), bottom = 1 << 30;
    for (int i = 0; i < count; ++i) {
        if (parts[i].Empty())
            continue;
        left = std::min(left, parts[i].InkLeft());
        right = std::max(right, parts[i].InkRight());
        top = std::max(top, parts[i].InkTop());
        bottom = std::min(bottom, parts[i].InkBottom());
    }
    TComposed out;
    // If no part has ink, the edges keep their start values and both differences are negative,
    // which gives an empty picture that still carries its advance.
    const int width = std::max(right - left, 0), height = std::max(top - bottom, 0);
    out.pixels.assign(std::size_t(width) * std::size_t(height), 0);
    for (int i = 0; i < count; ++i) {
        const TPart &part = parts[i];
        for (int row = part.firstRow; row <= part.lastRow; ++row) {
            // Picture rows count down from the common top: a part with InkTop 8 in a picture with
            // top 10 starts at row 2.
            std::uint8_t *line =
                out.pixels.data() + std::size_t(top - (part.InkTop() + part.firstRow - row)) * std::size_t(width);
            for (int column = part.firstColumn; column <= part.lastColumn; ++column) {
                std::uint8_t &pixel = line[part.InkLeft() - left + column - part.firstColumn];
                pixel = std::uint8_t(std::max<int>(pixel, part.Coverage(row, column)));
            }
        }
    }
    out.glyph.width = width;
    out.glyph.height = height;
    out.glyph.left = width ? left : 0;
    out.glyph.top = height ? top : 0;
    out.glyph.format = 2;
    out.glyph.pitch = width;
    out.glyph.advance = advance;
    out.glyph.buffer = out.pixels.empty() ? nullptr : out.pixels.data();
    return out;
}

bool Part(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate, TGlyph &glyph)
{
    // Asking first matters: for a character no face has, GetGlyphBitmap would deliver the
    // missing-glyph box and count it.
    return CanDrawCharacter(character, sizeIndex, bold, alternate) &&
           GetGlyphBitmap(character, sizeIndex, bold, italic, alternate, glyph);
}

// The mark's ink centred over the base's, one pixel above it when the line
// has room for that, else touching it.
TComposed MarkAbove(const TGlyph &base, const TGlyph &mark, int sizeIndex)
{
    TPart parts[2] = {TPart(base, 0, 0), TPart(mark, 0, 0)};
    if (parts[0].Empty() || parts[1].Empty())
        return Compose(parts, 2, base.advance);
    // Half the difference of the edge sums aligns the centres: base ink 1 to 7 and mark ink 0 to 4
    // give (8 - 4) / 2 = 2, so the mark covers 2 to 6.
    parts[1].penX = (parts[0].InkLeft() + parts[0].InkRight() - parts[1].InkLeft() - parts[1].InkRight()) / 2;
    const int touching = parts[0].InkTop() - parts[1].InkBottom();
    // InkTop is read while raise is still 0. With baseline 7, base top 5 and a mark from 6 to 7,
    // touching is -1 and the raise becomes 0, leaving the gap; with base top 6 the room limits it
    // to touching, also 0. The outer max keeps the mark off the base even when the line is too low
    // for both.
    parts[1].raise = std::max(touching, std::min(touching + 1, GetFontBaseline(sizeIndex) - parts[1].InkTop()));
    return Compose(parts, 2, base.advance);
}

TComposed SideBySide(const TGlyph &first, const TGlyph &second)
{
    const TPart parts[2] = {TPart(first, 0, 0), TPart(second, first.advance, 0)};
    return Compose(parts, 2, first.advance + second.advance);
}

std::uint32_t Key(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate)
{
    // The fields do not overlap, so each combination has its own key: 0xE000 in size 2 and bold
    // gives 0xAE000.
    return std::uint32_t(character) | std::uint32_t(sizeIndex & 7) << 16 | std::uint32_t(bold) << 19 |
           std::uint32_t(italic) << 20 | std::uint32_t(alternate) << 21;
}

} // namespace

std::span<const TPrivateGlyph> PrivateGlyphs() { return kPrivateGlyphs; }

bool IsPrivateGlyph(char16_t character) { return Find(character) != nullptr; }

bool ComposePrivateGlyph(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                         TGlyph &glyph)
{
    const TPrivateGlyph *entry = Find(character);
    if (!entry)
        return false;
    // The same wrap as in GetFont, so sizes that draw alike share one key.
    sizeIndex &= 7;
    if (entry->layout == kPrivateSlanted)
        return Part(entry->base, sizeIndex, bold, true, alternate, glyph);

    static std::unordered_map<std::uint32_t, TComposed> made;
    const std::uint32_t key = Key(character, sizeIndex, bold, italic, alternate);
    auto found = made.find(key);
    if (found == made.end()) {
        // The base is copied before the second part is looked up: that
        // lookup may take the base's pixels out of the glyph cache.
        TGlyph base, second;
        if (!Part(entry->base, sizeIndex, bold, italic, alternate, base))
            return false;
        // Compose trims the base to its ink but adjusts left and top to match, so the copy sits
        // where the original did.
        const TPart basePart(base, 0, 0);
        const TComposed baseCopy = Compose(&basePart, 1, base.advance);
        if (!Part(entry->second, sizeIndex, bold, italic, alternate, second))
            return false;
        // Only complete glyphs are stored; a missing part returned above, and the next call tries
        // again.
        found = made.emplace(key, entry->layout == kPrivateMarkAbove ? MarkAbove(baseCopy.glyph, second, sizeIndex)
                                                                       : SideBySide(baseCopy.glyph, second))
                    .first;
    }
    glyph = found->second.glyph;
    return true;
}
