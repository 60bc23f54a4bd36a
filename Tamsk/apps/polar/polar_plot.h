// The Polar app's Plot view: curves R(θ) drawn over the θ range with the θ
// step in the angle mode of the moment, traced along θ with the radius at
// the cursor kept.
#pragma once

#include "Tamsk/apps/graphing/graphing_parameter_views.h"

namespace polarapp {

class CPolarPlotUI : public graphing::CParameterPlotUI {
public:
    CPolarPlotUI();

    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override;
    CTable *CreateTable(const TGeometry &geometry) override;
    void AddCurveToBounds(int index, void *scaler) override;
    // The radius of the last trace.
    TBcdReal GetCursorY() override;
};

// Opens the Plot view in plot mode 0 (full), 1 (detail) or 2 (table).
CPolarPlotUI *OpenPolarPlot(int plotMode);
CPolarPlotUI *CurrentPolarPlot();

} // namespace polarapp
