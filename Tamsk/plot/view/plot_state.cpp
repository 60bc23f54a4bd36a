/*
 * Converts the shared trace state to and from its byte image and edits its packed flag word.
 * LoadPlotState returns a checked copy, so a change lasts only once StorePlotState writes that
 * copy back. Reader and writer must keep the same field order.
 */
#include "Tamsk/plot/view/plot_state.h"

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>

// Four 32-bit words and five 16-byte reals: 16 + 80 = 96.
static_assert(sizeof(TCalcSettings::plotState) == PlotStateImageBytes);

namespace {

TBcdReal ReadReal(tamsk::TByteReader &in)
{
    TBcdReal r{};
    r.spare = in.U16LE();
    r.type = in.U8();
    r.kind = in.I8();
    r.exponent = in.I32LE();
    r.mantissa = in.U64LE();
    // All 16 bytes are consumed before a bad real is dropped, so the next field still starts in
    // the right place.
    if (r.kind == KindUndefined || !IsValidReal(&r))
        return TBcdReal{};
    // The spare bytes are an object's reference count: never kept.
    r.spare = 0;
    return r;
}

void WriteReal(tamsk::TByteWriter &out, const TBcdReal &r)
{
    out.U16LE(0);
    out.U8(r.type);
    out.U8(static_cast<std::uint8_t>(r.kind));
    out.U32LE(static_cast<std::uint32_t>(r.exponent));
    out.U64LE(r.mantissa);
}

} // namespace

void TPlotState::Reset(std::int32_t appNumber)
{
    app = appNumber;
    // All ones in the y field is 255, the mark for no pixel. The trace and choice flags survive a
    // reset.
    flags |= PlotStatePixelYMask;
    currentCurve = -1;
    spare = 0;
    cursorX = TBcdReal{};
    previousWindow = TPlotWindow{};
}

void TPlotState::ResetForStatistics(bool trace)
{
    currentCurve = 0;
    cursorX = TBcdReal{};
    flags |= PlotStatePixelYMask;
    SetTrace(trace);
}

void TPlotState::SetTrace(bool on) { flags = on ? flags | PlotStateTrace : flags & ~PlotStateTrace; }

void TPlotState::SetCurveChoicePending(bool on)
{
    flags = on ? flags | PlotStateChoicePending : flags & ~PlotStateChoicePending;
}

void TPlotState::SetCursorPixel(int x, int y, bool halfWidth)
{
    // Row 255 is refused because it is the mark itself; (512, 10) is kept as x 0, y 255.
    if (x < 0 || x > 511 || y < 0 || y >= PlotStateNoPixel) {
        x = 0;
        y = PlotStateNoPixel;
    }
    flags &= ~(PlotStatePixelXMask | PlotStatePixelYMask | PlotStateHalfWidthPixel);
    // The old bits were cleared above because these are ORed in: x 5, y 2 adds 0x28 and 0x2000.
    flags |= std::uint32_t(x) << PlotStatePixelXShift | std::uint32_t(y) << PlotStatePixelYShift;
    if (halfWidth)
        flags |= PlotStateHalfWidthPixel;
}

TPlotState ReadPlotState(std::span<const std::uint8_t, PlotStateImageBytes> bytes)
{
    // A calculator that never plotted: no app's state, whatever app 0 is.
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }))
        return TPlotState{};
    tamsk::TByteReader in(bytes.data(), bytes.size());
    TPlotState s;
    s.app = in.I32LE();
    s.currentCurve = in.I32LE();
    s.flags = in.U32LE();
    s.spare = in.U32LE();
    s.cursorX = ReadReal(in);
    TBcdReal *window[4] = {&s.previousWindow.xMin, &s.previousWindow.xMax, &s.previousWindow.yMin,
                           &s.previousWindow.yMax};
    bool complete = true;
    for (TBcdReal *r : window) {
        *r = ReadReal(in);
        complete = complete && r->kind != KindUndefined;
    }
    // Dropped as a whole, since HasPreviousWindow looks at xMin alone.
    if (!complete)
        s.previousWindow = TPlotWindow{};
    // A curve of -1 is valid and means none. Below that the app number is kept, and the two flags
    // that Reset leaves alone are cleared as well.
    if (s.currentCurve < -1) {
        s.Reset(s.app);
        s.flags &= ~(PlotStateTrace | PlotStateChoicePending);
    }
    return s;
}

void WritePlotState(const TPlotState &state, std::span<std::uint8_t, PlotStateImageBytes> out)
{
    tamsk::TByteWriter w(out.data(), out.size());
    w.U32LE(static_cast<std::uint32_t>(state.app));
    w.U32LE(static_cast<std::uint32_t>(state.currentCurve));
    w.U32LE(state.flags);
    w.U32LE(state.spare);
    WriteReal(w, state.cursorX);
    const TPlotWindow &p = state.previousWindow;
    for (const TBcdReal *r : {&p.xMin, &p.xMax, &p.yMin, &p.yMax})
        WriteReal(w, *r);
}

TPlotState LoadPlotState()
{
    if (!g_system)
        return TPlotState{};
    return ReadPlotState(std::span<const std::uint8_t, PlotStateImageBytes>(g_system->settings.plotState));
}

void StorePlotState(const TPlotState &state)
{
    if (g_system)
        WritePlotState(state, std::span<std::uint8_t, PlotStateImageBytes>(g_system->settings.plotState));
}
