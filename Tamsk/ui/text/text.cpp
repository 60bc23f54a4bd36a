/*
 * Measures, breaks and draws zero-terminated UTF-16 strings from the advances that MeasureGlyph
 * reports one character at a time. Wrapping is greedy: WrapNextLine finds one line and the start
 * of the next, and WrapTextLines just repeats it, so both break a text at the same places.
 * DrawText first measures what fits its field, then either hands those characters to a collector
 * or draws the box, the lines and the glyphs in that order.
 */
#include "Tamsk/ui/text/text.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/span_walk.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <utility>

using namespace text_option;

namespace {

constexpr char16_t kEllipsisChar = 0x2026;

int Advance(char16_t c, int size, bool bold, bool italic, bool alternate)
{
    int advance = 0, top = 0;
    MeasureGlyph(c, size, bold, italic, alternate, advance, top);
    return advance;
}

// The terminator is no word character, so loops over a word also stop at the end of the text;
// loops over blanks have to test for it themselves.
bool IsWordChar(char16_t c) { return c > 0x20; }

} // namespace

int MeasureText(const char16_t *text, int *width, int *top, int sizeIndex, int maxWidth,
                int maxChars, bool bold, bool italic, bool alternate)
{
    int count = 0, w = 0, tallest = 0;
    for (; text && text[count] && count < maxChars; ++count) {
        int advance = 0, glyphTop = 0;
        MeasureGlyph(text[count], sizeIndex, bold, italic, alternate, advance, glyphTop);
        // Stops before the first character that would overflow: advances 8, 8, 8 with maxWidth 20
        // give count 2 and width 16.
        if (w + advance > maxWidth)
            break;
        w += advance;
        tallest = std::max(tallest, glyphTop);
    }
    if (width)
        *width = w;
    if (top)
        *top = tallest;
    return count;
}

int FitText(const char16_t *text, int *width, int sizeIndex, bool bold, bool italic,
            bool alternate, int maxWidth, int maxChars)
{
    return MeasureText(text, width, nullptr, sizeIndex, maxWidth, maxChars, bold, italic, alternate);
}

// Takes words while they fit, each together with the blanks before it. With every advance 10 and
// maxWidth 50, "abc de" gives the line {0, 3} of width 30: the blank and "de" would make 60, so
// the next line starts at 4. The text must not be null.
int WrapNextLine(const char16_t *text, int start, int maxWidth, int sizeIndex, bool bold,
                 bool italic, bool alternate, TTextLine &line, int *lineWidth)
{
    auto advance = [&](int i) { return Advance(text[i], sizeIndex, bold, italic, alternate); };
    int pos = start, width = 0;
    // The first word, as much of it as fits; a line always takes at least
    // one character, so a width narrower than any character still ends.
    int end = pos;
    while (IsWordChar(text[end])) {
        int a = advance(end);
        if (width + a > maxWidth && end > pos)
            break;
        width += a;
        ++end;
        // True only when the first character alone is too wide: with maxWidth 5 and an advance of
        // 8 the line is that one character, width 8.
        if (width > maxWidth)
            break;
    }
    pos = end;
    // False when the word was cut in the middle; the next line then goes on at the very next
    // character, with no blanks to skip.
    bool wholeWord = !IsWordChar(text[pos]);
    while (wholeWord && text[pos]) {
        if (text[pos] == u'\n') {
            ++pos;   // the newline belongs to the line and ends it
            end = pos;
            break;
        }
        int blanksEnd = pos, blanks = 0;
        while (text[blanksEnd] && !IsWordChar(text[blanksEnd]) && text[blanksEnd] != u'\n')
            blanks += advance(blanksEnd++);
        int wordEnd = blanksEnd, word = 0;
        while (IsWordChar(text[wordEnd]))
            word += advance(wordEnd++);
        // No word follows. The blanks are left out of `width` either way, and at the end of the
        // text the returned position is the terminator, which stops WrapTextLines.
        if (wordEnd == blanksEnd) {
            // Blanks before a newline stay on the line; at the end they belong to none.
            if (text[blanksEnd] == u'\n') {
                pos = end = blanksEnd + 1;
            } else
                pos = blanksEnd;
            break;
        }
        // The blanks at the break belong to neither line. If a line starts with blanks and the
        // word after them does not fit, its length is 0, but `pos` has still moved on.
        if (width + blanks + word > maxWidth) {
            pos = blanksEnd;
            break;
        }
        width += blanks + word;
        pos = end = wordEnd;
    }
    line = {start, end - start};
    if (lineWidth)
        *lineWidth = width;
    return pos;
}

int WrapTextLines(const char16_t *text, std::vector<TTextLine> &lines, int maxWidth, int sizeIndex,
                  bool bold, bool italic, bool alternate, int limit)
{
    lines.clear();
    if (!text)
        return 0;
    limit = std::min(limit, 65536);
    int widest = 0, pos = 0;
    // Testing for the terminator means that a final newline opens no empty line after it: "a\n"
    // gives one line of length 2.
    while (text[pos] && int(lines.size()) < limit) {
        TTextLine line;
        int width = 0;
        pos = WrapNextLine(text, pos, maxWidth, sizeIndex, bold, italic, alternate, line, &width);
        lines.push_back(line);
        widest = std::max(widest, width);
    }
    return widest;
}

namespace {

// What the measuring pass settles: how many source characters are drawn, and the width of the
// result with the ellipsis included.
struct TDrawnText {
    int count = 0;
    std::int64_t width = 0;
    bool ellipsis = false;
};

// The box is a plain fill, so cutting it to the bitmap first changes no
// pixel and keeps every coordinate inside the 32-bit range.
void FillBox(Cbitmap *b, std::int64_t x, std::int64_t y, std::int64_t w, int h, bool exact,
             std::uint16_t colour)
{
    // Both edges are inclusive. With x = 10 and w = 20 an exact box covers columns 10 to 29, any
    // other 9 to 30; the looser box also gains one row at the bottom but none at the top.
    std::int64_t left = exact ? x : x - 1, right = exact ? x + w - 1 : x + w;
    std::int64_t top = y, bottom = exact ? y + h - 1 : y + h;
    left = std::max<std::int64_t>(left, -1);
    top = std::max<std::int64_t>(top, -1);
    right = std::min<std::int64_t>(right, b->width);
    bottom = std::min<std::int64_t>(bottom, b->height);
    if (left <= right && top <= bottom)
        b->Rect(int(left), int(top), int(right - left + 1), int(bottom - top + 1), colour, colour);
}

void NoteVisible(int, int, int, int, void *data, Cbitmap *) { *static_cast<bool *>(data) = true; }

} // namespace

int Cbitmap::DrawText(const char16_t *text, int px, int py, std::uint64_t options,
                      TTextCollect *collect)
{
    if (!text)
        text = u"";
    int size = int((options >> kSizeShift) & 7);
    bool bold = options & kBold, italic = options & kItalic, alternate = options & kAlternate;
    int maxChars = int((options >> kMaxCharsShift) & 127);
    if (maxChars == 127)
        maxChars = 1 << 30;
    // Positions are worked out in 64 bits: a field may lie anywhere in the
    // 32-bit plane, and the results are cut back into it.
    std::int64_t fieldWidth = std::int64_t(options & kWidthMask);
    // The width becomes negative when px lies beyond the right edge; then no character fits and
    // the visibility test below fails.
    if (fieldWidth == 0x1FF)
        fieldWidth = std::int64_t(width) - px;
    std::int64_t fieldEnd = px + fieldWidth;
    int lineHeight = GetFontHeight(size), baseline = GetFontBaseline(size);
    std::int64_t baselineY = std::int64_t(py) + baseline;
    std::uint16_t colour = std::uint16_t(options >> 32), background = std::uint16_t(options >> 48);

    // Skips the work when no part of the field shows. Anchored text is exempt because its extent
    // is unknown before measuring, and collecting needs no pixels.
    if (!(options & kAnchor) && !collect) {
        bool visible = false;
        if (fieldWidth > 0)
            ForEachVisibleSpan(px, py, ClampToInt(fieldEnd - 1),
                               ClampToInt(std::int64_t(py) + lineHeight - 1), &visible,
                               NoteVisible);
        if (!visible) {
            int w = 0;
            MeasureText(text, &w, nullptr, SystemTextSize(), 1 << 30, 1 << 30, false, false, false);
            return ClampToInt(std::int64_t(px) + w);
        }
    }

    // Measuring.
    TDrawnText drawn;
    // Reaching maxChars ends the loop without an ellipsis; only a character that overflows the
    // field brings one.
    for (; text[drawn.count] && drawn.count < maxChars; ++drawn.count) {
        int a = Advance(text[drawn.count], size, bold, italic, alternate);
        if (drawn.width + a <= fieldWidth) {
            drawn.width += a;
            continue;
        }
        if (options & kClipLast) {
            // The overflowing character is kept and the width set to the whole field; the column
            // limit in `draw` later cuts its glyph.
            ++drawn.count;
            drawn.width = fieldWidth;
        } else if (options & kEllipsis) {
            drawn.ellipsis = true;
            drawn.width += Advance(kEllipsisChar, size, bold, italic, alternate);
            // Gives characters back until the ellipsis fits: with a field of 30, advances of 8 and
            // an ellipsis of 10, three characters make 24, then 34 with the ellipsis, so one goes
            // and 26 remains. In a very narrow field only the ellipsis is left.
            while (drawn.count > 0 && drawn.width > fieldWidth)
                drawn.width -= Advance(text[--drawn.count], size, bold, italic, alternate);
        }
        break;
    }

    if (collect) {
        auto put = [&](char16_t c) {
            if (collect->room > 0) {
                *collect->write++ = c;
                --collect->room;
            }
        };
        for (int i = 0; i < drawn.count; ++i)
            put(text[i]);
        // The terminator below is not counted in `room`, so the buffer needs one unit more.
        // `write` stays on it, which lets another call with the same collector append.
        if (drawn.ellipsis)
            put(kEllipsisChar);
        *collect->write = 0;
        return ClampToInt(std::min(px + drawn.width, fieldEnd));
    }

    // Alignment and background.
    bool fill = options & kFillBackground, exact = options & kExactBox;
    std::int64_t x = px;
    // With kAnchor, px is the point the text is placed around or against, not the left edge of a
    // field, so x moves before the box is filled.
    if (options & kAnchor) {
        if (options & kCentre)
            x -= drawn.width / 2;
        else if (options & kRight)
            x -= drawn.width;
        if (fill)
            FillBox(this, x, py, drawn.width, lineHeight, exact, background);
    } else {
        if (fill)
            FillBox(this, x, py, (options & kWholeFieldBox) ? fieldWidth : drawn.width, lineHeight,
                    exact, background);
        // In a field of 100 a text of 40 moves right by 30 when centred and by 60 when
        // right-aligned.
        if (options & kCentre)
            x += (fieldWidth - drawn.width) / 2;
        else if (options & kRight)
            x += fieldWidth - drawn.width;
    }
    auto rule = [&](std::int64_t row) {
        HLine(ClampToInt(x), ClampToInt(x + drawn.width), ClampToInt(row), colour, 255);
    };
    if (options & kUnderline)
        rule(baselineY);
    if (options & kStrikeThrough)
        rule(std::int64_t(py) + lineHeight / 2);

    // Glyphs, each clipped to the width that remains.
    std::int64_t pen = x, remaining = (options & kAnchor) ? drawn.width : fieldWidth - (x - px);
    // `remaining` starts at the distance from x to the field's end, so the 40 wide text centred in
    // 100 starts with 70. A character without a bitmap moves neither the pen nor `remaining`.
    auto draw = [&](char16_t c) {
        TGlyph glyph;
        if (remaining <= 0 || !GetGlyphBitmap(c, size, bold, italic, alternate, glyph))
            return;
        // The glyph's columns start at its left bearing: keep them inside the field.
        std::int64_t columns = std::min<std::int64_t>(remaining - std::max(glyph.left, 0), 511);
        if (columns <= 0)
            return;
        // A pen beyond the 32-bit plane is far off every bitmap: it only advances.
        if (pen == ClampToInt(pen) && baselineY == ClampToInt(baselineY)) {
            std::uint32_t packed = std::uint32_t(colour) << 16 | std::uint32_t(columns);
            DrawGlyph(glyph, int(pen), int(baselineY), packed);
        }
        remaining -= glyph.advance;
        pen += glyph.advance;
    };
    for (int i = 0; i < drawn.count; ++i)
        draw(text[i]);
    if (drawn.ellipsis)
        draw(kEllipsisChar);
    return ClampToInt((options & kAnchor) ? pen : std::min(pen, fieldEnd));
}

void DrawTextInRect(Cbitmap *bitmap, int x, int y, int width, int height, const char16_t *text,
                    std::uint32_t options, int sizeIndex)
{
    bool inverted = options & rect_text::kInverted;
    std::uint16_t foreground = ThemeColour(kThemeText), background = ThemeColour(kThemeBackground);
    if (inverted)
        std::swap(foreground, background);
    if (!(options & rect_text::kNoFill))
        bitmap->Rect(x, y, width, height, background, background);
    // TextOptions keeps only nine bits of the width, so -1 would turn into 0x1FF, the mark for "to
    // the right edge".
    if (width <= 0)
        return;
    std::uint64_t layout = kEllipsis;
    int lineHeight = GetFontHeight(sizeIndex);
    // Only a line lower than the rectangle is moved down: height 24 and line height 16 add 4. A
    // taller line keeps its top at y.
    if (options & rect_text::kCentred) {
        layout |= kCentre;
        if (lineHeight < height)
            y += (height - lineHeight) / 2;
    }
    // 0x1FF would mean "to the right edge": wider fields are cut just below it.
    bitmap->DrawText(text, x, y, TextOptions(std::min(width, 0x1FE), sizeIndex, foreground, background, layout));
}

namespace {

// The last decimal digit of n's magnitude.
int LastDigit(int n)
{
    // The remainder takes the sign of n, so -27 gives -7 and then 7; negating the remainder
    // instead of n also works for the smallest int.
    int d = n % 10;
    return d < 0 ? -d : d;
}

} // namespace

char16_t SuperscriptDigit(int d)
{
    // Superscript 1, 2 and 3 lie apart from the others in Unicode, hence a table; the subscripts
    // run on from U+2080 and are computed.
    static const char16_t kDigits[10] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                         0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    return kDigits[LastDigit(d)];
}

char16_t *AppendSuperscript(int n, char16_t *write)
{
    // At most two units are written and no terminator, so the caller ends the string at the
    // returned pointer.
    if (n >= 10)
        *write++ = SuperscriptDigit(n / 10);
    *write++ = SuperscriptDigit(n);
    return write;
}

char16_t *AppendSubscript(int n, char16_t *write)
{
    if (n >= 10)
        *write++ = char16_t(0x2080 + LastDigit(n / 10));
    *write++ = char16_t(0x2080 + LastDigit(n));
    return write;
}
