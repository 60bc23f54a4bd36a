// Stretching a sketch: a two-finger pinch scales the view about the
// fingers' midpoint. While the fingers move, the window follows (the value
// under the start midpoint stays under the current one) and the picture
// taken at the start is shown scaled; when they lift, the window is set
// with pixel sizes rounded to no more significant digits than at the
// start, and the sketch is replotted. The factor is limited to [0.1, 10].
#pragma once

#include "Tamsk/plot/sketch/fb_sketch.h"

#include <climits>
#include <cstdint>
#include <vector>

inline constexpr int StretchNoMidpoint = INT_MAX;

class Grapher::CSketch::ABCStretch {
public:
    // Fingers in the sketch's coordinates.
    ABCStretch(CSketch *sketch, TPoint first, TPoint second);
    virtual ~ABCStretch() = default;
    ABCStretch(const ABCStretch &) = delete;
    ABCStretch &operator=(const ABCStretch &) = delete;

    // One two-finger move: false when the step was skipped (no factor, or
    // a window that fails the checks; the preview stays as it was).
    bool Track(TPoint first, TPoint second);
    // The fingers lifted: sets the rounded window (when a move was seen).
    void Finish();

    // The scale of a distance pair: sqrt(start / now) within [0.1, 10];
    // undefined when both are 0.
    static TBcdReal Factor(const TBcdReal &startSquared, const TBcdReal &nowSquared);
    // The digits of the mantissa up to its last non-zero one; 0 for zero.
    static int SignificantDigits(const TBcdReal &v);

    TBcdReal startDistanceSquared;
    TPoint startMidpoint;
    TPlotPoint startValues;
    TPlotAxes startAxes;
    TPoint lastMidpoint{StretchNoMidpoint, StretchNoMidpoint};

protected:
    virtual void End(CSketch *) {}
    virtual void DrawPreview(const TPlotWindow &, const TBcdReal &) {}

    CSketch *m_sketch;
};

class Grapher::ABCFramebufferSketch::CStretch : public Grapher::CSketch::ABCStretch {
public:
    // Hides the cursor and keeps a copy of the picture for the preview.
    CStretch(ABCFramebufferSketch *sketch, TPoint first, TPoint second);

protected:
    void End(CSketch *sketch) override;
    void DrawPreview(const TPlotWindow &window, const TBcdReal &factor) override;

private:
    TBitmap m_snapshot;
    std::vector<std::uint16_t> m_pixels;
};

