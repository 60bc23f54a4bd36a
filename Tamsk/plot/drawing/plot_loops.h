// ABCPlotter draws curves into a framebuffer through the three plotting
// loops: PlotFunction takes one sample per pixel column of y = f(x),
// PlotByStep steps a parameter (parametric and polar curves), and
// PlotIncremental refines a parameter range until neighbouring points are
// close on screen, leaving out the jumps of asymptotes. Every loop runs
// the break test after each sample and does nothing once the plot is
// interrupted; undefined values plot nothing and break the connection.
#pragma once

#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/drawing/plot_break.h"
#include "Tamsk/plot/drawing/plot_codes.h"
#include "Tamsk/plot/drawing/plot_decorator.h"

#include <cstdint>
#include <vector>

// Sample counts above this are halved, one more refinement level each.
inline constexpr std::int64_t PlotIncrementalMaxSamples = 4096;
// Parameter steps between two coarse samples.
inline constexpr std::int64_t PlotSpan = 16384;

class ABCPlotter : public CFramebufferPlotDecorator {
public:
    ABCPlotter(Cbitmap *bitmap, const TPlotAxes *area, std::uint16_t colour)
        : CFramebufferPlotDecorator(bitmap, area, 0), colour(colour)
    {
    }

    const char16_t *GetXAxisName() const override { return u"X"; }
    const char16_t *GetYAxisName() const override { return u"Y"; }
    // The pixel columns a function plot covers: the whole bitmap here.
    virtual void ColumnRange(int *first, int *last) const;

    // One sample per column from the first column's centre, x accumulated
    // by xStep.
    void PlotFunction(ABCEvaluator &evaluator, const TBcdReal &xStep, bool connect);
    // T = Tmin, Tmin + step, ... up to Tmax; nothing unless 0 < step.
    void PlotByStep(const TRealRange &t, ABCEvaluator &evaluator, const TBcdReal &step, bool connect);
    // samples points over the range, refined up to depth levels (counts
    // above 4096 are halved into more depth).
    void PlotIncremental(const TRealRange &t, ABCEvaluator &evaluator, std::int64_t samples, int depth);

    std::uint16_t colour;
    TPlotInterrupt interrupt;

protected:
    // The pixel of a pair whose codes are both valid.
    void PlotPair(TCodePair p);
    // A line between the sub-pixel centres of two pairs.
    void Connect(TCodePair a, TCodePair b);

private:
    struct TIncremental;
    TCodePair Sample(ABCEvaluator &evaluator, const TBcdReal &t);
    void Refine(TIncremental &run, std::int64_t u, TCodePair a, std::int64_t len, std::uint32_t d, TCodePair b);
};
