/*
 * Works out small values for the plot views from bit masks, system settings and reals, and draws
 * the selection box. The settings are read afresh on each call, and number format, digits and
 * angle mode have fallbacks for when g_system is null.
 */
#include "Tamsk/plot/view/plot_helpers.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr std::uint16_t kSelectionXor = 3176;
constexpr int kDefaultDigits = 8;
constexpr int kLargestCaptionSize = 3;

} // namespace

// countr_zero would give 16 for an empty mask, outside the index range. The 0 returned instead
// looks the same as bit 0 being set, so a caller that cares must test the mask itself.
int LowestSetBitIndex(std::uint16_t mask) { return mask ? std::countr_zero(mask) : 0; }

int PopCount32(std::uint32_t word) { return std::popcount(word); }

int NthSetBitIndex(std::uint32_t mask, int n, int fallback)
{
    for (int bit = 0; bit < 32; ++bit)
        if ((mask >> bit) & 1u) {
            // n counts down the set bits still to skip: mask 0x16 has bits 1, 2 and 4, so n = 1
            // passes bit 1 and returns 2.
            if (n == 0)
                return bit;
            --n;
        }
    return fallback;
}

int GetNumberFormatKey()
{
    const int format = g_system ? g_system->GetNumberFormat() : 0;
    const int digits = g_system ? g_system->GetDigits() : kDefaultDigits;
    const bool otherMark = DecimalMarkOfSetting(CurrentLanguageSettings().decimalMarkSetting) != u'.';
    // Format 0 with 8 digits and a comma mark gives 1 | 8 | 128 = 137. Digits above 15 would spill
    // out of the low byte that views compare.
    return (format + 1) | (otherMark ? 8 : 0) | (digits << 4);
}

int GetDefaultPlotWindow(TPlotWindow *out)
{
    static constexpr TBcdReal kRadiansMax = RealLiteral("10.406525665");
    static constexpr TBcdReal kDegreesMax = RealLiteral("596.25");
    static constexpr TBcdReal kYMax = RealLiteral("10.9");
    const int angle = g_system ? g_system->GetAngleMode() : AngleMode();
    const TBcdReal &xMax = angle != 0 ? kDegreesMax : kRadiansMax;
    out->xMax = xMax;
    out->xMin = xMax;
    // The minimum is the maximum with its sign kind changed, so the window is symmetric about 0.
    out->xMin.kind = KindNegative;
    out->yMax = kYMax;
    out->yMin = kYMax;
    out->yMin.kind = KindNegative;
    return angle;
}

int CoordinatePairOverhead()
{
    const int size = std::min(SystemTextSize(), kLargestCaptionSize);
    int total = 0;
    for (const char16_t *piece : {u" ", u"(", u",\u2009", u")"}) {
        int width = 0;
        MeasureText(piece, &width, nullptr, size, 1 << 30, 1 << 30, false, false, false);
        total += width;
    }
    return total;
}

std::uint16_t RealToUInt16Saturated(const TBcdReal &x)
{
    if (x.kind == KindUndefined || x.kind == KindMinusInfinity)
        return 0;
    if (x.kind == KindPlusInfinity)
        return 65535;
    return RealToUInt16(&x);
}

void TPixelRect::Normalise(TPixelRect *rect)
{
    if (rect->x0 > rect->x1)
        std::swap(rect->x0, rect->x1);
    if (rect->y0 > rect->y1)
        std::swap(rect->y0, rect->y1);
}

// Needs a normalised rectangle, since sizes are taken as x1 - x0 and y1 - y0. Drawing the same box
// twice restores the pixels.
void TPixelRect::DrawSelectionBox(Cbitmap *window) const
{
    window->XorRect(x0 + 1, y0 + 1, x1 - x0 - 1, y1 - y0 - 1, kSelectionXor);
    window->XorRect(x0, y0, x1 - x0 + 1, 1, kSelectionXor);
    // In a box one row high the bottom edge is the top edge, and a second XOR would erase it.
    if (y1 != y0)
        window->XorRect(x0, y1, x1 - x0 + 1, 1, kSelectionXor);
    window->XorRect(x0, y0 + 1, 1, y1 - y0 - 1, kSelectionXor);
    if (x1 != x0)
        window->XorRect(x1, y0 + 1, 1, y1 - y0 - 1, kSelectionXor);
}
