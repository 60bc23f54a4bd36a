// The sketch of the Statistics 1Var plots. CStat1VarSketch traces the
// items of the plot's model (bins, summary values, points, bars), keeps the
// trace word in the plot state and draws the picture of the plot's type.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"

#include <cstdint>

namespace stat1 {

class CStat1VarPlotUI;

class CStat1VarSketch : public Grapher::CXSketch {
public:
    using CXSketch::CXSketch;

    // Keeps the trace of the plot state's word when it fits the plot, else
    // the model's (the first item of the first analysis of the type).
    void ClampTraceState() override;
    // Within the bitmap.
    TPoint ClampCursor(TPoint point) override;
    void UpdateTrace() override;
    // The item nearest to where the user tapped.
    void SetCursorFrom(int target) override;
    // Moves by step items; a move past an end flashes.
    bool MoveCursor(int step) override;
    // The next analysis of the plot (box, line, bar), the other Pareto
    // curve, or a flash when the plot has one curve.
    bool StepCurve(int step) override;
    bool JumpToRangeStart() override;
    bool JumpToRangeEnd() override;
    // Traces the item nearest to a point, as a tap there does.
    void TraceNearest(const TPlotPoint &target);
    // The picture of the plot's type.
    void PlotAllCurves(CPlotter &plotter) override;

protected:
    CStat1VarPlotUI *Plot() const;
    // The pixel of a value on each axis, kept within reach of the bitmap.
    int XPixel(const TBcdReal &x) const;
    int YPixel(const TBcdReal &y) const;
    // A filled rectangle with a black border between two values on each axis.
    void DrawBar(Cbitmap &bitmap, const TBcdReal &x0, const TBcdReal &x1, const TBcdReal &y0, const TBcdReal &y1,
                 std::uint16_t fill) const;
    // The point bitmap ### #.# ###; drawn transparent, only the black ring.
    static void DrawPoint(Cbitmap &bitmap, int x, int y, bool opaque);

private:
    // Writes the model's trace into the plot state and places the cursor.
    void CommitTrace();

    // The pictures: the histogram's bins, a box per analysis, the normal
    // probability points, a line per analysis, bars per analysis, and the
    // Pareto bars of unit width and their own height with the cumulative
    // line through the bars' centres (as the trace and the autoscale take
    // them).
    void DrawHistogram(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data);
    void DrawBoxes(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data);
    void DrawNormalProbability(CPlotter &plotter, CStat1VarPlotUI &plot);
    void DrawLines(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data);
    void DrawBars(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data);
    void DrawPareto(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data);
};

// Every plot type's sketch is the one sketch above, which draws the picture
// of the plot's type from the plot it belongs to.
using CStat1VarHistSketch = CStat1VarSketch;
using CStat1VarBoxWhiskSketch = CStat1VarSketch;
using CStat1VarNPPSketch = CStat1VarSketch;
using CStat1VarLineSketch = CStat1VarSketch;
using CStat1VarBarSketch = CStat1VarSketch;
using CStat1VarParetoSketch = CStat1VarSketch;

} // namespace stat1
