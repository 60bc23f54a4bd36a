/*
 * Converts curve colours between their forms and reads the theme colours that plots use. A colour
 * object, a 24-bit value or an RGB555 pixel becomes a TRgb, which can then be turned into a value,
 * a pixel or text. ToPixel drops three bits per channel and FromPixel widens them again, so a
 * pixel survives the round trip but an arbitrary byte triple may not.
 */
#include "Tamsk/plot/drawing/plot_colours.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/ui/windows/ui_services.h"

const std::uint16_t CurvePalette[CurvePaletteSize] = {31, 31744, 512, 32384, 16400, 31775, 992, 16};

namespace {

constexpr TBcdReal kReal255 = {0, 0, KindPositive, 2, 0x0255000000000000ull};

// The low bits repeat the high ones, so that 31 becomes 255: the apps'
// default colours are the palette's widened this way.
std::uint8_t WidenChannel(unsigned five)
{
    // Callers pass the pixel merely shifted, so the mask removes the channels above and bit 15.
    // For example, 16 widens to 128 | 4 = 132.
    five &= 31;
    return static_cast<std::uint8_t>((five << 3) | (five >> 2));
}

// One channel of a {r, g, b} list: v x 255 + 0.5, integer part.
TVexaObj *ReadChannel(const TVexaObj *item, std::uint8_t *out)
{
    TBcdReal v;
    if (!GetRealValue(item, &v))
        return ErrorObject(ErrInvalidInput);
    // Testing the range before scaling keeps the result within a byte: 0.5 gives 127.5 + 0.5 =
    // 128, and 1 gives 255.5, cut to 255.
    if (!LessEqualReal(&RealZero, &v) || !LessEqualReal(&v, &RealOne))
        return ErrorObject(ErrOutOfBounds);
    TBcdReal scaled;
    MulReal(&v, &kReal255, &scaled);
    AddReal(&scaled, &RealHalf, &scaled, false);
    IntPartReal(&scaled, &scaled);
    *out = static_cast<std::uint8_t>(RealToUInt16Saturated(scaled));
    return nullptr;
}

} // namespace

TRgb TRgb::FromColourValue(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

TRgb TRgb::FromPixel(std::uint16_t pixel)
{
    return {WidenChannel(pixel >> 10), WidenChannel(pixel >> 5), WidenChannel(pixel)};
}

std::uint32_t TRgb::ToColourValue() const
{
    return red | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue) << 16;
}

std::uint16_t TRgb::ToPixel() const
{
    return static_cast<std::uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

void TRgb::AppendText(TTextBuilder &builder) const
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t buffer[17];
    int at = 16;
    buffer[at] = 0;
    std::uint32_t value = ToColourValue();
    // The test comes last so that black still yields one digit. Red is the low byte, so {255, 0,
    // 0} reads "#FF:24h".
    do {
        buffer[--at] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    builder.AppendText(u"#");
    builder.AppendText(buffer + at);
    builder.AppendText(u":24h");
}

int TRgb::NearestPaletteIndex() const
{
    // Only an exact match counts: {255, 0, 0} is entry 1, while {254, 0, 0} gives 8 although both
    // have the pixel 31744.
    for (int i = CurvePaletteSize - 1; i >= 0; --i) {
        const TRgb entry = FromPixel(CurvePalette[i]);
        if (entry.red == red && entry.green == green && entry.blue == blue)
            return i;
    }
    return CurvePaletteSize;
}

TVexaObj *ObjectToRGB(const TVexaObj *obj, TRgb *out)
{
    if (IsObjectOfType(obj, ObjList) && ListCount(obj) == 3) {
        // Filled aside, so that out keeps its old value when a later channel fails.
        TRgb rgb{};
        std::uint8_t *channels[3] = {&rgb.red, &rgb.green, &rgb.blue};
        for (int i = 0; i < 3; ++i)
            if (TVexaObj *error = ReadChannel(ListItems(obj)[i], channels[i]))
                return error;
        *out = rgb;
        return nullptr;
    }
    if (!obj || !GetRealValue(obj, nullptr))
        return ErrorObject(ErrInvalidInput);
    // In this form red is the high byte, the reverse of FromColourValue.
    std::int64_t value = 0;
    if (!GetInt64Value(obj, &value, false) || value < 0 || value > 0xFFFFFF)
        return ErrorObject(ErrOutOfBounds);
    *out = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
    return nullptr;
}

std::uint64_t GetPlotThemeColours()
{
    const std::uint16_t foreground = ThemeColour(kThemeText);
    const std::uint16_t background = ThemeColour(kThemeBackground);
    const std::uint16_t third = ThemeColour(kThemeLightGrey);
    std::uint16_t mean = 0;
    // Channels are averaged apart so that no carry reaches a neighbour; halving rounds down, so 31
    // and 0 give 15.
    for (int shift = 0; shift <= 10; shift += 5)
        mean |= static_cast<std::uint16_t>(((((third >> shift) & 31) + ((foreground >> shift) & 31)) >> 1) << shift);
    return foreground | std::uint64_t{background} << 16 | std::uint64_t{third} << 32 | std::uint64_t{mean} << 48;
}

std::uint16_t GetThemeBackground() { return ThemeColour(kThemeBackground); }

bool IsLightThemeBackground()
{
    const std::uint16_t c = GetThemeBackground();
    const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    // The weights add up to 64, which keeps the result on the 0 to 31 scale: full green gives 1147
    // / 64 = 17 and counts as light, full red gives 589 / 64 = 9 and does not.
    return (19 * r + 37 * g + 8 * b) / 64 > 15;
}
