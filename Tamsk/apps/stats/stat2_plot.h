// The Plot view of Statistics 2Var: the fits of the checked analyses (while
// fits are shown) and their data points with their marks, joined in data
// order when "Connect" is set, over the app's plot window. When the data
// cannot be plotted a box titled "S<n> - " tells why; nothing waits for a
// key.
#pragma once

#include "Tamsk/apps/stats/stat2_state.h"
#include "Tamsk/ui/window.h"

namespace stat2 {

class CStat2Plot : public Cwindow {
public:
    explicit CStat2Plot(TStat2VarAppData *data);
    void Paint() override;

    // Pixel of a value on each axis of the plot window.
    int XPixel(const TBcdReal &x) const;
    int YPixel(const TBcdReal &y) const;

private:
    void DrawFit(int analysis, std::uint16_t colour);
    void DrawPoints(int analysis);

    TStat2VarAppData *m_data;
    double m_xMin = 0, m_xMax = 1, m_yMin = 0, m_yMax = 1;
};

// The Plot view: checks and computes the data, then shows the plot, or the
// box with the failure. The "Fit" key toggles the fits.
void OpenPlotView();
void ClosePlotView();
CStat2Plot *CurrentPlotView();
void ToggleFits();

} // namespace stat2
