/*
 * Connects the sampling loops to a sketch: it supplies the axes, ranges, step widths, decorator
 * style and break state, and picks a loop for each curve. PlotCurveByMethod is the entry point; it
 * chooses between fixed steps and adaptive refinement, and between column and parameter ranges,
 * then checks whether the evaluator stopped. That check marks the plotter's own interrupt state,
 * so a stop on one curve also holds for later curves drawn with the same plotter.
 */
#include "Tamsk/plot/drawing/plotter.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/view/plot_view_data.h"

#include <algorithm>

namespace {

// Depths and sample factors of the adaptive method per curve kind.
struct TAdaptiveRow {
    int factor, depth;
};
// Indexed by curve kind: function, polar, parametric. The depths 4, 6 and 5 let refinement go down
// to spans of 1024, 256 and 512 out of 16384.
constexpr TAdaptiveRow kAdaptive[] = {{1, 4}, {1, 6}, {1, 5}};

} // namespace

Grapher::CSketch::CPlotter::CPlotter(CSketch *sketch)
    : ABCPlotter(sketch, &sketch->axes, 0), m_sketch(sketch)
{
    // The base constructor sets the style to 0, so the view's style has to be stored afterwards.
    style = sketch->View()->GetDecoratorStyle();
    interrupt.byte = IsPlotBreakKeyHeld() ? PlotterBreakHeldAtStart : PlotterBreakFresh;
}

const char16_t *Grapher::CSketch::CPlotter::GetXAxisName() const { return m_sketch->View()->GetXAxisName(); }
const char16_t *Grapher::CSketch::CPlotter::GetYAxisName() const { return m_sketch->View()->GetYAxisName(); }

void Grapher::CSketch::CPlotter::ColumnRange(int *first, int *last) const
{
    *first = 0;
    *last = m_sketch->width - 1;
}

// Asks the sketch on first use and keeps the answer, with the undefined kind marking an empty
// cache. A later change of the sketch's scale is not noticed by this plotter.
const TBcdReal &Grapher::CSketch::CPlotter::PixelWidth()
{
    if (m_pixelWidth.kind == KindUndefined)
        m_pixelWidth = m_sketch->GetXPixelWidth();
    return m_pixelWidth;
}

bool Grapher::CSketch::CPlotter::EndIfStopped(const ABCEvaluator &evaluator)
{
    if (!evaluator.Stopped())
        return false;
    evaluationStopped = true;
    interrupt.byte |= PlotStopped;
    return true;
}

void Grapher::CSketch::CPlotter::PlotFunctionCurve(ABCEvaluator &evaluator, bool connect)
{
    PlotFunction(evaluator, PixelWidth(), connect);
}

void Grapher::CSketch::CPlotter::PlotByParameter(ABCEvaluator &evaluator, bool connect)
{
    // For parameter curves the sketch's x range and pixel width serve as the parameter's range and
    // step.
    PlotByStep(m_sketch->GetXRange(), evaluator, m_sketch->GetXPixelWidth(), connect);
}

void Grapher::CSketch::CPlotter::PlotAdaptiveColumns(ABCEvaluator &evaluator, int factor, int depth)
{
    int first = 0, last = -1;
    ColumnRange(&first, &last);
    if (last < first)
        return;
    const TRealRange range = m_sketch->axes.x.PixelRangeToReal(first, last).Rounded();
    // The + 1 counts both ends: columns 0 to 319 with factor 1 give 320 samples, one coarse
    // interval per column step.
    PlotIncremental(range, evaluator, std::int64_t(factor) * (last - first) + 1, depth);
}

std::int64_t Grapher::CSketch::CPlotter::ParameterSteps(const TRealRange &range, const TBcdReal &step)
{
    const TBcdReal q = realv::Div(realv::Sub(range.max, range.min), step);
    std::int64_t n = 1;
    if (q.kind == KindPlusInfinity) {
        n = PlotMaxParameterSamples;
    } else if (q.kind == KindPositive) {
        const TBcdReal r = Round12(realv::Add(q, RealHalf));
        n = RealToInt64(&r);
        // The limit is tested on the real quotient, so it holds even where the quotient is too
        // large for the integer conversion.
        if (realv::Less(realv::Int(PlotMaxParameterSamples), q))
            n = PlotMaxParameterSamples;
        if (n <= 0)
            n = 1;
    }
    // Doubling needs n to be at least 1, which the steps above ensure, or it would never end. A
    // count of 5 becomes 10, then 20.
    while (n < 16)
        n *= 2;
    return n;
}

void Grapher::CSketch::CPlotter::PlotAdaptiveParameter(ABCEvaluator &evaluator, int factor, int depth)
{
    const TRealRange range = m_sketch->GetXRange();
    const std::int64_t n = ParameterSteps(range, m_sketch->GetXPixelWidth());
    // The product is formed in 64 bits because the largest count plus 1 is 2^31, beyond a 32-bit
    // int; PlotIncremental then halves it to 4096.
    PlotIncremental(range, evaluator, std::int64_t(factor) * n + 1, depth);
}

Grapher::CSketch::CIncrementalPlotter::CIncrementalPlotter(CSketch *sketch, int firstColumn, int lastColumn)
    : CPlotter(sketch), m_first(firstColumn), m_last(lastColumn)
{
}

// Both columns are inclusive, and a last column before the first plots nothing. The band limits
// function curves only, since the parameter loops do not ask for columns.
void Grapher::CSketch::CIncrementalPlotter::ColumnRange(int *first, int *last) const
{
    *first = m_first;
    *last = m_last;
}

Grapher::CSketch::CFBPlotDecorator::CFBPlotDecorator(CSketch *sketch)
    : CFramebufferPlotDecorator(sketch, &sketch->axes, sketch->View()->GetDecoratorStyle()), m_sketch(sketch)
{
}

const char16_t *Grapher::CSketch::CFBPlotDecorator::GetXAxisName() const { return m_sketch->View()->GetXAxisName(); }
const char16_t *Grapher::CSketch::CFBPlotDecorator::GetYAxisName() const { return m_sketch->View()->GetYAxisName(); }

namespace {

void PlotCurveWith(Grapher::CSketch::CPlotter &plotter, ABCEvaluator &evaluator, TCurveKind kind, int method)
{
    // Clamping keeps the table index valid for a kind outside the enumeration.
    const int row = std::clamp(int(kind), 0, 2);
    // The unused fourth setting plots as the adaptive method.
    if (method != PlotMethodSegments && method != PlotMethodDots) {
        if (kind == CurveKindFunction)
            plotter.PlotAdaptiveColumns(evaluator, kAdaptive[row].factor, kAdaptive[row].depth);
        else
            plotter.PlotAdaptiveParameter(evaluator, kAdaptive[row].factor, kAdaptive[row].depth);
        return;
    }
    const bool connect = method == PlotMethodSegments;
    if (kind == CurveKindFunction)
        plotter.PlotFunctionCurve(evaluator, connect);
    else
        plotter.PlotByParameter(evaluator, connect);
}

} // namespace

void PlotCurveByMethod(Grapher::CSketch::CPlotter &plotter, ABCEvaluator &evaluator, TCurveKind kind, int method)
{
    PlotCurveWith(plotter, evaluator, kind, method);
    // Has to follow the loop, since the stop arises while the curve is being evaluated.
    plotter.EndIfStopped(evaluator);
}
