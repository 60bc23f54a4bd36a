/*
 * Gives access to the record at the start of the current app's state bytes and to that app's flag
 * word. Each function looks the app up afresh through g_system, so a call acts on whichever app is
 * current at that moment. A window write first reads the old record back through ReadPlotAppHead,
 * and raises the change flags only if the window differs; ClearPlotAppFlags drops flags by mask.
 */
#include "Tamsk/plot/view/plot_view_data.h"

#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

namespace {

CApp *CurrentApp() { return g_system ? g_system->currentApp : nullptr; }

// The type field is left out, so two reals that differ only there count as equal.
bool SameReal(const TBcdReal &a, const TBcdReal &b)
{
    return a.kind == b.kind && a.exponent == b.exponent && a.mantissa == b.mantissa;
}

} // namespace

TPlotAppHead ReadPlotAppHead()
{
    TPlotAppHead head{};
    head.window = CurrentPlotWindow();
    CApp *app = CurrentApp();
    if (!app || app->Class().stateSize < PlotHeadBytes)
        return head;
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    if (!state)
        return head;
    const std::uint32_t size = app->Class().stateSize;
    TBcdReal *window[4] = {&head.window.xMin, &head.window.xMax, &head.window.yMin, &head.window.yMax};
    // Byte offsets become indexes of 4-byte words, and a real spans four of them: yMin, at i = 2,
    // starts at word 8, which is byte 32.
    for (int i = 0; i < 4; ++i)
        *window[i] = ReadStateReal(state, size, int(PlotHeadWindowOffset / 4) + 4 * i);
    head.xZoom = ReadStateReal(state, size, int(PlotHeadZoomOffset / 4));
    head.yZoom = ReadStateReal(state, size, int(PlotHeadZoomOffset / 4) + 4);
    head.ticks.x = ReadStateReal(state, size, int(PlotHeadTickOffset / 4));
    head.ticks.y = ReadStateReal(state, size, int(PlotHeadTickOffset / 4) + 4);
    tamsk::TByteReader in(state + PlotHeadOptionsOffset, 4);
    head.options = in.U32LE();
    return head;
}

bool SamePlotWindow(const TPlotWindow &a, const TPlotWindow &b)
{
    return SameReal(a.xMin, b.xMin) && SameReal(a.xMax, b.xMax) && SameReal(a.yMin, b.yMin) &&
           SameReal(a.yMax, b.yMax);
}

bool WritePlotAppWindow(const TPlotWindow &window)
{
    CApp *app = CurrentApp();
    if (!app || app->Class().stateSize < PlotHeadBytes)
        return false;
    const TPlotAppHead old = ReadPlotAppHead();
    // Comparing before GetDataForWrite means an unchanged window neither asks for writable state
    // nor raises the flags.
    if (SamePlotWindow(old.window, window))
        return false;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    if (!state)
        return false;
    const std::uint32_t size = app->Class().stateSize;
    const TBcdReal *reals[4] = {&window.xMin, &window.xMax, &window.yMin, &window.yMax};
    for (int i = 0; i < 4; ++i)
        WriteStateReal(state, size, int(PlotHeadWindowOffset / 4) + 4 * i, *reals[i]);
    app->flags |= PlotAppDataChanged | PlotAppWindowChanged;
    return true;
}

std::uint32_t PlotAppFlags()
{
    CApp *app = CurrentApp();
    return app ? app->flags : 0;
}

void ClearPlotAppFlags(std::uint32_t bits)
{
    if (CApp *app = CurrentApp())
        app->flags &= ~bits;
}

int CurrentPlotAppNumber()
{
    CApp *app = CurrentApp();
    return app ? app->Number() : -1;
}
