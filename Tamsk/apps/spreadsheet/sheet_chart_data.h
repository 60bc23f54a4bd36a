// The numbers behind a chart: the series read from the value of its data
// source, the value range with its tick step, and the percentages that the
// "100% total" subtypes and pies show. Values are machine doubles; an
// undefined entry (not a real, empty, or not finite) is NaN and stays out of
// every range.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_chart_list.h"

#include <vector>

struct TSheetAppData;

struct TChartSeries {
    std::vector<double> values;
    double minimum = 0;        // over the defined values
    double maximum = 0;
    bool anyDefined = false;
};

// A value axis: minimum, maximum and a step that is finite and above 0.
struct TChartAxis {
    double minimum = 0;
    double maximum = 1;
    double step = 0.1;
};

struct TChartData {
    std::vector<TChartSeries> series;
    int firstRow = -1;         // of the source range, -1 when the source is not a plain cell range
    int firstColumn = -1;
    int errorCode = 0;         // the source's error, 0 when it evaluated
    int categories = 0;        // the longest series
    TChartAxis values;         // the value axis (scatter: the Y axis)
    TChartAxis xAxis;          // scatter only

    bool HasData() const { return !series.empty() && categories > 0; }
};

namespace spreadsheet {

// Evaluates source (without user interaction, within the system's time
// limit) and reads its series. An error leaves no series and its code in errorCode.
TChartData LoadChartData(TVexaObj *source, const TSheetAppData *sheet);
// The series of a value: a list of lists gives one series per inner list
// (an item that is no list counts as a one-value series), another list one
// series, anything else one series of one value.
void ReadChartSeries(const TVexaObj *value, TChartData *data);
// A readable axis over lo..hi: a zero-width range is widened by 1 first,
// the step is 1, 2 or 5 times a power of ten, the minimum is cut to the
// step's decimal place (one place lower for a negative minimum not on it)
// and the maximum lies at least at hi.
TChartAxis ChartAxisFor(double lo, double hi);
// Replaces the values as the kind and subtype show them (percentages) and
// fills the axes.
void ComputeChartRange(TChartData &data, std::int32_t kind, std::int32_t subtype);

} // namespace spreadsheet
