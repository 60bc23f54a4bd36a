/*
 * Converts between axis values and pixels by a linear map, and checks that a window can be
 * plotted. Init stores the range and flags, ComputeScale widens that range to the effective one,
 * and SetScaleX or SetScaleY fits scale and origin to it; the conversions give meaningful results
 * only after both steps. Scrolling changes neither scale nor origin: pixelOffset is added or taken
 * off at each conversion. The window checks test the widened range rather than the typed one.
 */
#include "Tamsk/plot/drawing/plot_axis.h"

#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kPositionsPerPixel = 128;
constexpr std::int64_t kMarginPixels = 16;
// Centre of pixel 0: (0 + 16.5) x 128.
constexpr std::int64_t kCentreOfPixelZero = 2112;
// Lets valid positions run almost 16 pixels past the last one. For last = 319 the limit is 40832 +
// 4093 = 44925, which lies in pixel 334. The limit is kept in 16 bits, so last may be at most 480.
constexpr int kLimitSlack = 4093;
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

constexpr TBcdReal kNarrowFactor = RealLiteral("1.00000000765");
constexpr TBcdReal kNarrowAroundZero = RealLiteral("7.65E-497");
constexpr TBcdReal kClampMagnitude = RealLiteral("9.999999999995E499");
constexpr TBcdReal kFullScreenSteps = RealLiteral("318");
constexpr TBcdReal kFullScreenColumns = RealLiteral("319");
constexpr TBcdReal kFour = RealLiteral("4");

std::int32_t Saturate(std::int64_t v)
{
    return v < kLowest ? kLowest : v > kHighest ? kHighest : static_cast<std::int32_t>(v);
}

// The rounded position of the centre of pixel i.
TBcdReal PixelCentre(std::int64_t i) { return Round12(realv::Int(i * kPositionsPerPixel + kCentreOfPixelZero)); }

// Positions beyond any pixel arithmetic: far enough that adding an offset
// of any 32-bit pixel count never brings them back.
constexpr std::int64_t kFarPosition = std::int64_t{1} << 62;

// Truncation toward zero of a position, saturated to the far positions;
// undefined and minus infinity the far low end.
std::int64_t TruncatePosition(const TBcdReal &position)
{
    if (position.kind == KindUndefined || position.kind == KindMinusInfinity)
        return -kFarPosition;
    if (position.kind == KindPlusInfinity)
        return kFarPosition;
    const std::int64_t v = RealToInt64(&position);
    // The clamp to 2^62 leaves room in 64 bits for the offset that callers add, at most 2^38 in
    // size.
    return v < -kFarPosition ? -kFarPosition : v > kFarPosition ? kFarPosition : v;
}

} // namespace

bool TRealRange::Contains(const TBcdReal &v) const { return realv::LessEq(min, v) && realv::LessEq(v, max); }

TRealRange TRealRange::Shifted(const TBcdReal &d) const { return {realv::Sub(min, d), realv::Sub(max, d)}; }

TRealRange TRealRange::Offset(const TBcdReal &d) const { return {realv::Add(min, d), realv::Add(max, d)}; }

TRealRange TRealRange::Rounded() const { return {Round12(min), Round12(max)}; }

void TPlotAxis::Init(const TRealRange &window, int first, int last, bool reversed, bool doubled, bool adjust)
{
    range = window;
    limit = static_cast<std::uint16_t>(last * kPositionsPerPixel + kLimitSlack);
    // The count kept is last - first, one less than the number of pixels: 319 for columns 0 to
    // 319. The field has nine bits, so it holds at most 511.
    flags = static_cast<std::uint16_t>(((last - first) << AxisPixelCountShift) & AxisPixelCountMask);
    if (reversed)
        flags |= AxisReversed;
    if (doubled)
        flags |= AxisDoubled;
    if (adjust)
        flags |= AxisAdjust;
    pixelOffset = 0;
    scale = RealOne;
    origin = RealZero;
}

// The adjust argument is separate from the axis's own bit: SetScaleY and StepValue pass false and
// allow for the bit in their pixel arithmetic instead.
TRealRange TPlotAxis::ComputeScale(bool adjust) const
{
    TRealRange r = range;
    if (adjust) {
        // A stored range 0..318 with a count of 319 gives w = 318 / 318 = 1, so the effective
        // range is -1..318 and the stored minimum falls on the second column.
        const TBcdReal w = realv::DivRounded(realv::Sub(r.max, r.min), realv::Int(PixelCount() - 1));
        if (Reversed())
            r.max = realv::AddRounded(r.max, w);
        else
            r.min = realv::SubRounded(r.min, w);
    }
    if (Doubled()) {
        // Half the width goes on each side, so -10..10 becomes -20..20. d is computed before
        // either end moves.
        const TBcdReal d = realv::Half(realv::Sub(r.max, r.min));
        r.max = realv::AddRounded(r.max, d);
        r.min = realv::SubRounded(r.min, d);
    }
    return r;
}

void TPlotAxis::SetScaleX(int first, int last)
{
    const TBcdReal p = PixelCentre(first);
    const TBcdReal q = PixelCentre(last);
    const TRealRange e = ComputeScale(AdjustBit() != 0);
    scale = realv::Div(realv::Sub(q, p), realv::Sub(e.max, e.min));
    origin = realv::Sub(p, realv::Mul(scale, e.min));
}

void TPlotAxis::SetScaleY(int first, int last)
{
    // Rows count downwards, so the minimum belongs to the last row and scale comes out negative.
    const TBcdReal p = PixelCentre(last);
    const TBcdReal q = PixelCentre(first + AdjustBit());
    const TRealRange e = ComputeScale(false);
    scale = realv::Div(realv::Sub(q, p), realv::Sub(e.max, e.min));
    origin = realv::Sub(p, realv::Mul(scale, e.min));
}

std::int32_t TPlotAxis::ValueToPixel(const TBcdReal &v) const
{
    return RealToPixel(Round12(realv::Add(realv::Mul(v, scale), origin)));
}

std::int32_t TPlotAxis::RealToPixel(const TBcdReal &position) const
{
    // The position is truncated before the margin is taken off: positions
    // stay positive over the margin, so its pixels keep their sign.
    if (position.kind == KindUndefined || position.kind == KindMinusInfinity)
        return kLowest;
    if (position.kind == KindPlusInfinity)
        return kHighest;
    // Position 1984, the centre of pixel -1, gives 15.5, then 15 - 16 = -1. Taking the margin off
    // first would leave -0.5, which truncates to pixel 0.
    const TBcdReal pixels = realv::Div(position, realv::Int(kPositionsPerPixel));
    return Saturate(TruncatePosition(pixels) - kMarginPixels + pixelOffset);
}

std::uint16_t TPlotAxis::ValueToPixelTruncated(const TBcdReal &v) const
{
    if (v.kind == KindUndefined)
        return PixelCodeUndefined;
    const TBcdReal position = realv::Add(realv::Mul(v, scale), origin);
    // Tested again after the arithmetic, because TruncatePosition sends undefined to the far low
    // end and it would be reported as below the screen.
    if (position.kind == KindUndefined)
        return PixelCodeUndefined;
    const std::int64_t c = TruncatePosition(position) + std::int64_t{pixelOffset} * kPositionsPerPixel;
    // Positions 0 to 2 are refused because those numbers are the codes themselves.
    if (c > 2 && c <= limit)
        return static_cast<std::uint16_t>(c);
    return c <= 2 ? PixelCodeBelow : PixelCodeAbove;
}

TBcdReal TPlotAxis::PixelToReal(std::int64_t i) const
{
    // Aims at the pixel's centre, half a pixel from either edge, so small rounding errors do not
    // move the value into a neighbour when it is converted back.
    const TBcdReal position = realv::Int((i - pixelOffset) * kPositionsPerPixel + kCentreOfPixelZero);
    return realv::Div(realv::Sub(position, origin), scale);
}

// The ends are not sorted: on an axis with negative scale, a < b gives a min above max.
TRealRange TPlotAxis::PixelRangeToReal(std::int64_t a, std::int64_t b) const { return {PixelToReal(a), PixelToReal(b)}; }

// A doubled axis covers twice the value per pixel, and a reversed one runs the other way. GetRange
// and WindowRange subtract the result, so a positive offset on an x axis shows lower values.
TBcdReal TPlotAxis::PixelOffsetToReal() const
{
    std::int64_t offset = pixelOffset;
    if (Doubled())
        offset *= 2;
    if (Reversed())
        offset = -offset;
    const TBcdReal width = realv::Sub(range.max, range.min);
    return realv::Div(realv::Mul(realv::Int(offset), width), realv::Int(PixelCount() - AdjustBit()));
}

TRealRange TPlotAxis::GetRange() const
{
    return ComputeScale(AdjustBit() != 0).Shifted(PixelOffsetToReal()).Rounded();
}

TRealRange TPlotAxis::WindowRange() const { return range.Shifted(PixelOffsetToReal()).Rounded(); }

TBcdReal TPlotAxis::GetPixelSize() const
{
    const TRealRange e = ComputeScale(AdjustBit() != 0);
    // Divides by the full count because the effective range already includes the extra pixel:
    // -1..318 over 319 gives 1.
    return realv::DivRounded(realv::Sub(e.max, e.min), realv::Int(PixelCount()));
}

// Counts whole steps from the unadjusted minimum. With range 0..318, w is 1, so v = 4.3 and k = 2
// give 4 + 2 = 6. Positive k goes towards larger values, on a reversed axis too.
TBcdReal TPlotAxis::StepValue(const TBcdReal &v, std::int64_t k) const
{
    const TRealRange e = ComputeScale(false);
    const TBcdReal w = realv::Div(realv::Sub(e.max, e.min), realv::Int(PixelCount() - AdjustBit()));
    TBcdReal steps = realv::Div(realv::Sub(v, e.min), w);
    RoundRealTo(&steps, 0, &steps, false);
    steps = realv::Add(steps, realv::Int(k));
    return Round12(realv::Add(e.min, realv::Mul(steps, w)));
}

TRealRange TPlotAxis::PixelStep(std::int64_t n) const
{
    const TRealRange e = ComputeScale(AdjustBit() != 0);
    // Keeps the division below defined for an axis that was never set up, whose count is 0.
    const int count = PixelCount() > 0 ? PixelCount() : 1;
    const TBcdReal d = realv::Mul(realv::Int(n), realv::Div(realv::Sub(e.max, e.min), realv::Int(count)));
    return e.Offset(d).Rounded();
}

TRealRange TPlotAxis::ValueToOffset(const TBcdReal &centre) const
{
    const TRealRange e = ComputeScale(AdjustBit() != 0);
    const TBcdReal half = realv::Half(realv::Sub(e.max, e.min));
    return TRealRange{realv::Sub(centre, half), realv::Add(centre, half)}.Rounded();
}

// Reversal, adjust bit and pixel count are not compared, so equality means the same view only for
// axes set up alike.
bool TPlotAxis::SameView(const TPlotAxis &other) const
{
    return realv::Equal(range.min, other.range.min) && realv::Equal(range.max, other.range.max) &&
           Doubled() == other.Doubled() && pixelOffset == other.pixelOffset;
}

void TPlotAxes::SetUp(const TPlotWindow &window, int width, int height, bool halfWidth, bool wideMargin)
{
    const int first = wideMargin ? -2 : 0;
    const int last = width - 1 + (wideMargin ? 3 : 0);
    // A half-width sketch does without the extra column but doubles its y range; a full-width one
    // does the opposite. Each Init must precede its SetScale call, which reads the range and
    // flags.
    x.Init({window.xMin, window.xMax}, first, last, false, false, !halfWidth);
    x.SetScaleX(first, last);
    y.Init({window.yMin, window.yMax}, 0, height - 1, true, halfWidth, false);
    y.SetScaleY(0, height - 1);
}

TPlotPoint TPlotAxes::PixelToPoint(std::int64_t px, std::int64_t py) const
{
    return {Round12(x.PixelToReal(px)), Round12(y.PixelToReal(py))};
}

TPlotWindow TPlotAxes::Window() const
{
    const TRealRange rx = x.WindowRange();
    const TRealRange ry = y.WindowRange();
    return {rx.min, rx.max, ry.min, ry.max};
}

TBcdReal GetXPixelWidth(const TRealRange &r) { return realv::DivRounded(realv::Sub(r.max, r.min), kFullScreenSteps); }

TBcdReal ClampToFinite(const TBcdReal &v)
{
    // Widening can push an end beyond what can be plotted. Turning it into an infinity lets
    // CheckRange catch it with its finite test.
    if (IsInfiniteReal(&v) || (IsFiniteReal(&v) && AbsGreaterEqualReal(&v, &kClampMagnitude)))
        return IsNegativeKind(v.kind) ? RealMinusInfinityShown : RealPlusInfinityShown;
    return Round12(v);
}

bool IsRangeTooNarrow(const TBcdReal &min, const TBcdReal &max)
{
    // Away from zero the gap is relative: for min = 1, max must exceed 1.00000000765. A range that
    // touches or spans zero has no such base, so its width is compared with a fixed tiny value.
    if (realv::Less(RealZero, min))
        return !realv::Less(realv::Mul(min, kNarrowFactor), max);
    if (realv::Less(max, RealZero))
        return !realv::Less(min, realv::Mul(max, kNarrowFactor));
    return !realv::Less(kNarrowAroundZero, realv::Sub(max, min));
}

namespace {

// The order matters: comparing the ends needs finite values, and IsRangeTooNarrow needs min < max.
int CheckRange(const TRealRange &r, int notFinite, int order, int narrow)
{
    if (!IsFiniteReal(&r.min) || !IsFiniteReal(&r.max))
        return notFinite;
    if (!realv::Less(r.min, r.max))
        return order;
    return IsRangeTooNarrow(r.min, r.max) ? narrow : 0;
}

} // namespace

int CheckXRange(const TRealRange &x, bool split)
{
    TRealRange e = x;
    // Widens by the same extra column as ComputeScale: 0..318 is checked as -1..318. Equal or
    // swapped ends stay so and get the order message.
    if (!split)
        e.min = ClampToFinite(realv::Sub(x.min, realv::Div(realv::Sub(x.max, x.min), kFullScreenSteps)));
    return CheckRange(e, WindowMsgResolution, WindowMsgXOrder, WindowMsgXNarrow);
}

int CheckYRange(const TRealRange &y, bool split)
{
    TRealRange e = y;
    if (split) {
        const TBcdReal quarter = realv::Div(realv::Sub(y.max, y.min), kFour);
        e.min = ClampToFinite(realv::Sub(y.min, quarter));
        e.max = ClampToFinite(realv::Add(y.max, quarter));
    }
    return CheckRange(e, WindowMsgYSplitBroad, WindowMsgYOrder, WindowMsgYNarrow);
}

bool IsValidPlotWindow(const TPlotWindow &w, bool split)
{
    for (const TBcdReal *v : {&w.xMin, &w.xMax, &w.yMin, &w.yMax})
        if (!IsFiniteReal(v))
            return false;
    return CheckXRange({w.xMin, w.xMax}, split) == 0 && CheckYRange({w.yMin, w.yMax}, split) == 0;
}

// Undoes the widening of ComputeScale. Unsplit, -1..318 gives -1 + 319 / 319 = 0 as xMin; split, a
// y range of -20..20 loses a quarter at each end and gives -10..10. The result is not checked
// here.
TPlotWindow WindowFromEffective(const TPlotWindow &e, bool split)
{
    TPlotWindow w = e;
    if (!split) {
        w.xMin = ClampToFinite(realv::Add(e.xMin, realv::Div(realv::Sub(e.xMax, e.xMin), kFullScreenColumns)));
        return w;
    }
    const TBcdReal quarter = realv::Div(realv::Sub(e.yMax, e.yMin), kFour);
    w.yMin = ClampToFinite(realv::Add(e.yMin, quarter));
    w.yMax = ClampToFinite(realv::Sub(e.yMax, quarter));
    return w;
}
