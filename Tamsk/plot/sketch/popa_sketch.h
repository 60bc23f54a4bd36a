// The sketches of curves given by a parameter: r(θ) (polar) and the pair
// (X(T), Y(T)) (parametric). The plot state's cursor x holds the trace's
// parameter; the view's x range and pixel width stand for the parameter's
// range and step. A tap in trace mode moves the trace to the parameter of
// the curve point nearest to the tap.
#pragma once

#include "Tamsk/plot/sketch/fb_sketch.h"
#include "Tamsk/plot/view/plot_table.h"

// What the two sketches share: the trace steps the parameter.
class Grapher::CPopaSketch : public Grapher::ABCFramebufferSketch {
public:
    using ABCFramebufferSketch::ABCFramebufferSketch;

    // parameter += step x the parameter step, rounded; then the trace.
    bool MoveCursor(int step) override;
};

class Grapher::CPolarSketch : public Grapher::CPopaSketch {
public:
    using CPopaSketch::CPopaSketch;

    // θ rounded, r = the current curve at θ (kept), the cursor at
    // (r cos θ, r sin θ) in the calculator's angle mode.
    void UpdateTrace() override;
    TBcdReal GetJumpTarget(int target) override;
    void PlotAllCurves(CPlotter &plotter) override;
    // The radius at the cursor, from the last trace.
    const TBcdReal &Radius() const { return m_radius; }

private:
    TBcdReal m_radius = {};
};

class Grapher::CParametricSketch : public Grapher::CPopaSketch {
public:
    using CPopaSketch::CPopaSketch;

    // An odd current entry is no pair's: none, then the base rule.
    void ClampTraceState() override;
    // x = entry k at t, y = entry k + 1 at t.
    void UpdateTrace() override;
    // By whole pairs: the current entry stays even.
    bool StepCurve(int step) override;
    bool StepCurveInTable(int step) override;
    TBcdReal GetJumpTarget(int target) override;
    void PlotAllCurves(CPlotter &plotter) override;
};

// The tables of the two views.
inline constexpr std::uint32_t PolarTableFlags = 0x80000;
inline constexpr std::uint32_t ParametricTableFlags = 0x900000;

class Grapher::CPolarTable : public CPlotTable {
public:
    CPolarTable(const TGeometry &geometry, Grapher *view) : CPlotTable(geometry, view, PolarTableFlags) {}
};

class Grapher::CParametricTable : public CPlotTable {
public:
    CParametricTable(const TGeometry &geometry, Grapher *view) : CPlotTable(geometry, view, ParametricTableFlags) {}
};

// The nearest-point search of a parametric pair: the parameter near start
// where the squared pixel distance from (px, py) to (X(t), Y(t)) is least,
// with sx and sy the pixels per unit; undefined when no distance is
// defined. Four passes, each widening the interval and stopping early when
// an evaluation fails or a pass no longer gets closer.
TBcdReal NearestParameter(TCurveSet &set, const char16_t *variable, int entry, const TBcdReal &start,
                          const TPlotPoint &target, const TBcdReal &sx, const TBcdReal &sy, const TBcdReal &step);
