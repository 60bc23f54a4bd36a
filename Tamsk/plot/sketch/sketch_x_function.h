// Grapher::CXSketch is the framebuffer sketch of curves that are functions
// of x (y = f(x)): it plots each loaded curve by the app's "Method", traces
// the current curve column by column, scrolls by whole pixel columns and
// locks drags first to no move, then to horizontal moves.
#pragma once

#include "Tamsk/plot/sketch/fb_sketch.h"

class Grapher::CXSketch : public Grapher::ABCFramebufferSketch {
public:
    using ABCFramebufferSketch::ABCFramebufferSketch;

    TRealRange GetXRange() const override { return axes.x.GetRange(); }
    TBcdReal GetXPixelWidth() const override { return axes.x.GetPixelSize(); }
    bool IsXFunctionSketch() const override { return true; }
    void UpdateTrace() override;
    bool MoveCursor(int step) override;
    void PlotAllCurves(CPlotter &plotter) override;

    // Curve k of the set in its colour, by the app's method.
    virtual void PlotCurve(CPlotter &plotter, int k);
};

// The RGB555 pixel of loaded curve k's colour.
std::uint16_t CurvePixelColour(const TCurveSet &set, int k);
