#include "Tamsk/ui/popups/message_icons.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kIconSize = kMessageIconSize;
constexpr std::uint16_t kTransparent = 0x8000;
constexpr std::uint16_t kWhite = 0x7FFF;

// A mark drawn in white over the disc, in a 38 x 38 grid of doubled units.
using TMarkFn = bool (*)(int dx2, int dy2);

// dx2, dy2: twice the offset of the pixel centre from the icon's centre.
bool QuestionMark(int dx2, int dy2)
{
    // The hook: a ring's upper half and right side, then the stem and the dot.
    int r2 = dx2 * dx2 + (dy2 + 10) * (dy2 + 10);
    bool ring = r2 <= 14 * 14 && r2 >= 7 * 7 && (dy2 <= -10 || dx2 >= 0);
    bool stem = dx2 >= -3 && dx2 <= 3 && dy2 >= -2 && dy2 <= 8;
    bool dot = dx2 * dx2 + (dy2 - 16) * (dy2 - 16) <= 16;
    return ring || stem || dot;
}

bool ExclamationMark(int dx2, int dy2)
{
    bool bar = dy2 >= -24 && dy2 <= 8 && std::abs(dx2) <= 3 + (8 - dy2) / 12;
    bool dot = dx2 * dx2 + (dy2 - 17) * (dy2 - 17) <= 20;
    return bar || dot;
}

bool Cross(int dx2, int dy2)
{
    bool inside = std::abs(dx2) <= 17 && std::abs(dy2) <= 17;
    return inside && (std::abs(dx2 - dy2) <= 5 || std::abs(dx2 + dy2) <= 5);
}

// A lower-case "i": the dot, the stem with a serif to its upper left, and a
// foot.
bool InformationMark(int dx2, int dy2)
{
    bool dot = dx2 * dx2 + (dy2 + 17) * (dy2 + 17) <= 25;
    bool stem = dx2 >= -4 && dx2 <= 4 && dy2 >= -7 && dy2 <= 22;
    bool serif = dx2 >= -10 && dx2 < -4 && dy2 >= -7 && dy2 <= -3;
    bool foot = dx2 >= -10 && dx2 <= 10 && dy2 >= 18 && dy2 <= 22;
    return dot || stem || serif || foot;
}

struct TIcon {
    std::uint16_t pixels[kIconSize * kIconSize];
    TBitmap bitmap;
};

void Build(TIcon &icon, std::uint16_t disc, std::uint16_t rim, TMarkFn mark)
{
    for (int j = 0; j < kIconSize; ++j)
        for (int i = 0; i < kIconSize; ++i) {
            int dx2 = 2 * i + 1 - kIconSize, dy2 = 2 * j + 1 - kIconSize;
            int r2 = dx2 * dx2 + dy2 * dy2;
            std::uint16_t c = kTransparent;
            if (r2 <= 37 * 37)
                c = r2 >= 33 * 33 ? rim : mark(dx2, dy2) ? kWhite : disc;
            icon.pixels[j * kIconSize + i] = c;
        }
    icon.bitmap.width = icon.bitmap.height = kIconSize;
    icon.bitmap.stride = 2 * kIconSize;
    icon.bitmap.pixels = icon.pixels;
}

const TBitmap *Make(TIcon &icon, std::uint16_t disc, std::uint16_t rim, TMarkFn mark)
{
    if (!icon.bitmap.pixels)
        Build(icon, disc, rim, mark);
    return &icon.bitmap;
}

TIcon g_question, g_warning, g_error, g_information;

} // namespace

const TBitmap *QuestionIcon() { return Make(g_question, 0x1CE7, 0x0C63, QuestionMark); }

const TBitmap *WarningIcon() { return Make(g_warning, 0x7EA0, 0x5DA0, ExclamationMark); }

const TBitmap *ErrorIcon() { return Make(g_error, 0x5842, 0x3C00, Cross); }

const TBitmap *InformationIcon() { return Make(g_information, 0x0D5A, 0x04B2, InformationMark); }
