// What the statistics apps' Plot views share: CStatPlotUI, the base of
// their views on the plotting framework (their decorations and a curve
// layout of one entry per choice) and the trace word they keep in the plot
// state's current-curve word.
#pragma once

#include "Tamsk/plot/plot_view.h"

#include <cstdint>

class CStatPlotUI : public Grapher {
public:
    std::uint32_t GetDecoratorStyle() const override;
    TCurveLayout GetCurveLayout() const override { return {0, 0, 1}; }
};

// The trace word: bit 0 the fit (1) or the data points (0) is traced, bits
// 1-3 the analysis (5: none), from bit 4 the point.
struct TStatTraceWord {
    bool fit = false;
    int analysis = 5;
    std::uint32_t point = 0;

    static TStatTraceWord From(std::int32_t word);
    std::int32_t Word() const;
};
inline constexpr int StatNoAnalysis = 5;

