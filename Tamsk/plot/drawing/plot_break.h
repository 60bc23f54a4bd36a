// The break test of long plot work, run after every sample. The interrupt
// byte records that the break key (On) was seen released during this plot
// (bit 3) and that the plot is interrupted (bit 1), so that a key already
// held when a plot starts does not stop it. The host's answer comes through
// PlotBreakHeld, which in the desktop program also answers "held" once a
// plot has taken PlotSampleCap samples: no plot runs without end.
#pragma once

#include <cstdint>

inline constexpr std::uint64_t PlotSampleCap = 1000000;

inline constexpr std::uint8_t PlotStopped = 0x01;
inline constexpr std::uint8_t PlotInterrupted = 0x02;
inline constexpr std::uint8_t PlotSeenReleased = 0x08;

// Whether the break key is held, or samples reached the cap.
bool PlotBreakHeld(std::uint64_t samples);

struct TPlotInterrupt {
    std::uint8_t byte = 0;
    std::uint64_t samples = 0;

    // Counts a sample and polls the key; true when the plot must stop.
    bool Test();
    bool Stopped() const { return (byte & (PlotStopped | PlotInterrupted)) != 0; }
    bool BreakRequested() const { return (byte & PlotInterrupted) != 0; }
};
