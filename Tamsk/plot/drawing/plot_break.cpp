#include "Tamsk/plot/drawing/plot_break.h"

#include "Tamsk/plot/curves/curve_eval.h"

bool PlotBreakHeld(std::uint64_t samples) { return samples >= PlotSampleCap || IsPlotBreakKeyHeld(); }

bool TPlotInterrupt::Test()
{
    ++samples;
    // The cap is a break however the key was found before: a key held from
    // the start must not let a plot run on.
    if (samples >= PlotSampleCap) {
        byte |= PlotInterrupted | PlotSeenReleased;
        return true;
    }
    const unsigned held = PlotBreakHeld(samples) ? 2u : 0u;
    unsigned b = byte;
    b |= ((b >> 2) & held) | ((held ^ 3u) << 2);
    byte = static_cast<std::uint8_t>(b);
    return (held & b) != 0;
}
