/*
 * Holds what a Statistics 1Var plot shows and where its trace stands, apart from the drawing.
 * Compute checks and evaluates the checked analyses, then prepares bins, five-number boxes, point
 * pairs or bar positions according to the plot type. The trace is the pair of analysis and item:
 * Move, StepCurve, JumpTo and RestoreTrace change it, and Cursor turns it into coordinates that
 * the values line also uses. Autoscale derives a window from the prepared data, so it needs a
 * successful Compute first, as the trace does.
 */
#include "Tamsk/apps/stats/one_var/stat1_plot_model.h"

#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_compute.h"
#include "Tamsk/apps/stats/one_var/stat1_texts.h"
#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace stat1 {

namespace {

constexpr std::uint32_t kStringPercent = 900, kStringCumulative = 901, kStringFirstValueName = 895;

TBcdReal Real(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

TBcdReal IntReal(std::int64_t v)
{
    TBcdReal r{};
    Int64ToReal(v, &r);
    return r;
}

TBcdReal Unpacked(TCompactReal c)
{
    TBcdReal r{};
    UnpackCompactReal(c, &r);
    return r;
}

double D(const TBcdReal &r) { return RealToDouble(&r); }

TBcdReal Add(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r{};
    AddRealRounded(&a, &b, &r);
    return r;
}

TBcdReal Sub(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r{};
    SubRealRounded(&a, &b, &r);
    return r;
}

TBcdReal Div(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r{};
    DivRealRounded(&a, &b, &r);
    return r;
}

std::u16string Text(const TBcdReal &r)
{
    char16_t buffer[FormatRealBufferSize];
    CCalcPrintData format(false);
    FormatReal(&r, buffer, &format);
    std::u16string out(buffer);
    // The Unicode minus sign becomes a plain hyphen in the caption's text.
    for (char16_t &c : out)
        if (c == u'\u2212')
            c = u'-';
    return out;
}

// Index 0 gives "H1". A single character is added, so this holds for one-digit numbers.
std::u16string Name(int analysis) { return {u'H', static_cast<char16_t>(u'1' + analysis)}; }

std::u16string Number(std::uint64_t n)
{
    std::u16string out;
    // The loop runs at least once, so 0 gives "0" and not an empty text.
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n);
    return out;
}

// [lo, hi] widened by (hi - lo) / below at the lower end and / above at the
// upper one; an empty range becomes one unit wide around its value first.
void Widen(double &lo, double &hi, double below, double above)
{
    // The test is written so that equal bounds, which would give a zero span, are spread first: 5
    // to 5 becomes 4 to 6, and with divisors of 10 then 3.8 to 6.2.
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    const double span = hi - lo;
    lo -= span / below;
    hi += span / above;
}

// The bounds start inverted at the infinities, so the first point sets all four and Empty holds
// until then. Points with a coordinate that is not a number are left out.
struct TBounds {
    double xMin = HUGE_VAL, xMax = -HUGE_VAL, yMin = HUGE_VAL, yMax = -HUGE_VAL;
    void Add(double x, double y)
    {
        if (std::isnan(x) || std::isnan(y))
            return;
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    bool Empty() const { return !(xMin <= xMax); }
};

// Indices of the analysis's values, ascending by value.
std::vector<std::uint32_t> SortedOrder(const TStat1Analysis &a)
{
    std::vector<std::uint32_t> order(a.count);
    std::iota(order.begin(), order.end(), 0u);
    // A stable sort keeps equal values in their column order, so their frequencies are visited in
    // a repeatable order.
    std::stable_sort(order.begin(), order.end(), [&a](std::uint32_t i, std::uint32_t j) {
        const TBcdReal x = Unpacked(a.Value(i)), y = Unpacked(a.Value(j));
        return LessReal(&x, &y);
    });
    return order;
}

} // namespace

TErrorCode CheckPlotData(TStat1VarAppData &data, int type, int *failing)
{
    *failing = -1;
    if (LowestChecked(data) < 0)
        return ErrNoDefinitionChecked;
    TErrorCode code = EvaluateAll(data, failing);
    if (!IsMathOk(code))
        return code;
    bool any = false;
    for (int i = 0; i < AnalysisCount; ++i) {
        const TStat1Analysis &a = data.analyses[i];
        if (!data.Checked(i) || a.plotType != type)
            continue;
        // No values is an error for this analysis unless FreqSingle is set; in that case it is
        // passed over, and the plot fails only if no analysis of the type has values.
        if (a.count == 0 && !(a.dataFlags & FreqSingle)) {
            *failing = i;
            return ErrStatDataSizeMismatch;
        }
        any = any || a.count != 0;
    }
    return any ? ErrNone : ErrInsufficientStatData;
}

int PlotTypeToShow(const TStat1VarAppData &data)
{
    const int lowest = LowestChecked(data);
    return lowest < 0 ? static_cast<int>(PlotHistogram) : data.analyses[lowest].plotType;
}

std::vector<int> TStat1PlotModel::Analyses(const TStat1VarAppData &data) const
{
    std::vector<int> out;
    // Boxes, lines and bars draw every checked analysis of their type together; the other types
    // draw just the traced one.
    const bool every = type == PlotBoxWhisker || type == PlotLine || type == PlotBar;
    for (int i = 0; i < AnalysisCount; ++i)
        if (data.Checked(i) && data.analyses[i].plotType == type && data.analyses[i].count != 0 &&
            (every || i == analysis))
            out.push_back(i);
    return out;
}

TErrorCode TStat1PlotModel::ComputeHistogram(TStat1VarAppData &data, bool layoutFromData)
{
    TStat1Analysis &a = data.analyses[analysis];
    std::vector<std::uint32_t> order;
    // With a frequency column that is not single, ComputeAnalysis supplies the order and also
    // refuses bad frequencies. Otherwise sorting the values is enough.
    if (HasFrequency(data, analysis) && !(a.dataFlags & FreqSingle)) {
        TStat1Results results;
        const TErrorCode code = ComputeAnalysis(data, analysis, 0, results, &order);
        if (!IsMathOk(code))
            return code;
    } else {
        order = SortedOrder(a);
    }
    if (layoutFromData) {
        // Sorted order makes the first value the minimum and the last the maximum, so at least one
        // value is needed. The layout is written back to Hwidth, Hmin and Hmax, and the width may
        // have been raised to its smallest value.
        TBcdReal width = data.Real(WordHwidth), low{}, high{};
        BinLayoutFromData(Unpacked(a.Value(order.front())), Unpacked(a.Value(order.back())), &width, &low, &high);
        data.SetReal(WordHwidth, width);
        data.SetReal(WordHmin, low);
        data.SetReal(WordHmax, high);
    }
    histogram.hwidth = data.Real(WordHwidth);
    histogram.hmin = data.Real(WordHmin);
    histogram.hmax = data.Real(WordHmax);
    // Values and frequencies are read through the same sorted index, which keeps the pairs
    // together and gives BuildHistogram the ascending values it needs.
    return BuildHistogram(
        histogram, a.count, [&](std::uint32_t i) { return Unpacked(a.Value(order[i])); },
        [&](std::uint32_t i) { return Unpacked(a.Freq(order[i])); });
}

TErrorCode TStat1PlotModel::Compute(TStat1VarAppData &data, int plotType, bool layoutFromData, int *failing)
{
    // The whole trace and the earlier pictures are reset before the checks, so a failed call
    // leaves analysis at -1 or at the analysis it was working on.
    type = plotType;
    analysis = -1;
    item = 0;
    lastBin = false;
    cumulative = false;
    histogram = THistogram{};
    pairs.clear();
    barCount = 0;
    TErrorCode code = CheckPlotData(data, type, failing);
    if (!IsMathOk(code))
        return code;
    // The analysis is reported as failing from here on, and *failing is set back to -1 at the end
    // once nothing has gone wrong.
    analysis = FindAnalysisOfType(data, type);
    *failing = analysis;
    switch (type) {
    case PlotHistogram:
        code = ComputeHistogram(data, layoutFromData);
        // With a single bin the first item is also the last, so its interval is shown closed from
        // the start.
        lastBin = histogram.binCount == 1;
        break;
    case PlotBoxWhisker:
        for (int i : Analyses(data)) {
            TStat1Results results;
            code = ComputeAnalysis(data, i, 0, results);
            if (!IsMathOk(code)) {
                *failing = i;
                break;
            }
            // The five slots from SlotMin on are taken in order, and that order is also the order
            // of the trace items and of their names in the values line.
            for (int k = 0; k < 5; ++k)
                boxes[i][k] = Unpacked(results.slots[SlotMin + k]);
        }
        break;
    case PlotNormalProbability:
    case PlotPareto: {
        TStat1Results results;
        std::vector<std::uint32_t> order;
        // Position 0 also makes this the state's results block, from which ValuesText later takes
        // the sum for the Pareto percentages.
        code = ComputeAnalysis(data, analysis, 0, results, &order);
        if (!IsMathOk(code))
            break;
        const TStat1Analysis &a = data.analyses[analysis];
        const std::uint32_t n = a.count;
        pairs.resize(n);
        TBcdReal zero{}, one{}, sum{};
        IntToReal(0, &zero);
        IntToReal(1, &one);
        sum = zero;
        for (std::uint32_t i = 0; i < n && IsMathOk(code); ++i) {
            if (type == PlotNormalProbability) {
                pairs[i].x = Unpacked(a.Value(order[i]));
                // The value of rank i + 1 is paired with the normal quantile of (i + 0.5) / n. For
                // four values the first gets 0.125 and the last 0.875, so the probability stays
                // strictly between 0 and 1.
                const TBcdReal p = Div(Sub(IntReal(i + 1), Real(0.5)), IntReal(n));
                code = NormalIcdfReal(&zero, &one, &p, &pairs[i].y);
            } else {
                // The order is read from its end, so the bars descend, and y keeps the running
                // sum: values 2, 5, 3 give pairs (5, 5), (3, 8), (2, 10).
                pairs[i].x = Unpacked(a.Value(order[n - 1 - i]));
                sum = Add(sum, pairs[i].x);
                pairs[i].y = sum;
            }
        }
        break;
    }
    case PlotBar: {
        const std::vector<int> bars = Analyses(data);
        barCount = static_cast<int>(bars.size());
        // Bars share a unit-wide group with a gap before, between and after them. Two bars get a
        // width of 1/3 and gaps of 1/9, so they start at 1/9 and 5/9, and the second ends at 8/9.
        barWidth = Div(IntReal(1), IntReal(barCount + 1));
        barGap = Div(barWidth, IntReal(barCount + 1));
        TBcdReal offset = barGap;
        for (int i : bars) {
            m_offsets[i] = offset;
            offset = Add(Add(offset, barWidth), barGap);
        }
        break;
    }
    default:
        break;
    }
    // A code that IsMathOk accepts without being ErrNone is not passed on; the call then ends in
    // ErrNone.
    if (!IsMathOk(code))
        return code;
    *failing = -1;
    return ErrNone;
}

// This is the bound for item in the whole model. For lines and bars it depends on the traced
// analysis, so it can change when the curve changes.
std::uint64_t TStat1PlotModel::ItemCount(const TStat1VarAppData &data) const
{
    switch (type) {
    case PlotHistogram:
        return histogram.binCount;
    case PlotBoxWhisker:
        return 5;
    case PlotNormalProbability:
    case PlotPareto:
        return pairs.size();
    default:
        return analysis >= 0 ? data.analyses[analysis].count : 0;
    }
}

void TStat1PlotModel::Cursor(const TStat1VarAppData &data, TBcdReal *x, TBcdReal *y) const
{
    *x = *y = RealUndefined;
    // Callers get RealUndefined for both coordinates when there is nothing to trace.
    if (analysis < 0 || item >= ItemCount(data))
        return;
    // Item k maps to the middle of its bin or bar, to x = k + 1 on a line and to k + 0.5 in a
    // Pareto plot. A box is traced at height 2 x analysis + 2, so H1 lies at 2 and H2 at 4.
    const TStat1Analysis &a = data.analyses[analysis];
    const auto k = static_cast<std::uint32_t>(item);
    switch (type) {
    case PlotHistogram:
        *x = Sub(histogram.Edge(item), Div(histogram.hwidth, IntReal(2)));
        *y = histogram.FrequencyOf(item);
        break;
    case PlotBoxWhisker:
        *x = boxes[analysis][k];
        *y = IntReal(2 * analysis + 2);
        break;
    case PlotNormalProbability:
        *x = pairs[k].x;
        *y = pairs[k].y;
        break;
    case PlotLine:
        *x = IntReal(k + 1);
        *y = Unpacked(a.Value(k));
        break;
    case PlotBar:
        *x = Add(Add(IntReal(k), m_offsets[analysis]), Div(barWidth, IntReal(2)));
        *y = Unpacked(a.Value(k));
        break;
    case PlotPareto:
        *x = Add(IntReal(k), Real(0.5));
        *y = cumulative ? pairs[k].y : pairs[k].x;
        break;
    default:
        break;
    }
}

bool TStat1PlotModel::Move(const TStat1VarAppData &data, int step)
{
    const std::uint64_t count = ItemCount(data);
    if (analysis < 0 || count == 0)
        return false;
    bool inside = true;
    // Comparing before subtracting keeps the unsigned item from wrapping below 0. From item 1 a
    // step of -3 goes to item 0, except in a histogram, where it stays at 1; both report false.
    if (step < 0 && item < static_cast<std::uint64_t>(-static_cast<std::int64_t>(step))) {
        inside = false;
        // The histogram refuses a move left of its first bin.
        if (type != PlotHistogram)
            item = 0;
    } else if (step > 0 && count - 1 - item < static_cast<std::uint64_t>(step)) {
        // Moving too far right stops at the last item for every type: with 5 items, a step of 2
        // from item 3 ends at item 4 and reports false.
        inside = false;
        item = count - 1;
    } else {
        item = static_cast<std::uint64_t>(static_cast<std::int64_t>(item) + step);
    }
    lastBin = type == PlotHistogram && item == count - 1;
    return inside;
}

bool TStat1PlotModel::StepCurve(const TStat1VarAppData &data, int step)
{
    switch (type) {
    case PlotPareto:
        // The direction does not matter, because a Pareto plot has just two curves, the bars and
        // the running sum.
        cumulative = !cumulative;
        return true;
    case PlotBoxWhisker:
    case PlotLine:
    case PlotBar: {
        const std::vector<int> curves = Analyses(data);
        if (curves.size() < 2)
            return false;
        for (int n = 1; n <= AnalysisCount; ++n) {
            // The search goes round the analyses and skips those not drawn. The second modulo
            // repairs a negative remainder: with five analyses, one step back from index 0 gives
            // -1 and then 4.
            const int next = ((analysis + (step < 0 ? -n : n)) % AnalysisCount + AnalysisCount) % AnalysisCount;
            if (std::find(curves.begin(), curves.end(), next) != curves.end()) {
                analysis = next;
                break;
            }
        }
        // The new curve may hold fewer values, so the item is pulled back to its last one. Drawn
        // analyses have at least one value, so the count minus 1 does not wrap.
        item = std::min<std::uint64_t>(item, ItemCount(data) - 1);
        return true;
    }
    default:
        return false;
    }
}

void TStat1PlotModel::JumpTo(const TStat1VarAppData &data, const TBcdReal &x, const TBcdReal *y)
{
    const std::uint64_t count = ItemCount(data);
    if (analysis < 0 || count == 0)
        return;
    const double target = D(x);
    switch (type) {
    case PlotHistogram:
        item = histogram.BinAt(x);
        lastBin = item == count - 1;
        return;
    case PlotBoxWhisker:
    case PlotNormalProbability: {
        TBcdReal cx{}, cy{};
        Cursor(data, &cx, &cy);
        // Without a y the trace's present height is used for the distance. Boxes ignore y, and on
        // equal distances the lower item stays, as only a smaller distance replaces it.
        const double targetY = y ? D(*y) : D(cy);
        double best = HUGE_VAL;
        for (std::uint64_t k = 0; k < count; ++k) {
            const double dx = (type == PlotBoxWhisker ? D(boxes[analysis][k]) : D(pairs[k].x)) - target;
            const double dy = type == PlotBoxWhisker ? 0 : D(pairs[k].y) - targetY;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                item = k;
            }
        }
        return;
    }
    case PlotLine: {
        TBcdReal rounded{};
        RoundRealTo(&x, 0, &rounded, false);
        // Points sit at whole x from 1, so x = 2.6 rounds to 3 and picks item 2. Clamping as a
        // double comes before the conversion, which would be undefined for a negative or huge
        // number.
        item = static_cast<std::uint64_t>(std::clamp<double>(D(rounded) - 1, 0, static_cast<double>(count - 1)));
        return;
    }
    default:
        // Bars and Pareto columns fill the unit from k to k + 1, so the floor of x is the item:
        // 2.6 picks item 2.
        item = static_cast<std::uint64_t>(std::clamp<double>(std::floor(target), 0, static_cast<double>(count - 1)));
        return;
    }
}

TStat1TraceWord TStat1TraceWord::From(std::int32_t word)
{
    // The low 4 bits are the analysis and the rest is the item, so 82 reads as analysis 2, item 5.
    // The unsigned shift keeps a negative word from smearing its sign into the item.
    const auto bits = static_cast<std::uint32_t>(word);
    return {static_cast<int>(bits & 0xF), bits >> 4};
}

std::int32_t TStat1TraceWord::Word() const
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(analysis) & 0xF) |
                                     std::min(item, Stat1TraceItemLimit) << 4);
}

std::uint32_t TStat1PlotModel::TraceWord() const
{
    const TStat1TraceWord word{analysis < 0 ? 0 : analysis,
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(item, Stat1TraceItemLimit))};
    return static_cast<std::uint32_t>(word.Word());
}

bool TStat1PlotModel::RestoreTrace(const TStat1VarAppData &data, std::int32_t word)
{
    if (analysis < 0)
        return false;
    const TStat1TraceWord w = TStat1TraceWord::From(word);
    const std::vector<int> curves = Analyses(data);
    if (std::find(curves.begin(), curves.end(), w.analysis) == curves.end())
        return false;
    const int saved = analysis;
    // The analysis is switched before the range test because ItemCount depends on it, and put back
    // if the item no longer exists. A refused word therefore leaves the trace as it was.
    analysis = w.analysis;
    if (w.item >= ItemCount(data)) {
        analysis = saved;
        return false;
    }
    item = w.item;
    lastBin = type == PlotHistogram && item + 1 == ItemCount(data);
    return true;
}

std::u16string TStat1PlotModel::DefinitionText(TStat1VarAppData &data) const
{
    if (analysis < 0)
        return u"";
    std::u16string out = Name(analysis);
    out.append(u": ").append(DisplayText(data, analysis, 0, false));
    if (type != PlotBar && type != PlotPareto && HasFrequency(data, analysis))
        out.append(u",").append(DisplayText(data, analysis, 1, false));
    return out;
}

std::u16string TStat1PlotModel::ValuesText(const TStat1VarAppData &data) const
{
    if (analysis < 0 || item >= ItemCount(data))
        return u"";
    TBcdReal x{}, y{};
    Cursor(data, &x, &y);
    const std::u16string name = Name(analysis);
    const auto k = static_cast<std::uint32_t>(item);
    switch (type) {
    case PlotHistogram: {
        const TBcdReal upper = histogram.Edge(item);
        // The lower end is derived from the rounded upper edge. The closing bracket is square just
        // for the last bin.
        return name + u"[" + Text(Sub(upper, histogram.hwidth)) + u"\u2026" + Text(upper) + (lastBin ? u"]" : u")") +
               u"  F:" + Text(y);
    }
    case PlotBoxWhisker:
        return name + u"[" + UiString(kStringFirstValueName + k) + u"]: " + Text(x);
    case PlotNormalProbability:
        return name + u":  X:" + Text(x) + u"  Y:" + Text(y);
    case PlotPareto: {
        // The share is taken of the analysis's sum: a y of 30 in a total of 120 shows 25. In
        // cumulative mode y is the running sum, so the last item stands for the whole.
        const TBcdReal total = Unpacked(data.results.slots[SlotSum]);
        TBcdReal percent = Div(y, total), hundred = IntReal(100), scaled{};
        MulRealRounded(&percent, &hundred, &scaled);
        RoundRealTo(&scaled, 2, &percent, false);
        return name + u": " + Text(y) + u"  " + UiString(cumulative ? kStringCumulative : kStringPercent) +
               (cumulative ? u" " : u": ") + Text(percent);
    }
    default:
        return name + u"[" + Number(k + 1) + u"]: " + Text(y);
    }
}

bool TStat1PlotModel::Autoscale(const TStat1VarAppData &data, TPlotWindowValues *window) const
{
    TBounds b;
    double below = 10, above = 10, xSide = 20;
    switch (type) {
    case PlotHistogram: {
        if (analysis < 0 || histogram.bins.empty())
            return false;
        const double width = D(histogram.hwidth);
        for (const THistogramBin &bin : histogram.bins) {
            b.Add(D(bin.upper), D(bin.frequency));
            b.Add(D(bin.upper) - width, 0);
        }
        const double low = D(histogram.hmin), high = D(histogram.hmax);
        // The x range is stretched evenly to at least 12 bin widths: 0 to 6 with width 1 becomes
        // -3 to 9, and the side margins then make it -3.6 to 9.6.
        const double e = std::max(0.0, (12 * width - (high - low)) / 2);
        b.xMin = low - e;
        b.xMax = high + e;
        break;
    }
    case PlotBoxWhisker:
        for (int i : Analyses(data)) {
            // Each box reserves the height from 2i to 2i + 3 around its trace line at 2i + 2, and
            // its minimum and maximum set the width.
            b.Add(D(boxes[i][0]), 2 * i);
            b.Add(D(boxes[i][4]), 2 * i + 3);
        }
        below = 20;
        break;
    case PlotNormalProbability:
        for (const TPlotPair &p : pairs)
            b.Add(D(p.x), D(p.y));
        below = above = xSide = 30;
        break;
    case PlotLine:
    case PlotBar:
        for (int i : Analyses(data)) {
            const TStat1Analysis &a = data.analyses[i];
            // The origin and the value count are included, so the axis and the whole run of items
            // stay in view even when the values lie far from 0.
            b.Add(0, 0);
            for (std::uint32_t j = 0; j < a.count; ++j)
                b.Add(0, D(Unpacked(a.Value(j))));
            b.Add(a.count, 0);
        }
        break;
    case PlotPareto:
        if (pairs.empty())
            return false;
        b.Add(0, 0);
        b.Add(static_cast<double>(pairs.size()), D(pairs.back().y));
        break;
    default:
        return false;
    }
    if (b.Empty())
        return false;
    Widen(b.yMin, b.yMax, below, above);
    Widen(b.xMin, b.xMax, xSide, xSide);
    *window = {b.xMin, b.xMax, b.yMin, b.yMax};
    return true;
}

std::uint16_t DarkenedPixel(std::uint16_t pixel)
{
    // Each 5-bit channel is cut to nine tenths and rounded down, so a full 31 becomes 27, then 24,
    // then 21.
    const auto scale = [](int c) { return c * 9 / 10; };
    const int r = scale((pixel >> 10) & 31), g = scale((pixel >> 5) & 31), b = scale(pixel & 31);
    return static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
}

std::uint16_t TFillShades::Next()
{
    // The shade is returned before it advances. From a fresh start four calls give the colour and
    // three darker steps, and the fifth begins again with the colour.
    const std::uint16_t shade = m_shade;
    if (++m_counter < 4) {
        m_shade = DarkenedPixel(m_shade);
    } else {
        m_counter = 0;
        m_shade = m_colour;
    }
    return shade;
}

} // namespace stat1
