/*
 * Turns the numbers of a test or interval into a picture that can be drawn column by column.
 * BuildPlotModel fixes the value axis, then the vertical scale, then the region bounds; the other
 * functions read the finished model. It calls PlotDensity on the half-built model, so centre,
 * spread, df and studentT must be set before the peak is taken.
 */
#include "Tamsk/apps/inference/inference_plot_model.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <algorithm>
#include <cmath>

namespace inference {

namespace {

constexpr double kMaxHalfWidth = 30;
constexpr double kTDensityLimit = 30;   // more degrees of freedom: the normal curve

bool Ok(TErrorCode code) { return code == ErrNone || code == ErrInexact; }

TBcdReal R(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

} // namespace

double PlotDensity(const TPlotModel &model, double x)
{
    TBcdReal out{};
    if (model.studentT) {
        // The t density is evaluated at the standardised value, so the result is divided by the
        // spread to give a density per unit of x. The normal branch hands over the mean and sigma
        // and needs no such step.
        const TBcdReal n = R(model.df), t = R((x - model.centre) / model.spread);
        if (!Ok(StudentPdfReal(&n, &t, &out)))
            return -1;
        return RealToDouble(&out) / model.spread;
    }
    const TBcdReal rx = R(x), mean = R(model.centre), sigma = R(model.spread);
    if (!Ok(NormalPdfReal(&rx, &mean, &sigma, &out)))
        return -1;
    return RealToDouble(&out);
}

bool BuildPlotModel(const TPlotInputs &in, int width, int height, int lineHeight, TPlotModel &out)
{
    out = TPlotModel{};
    const double s = in.score, d = in.spread;
    if (!std::isfinite(s) || !std::isfinite(d) || d <= 0 || !std::isfinite(in.centre) || width < 2)
        return false;
    out.interval = in.interval;
    out.alternative = in.alternative;
    out.width = width;
    out.height = height;
    out.lineHeight = lineHeight;
    out.baseline = height - 2 * lineHeight - 3;
    out.score = s;
    out.spread = d;
    out.centre = in.centre;
    out.studentT = IsTKind(in.type) && in.df > 0 && in.df <= kTDensityLimit;
    out.df = in.df;

    // The score range: ±g, widened to |s| (at most 30) on the score's side,
    // or on both sides for the not-equal alternative.
    const double g = in.interval ? 3.5 : 4;
    double lo = g, hi = g;
    // With score 12 and alternative 1 the axis runs from centre - 4 spreads to centre + 12
    // spreads; a score of 50 stops at 30.
    if (std::fabs(s) >= 4) {
        const double r = std::min(std::fabs(s), kMaxHalfWidth);
        if (in.alternative == 2)
            lo = hi = r;
        else if (s >= 0)
            hi = r;
        else
            lo = r;
    }
    out.left = in.centre - lo * d;
    out.right = in.centre + hi * d;
    // There are width - 1 steps between width columns, so the last column falls on right. The
    // width < 2 test above keeps the divisor from being zero.
    out.perPixel = (out.right - out.left) / (width - 1);

    // Both densities are highest at the centre, so this one value sets the scale.
    const double peak = PlotDensity(out, in.centre);
    const int room = height - lineHeight * (in.interval ? 3 : 4) - 8;
    // Written as a negation so that NaN fails too, along with the -1 of a failed density.
    if (!(peak > 0) || !std::isfinite(peak) || room <= 0)
        return false;
    // A peak of 0.4 in 80 pixels gives 0.005 per pixel, so a density of 0.2 stands about 40 pixels
    // high.
    out.scale = peak / room;

    // The region: the P-value area of the observed statistic, or in the
    // adjust mode the rejection region; for intervals the interval.
    double lower = 0, upper = 0;
    if (in.interval) {
        if (IsTKind(in.type)) {
            lower = in.critScore;
            upper = -lower;
        } else {
            lower = in.critVal1;
            upper = in.critVal2;
        }
    } else if (MirrorsScore(in.type)) {
        lower = in.adjust ? in.critScore : in.testScore;
        upper = -lower;
    } else if (in.adjust) {
        lower = in.critVal1;
        upper = in.critVal2;
    } else {
        lower = in.testValue;
        // The bound mirrored about the centre: with centre 0.5 and observed value 0.6 it is 0.4.
        upper = 2 * in.centre - lower;
    }
    // One-sided tests compare against lower alone, so there it must stay the statistic itself and
    // is not swapped.
    if (in.interval || in.alternative == 2) {
        if (upper < lower)
            std::swap(lower, upper);
    }
    out.lower = lower;
    out.upper = upper;
    return true;
}

bool InPlotRegion(const TPlotModel &model, double x)
{
    if (model.interval)
        return model.lower <= x && x <= model.upper;
    switch (model.alternative) {
    case 1:
        return x >= model.lower;
    case 0:
        return x <= model.lower;
    default:
        return x <= model.lower || x >= model.upper;
    }
}

double ColumnValue(const TPlotModel &model, int column) { return model.left + column * model.perPixel; }

int ValueColumn(const TPlotModel &model, double x)
{
    if (!(model.perPixel > 0) || !std::isfinite(x))
        return 0;
    // Rounds to the nearest column and clamps while still a double, so a distant x cannot overflow
    // the int.
    const double c = std::round((x - model.left) / model.perPixel);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(model.width - 1)));
}

std::vector<std::uint8_t> CurveHeights(const TPlotModel &model)
{
    std::vector<std::uint8_t> heights(static_cast<std::size_t>(std::max(model.width, 0)), 0);
    for (int i = 0; i < model.width; ++i) {
        const double density = PlotDensity(model, ColumnValue(model, i));
        // A density that failed (-1) gives height 0; heights above 255 are cut to fit the byte.
        const double h = density > 0 && model.scale > 0 ? std::trunc(density / model.scale) : 0;
        heights[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
    }
    return heights;
}

} // namespace inference
