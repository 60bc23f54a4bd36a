// TTextBuilder: a bounded UTF-16 appender over a caller's buffer of room + 1
// units. Every append stops when the room is used up and leaves a 0 at the
// cursor. Numbers are written by the number formatter, points fitted into a
// pixel width of a screen font.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// A point to fit: the font size in bits 0-7 of the word, the pixel width in
// bits 8-29, Standard format forced by bit 30, no digit grouping by bit 31.
struct TPointFit {
    TBcdReal x;
    TBcdReal y;
    std::uint32_t word;
};
inline constexpr std::uint32_t PointFitStandard = 1u << 30;
inline constexpr std::uint32_t PointFitNoSeparator = 1u << 31;
inline std::uint32_t PointFitWord(int pixelWidth, int fontSize, bool standard, bool noSeparator)
{
    return (static_cast<std::uint32_t>(fontSize) & 0xFF) | ((static_cast<std::uint32_t>(pixelWidth) & 0x3FFFFF) << 8) |
           (standard ? PointFitStandard : 0u) | (noSeparator ? PointFitNoSeparator : 0u);
}

// The tokens of a text between separators, one per Next; the text is the
// caller's and outlives the tokenizer.
struct TTextTokenizer {
    const char16_t *cursor = nullptr;
    char16_t separator = u',';

    // *start becomes the token's first unit, and the cursor moves past the
    // separator that ends it (or to the text's end). Answers the token's
    // length without the separator: "a,b" gives 1, 1, then 0 from then on.
    std::int32_t Next(const char16_t **start);
};

class TTextBuilder {
public:
    // buffer holds room + 1 units.
    TTextBuilder(char16_t *buffer, std::int32_t room);

    // At most min(n, room) units, stopping at the text's 0; n = -1: no limit
    // of its own. A null text appends nothing.
    void Append(const char16_t *text, std::int32_t n);
    void AppendText(const char16_t *text) { Append(text, -1); }
    // n - 1 units, then the n-th unit of the text or "…" when the text goes
    // on beyond it; n is first reduced to the room.
    void AppendClipped(const char16_t *text, std::int32_t n);
    // The tokenizer's next token, when it is not empty.
    void AppendToken(TTextTokenizer &tokenizer);
    void AppendUnsigned(std::uint32_t value);
    void AppendSigned(std::int32_t value);
    void AppendIntPair(std::int32_t a, std::int32_t b);
    void AppendReal(const TBcdReal *value);
    // "(x, y)" fitted into the pixel width; answers the pixels left over.
    int AppendPointFit(const TPointFit &point);
    void AppendVector2(const TBcdReal *x, const TBcdReal *y);
    // "a…b×c…d": a plot window's x and y ranges.
    void AppendRange(const TBcdReal *a, const TBcdReal *b, const TBcdReal *c, const TBcdReal *d);

    std::int32_t room;
    char16_t *start;
    char16_t *cursor;

private:
    void AppendUnit(char16_t unit);
};

// Formats x for a pixel width (low byte of widthAndFont) in a font size (next
// byte); Standard format when asked, no digit grouping when asked. The
// buffer holds FormatRealBufferSize units. Answers the end of the text.
char16_t *FormatRealFit(char16_t *buffer, const TBcdReal *x, std::uint32_t widthAndFont, bool standard,
                        bool noSeparator);
char16_t *FormatRealFitText(char16_t *buffer, const TBcdReal *x, std::uint32_t widthAndFont, bool standard,
                            bool noSeparator);
// Pixel width of "(", ", " (comma and thin space) and ")".
int MeasurePointPunctuation(int fontSize);
// Sum of the pixel widths of the text's segments between separators (the
// separators themselves not counted; an empty segment counts 0).
int MeasureTextLines(const char16_t *text, char16_t separator, int fontSize);
