// The sketches of the Statistics 1Var plots. CStat1VarSketch traces the
// items of the plot's model (bins, summary values, points, bars) and keeps
// the trace word in the plot state; each plot type draws its data in its
// own PlotAllCurves.
#pragma once

#include "Tamsk/plot/sketch_x_function.h"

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
};

class CStat1VarHistSketch final : public CStat1VarSketch {
public:
    using CStat1VarSketch::CStat1VarSketch;
    void PlotAllCurves(CPlotter &plotter) override;
};

class CStat1VarBoxWhiskSketch final : public CStat1VarSketch {
public:
    using CStat1VarSketch::CStat1VarSketch;
    void PlotAllCurves(CPlotter &plotter) override;
};

class CStat1VarNPPSketch final : public CStat1VarSketch {
public:
    using CStat1VarSketch::CStat1VarSketch;
    void PlotAllCurves(CPlotter &plotter) override;
};

class CStat1VarLineSketch final : public CStat1VarSketch {
public:
    using CStat1VarSketch::CStat1VarSketch;
    void PlotAllCurves(CPlotter &plotter) override;
};

class CStat1VarBarSketch final : public CStat1VarSketch {
public:
    using CStat1VarSketch::CStat1VarSketch;
    void PlotAllCurves(CPlotter &plotter) override;
};

// Bars of unit width and their own height and the cumulative line through
// the bars' centres, as the trace and the autoscale take them.
class CStat1VarParetoSketch final : public CStat1VarSketch {
public:
    using CStat1VarSketch::CStat1VarSketch;
    void PlotAllCurves(CPlotter &plotter) override;
};

} // namespace stat1
