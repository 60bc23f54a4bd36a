// spreadsheet::CSSPlot is the chart window: it draws the current chart of
// the sheet's chart list with a kind object per chart kind (bars, lines,
// area, pie, scatter), marks the current point and shows its value, and
// steps through series, points and charts with the keys. When the chart's
// source gives no data it shows "Not enough data" (and the source's error
// message). Every loop over data, ticks or pixels is bounded.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_chart_data.h"
#include "Tamsk/ui/windows/window.h"

#include <memory>
#include <string>

struct TSheetAppData;

namespace spreadsheet {

class CSSPlot : public Cwindow {
public:
    // The kind object of one chart: its data, plot area and current point.
    class CPlotHelper {
    public:
        CPlotHelper(CSSPlot *window, const TSheetChart &chart, TChartData data);
        virtual ~CPlotHelper() = default;
        CPlotHelper(const CPlotHelper &) = delete;
        CPlotHelper &operator=(const CPlotHelper &) = delete;

        virtual void ComputeRange();
        virtual void Draw() = 0;
        void DrawValueAxis(bool leftLine);
        virtual bool OnPointer(TEvent *event);
        bool HasCurrentPoint();
        virtual void TapAt(int x, int y);
        virtual TPoint CurrentPointPosition();
        virtual void StepSeries(int direction);
        virtual void StepPoint(int direction);
        virtual std::u16string StatusText();
        // The colour of the current point's status text.
        virtual std::uint16_t StatusColour();

        const TChartData &Data() const { return data; }
        int Series();
        int Point();
        void SetCurrent(int series, int point);

    protected:
        int ValueY(double v) const;
        int CategoryX(int i) const;
        std::uint16_t SeriesColour(int series) const;
        double ZeroValue() const;
        std::u16string SeriesLabel(int series);
        void DrawCategoryAxis(bool bands);

        CSSPlot *window;
        TSheetChart chart;
        TChartData data;
        int height = 0, baseline = 0, left = 0, right = 0;
        int ownSeries = 0, ownPoint = 0;
    };

    // A window over the rectangle, showing the chart of index choice 0 or 1.
    CSSPlot(int x, int y, int w, int h, int choice);
    ~CSSPlot() override;
    CSSPlot(const CSSPlot &) = delete;
    CSSPlot &operator=(const CSSPlot &) = delete;

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    void Refresh() override;

    // Re-creates the kind object for the current chart.
    void Reload();
    // Goes to the previous (-1) or next (1) chart when there is one.
    bool StepChart(int direction);
    TSheetAppData *Sheet();
    CPlotHelper *Helper() { return helper.get(); }
    // The error message of the source, empty when none.
    const std::u16string &Message() const { return message; }

    int choice;
    bool refreshPending = false;

private:
    std::unique_ptr<CPlotHelper> helper;
    std::u16string message;
};

// Marks every chart window among the desktop's children for a refresh.
void RefreshChartWindows();

} // namespace spreadsheet
