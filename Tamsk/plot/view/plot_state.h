// TPlotState is the trace state that every plot view of a calculator shares:
// the app it belongs to, the traced curve, the trace and cursor-pixel flags,
// the cursor's x value and the window before the last zoom or scroll. It is
// kept as 96 bytes of the calculator's settings image; reading checks every
// field, so a damaged or foreign image gives a usable state.
#pragma once

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>
#include <span>

inline constexpr std::size_t PlotStateImageBytes = 96;

// Bits of TPlotState::flags.
inline constexpr std::uint32_t PlotStateTrace = 0x1;
inline constexpr std::uint32_t PlotStateChoicePending = 0x2;
inline constexpr std::uint32_t PlotStateHalfWidthPixel = 0x4;
inline constexpr int PlotStatePixelXShift = 3;
inline constexpr std::uint32_t PlotStatePixelXMask = 0x1FFu << PlotStatePixelXShift;
inline constexpr int PlotStatePixelYShift = 12;
inline constexpr std::uint32_t PlotStatePixelYMask = 0xFFu << PlotStatePixelYShift;
// A pixel y of 255: no cursor pixel is kept.
inline constexpr int PlotStateNoPixel = 255;

struct TPlotState {
    std::int32_t app = -1;
    std::int32_t currentCurve = -1;
    std::uint32_t flags = PlotStatePixelYMask;
    std::uint32_t spare = 0;
    TBcdReal cursorX = {};
    TPlotWindow previousWindow = {};

    // The state of a change of app or of a window edited elsewhere: no
    // curve, no cursor pixel, no cursor x and no previous window.
    void Reset(std::int32_t appNumber);
    // The statistics apps' reset: curve 0, no cursor, trace as asked.
    void ResetForStatistics(bool trace);

    bool Trace() const { return (flags & PlotStateTrace) != 0; }
    void SetTrace(bool on);
    bool CurveChoicePending() const { return (flags & PlotStateChoicePending) != 0; }
    void SetCurveChoicePending(bool on);
    bool HasCursorPixel() const { return CursorPixelY() != PlotStateNoPixel; }
    int CursorPixelX() const { return int((flags & PlotStatePixelXMask) >> PlotStatePixelXShift); }
    int CursorPixelY() const { return int((flags & PlotStatePixelYMask) >> PlotStatePixelYShift); }
    bool CursorPixelHalfWidth() const { return (flags & PlotStateHalfWidthPixel) != 0; }
    // Keeps a pixel (x 0..511, y 0..254; others are kept as "none").
    void SetCursorPixel(int x, int y, bool halfWidth);
    bool HasPreviousWindow() const { return previousWindow.xMin.kind != KindUndefined; }
};

// The 96 bytes, little-endian: app, current curve, flags, spare, cursor x,
// previous window. Reading: 96 zero bytes (a calculator that never
// plotted) give the reset state of no app, a current curve below -1 resets the state, a
// real that is not a valid real becomes undefined, and a previous window
// with any undefined real is none.
TPlotState ReadPlotState(std::span<const std::uint8_t, PlotStateImageBytes> bytes);
void WritePlotState(const TPlotState &state, std::span<std::uint8_t, PlotStateImageBytes> out);

// The current calculator's state, through its settings image (a reset
// state without a current system).
TPlotState LoadPlotState();
void StorePlotState(const TPlotState &state);
