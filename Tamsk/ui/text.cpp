/*
 * Measures, wraps and draws zero-terminated strings, one 16-bit unit at a time. The layout widths
 * come from MeasureGlyph, so measuring and wrapping agree with the fitting step of DrawText.
 * WrapTextLines calls WrapNextLine repeatedly, each time from the position the last call returned.
 * DrawText first settles how many characters fit, then either hands them to a collector or paints
 * background, rules and glyphs. DrawTextInRect fills a rectangle and packs the options for a
 * DrawText call inside it.
 */
#include "Tamsk/ui/text.h"

#include "Tamsk/system/ui_string_table.h"
#include "Tamsk/ui/colour.h"
#include "Tamsk/ui/fonts.h"
#include "Tamsk/ui/ui_services.h"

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

// The terminator, newline and space all count as no word character, so loops over a word also stop
// at the end of the text. A no-break space (0xA0) does count as one and holds its neighbours
// together.
bool IsWordChar(char16_t c) { return c > 0x20; }

} // namespace

// Returns how many characters fit. With three advances of 6 and a maximum of 15, the count is 2
// and the width 12. A null text measures as 0.
int MeasureText(const char16_t *text, int *width, int *top, int sizeIndex, int maxWidth,
                int maxChars, bool bold, bool italic, bool alternate)
{
    int count = 0, w = 0, tallest = 0;
    for (; text && text[count] && count < maxChars; ++count) {
        int advance = 0, glyphTop = 0;
        MeasureGlyph(text[count], sizeIndex, bold, italic, alternate, advance, glyphTop);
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

// The array needs one element for each character; no end mark is written. Here italic comes before
// bold, the reverse of the other functions, which a call with plain bools will not reveal.
int MeasureAdvances(const char16_t *text, std::uint8_t *advances, int sizeIndex, bool italic,
                    bool bold, bool alternate)
{
    int total = 0;
    for (int i = 0; text && text[i]; ++i) {
        int a = Advance(text[i], sizeIndex, bold, italic, alternate);
        advances[i] = std::uint8_t(a);
        total += a;
    }
    return total;
}

// Takes the style flags before the limits, while MeasureText takes them after, hence the reordered
// arguments.
int FitText(const char16_t *text, int *width, int sizeIndex, bool bold, bool italic,
            bool alternate, int maxWidth, int maxChars)
{
    return MeasureText(text, width, nullptr, sizeIndex, maxWidth, maxChars, bold, italic, alternate);
}

// Returns where the next line starts; blanks at a break belong to neither line. With 5 pixels per
// character and a maximum of 30, "abc de fgh" gives a line of 6 characters, 30 wide, and returns
// 7, the position of the f.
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
        if (width > maxWidth)
            break;
    }
    pos = end;
    // If the first word was cut, pos still stands on a word character, so the loop is skipped and
    // the rest of the word opens the next line. A line that starts with blanks has an empty first
    // word and does enter the loop.
    bool wholeWord = !IsWordChar(text[pos]);
    while (wholeWord && text[pos]) {
        if (text[pos] == u'\n') {
            ++pos;   // the newline belongs to the line and ends it
            end = pos;
            break;
        }
        // Looks ahead over the blanks and the word after them without moving pos or end; both are
        // accepted together or not at all.
        int blanksEnd = pos, blanks = 0;
        while (text[blanksEnd] && !IsWordChar(text[blanksEnd]) && text[blanksEnd] != u'\n')
            blanks += advance(blanksEnd++);
        int wordEnd = blanksEnd, word = 0;
        while (IsWordChar(text[wordEnd]))
            word += advance(wordEnd++);
        if (wordEnd == blanksEnd) {
            // Blanks before a newline stay on the line; at the end they belong to none.
            if (text[blanksEnd] == u'\n') {
                // The line's length takes in these blanks and the newline, but the reported width
                // does not include them.
                pos = end = blanksEnd + 1;
            } else
                pos = blanksEnd;
            break;
        }
        // The next line starts at the word that did not fit, while end stays behind the last
        // accepted word.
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
    // Each call moves pos forward by at least one character, even with a maximum width of 0, so
    // the loop reaches the terminator or the limit. The result covers only the lines collected.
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

// The count covers characters of the text only, while the width also includes the ellipsis when
// there is one.
struct TDrawnText {
    int count = 0;
    int width = 0;
    bool ellipsis = false;
};

// A box that is not exact gets a margin of one pixel left, right and below: x 10 and width 20
// become x 9 and width 22.
void FillBox(Cbitmap *b, int x, int y, int w, int h, bool exact, std::uint16_t colour)
{
    if (exact)
        b->Rect(x, y, w, h, colour, colour);
    else
        b->Rect(x - 1, y, w + 2, h + 1, colour, colour);
}

void NoteVisible(int, int, int, int, void *data, Cbitmap *) { *static_cast<bool *>(data) = true; }

} // namespace

// The options word carries the field width in its low bits, then size and character limit in their
// own fields, the text colour in bits 32 to 47 and the background in bits 48 to 63.
int Cbitmap::DrawText(const char16_t *text, int px, int py, std::uint64_t options,
                      TTextCollect *collect)
{
    if (!text)
        text = u"";
    int size = int((options >> kSizeShift) & 7);
    bool bold = options & kBold, italic = options & kItalic, alternate = options & kAlternate;
    // All seven bits set means no limit, so 127 itself cannot be asked for as a count.
    int maxChars = int((options >> kMaxCharsShift) & 127);
    if (maxChars == 127)
        maxChars = 1 << 30;
    int fieldWidth = int(options & kWidthMask);
    if (fieldWidth == 0x1FF)
        fieldWidth = width - px;
    int fieldEnd = px + fieldWidth;
    int lineHeight = GetFontHeight(size), baseline = GetFontBaseline(size);
    std::uint16_t colour = std::uint16_t(options >> 32), background = std::uint16_t(options >> 48);

    // Collecting needs the text whether or not it can be seen, and anchored text may reach left of
    // px, outside the box tested here; both skip this test.
    if (!(options & kAnchor) && !collect) {
        bool visible = false;
        ForEachVisibleSpan(px, py, fieldEnd - 1, py + lineHeight - 1, &visible, NoteVisible);
        if (!visible) {
            int w = 0;
            MeasureText(text, &w, nullptr, SystemTextSize(), 1 << 30, 1 << 30, false, false, false);
            return px + w;
        }
    }

    // Measuring.
    TDrawnText drawn;
    // Take a field of 35 and five characters of 10. Without options, 3 characters stay, 30 wide.
    // kClipLast keeps a fourth, to be cut while drawing, and sets the width to 35. kEllipsis adds
    // its own 10 to the 30 and then drops one character, leaving 2 and the ellipsis.
    for (; text[drawn.count] && drawn.count < maxChars; ++drawn.count) {
        int a = Advance(text[drawn.count], size, bold, italic, alternate);
        if (drawn.width + a <= fieldWidth) {
            drawn.width += a;
            continue;
        }
        if (options & kClipLast) {
            ++drawn.count;
            drawn.width = fieldWidth;
        } else if (options & kEllipsis) {
            drawn.ellipsis = true;
            drawn.width += Advance(kEllipsisChar, size, bold, italic, alternate);
            while (drawn.count > 0 && drawn.width > fieldWidth)
                drawn.width -= Advance(text[--drawn.count], size, bold, italic, alternate);
        }
        break;
    }

    // Nothing is painted when collecting. The terminator is written even when room has reached 0,
    // so the buffer must hold one more character than room says.
    if (collect) {
        auto put = [&](char16_t c) {
            if (collect->room > 0) {
                *collect->write++ = c;
                --collect->room;
            }
        };
        for (int i = 0; i < drawn.count; ++i)
            put(text[i]);
        if (drawn.ellipsis)
            put(kEllipsisChar);
        *collect->write = 0;
        return std::min(px + drawn.width, fieldEnd);
    }

    // Alignment and background.
    bool fill = options & kFillBackground, exact = options & kExactBox;
    int x = px;
    // With kAnchor, px is the point the text is aligned to: centred at 100, a width of 30 starts
    // at 85. Otherwise px is the left edge of the field, and a field of 100 moves the same text
    // right by 35.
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
        if (options & kCentre)
            x += (fieldWidth - drawn.width) / 2;
        else if (options & kRight)
            x += fieldWidth - drawn.width;
    }
    if (options & kUnderline)
        HLine(x, x + drawn.width, py + baseline, colour, 255);
    if (options & kStrikeThrough)
        HLine(x, x + drawn.width, py + lineHeight / 2, colour, 255);

    // Glyphs, each clipped to the width that remains.
    int pen = x, remaining = (options & kAnchor) ? drawn.width : fieldWidth - (x - px);
    auto draw = [&](char16_t c) {
        TGlyph glyph;
        if (remaining <= 0 || !GetGlyphBitmap(c, size, bold, italic, alternate, glyph))
            return;
        // The glyph's columns start at its left bearing: keep them inside the field.
        int columns = std::min(remaining - std::max(glyph.left, 0), 511);
        if (columns <= 0)
            return;
        // The colour takes the upper 16 bits and the column limit the lower 16, which the cap of
        // 511 keeps well within range.
        std::uint32_t packed = std::uint32_t(colour) << 16 | std::uint32_t(columns);
        int next = DrawGlyph(glyph, pen, py + baseline, packed);
        // The space left shrinks by the distance the pen really moved, as returned by DrawGlyph.
        remaining -= next - pen;
        pen = next;
    };
    for (int i = 0; i < drawn.count; ++i)
        draw(text[i]);
    if (drawn.ellipsis)
        draw(kEllipsisChar);
    return (options & kAnchor) ? pen : std::min(pen, fieldEnd);
}

void DrawTextInRect(Cbitmap *bitmap, int x, int y, int width, int height, const char16_t *text,
                    std::uint32_t options, int sizeIndex)
{
    bool inverted = options & rect_text::kInverted;
    // Swapping the colours before the fill makes an inverted rectangle change its ground as well
    // as its text.
    std::uint16_t foreground = ThemeColour(kThemeText), background = ThemeColour(kThemeBackground);
    if (inverted)
        std::swap(foreground, background);
    if (!(options & rect_text::kNoFill))
        bitmap->Rect(x, y, width, height, background, background);
    if (width <= 0)
        return;
    std::uint64_t layout = kEllipsis;
    int lineHeight = GetFontHeight(sizeIndex);
    // A line of 12 in a height of 20 moves down by 4; a line taller than the rectangle stays at
    // its top.
    if (options & rect_text::kCentred) {
        layout |= kCentre;
        if (lineHeight < height)
            y += (height - lineHeight) / 2;
    }
    // 0x1FF would mean "to the right edge": wider fields are cut just below it.
    bitmap->DrawText(text, x, y, TextOptions(std::min(width, 0x1FE), sizeIndex, foreground, background, layout));
}

void DrawTextInRectId(Cbitmap *bitmap, int x, int y, int width, int height, std::uint32_t stringId,
                      std::uint32_t options, int sizeIndex)
{
    DrawTextInRect(bitmap, x, y, width, height, GetStringById(stringId), options, sizeIndex);
}

// Superscript 1, 2 and 3 lie outside the block of the other digits in Unicode, so a table is
// needed where AppendSubscript can add to 0x2080.
char16_t SuperscriptDigit(int d)
{
    static const char16_t kDigits[10] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                         0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    return kDigits[d % 10];
}

// Writes one or two digits and returns the position behind them without a terminator, so calls can
// be chained and the caller ends the string.
char16_t *AppendSuperscript(int n, char16_t *write)
{
    if (n >= 10)
        *write++ = SuperscriptDigit(n / 10 % 10);
    *write++ = SuperscriptDigit(n % 10);
    return write;
}

// The subscript digits are consecutive from 0x2080: 42 becomes 0x2084, 0x2082. As with
// superscripts, the caller adds the terminator.
char16_t *AppendSubscript(int n, char16_t *write)
{
    if (n >= 10)
        *write++ = char16_t(0x2080 + n / 10 % 10);
    *write++ = char16_t(0x2080 + n % 10);
    return write;
}
