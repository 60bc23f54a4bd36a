// The caption band and the split-screen table of the app's Plot view. The
// caption's curve line shows the cursor's X and Y (a relation has no value
// of its own at the cursor); the table lists X values about the cursor with,
// per loaded relation, 1 where the point (X, cursor's Y) satisfies it and 0
// where it does not, one pixel of the plot a row, following the cursor as
// the trace moves it.
#pragma once

#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_table.h"

namespace implicitapp {

// The table's view flags.
inline constexpr std::uint32_t ImplicitTableFlags = 0x80000;

class CImplicitCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    void RenderCurveLabel(TTextBuilder *text) override { RenderCursorValues(text); }
};

class CImplicitTable : public CPlotTable {
public:
    CImplicitTable(const TGeometry &geometry, Grapher *view);

    // Recentred on the cursor first when the trace moved it.
    void Paint() override;
    // Recentres on the view's cursor x, one pixel of the sketch a row.
    void RefreshRows() override;
    // A row left or right is the trace's move by one pixel: the rows
    // follow the cursor where it lands.
    bool MoveRow(int step) override;

private:
    TBcdReal m_shownX{};
};

} // namespace implicitapp
