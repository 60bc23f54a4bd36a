/*
 * Adds the statistics decorations to the plot style and packs the traced item into one 32-bit word
 * and back.
 */
#include "Tamsk/apps/stats/stat_plot_ui.h"

namespace {

constexpr std::uint32_t kStatisticsDecorations = 0x00200020;

} // namespace

std::uint32_t CStatPlotUI::GetDecoratorStyle() const
{
    return Grapher::GetDecoratorStyle() | kStatisticsDecorations;
}

// Word 37 unpacks to the fit, analysis 2 and point 2. The unsigned copy keeps the shift from
// spreading a sign bit into the point.
TStatTraceWord TStatTraceWord::From(std::int32_t word)
{
    const auto bits = static_cast<std::uint32_t>(word);
    TStatTraceWord out;
    out.fit = (bits & 1) != 0;
    out.analysis = static_cast<int>((bits >> 1) & 7);
    out.point = bits >> 4;
    return out;
}

// The point has 28 bits; higher ones are lost in the shift.
std::int32_t TStatTraceWord::Word() const
{
    const std::uint32_t bits = (fit ? 1u : 0u) | (static_cast<std::uint32_t>(analysis & 7) << 1) | point << 4;
    return static_cast<std::int32_t>(bits);
}
