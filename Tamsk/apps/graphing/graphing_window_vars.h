// The window variables of a graphing app's Plot group: Xmin .. Ytick, the
// decorations, Cursor, Method where the app has it, Recenter and the zooms.
// Each real is the head's, stored through the app's own setter with its test
// and the app's bits in the data word; the app's leading entries (Sequence:
// Nmin, Nmax; Parametric, Polar: the parameter's three reals) come first.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/system/apps/app_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace graphing {

// Data word of a head real: bits 0-7 the word index, bits 8-11 the test (0
// none, 1 above 0, 2 above 1).
inline constexpr std::intptr_t HeadRealWord(std::uint32_t offset, int test)
{
    return static_cast<std::intptr_t>(offset / 4) | (static_cast<std::intptr_t>(test) << 8);
}

// The Plot group's entries, count of them.
template <std::size_t Lead>
struct TWindowVariables {
    std::array<TBuiltinDesc, Lead + 15> entries;
    std::uint32_t count;
};

template <std::size_t Lead = 0>
constexpr TWindowVariables<Lead> WindowVariables(TStoreHandler setReal, bool method,
                                                 const std::array<TBuiltinDesc, Lead> &lead = {},
                                                 std::intptr_t appBits = 0)
{
    using namespace head;
    const auto real = [setReal, appBits](const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help) {
        return Variable(name, GetAppVarReal, setReal, HeadRealWord(offset, test) | appBits, help);
    };
    constexpr std::size_t kMethod = 11;
    const TBuiltinDesc window[15] = {
        real(u"Xmin", OffsetXmin, 0, 27),
        real(u"Xmax", OffsetXmax, 0, 28),
        real(u"Ymin", OffsetYmin, 0, 29),
        real(u"Ymax", OffsetYmax, 0, 30),
        real(u"Xtick", OffsetXtick, 1, 31),
        real(u"Ytick", OffsetYtick, 1, 32),
        FlagVariable(u"Axes", 0, 33),
        FlagVariable(u"Labels", 1, 34),
        FlagVariable(u"GridDots", 2, 35),
        FlagVariable(u"GridLines", 3, 36),
        Variable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask, 37),
        Variable(u"Method", GetPlotOptionVar, SetPlotOptionVar, PlotOptionMethodMask, 38),
        FlagVariable(u"Recenter", 8, 39),
        real(u"Xzoom", OffsetXzoom, 2, 40),
        real(u"Yzoom", OffsetYzoom, 2, 41),
    };
    TWindowVariables<Lead> w{};
    w.count = 0;
    for (const TBuiltinDesc &entry : lead)
        w.entries[w.count++] = entry;
    for (std::size_t i = 0; i < std::size(window); ++i)
        if (method || i != kMethod)
            w.entries[w.count++] = window[i];
    return w;
}

template <std::size_t Lead>
constexpr TAppVarGroup WindowGroup(const TWindowVariables<Lead> &window)
{
    return {AppGroupPlot, window.count, window.entries.data(), 0};
}

} // namespace graphing
