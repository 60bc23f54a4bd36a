/*
 * Plots the loaded curves of y as a function of x and keeps the trace cursor on the current one. A
 * step changes only x; UpdateTrace takes y from the view and moves the cursor to the matching
 * pixel. Each curve is plotted with an evaluator of its own, and the plotter's interrupt is looked
 * at between curves.
 */
#include "Tamsk/plot/sketch/sketch_x_function.h"

#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_view_data.h"

#include <algorithm>

namespace {

constexpr std::int64_t kXFunctionPixelLimit = 0x3FFFFFFF;

// Clamps while the pixel is still 64 bits wide, so a value far outside the window cannot wrap when
// narrowed.
std::int32_t XFunctionClampPixel(std::int64_t v) { return std::int32_t(std::clamp(v, -kXFunctionPixelLimit, kXFunctionPixelLimit)); }

} // namespace

std::uint16_t CurvePixelColour(const TCurveSet &set, int k)
{
    if (!set.ops || !set.ops->colour)
        return CurvePalette[0];
    return TRgb::FromColourValue(set.ops->colour(set.CurveIndex(k), 0)).ToPixel();
}

void Grapher::CXSketch::UpdateTrace()
{
    TPlotState &state = m_view->PlotState();
    if (state.currentCurve < 0 && m_view->curves.loaded != 0)
        m_view->SetCurrentCurve(0);
    const TBcdReal x = state.cursorX;
    const TBcdReal y = m_view->GetCursorY();
    m_view->SetCursor(x, y, this, false);
    // A coordinate of kind 0 keeps the cursor's present pixel.
    const TPoint p{x.kind ? XFunctionClampPixel(axes.x.ValueToPixel(x)) : CursorPixel().x,
                   y.kind ? XFunctionClampPixel(axes.y.ValueToPixel(y)) : CursorPixel().y};
    MoveCursorTo(p, ClampCursor(p), true);
}

bool Grapher::CXSketch::MoveCursor(int step)
{
    const TBcdReal x = axes.x.StepValue(m_view->PlotState().cursorX, step);
    return JumpToValue(x, true);
}

void Grapher::CXSketch::PlotAllCurves(CPlotter &plotter)
{
    // Runs downwards so that curve 0 is drawn last.
    for (int k = m_view->curves.loaded - 1; k >= 0; --k) {
        if (plotter.interrupt.Stopped())
            return;
        PlotCurve(plotter, k);
    }
}

void Grapher::CXSketch::PlotCurve(CPlotter &plotter, int k)
{
    TCurveSet &set = m_view->curves;
    // With pairs, curve k uses the odd entry: k = 2 gives 5.
    std::unique_ptr<CFunctionEvaluator> evaluator = MakeFunctionEvaluator(set, set.Pairs() ? 2 * k + 1 : k);
    if (!evaluator)
        return;
    plotter.colour = CurvePixelColour(set, k);
    PlotCurveByMethod(plotter, *evaluator, CurveKindFunction, ReadPlotAppHead().Method());
}
