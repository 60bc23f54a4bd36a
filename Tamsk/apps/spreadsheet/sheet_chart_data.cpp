/*
 * Turns the value of a chart's data source into series of doubles and computes the axes to draw
 * them on. LoadChartData evaluates the source and passes the value to ReadChartSeries;
 * ComputeChartRange then converts to percentages where the chart shows them and hands the lowest
 * and highest plotted values to ChartAxisFor. An undefined entry keeps its place as NaN, so
 * categories stay aligned across series. Each series caches its minimum and maximum, so Recount
 * has to follow a change to the values.
 */
#include "Tamsk/apps/spreadsheet/sheet_chart_data.h"

#include "Tamsk/apps/spreadsheet/sheet_cell.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_variables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

double ValueOf(const TVexaObj *item)
{
    TBcdReal real;
    // The empty test comes first because the empty value is itself a real zero and would otherwise
    // be plotted as 0.
    if (IsEmptyValue(item) || !(IsObjectOfType(item, ObjReal) || IsObjectOfType(item, ObjInteger)) ||
        !GetRealValue(item, &real))
        return kUndefined;
    const double v = RealToDouble(&real);
    // Folding non-finite results into NaN lets later code use isfinite as its single test for a
    // defined value.
    return std::isfinite(v) ? v : kUndefined;
}

void Include(TChartSeries &s, double v)
{
    if (!std::isfinite(v))
        return;
    // The first defined value replaces the initial zeros, so 5 and 8 give 5..8 and not 0..8.
    s.minimum = s.anyDefined ? std::min(s.minimum, v) : v;
    s.maximum = s.anyDefined ? std::max(s.maximum, v) : v;
    s.anyDefined = true;
}

TChartSeries SeriesOf(const TVexaObj *value)
{
    TChartSeries s;
    if (IsObjectOfType(value, ObjList)) {
        const int n = ListCount(value);
        s.values.reserve(n);
        for (int i = 0; i < n; ++i)
            s.values.push_back(ValueOf(ListItems(value)[i]));
    } else {
        s.values.push_back(ValueOf(value));
    }
    for (double v : s.values)
        Include(s, v);
    return s;
}

void Recount(TChartData &data)
{
    data.categories = 0;
    for (TChartSeries &s : data.series) {
        data.categories = std::max<int>(data.categories, static_cast<int>(s.values.size()));
        // Clearing the flag is enough, as Include overwrites both ends at the first defined value.
        // Without one they keep old numbers, so readers must check anyDefined.
        s.anyDefined = false;
        for (double v : s.values)
            Include(s, v);
    }
}

// Extends lo..hi (seen marks the first value) by v when v is finite.
void Widen(double v, double &lo, double &hi, bool &seen)
{
    if (!std::isfinite(v))
        return;
    lo = seen ? std::min(lo, v) : v;
    hi = seen ? std::max(hi, v) : v;
    seen = true;
}

// A series shorter than the longest one reads as undefined past its end, which lets callers loop
// over all categories.
double At(const TChartSeries &s, int i) { return i < static_cast<int>(s.values.size()) ? s.values[i] : kUndefined; }

// Per category, each value as a share of the category's absolute sum.
void ToPercentOfCategory(TChartData &data)
{
    // Signs are kept: 30 and -10 have an absolute sum of 40 and become 75 and -25.
    for (int i = 0; i < data.categories; ++i) {
        double sum = 0;
        for (const TChartSeries &s : data.series)
            if (std::isfinite(At(s, i)))
                sum += std::fabs(At(s, i));
        // A zero sum cannot be divided by, and an overflowed one would turn the values into 0, so
        // such a category is left as it is.
        if (sum == 0 || !std::isfinite(sum))
            continue;
        for (TChartSeries &s : data.series)
            if (i < static_cast<int>(s.values.size()) && std::isfinite(s.values[i]))
                s.values[i] = s.values[i] * 100 / sum;
    }
}

// The same conversion along one series: 1, 1, 2 become 25, 25, 50.
void ToPercentOfSeries(TChartData &data)
{
    for (TChartSeries &s : data.series) {
        double sum = 0;
        for (double v : s.values)
            if (std::isfinite(v))
                sum += std::fabs(v);
        if (sum == 0 || !std::isfinite(sum))
            continue;
        for (double &v : s.values)
            if (std::isfinite(v))
                v = v * 100 / sum;
    }
}

} // namespace

namespace spreadsheet {

TChartData LoadChartData(TVexaObj *source, const TSheetAppData *sheet)
{
    TChartData data;
    if (!source)
        return data;
    if (char16_t *text = ObjectToNewTextStd(source)) {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0, mask = 0;
        const int n = ParseRange(text, sheet, &r1, &c1, &r2, &c2, &mask);
        // The whole text must be one reference with a row and a column: A1:B4 counts, while
        // A1:B4*2 leaves text over and keeps both fields at -1.
        if (n > 0 && text[n] == 0 && r1 > 0 && c1 > 0) {
            // The corners may come in either order, so B5:A2 gives row 2 and column 1. A second
            // end of 0 falls back to the first.
            data.firstRow = std::min(r1, r2 > 0 ? r2 : r1);
            data.firstColumn = std::min(c1, c2 > 0 ? c2 : c1);
        }
        std::free(text);
    }
    // Holds the source across its evaluation; the matching release stands at the end, which both
    // outcomes below reach.
    HoldObject(source);
    TVexaObj *value = EvalObjectFor(source, EvalFlagNoInteraction, SystemEvalTimeLimit());
    HoldObject(value);
    // No value at all is reported as lack of memory.
    if (!value || IsErrorObject(value))
        data.errorCode = value ? ErrorObjectCode(value) : ErrInsufficientMemory;
    else
        ReadChartSeries(value, &data);
    DropObjectRef(value);
    UnholdObject(source);
    return data;
}

void ReadChartSeries(const TVexaObj *value, TChartData *data)
{
    data->series.clear();
    // One inner list is enough: {1,{2,3}} gives two series, {1} and {2,3}. An empty list gives one
    // series without values, for which HasData is false.
    const bool listOfLists = IsObjectOfType(value, ObjList) && ListCount(value) > 0 &&
                             std::any_of(ListItems(value), ListItems(value) + ListCount(value),
                                         [](const TVexaObj *item) { return IsObjectOfType(item, ObjList); });
    if (listOfLists) {
        for (int i = 0; i < ListCount(value); ++i)
            data->series.push_back(SeriesOf(ListItems(value)[i]));
    } else if (value) {
        data->series.push_back(SeriesOf(value));
    }
    Recount(*data);
}

TChartAxis ChartAxisFor(double lo, double hi)
{
    TChartAxis axis;
    // Unusable bounds become 0..0, which the widening below turns into 0..1 with step 0.1.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        lo = 0, hi = 0;
    if (hi < lo)
        std::swap(lo, hi);
    // Far beyond any chart: keeps the width finite.
    lo = std::clamp(lo, -1e300, 1e300);
    hi = std::clamp(hi, -1e300, 1e300);
    if (hi == lo)
        hi = lo + 1;
    // For 0..37 the width is 37, e is 1 and unit is 1, so d is 37 and the step 5. The unit is
    // chosen so that d lies between 10 and 100.
    const double width = hi - lo;
    const int e = static_cast<int>(std::floor(std::log10(width)));
    const double unit = std::pow(10.0, e - 1);
    // The first two significant digits, rounded up when more follow.
    const double scaled = width / unit;
    // The small tolerance keeps rounding noise in the division from pushing d up by one.
    double d = std::floor(scaled);
    if (scaled - d > 1e-9 * scaled)
        d += 1;
    // These limits leave roughly 5 to 15 steps across the width.
    double step = d <= 15 ? unit : d <= 25 ? 2 * unit : d <= 50 ? 5 * unit : 10 * unit;
    const double place = step < 10 * unit ? unit : 10 * unit;
    // Truncation moves towards zero, which for a negative bound is inside the range, so one more
    // place is taken off: with place 1, -3.5 becomes -3 and then -4.
    double minimum = std::trunc(lo / place) * place;
    if (lo < 0 && minimum != lo)
        minimum -= place;
    axis.minimum = minimum;
    // Lowering the minimum can leave minimum plus width short of hi: for -3.5..37 that is -4 +
    // 40.5 = 36.5, so hi is used.
    axis.maximum = std::max(minimum + width, hi);
    axis.step = step > 0 && std::isfinite(step) ? step : width;
    return axis;
}

// Percentages overwrite the values in place, so showing the data as another kind or subtype needs
// the series read again.
void ComputeChartRange(TChartData &data, std::int32_t kind, std::int32_t subtype)
{
    if (kind == ChartPie)
        ToPercentOfSeries(data);
    else if (kind != ChartScatter && subtype == ChartPercent)
        ToPercentOfCategory(data);
    Recount(data);
    double lo = 0, hi = 0;
    bool seen = false;
    if (kind == ChartScatter) {
        double xlo = 0, xhi = 0;
        bool xseen = false;
        for (std::size_t j = 0; j < data.series.size(); ++j) {
            const TChartSeries &s = data.series[j];
            if (!s.anyDefined)
                continue;
            // Scatter series alternate: even positions hold X values and odd ones Y values, each
            // widening its own axis.
            if (j % 2 == 0) {
                Widen(s.minimum, xlo, xhi, xseen);
                Widen(s.maximum, xlo, xhi, xseen);
            } else {
                Widen(s.minimum, lo, hi, seen);
                Widen(s.maximum, lo, hi, seen);
            }
        }
        data.xAxis = ChartAxisFor(xlo, xhi);
    } else if (subtype == ChartClusters || kind == ChartPie) {
        for (const TChartSeries &s : data.series)
            if (s.anyDefined) {
                Widen(s.minimum, lo, hi, seen);
                Widen(s.maximum, lo, hi, seen);
            }
    } else {
        // Stacked (and percentages): from 0, over the sums of each category.
        seen = true;
        // The range starts out as 0..0 and already seen, so the axis covers zero.
        for (int i = 0; i < data.categories; ++i) {
            double negative = 0, positive = 0, running = 0;
            for (const TChartSeries &s : data.series) {
                const double v = At(s, i);
                if (!std::isfinite(v))
                    continue;
                (v < 0 ? negative : positive) += v;
                running += v;
                // Bars stack negative and positive values apart, other kinds follow the running
                // sum. For 3, -5, 4 bars span -5..7, while the running sums 3, -2, 2 span -2..3.
                if (kind != ChartBars)
                    Widen(running, lo, hi, seen);
            }
            if (kind == ChartBars) {
                Widen(negative, lo, hi, seen);
                Widen(positive, lo, hi, seen);
            }
        }
    }
    // When nothing was defined, lo and hi are still 0 and the axis becomes 0..1.
    data.values = ChartAxisFor(lo, hi);
}

} // namespace spreadsheet
