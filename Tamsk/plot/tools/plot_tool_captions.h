// The captions of tool results and of parametric traces: a found point
// with its label (an extremum, an intersection), a search that found
// nothing, and the parameter with the point it gives.
#pragma once

#include "Tamsk/plot/view/captions.h"

#include <cstdint>

// The label of a string id, then the point's x and y.
class CWaypointCaption : public CRenderedCaption {
public:
    CWaypointCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId, const TPlotPoint &point);
    void Render(TTextBuilder *text) override;

private:
    std::uint32_t m_string;
    TPlotPoint m_point;
};

// A root or sign reversal: the label of a string id, then the trace's x.
class CResultCaption : public CRenderedCaption {
public:
    CResultCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId);
    void Render(TTextBuilder *text) override;
    int RightMargin() const override { return 4; }

private:
    std::uint32_t m_string;
};

// A search that found nothing: its message across the band.
class CNoWaypointCaption : public CRenderedCaption {
public:
    CNoWaypointCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId);
    void Render(TTextBuilder *text) override;
    std::uint32_t StringId() const { return m_string; }

private:
    std::uint32_t m_string;
};

// The trace of a parametric pair: "T: " the parameter, then the point as
// " (x y)"; the free cursor as the cursor caption shows it.
class CParametricCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    void RenderCurveLabel(TTextBuilder *text) override;
};
