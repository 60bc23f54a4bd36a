// Colours of curves: TRgb is the byte triple red, green, blue that the plot
// apps keep as a 24-bit value (red in bits 0-7, green 8-15, blue 16-23), and
// that becomes an RGB555 pixel by keeping the top five bits of each byte.
// ObjectToRGB reads a colour object ({r, g, b} in 0..1, or #RRGGBB as an
// integer); the theme helpers read the current system's theme colours.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

class TTextBuilder;

// The default curve palette, as RGB555 pixels.
inline constexpr int CurvePaletteSize = 8;
extern const std::uint16_t CurvePalette[CurvePaletteSize];

struct TRgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    static TRgb FromColourValue(std::uint32_t value);
    static TRgb FromPixel(std::uint16_t pixel);
    std::uint32_t ToColourValue() const;
    std::uint16_t ToPixel() const;
    // "#", the 24-bit value in upper-case hexadecimal without leading zeros
    // ("0" for black), then ":24h".
    void AppendText(TTextBuilder &builder) const;
    // The palette index (scanning 7 down to 0) whose pixel, widened back to
    // bytes, is this colour; 8 when none is.
    int NearestPaletteIndex() const;
};

// Null on success with out filled, else the static error 24 (no real, or a
// list not of three) or 18 (a channel outside 0..1, a value that is no
// integer from 0 to 0xFFFFFF).
TVexaObj *ObjectToRGB(const TVexaObj *obj, TRgb *out);

// Theme foreground, background, the third theme colour and the mean of the
// third and the foreground (per 5-bit channel), packed low to high.
std::uint64_t GetPlotThemeColours();
std::uint16_t GetThemeBackground();
// (19 r + 37 g + 8 b) div 64 of the background lies above 15.
bool IsLightThemeBackground();
