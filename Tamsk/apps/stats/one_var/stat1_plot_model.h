// What the Plot view of Statistics 1Var shows, apart from the pixels: the
// data of the plot type of the lowest checked analysis (histogram bins,
// five-number summaries, normal scores, bar offsets, Pareto pairs), the
// trace position with its moves, the caption texts and the autoscale
// window.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_histogram.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stat1 {

// The check before a plot of a type: 62 nothing checked, an evaluation
// error, 63 a checked analysis of the type without data, 32 no analysis of
// the type with data. *failing is the analysis at fault or -1.
TErrorCode CheckPlotData(TStat1VarAppData &data, int type, int *failing);
// The plot type of the lowest checked analysis, the histogram when none.
int PlotTypeToShow(const TStat1VarAppData &data);

struct TPlotPair {
    TBcdReal x, y;
};

struct TPlotWindowValues {
    double xMin, xMax, yMin, yMax;
};

// The trace word of the plots, kept in the plot state's current-curve
// word: bits 0-3 the analysis, bits 4-31 the item (bin, point, bar or
// summary value).
struct TStat1TraceWord {
    int analysis = 0;
    std::uint32_t item = 0;

    static TStat1TraceWord From(std::int32_t word);
    std::int32_t Word() const;
};
inline constexpr std::uint32_t Stat1TraceItemLimit = 0x0FFFFFFF;

class TStat1PlotModel {
public:
    // Checks and computes the data of the type; with layoutFromData the
    // histogram's Hwidth, Hmin and Hmax are made from the data first. The
    // trace starts on the first item of the first analysis of the type.
    TErrorCode Compute(TStat1VarAppData &data, int type, bool layoutFromData, int *failing);

    // The cursor's position.
    void Cursor(const TStat1VarAppData &data, TBcdReal *x, TBcdReal *y) const;
    // Moves by step items; false (the caller flashes) when the move went
    // past an end (the cursor then stays at that end).
    bool Move(const TStat1VarAppData &data, int step);
    // The next curve in the step's direction; false when the plot has one.
    bool StepCurve(const TStat1VarAppData &data, int step);
    // The item at or nearest to x; the normal probability plot takes the
    // point nearest to (x, y), y the cursor's when not given.
    void JumpTo(const TStat1VarAppData &data, const TBcdReal &x, const TBcdReal *y = nullptr);
    // The trace word: bits 0-3 the analysis, from bit 4 the item.
    std::uint32_t TraceWord() const;
    // Takes the trace of a word when its analysis is one of the plot's and
    // its item one of that analysis's; false (the trace unchanged) else.
    bool RestoreTrace(const TStat1VarAppData &data, std::int32_t word);
    // Items of the traced analysis (bins, summary values, points, bars).
    std::uint64_t ItemCount(const TStat1VarAppData &data) const;

    // The definition line and the values line of the caption.
    std::u16string DefinitionText(TStat1VarAppData &data) const;
    std::u16string ValuesText(const TStat1VarAppData &data) const;
    // The window that shows everything, false when there is nothing.
    bool Autoscale(const TStat1VarAppData &data, TPlotWindowValues *window) const;

    // Analyses of the plot, drawing order.
    std::vector<int> Analyses(const TStat1VarAppData &data) const;
    // Bar offset of an analysis.
    TBcdReal BarOffset(int analysis) const { return m_offsets[analysis]; }

    int type = PlotHistogram;
    int analysis = -1;
    std::uint64_t item = 0;
    bool lastBin = false;      // the traced bin is the last one
    bool cumulative = false;   // Pareto: tracing the cumulative line
    THistogram histogram;
    TBcdReal boxes[AnalysisCount][5] = {};   // min, Q1, median, Q3, max
    std::vector<TPlotPair> pairs;            // normal scores or Pareto pairs
    int barCount = 0;
    TBcdReal barWidth{}, barGap{};

private:
    TErrorCode ComputeHistogram(TStat1VarAppData &data, bool layoutFromData);
    TBcdReal m_offsets[AnalysisCount] = {};
};

// Successive fills of one analysis: the colour, then each 5-bit component
// times 0.9, 0.81 and 0.729 (truncated), then the colour again.
class TFillShades {
public:
    explicit TFillShades(std::uint16_t colour) : m_colour(colour), m_shade(colour) {}
    std::uint16_t Next();

private:
    std::uint16_t m_colour, m_shade;
    int m_counter = 0;
};
std::uint16_t DarkenedPixel(std::uint16_t pixel);

} // namespace stat1
