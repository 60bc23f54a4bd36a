/*
 * Finds the pixels where multiples of a spacing fall on each axis and draws grid, dots, marks and
 * axis lines from them. ComputeTicks leaves a bit set and flags for one axis, and DrawDecorations
 * reads the flags before it trusts the bits. Later layers cover earlier ones, so the axis lines
 * are drawn last.
 */
#include "Tamsk/plot/drawing/axes_ticks.h"

#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <algorithm>
#include <cstdint>

namespace {

// Scale times spacing is measured in 128ths of a pixel: a product of 320 means ticks 2.5 pixels
// apart.
constexpr std::int64_t kOnePixel = 128;
constexpr std::int64_t kFourPixels = 512;
constexpr int kMarkHalf = 2;
// Rows and columns beyond this margin are off any decorator.
constexpr std::int64_t kDrawMargin = 16;

bool IsPositiveFinite(const TBcdReal &v) { return IsFiniteReal(&v) && !realv::IsNegative(v) && !realv::IsZero(v); }

// A saturated axis row or column as an int the decorators clip.
int ClampToDrawable(std::int64_t v, int size)
{
    // An axis far off the plot is brought just outside it, not onto its edge: for size 240 the
    // range is -16 to 256.
    return static_cast<int>(std::clamp<std::int64_t>(v, -kDrawMargin, std::int64_t{size} + kDrawMargin));
}

} // namespace

void ComputeTicks(TTickSet &set, bool wanted, bool marksWanted, int count, const TPlotAxis &axis,
                  const TBcdReal &spacing)
{
    set.count = std::max(count, 0);
    set.bits.assign(static_cast<std::size_t>(set.count + 31) / 32, 0u);
    // Both flags stand until the two walks are finished, so every early return reports the set as
    // unusable, even with some bits already marked.
    set.flags = TicksTooDense | TicksTooClose;
    if (!IsPositiveFinite(spacing))
        return;
    const TBcdReal m = realv::Abs(realv::Mul(axis.scale, spacing));
    if (!IsFiniteReal(&m) || realv::Less(m, realv::Int(kOnePixel)))
        return;
    // From one pixel to just under four, ticks are worked out for marks alone; grid lines and dots
    // are left out.
    const bool close = realv::Less(m, realv::Int(kFourPixels));
    if (!(close ? marksWanted : wanted))
        return;
    // The multiple of spacing at or below the range's minimum: min -7.3 with spacing 2 gives
    // floor(-3.65) = -4, so s = -8.
    TBcdReal s = realv::Div(axis.GetRange().min, spacing);
    FloorReal(&s, &s);
    s = Round12(realv::Mul(s, spacing));
    // Shared by both walks. When rounding swallows the step, v stops moving and this limit ends
    // the loop.
    const std::int64_t walkLimit = std::int64_t{set.count} + 4;
    std::int64_t walked = 0;
    auto mark = [&set](std::int64_t p) {
        // Pixel 70 is bit 6 of word 2; pixels outside the set are ignored.
        if (p >= 0 && p < set.count)
            set.bits[static_cast<std::size_t>(p / 32)] |= 1u << (p % 32);
    };
    for (TBcdReal v = s;; v = Round12(realv::Sub(v, spacing))) {
        const std::int64_t p = axis.ValueToPixel(v);
        if (p < 0 || p >= set.count)
            break;
        if (++walked > walkLimit)
            return;
        mark(p);
    }
    for (TBcdReal v = Round12(realv::Add(s, spacing));; v = Round12(realv::Add(v, spacing))) {
        const std::int64_t p = axis.ValueToPixel(v);
        // Only the far end stops this walk, since its first value may still round to a pixel
        // before the near end. On a reversed axis pixels fall as values grow, so the far end is
        // below 0.
        if (axis.Reversed() ? p < 0 : p > set.count - 1)
            break;
        if (++walked > walkLimit)
            return;
        mark(p);
    }
    set.flags = close ? TicksTooClose : 0;
}

void DrawDecorations(ABCPlotDecorator &d, const TTickRecord &ticks)
{
    const std::uint32_t style = d.style;
    const int width = d.GetWidth(), height = d.GetHeight();
    d.Clear();
    TTickSet xs, ys;
    // Dots need columns and rows, so their style bit asks for both sets.
    ComputeTicks(xs, (style & (StyleGridDots | StyleXGrid | StyleXTicks)) != 0, (style & StyleXTicks) != 0, width,
                 d.area->x, ticks.x);
    ComputeTicks(ys, (style & (StyleGridDots | StyleYGrid | StyleYTicks)) != 0, (style & StyleYTicks) != 0, height,
                 d.area->y, ticks.y);
    if ((style & StyleXGrid) && !(xs.flags & TicksTooClose)) {
        const std::uint16_t c = d.GetGridColour((style & StyleXAltGrid) != 0);
        xs.ForEachDescending([&](int e) { d.VLine(e, 0, height - 1, c); });
    }
    if ((style & StyleYGrid) && !(ys.flags & TicksTooClose)) {
        const std::uint16_t c = d.GetGridColour((style & StyleYAltGrid) != 0);
        ys.ForEachDescending([&](int e) { d.HLine(0, width - 1, e, c); });
    }
    if ((style & StyleGridDots) && !(xs.flags & TicksTooClose) && !(ys.flags & TicksTooClose)) {
        const std::uint16_t c = d.GetDotColour();
        ys.ForEachDescending([&](int row) { xs.ForEachDescending([&](int column) { d.SetPixel(column, row, c); }); });
    }
    // The x axis lies at the row of y = 0 and the y axis at the column of x = 0, so each position
    // comes from the other axis.
    const std::int64_t a = d.area->y.ValueToPixel(RealZero);
    const std::int64_t b = d.area->x.ValueToPixel(RealZero);
    const std::uint16_t axis = d.GetAxisColour();
    const int aLow = ClampToDrawable(a - kMarkHalf, height), aHigh = ClampToDrawable(a + kMarkHalf, height);
    const int bLow = ClampToDrawable(b - kMarkHalf, width), bHigh = ClampToDrawable(b + kMarkHalf, width);
    if (style & StyleXTicks) {
        // Marks that cannot be told apart become one solid band along the axis, five pixels thick:
        // rows 98 to 102 for an axis at row 100.
        if (xs.flags & TicksTooDense)
            d.FillRect(0, width - 1, aLow, aHigh, axis);
        else
            xs.ForEachDescending([&](int e) { d.VLine(e, aLow, aHigh, axis); });
    }
    if (style & StyleYTicks) {
        if (ys.flags & TicksTooDense)
            d.FillRect(bLow, bHigh, 0, height - 1, axis);
        else
            ys.ForEachDescending([&](int e) { d.HLine(bLow, bHigh, e, axis); });
    }
    if (style & StyleXAxis)
        d.HLine(0, width - 1, ClampToDrawable(a, height), axis);
    if (style & StyleYAxis)
        d.VLine(ClampToDrawable(b, width), 0, height - 1, axis);
}
