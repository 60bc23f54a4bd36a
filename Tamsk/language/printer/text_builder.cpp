/*
 * Builds 0-ended UTF-16 text in a buffer that the caller owns and formats numbers to fit a pixel
 * width. The appenders share a cursor and a count of free units; text that no longer fits is
 * dropped without a signal, and the buffer stays 0-ended after each append. Integers, reals,
 * vectors, ranges and points are first made as text in local buffers and then go through the same
 * appenders. Points also measure their glyphs, so that two coordinates can share one width.
 */
#include "Tamsk/language/printer/text_builder.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/glyph_width_source.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>

namespace {

constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kThinSpace = u'\u2009';
constexpr int kFullWidth = 255;

int RegularWidth(char16_t c, int fontSize)
{
    return GlyphWidth(c, fontSize, false, false, false);
}

int TextWidth(const char16_t *text, int fontSize)
{
    int width = 0;
    for (; *text; ++text)
        width += RegularWidth(*text, fontSize);
    return width;
}

} // namespace

// The 0 at the end is not counted in roomUnits, so buffer must hold roomUnits + 1 units; even with
// no room one unit is written.
TTextBuilder::TTextBuilder(char16_t *buffer, std::int32_t roomUnits)
    : room(roomUnits < 0 ? 0 : roomUnits), start(buffer), cursor(buffer)
{
    *cursor = 0;
}

void TTextBuilder::AppendUnit(char16_t unit)
{
    if (room <= 0)
        return;
    *cursor++ = unit;
    --room;
    *cursor = 0;
}

// A negative n takes the text up to its 0; otherwise n is an upper limit.
void TTextBuilder::Append(const char16_t *text, std::int32_t n)
{
    if (text)
        for (std::int32_t i = 0; (n < 0 || i < n) && room > 0 && text[i]; ++i)
            *cursor++ = text[i], --room;
    *cursor = 0;
}

// Unlike in Append, a negative n writes nothing.
void TTextBuilder::AppendClipped(const char16_t *text, std::int32_t n)
{
    n = std::min(n, room);
    if (!text || n <= 0) {
        *cursor = 0;
        return;
    }
    std::int32_t i = 0;
    for (; i < n - 1 && text[i]; ++i)
        AppendUnit(text[i]);
    // The last place takes the ellipsis only when more text follows: with n = 4, "ABCD" stays
    // whole and "ABCDE" becomes "ABC…".
    if (i == n - 1 && text[i])
        AppendUnit(text[i + 1] ? kEllipsis : text[i]);
    *cursor = 0;
}

// The token is not 0-ended, so the returned length must be used. Length 0 means an empty token as
// well as the end: with a comma as separator, "A,,B" gives 1, 0, 1 and then 0 on each further
// call.
std::int32_t TTextTokenizer::Next(const char16_t **start)
{
    *start = cursor;
    if (!cursor)
        return 0;
    std::int32_t n = 0;
    while (cursor[n] && cursor[n] != separator)
        ++n;
    cursor += cursor[n] ? n + 1 : n;
    return n;
}

void TTextBuilder::AppendToken(TTextTokenizer &tokenizer)
{
    const char16_t *token = nullptr;
    const std::int32_t n = tokenizer.Next(&token);
    if (n > 0)
        Append(token, n);
}

void TTextBuilder::AppendUnsigned(std::uint32_t value)
{
    char16_t digits[34];
    UIntToWStr(value, digits, 10);
    AppendText(digits);
}

void TTextBuilder::AppendSigned(std::int32_t value)
{
    char16_t digits[34];
    IntToWStr(value, digits, 10);
    AppendText(digits);
}

void TTextBuilder::AppendIntPair(std::int32_t a, std::int32_t b)
{
    AppendSigned(a);
    AppendUnit(u',');
    AppendSigned(b);
}

void TTextBuilder::AppendReal(const TBcdReal *value)
{
    char16_t buffer[FormatRealBufferSize];
    CCalcPrintData settings(kFullWidth, 0, false, false, false);
    FormatReal(value, buffer, &settings);
    AppendText(buffer);
}

// Returns the pixels left over once both coordinates and the punctuation are placed.
int TTextBuilder::AppendPointFit(const TPointFit &point)
{
    const int font = static_cast<int>(point.word & 0xFF);
    const int pixels = static_cast<int>((point.word >> 8) & 0x3FFFFF);
    const bool standard = (point.word & PointFitStandard) != 0;
    const bool noSeparator = (point.word & PointFitNoSeparator) != 0;
    auto fit = [&](char16_t *buffer, const TBcdReal *value, int width) {
        // The width travels in the low 8 bits beside the font, so a larger one would spill into
        // the font's bits.
        const int bounded = std::clamp(width, 0, kFullWidth);
        FormatRealFit(buffer, value, static_cast<std::uint32_t>(bounded) | (static_cast<std::uint32_t>(font) << 8),
                      standard, noSeparator);
        return TextWidth(buffer, font);
    };

    const int available = pixels - MeasurePointPunctuation(font);
    char16_t x[FormatRealBufferSize], y[FormatRealBufferSize];
    int wx = fit(x, &point.x, kFullWidth);
    int wy = fit(y, &point.y, kFullWidth);
    // half is the share of x, and y gets the rest. With 100 available, a y of 30 leaves x 70; an x
    // of 20 beside a y of 80 leaves y 80; two wide ones get 50 each.
    int half = available / 2;
    if (wy < half)
        half = available - wy;
    else if (wx <= half)
        half = wx;
    if (wx > half)
        wx = fit(x, &point.x, half);
    if (wy > available - half)
        wy = fit(y, &point.y, available - half);

    const char16_t separator[] = {u',', kThinSpace, 0};
    AppendUnit(u'(');
    AppendText(x);
    AppendText(separator);
    AppendText(y);
    AppendUnit(u')');
    return available - wx - wy;
}

void TTextBuilder::AppendVector2(const TBcdReal *x, const TBcdReal *y)
{
    AppendUnit(u'\u3008');
    AppendReal(x);
    AppendUnit(u',');
    AppendReal(y);
    AppendUnit(u'\u3009');
}

void TTextBuilder::AppendRange(const TBcdReal *a, const TBcdReal *b, const TBcdReal *c, const TBcdReal *d)
{
    AppendReal(a);
    AppendUnit(kEllipsis);
    AppendReal(b);
    AppendUnit(u'\u00D7');
    AppendReal(c);
    AppendUnit(kEllipsis);
    AppendReal(d);
}

char16_t *FormatRealFit(char16_t *buffer, const TBcdReal *x, std::uint32_t widthAndFont, bool standard,
                        bool noSeparator)
{
    CCalcPrintData settings(static_cast<std::int32_t>(widthAndFont & 0xFF), static_cast<int>((widthAndFont >> 8) & 0xFF),
                            false, false, false);
    if (standard)
        settings.SetFormat(FormatStandard);
    if (noSeparator)
        settings.groupPattern = nullptr;
    return FormatReal(x, buffer, &settings);
}

// Returns the start of the buffer, whatever FormatReal returns.
char16_t *FormatRealFitText(char16_t *buffer, const TBcdReal *x, std::uint32_t widthAndFont, bool standard,
                            bool noSeparator)
{
    FormatRealFit(buffer, x, widthAndFont, standard, noSeparator);
    return buffer;
}

int MeasurePointPunctuation(int fontSize)
{
    // Must match the marks that AppendPointFit writes, or its widths no longer add up.
    const char16_t punctuation[] = {u'(', u',', kThinSpace, u')', 0};
    return TextWidth(punctuation, fontSize);
}

// Adds up all lines into one width rather than finding the widest; separators count nothing, and
// null text gives 0.
int MeasureTextLines(const char16_t *text, char16_t separator, int fontSize)
{
    int width = 0;
    for (; text && *text; ++text)
        if (*text != separator)
            width += RegularWidth(*text, fontSize);
    return width;
}
