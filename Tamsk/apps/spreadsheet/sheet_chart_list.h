// The sheet's list of up to 20 chart definitions: the 216-byte records kept
// in the sheet (read and written field by field, little-endian), each
// chart's data source, and the New and Delete of the chart setup form.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

struct TSheetAppData;

// Chart kinds and the subtypes of each.
enum TSheetChartKind : std::int32_t {
    ChartBars = 0,
    ChartLines = 1,
    ChartArea = 2,
    ChartPie = 3,
    ChartScatter = 4,
};
inline constexpr int ChartKindCount = 5;
inline constexpr std::int32_t ChartClusters = 0, ChartStacked = 1, ChartPercent = 2;
inline constexpr std::int32_t ChartSeparate = 0, ChartRing = 1;
inline constexpr std::int32_t ChartPoints = 0, ChartJoined = 1, ChartPointsAndLines = 2;
inline constexpr int ChartColourCount = 5;
// Text fields hold at most 31 characters and their terminator.
inline constexpr int ChartTextUnits = 32;

struct TSheetChart {
    char16_t name[ChartTextUnits] = {};
    char16_t xLabel[ChartTextUnits] = {};
    char16_t yLabel[ChartTextUnits] = {};
    std::int32_t kind = ChartBars;
    std::int32_t subtype = ChartClusters;
    std::uint16_t colours[ChartColourCount] = {};
};

namespace spreadsheet {

// "No Name", "X", "Y", bars in clusters and the five default colours.
TSheetChart DefaultChart();
// The subtypes a kind offers (pie 2, the others 3).
int ChartSubtypeCount(std::int32_t kind);
// Chart i of the sheet; every text ends within its field. False past the
// count.
bool ReadChart(const TSheetAppData &sheet, int i, TSheetChart *out);
bool WriteChart(TSheetAppData &sheet, int i, const TSheetChart &chart);
// The data source of chart i (the sheet keeps the reference), or null.
TVexaObj *ChartSource(const TSheetAppData &sheet, int i);
// Takes a reference on source and releases the old one.
void SetChartSource(TSheetAppData &sheet, int i, TVexaObj *source);
// Whether the list has room for another chart.
bool CanAddChart(const TSheetAppData &sheet);
// Inserts a default chart at position at (clamped to the list), named
// uniquely ("No Name", then "No Name 0", "No Name 1" ...), with source as
// its data (may be null). The new index, -1 when the list is full or
// memory runs out.
int NewChart(TSheetAppData &sheet, int at, TVexaObj *source);
// Removes chart i; the last chart is reset to the default instead.
void DeleteChart(TSheetAppData &sheet, int i);
// The current chart of the window that uses index choice 0 or 1, clamped
// to the list (0 when it is empty).
int CurrentChartIndex(const TSheetAppData &sheet, int choice);
void SetCurrentChartIndex(TSheetAppData &sheet, int choice, int index);

} // namespace spreadsheet
