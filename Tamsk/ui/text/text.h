// Measuring, fitting, wrapping and drawing text with the firmware fonts.
// Cbitmap::DrawText takes one 64-bit option word: layout in the low 32 bits
// (field width, ellipsis, bank, italic, lines, size, alignment, character
// limit, clipping, background box), text and background colours above.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

#include <cstdint>
#include <vector>

namespace text_option {
constexpr std::uint64_t kWidthMask = 0x1FF;        // field width; 0x1FF: to the right edge
constexpr std::uint64_t kEllipsis = 1u << 9;
constexpr std::uint64_t kBold = 1u << 10;
constexpr std::uint64_t kItalic = 1u << 11;
constexpr std::uint64_t kUnderline = 1u << 12;
constexpr std::uint64_t kFillBackground = 1u << 13;
constexpr std::uint64_t kStrikeThrough = 1u << 14;
constexpr int kSizeShift = 15;
constexpr std::uint64_t kAlternate = 1u << 18;
constexpr std::uint64_t kCentre = 1u << 19;
constexpr std::uint64_t kRight = 1u << 20;
constexpr int kMaxCharsShift = 21;                 // 127: no limit
constexpr std::uint64_t kClipLast = 1u << 28;
constexpr std::uint64_t kExactBox = 1u << 29;
constexpr std::uint64_t kAnchor = 1u << 30;
constexpr std::uint64_t kWholeFieldBox = 1u << 31;
} // namespace text_option

// Options for a field of a width in a font size, with colours.
constexpr std::uint64_t TextOptions(int width, int sizeIndex, std::uint16_t colour,
                                    std::uint16_t background = 0x7FFF, std::uint64_t flags = 0)
{
    return (std::uint64_t(width) & 0x1FF) | (std::uint64_t(sizeIndex & 7) << 15) |
           (std::uint64_t(127) << 21) | flags | (std::uint64_t(colour) << 32) |
           (std::uint64_t(background) << 48);
}

// Where DrawText collects the characters it would draw.
struct TTextCollect {
    int room;           // characters still allowed
    int unused;
    char16_t *write;
};

struct TTextLine {
    int start, length;
};

// Leading characters that fit: count, their width and the tallest top.
int MeasureText(const char16_t *text, int *width, int *top, int sizeIndex, int maxWidth,
                int maxChars, bool bold, bool italic, bool alternate);
int FitText(const char16_t *text, int *width, int sizeIndex, bool bold, bool italic,
            bool alternate, int maxWidth, int maxChars);
// Breaks a text into lines no wider than maxWidth; returns the widest line.
// At most `limit` lines (65,536 at most).
int WrapTextLines(const char16_t *text, std::vector<TTextLine> &lines, int maxWidth, int sizeIndex,
                  bool bold, bool italic, bool alternate, int limit = 65536);

// One line of WrapTextLines from `start`; returns where the next line starts
// (the end of the text when none follows) and the line's width.
int WrapNextLine(const char16_t *text, int start, int maxWidth, int sizeIndex, bool bold,
                 bool italic, bool alternate, TTextLine &line, int *lineWidth = nullptr);

char16_t SuperscriptDigit(int d);
char16_t *AppendSuperscript(int n, char16_t *write);
char16_t *AppendSubscript(int n, char16_t *write);

// Options of DrawTextInRect (the label window's flags word carries them too).
namespace rect_text {
constexpr std::uint32_t kCentred = 0x1000;    // centred both ways
constexpr std::uint32_t kNoFill = 0x4000;     // leave the rectangle's pixels
constexpr std::uint32_t kInverted = 0x8000;   // background-coloured text on the foreground
} // namespace rect_text

// One line of text in a rectangle, in the theme colours, cut with "…" to the
// rectangle's width.
void DrawTextInRect(Cbitmap *bitmap, int x, int y, int width, int height, const char16_t *text,
                    std::uint32_t options, int sizeIndex);
