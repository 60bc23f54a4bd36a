// The head that every plot app's state block begins with, as the plot view
// reads and writes it: the plot window, the two zoom factors, the tick
// spacings and the options word (decorations, cursor kind, sampling method,
// recentring). Reads go through the current app's state bytes; writing the
// window marks the app's data and its plot window changed.
#pragma once

#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/drawing/plot_axis.h"

#include <cstdint>

// Flags of the app object that the plot view uses.
inline constexpr std::uint32_t PlotAppDataChanged = 0x1;
inline constexpr std::uint32_t PlotAppWindowChanged = 0x2;

// Bits of the options word.
inline constexpr std::uint32_t PlotOptionDecorationMask = 0xF;
inline constexpr int PlotOptionCursorShift = 4;
inline constexpr int PlotOptionMethodShift = 6;
inline constexpr std::uint32_t PlotOptionRecentre = 0x100;

// The "Cursor" setting.
enum TPlotCursorKind : int { PlotCursorStandard = 0, PlotCursorInverting = 1, PlotCursorBlinking = 2 };
// The "Method" setting.
enum TPlotMethod : int { PlotMethodAdaptive = 0, PlotMethodSegments = 1, PlotMethodDots = 2 };

struct TPlotAppHead {
    TPlotWindow window;
    TBcdReal xZoom, yZoom;
    TTickRecord ticks;
    std::uint32_t options;

    int CursorKind() const { return int((options >> PlotOptionCursorShift) & 3); }
    int Method() const { return int((options >> PlotOptionMethodShift) & 3); }
};

// The byte offsets in the state block.
inline constexpr std::uint32_t PlotHeadWindowOffset = 0;
inline constexpr std::uint32_t PlotHeadZoomOffset = 64;
inline constexpr std::uint32_t PlotHeadTickOffset = 96;
inline constexpr std::uint32_t PlotHeadOptionsOffset = 128;
inline constexpr std::uint32_t PlotHeadBytes = 132;

// The current app's head; the default window and zero elsewhere when there
// is no current app or its state is too small to hold one.
TPlotAppHead ReadPlotAppHead();
// Whether two windows hold the same four reals (kind, exponent, digits).
bool SamePlotWindow(const TPlotWindow &a, const TPlotWindow &b);
// Writes the window into the current app's state when it differs, marking
// the data and the window changed; false when nothing was written.
bool WritePlotAppWindow(const TPlotWindow &window);
// The current app's flags (0 without one), and clearing some of them.
std::uint32_t PlotAppFlags();
void ClearPlotAppFlags(std::uint32_t bits);
int CurrentPlotAppNumber();
