/*
 * Samples a curve through an evaluator, turns each point into a pair of screen codes and draws
 * pixels or lines from them. The two stepping loops draw as they go, keeping just the previous
 * pair. PlotIncremental first collects a table of coarse samples and then lets Refine halve each
 * interval until its ends are close enough to join, so an interruption while the table is being
 * filled leaves nothing drawn. The loops share the interrupt state, which is tested after each
 * evaluation.
 */
#include "Tamsk/plot/drawing/plot_loops.h"

#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <algorithm>
#include <bit>

namespace {

// Sub-pixel line ends: the code less the 16-pixel shift.
constexpr int kCodeShift = 2048;

} // namespace

// What one PlotIncremental run shares with its recursion. Positions are integers u, PlotSpan apart
// between coarse samples, and At maps them onto the parameter range: for 0 to 10 with 3 samples
// the denominator is 32768, so u = 16384 gives 5. Each parameter is computed afresh from u, so
// rounding errors do not add up along the curve.
struct ABCPlotter::TIncremental {
    ABCEvaluator &evaluator;
    TBcdReal tMin;
    TBcdReal diff;
    TBcdReal denominator;
    std::int64_t minimumSpan;

    TBcdReal At(std::int64_t u) const
    {
        return Round12(realv::Add(tMin, realv::Div(realv::Mul(realv::Int(u), diff), denominator)));
    }
};

void ABCPlotter::ColumnRange(int *first, int *last) const
{
    *first = 0;
    *last = GetWidth() - 1;
}

void ABCPlotter::PlotPair(TCodePair p)
{
    if (IsValidPair(p))
        bitmap->SetPixel(PixelOfCode(CodeX(p)), PixelOfCode(CodeY(p)), colour);
}

// Does not test the pairs, so the caller must decide first: the stepping loops ask IsValidPair,
// Refine goes by CodeDistance.
void ABCPlotter::Connect(TCodePair a, TCodePair b)
{
    bitmap->DrawLineFine(CodeX(a) - kCodeShift, CodeY(a) - kCodeShift, CodeX(b) - kCodeShift,
                         CodeY(b) - kCodeShift, colour);
}

TCodePair ABCPlotter::Sample(ABCEvaluator &evaluator, const TBcdReal &t)
{
    return PointToCodes(*area, evaluator.Evaluate(t));
}

void ABCPlotter::PlotFunction(ABCEvaluator &evaluator, const TBcdReal &xStep, bool connect)
{
    if (interrupt.Stopped())
        return;
    // Starts as an empty range, so nothing is plotted if ColumnRange leaves it alone.
    int first = 0, last = -1;
    ColumnRange(&first, &last);
    if (last < first)
        return;
    TBcdReal x = Round12(area->x.PixelToReal(first));
    // The horizontal code comes from the column and not from x, so rounding in the accumulated x
    // cannot shift a point sideways.
    TCodePair previous =
        MakeCodePair(PixelCodeOf(first), area->y.ValueToPixelTruncated(evaluator.Evaluate(x).y));
    PlotPair(previous);
    if (interrupt.Test())
        return;
    for (int column = first + 1; column <= last; ++column) {
        x = Round12(realv::Add(x, xStep));
        const TCodePair current =
            MakeCodePair(PixelCodeOf(column), area->y.ValueToPixelTruncated(evaluator.Evaluate(x).y));
        PlotPair(current);
        if (connect && IsValidPair(previous) && IsValidPair(current))
            Connect(previous, current);
        // An invalid pair is kept as well; this is what leaves the gap on both sides of an
        // undefined value.
        previous = current;
        if (interrupt.Test())
            return;
    }
}

void ABCPlotter::PlotByStep(const TRealRange &range, ABCEvaluator &evaluator, const TBcdReal &step, bool connect)
{
    if (interrupt.Stopped() || !realv::Less(RealZero, step))
        return;
    TCodePair previous = Sample(evaluator, range.min);
    PlotPair(previous);
    if (interrupt.Test())
        return;
    TBcdReal last = Round12(range.min);
    TBcdReal t = realv::Add(range.min, step);
    // The maximum is sampled only if a step lands on it: 0 to 1 by 0.3 ends at 0.9.
    while (realv::LessEq(t, range.max)) {
        t = Round12(t);
        // A step below the resolution of T would sample the same T forever.
        if (!realv::Less(last, t))
            return;
        last = t;
        const TCodePair current = Sample(evaluator, t);
        PlotPair(current);
        if (connect && IsValidPair(previous) && IsValidPair(current))
            Connect(previous, current);
        previous = current;
        if (interrupt.Test())
            return;
        t = realv::Add(t, step);
    }
}

void ABCPlotter::PlotIncremental(const TRealRange &range, ABCEvaluator &evaluator, std::int64_t n, int depth)
{
    if (interrupt.Stopped())
        return;
    if (n > 1) {
        // Halving bounds the table, and the added depth makes up for the wider intervals: 10000
        // samples at depth 4 become 2500 at depth 6.
        while (n > PlotIncrementalMaxSamples) {
            n /= 2;
            ++depth;
        }
    } else {
        n = 2;
    }
    // The clamp keeps the smallest span at 1 or more, since 16384 >> 14 is 1.
    TIncremental run{evaluator, range.min, realv::Sub(range.max, range.min),
                     realv::Int((n - 1) * PlotSpan), PlotSpan >> std::clamp(depth, 0, 14)};
    std::int64_t count = n - 1;
    // Drops end intervals that reach past the maximum. A reversed range such as 5 to 1 loses them
    // all, and nothing is drawn.
    while (count > 0 && realv::Less(range.max, run.At(count * PlotSpan - 1)))
        --count;
    std::vector<TCodePair> p(static_cast<std::size_t>(count + 1));
    p[0] = Sample(evaluator, range.min);
    if (interrupt.Test() || count == 0)
        return;
    p[static_cast<std::size_t>(count)] = Sample(evaluator, range.max);
    if (interrupt.Test())
        return;
    auto at = [&p](std::int64_t i) -> TCodePair & { return p[static_cast<std::size_t>(i)]; };
    // Coarse pass: every even index.
    for (std::int64_t s = static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(count))); s > 2; s /= 2) {
        // The stride halves each round, so each even index is sampled once: with count 10 the
        // order is 8, then 4, then 2 and 6.
        const std::int64_t h = s / 2;
        for (std::int64_t i = h; i < count; i += s) {
            at(i) = Sample(evaluator, run.At(i * PlotSpan));
            if (interrupt.Test())
                return;
        }
    }
    // Fine pass: an odd index between two ends off screen the same way is
    // not evaluated.
    for (std::int64_t i = 1; i < count; i += 2) {
        const TCodePair left = at(i - 1), right = at(std::min(i + 1, count));
        if (IsValidPair(left) || CodeDistance(left, right) != CodeDistanceNone) {
            at(i) = Sample(evaluator, run.At(i * PlotSpan));
            if (interrupt.Test())
                return;
        } else {
            at(i) = left;
        }
    }
    for (std::int64_t i = 1; i <= count && !interrupt.Stopped(); ++i)
        Refine(run, (i - 1) * PlotSpan, at(i - 1), PlotSpan, CodeDistance(at(i - 1), at(i)), at(i));
}

// Joins a and b if they are close, else samples the middle and treats both halves alike. The
// caller passes the distance d of a and b, which it already knows. At depth 4 the smallest span is
// 1024, so halves of 8192, 4096 and 2048 recurse and the half of 1024 ends the recursion.
void ABCPlotter::Refine(TIncremental &run, std::int64_t u, TCodePair a, std::int64_t len, std::uint32_t d,
                        TCodePair b)
{
    if (d == CodeDistanceNone || interrupt.Stopped())
        return;
    if (d <= CodeDistance8Px) {
        Connect(a, b);
        return;
    }
    const std::int64_t half = len / 2;
    TCodePair m = Sample(run.evaluator, run.At(u + half));
    if (interrupt.Test())
        return;
    const std::uint32_t dA = CodeDistance(a, m), dB = CodeDistance(m, b);
    if (run.minimumSpan < half) {
        Refine(run, u, a, half, dA, m);
        Refine(run, u + half, m, half, dB, b);
        return;
    }
    // At the minimum span the middle point's off-screen codes go to the edge.
    std::uint16_t mx = CodeX(m), my = CodeY(m);
    if (mx == PixelCodeBelow)
        mx = 3;
    else if (mx == PixelCodeAbove)
        mx = area->x.limit;
    if (my == PixelCodeBelow)
        my = 3;
    else if (my == PixelCodeAbove)
        my = area->y.limit;
    m = MakeCodePair(mx, my);
    // A longer half is drawn only if the other half moves noticeably too. When one half covers
    // nearly the whole distance, the curve probably jumps there, and that half is left out. The
    // distances are those measured before the middle point was moved to the edge.
    if (dA <= CodeDistance8Px || (dA <= CodeDistance64Px && dB > CodeDistance2Px))
        Connect(a, m);
    if (dB <= CodeDistance8Px || (dB <= CodeDistance64Px && dA > CodeDistance2Px))
        Connect(m, b);
}
