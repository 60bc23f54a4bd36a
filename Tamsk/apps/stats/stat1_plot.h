// The Plot view of Statistics 1Var: one of six plots chosen by the plot
// type of the lowest checked analysis (histogram, box-and-whisker, normal
// probability, line, bar, Pareto) over the app's plot window, traced with
// the cursor keys, with a caption of two lines at the bottom. When the data
// cannot be plotted a box titled "H<n> - " tells why; nothing waits for a
// key.
#pragma once

#include "Tamsk/apps/stats/stat1_plot_model.h"
#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/ui/window.h"

namespace stat1 {

class CStat1Plot : public Cwindow {
public:
    explicit CStat1Plot(TStat1VarAppData *data);
    ~CStat1Plot() override;
    void Paint() override;
    bool OnKey(TEvent *event) override;

    // Pixel of a value on each axis of the plot window (clamped to
    // +-10000).
    int XPixel(double x) const;
    int YPixel(double y) const;
    // Reads the window of the app's plot head.
    void LoadWindow();

    TStat1PlotModel model;

private:
    void DrawHistogram();
    void DrawBoxes();
    void DrawPoints(const std::vector<TPlotPair> &points, bool opaque);
    void DrawLines();
    void DrawBars();
    void DrawPareto();
    void DrawBar(double x0, double x1, double y0, double y1, std::uint16_t fill);
    void DrawPoint(int x, int y, bool opaque);
    void DrawCaption();
    void StoreTrace();

    TStat1VarAppData *m_data;
    double m_xMin = 0, m_xMax = 1, m_yMin = 0, m_yMax = 1;
};

// The Plot view: checks and computes the data, then shows the plot, or the
// box with the failure. With layoutFromData the histogram's bins are made
// from the data first.
void OpenPlotView(bool layoutFromData = false);
// The Autoscale view: the plot's window made to show all of its data.
void OpenAutoscaleView();
void ClosePlotView();
// The plot of the current calculator screen, or null.
CStat1Plot *CurrentPlotView();
// The failure of a computation in a box titled "H<n> - " when the failing
// analysis is known; the box waits for no key.
void ShowAnalysisError(TErrorCode code, int failing);

} // namespace stat1
