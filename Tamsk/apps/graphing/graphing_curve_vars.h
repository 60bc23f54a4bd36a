// The variable tables of the parameter apps: the parameter's three reals
// followed by the Function app's fifteen plot variables, the numeric
// variables over the range, and the Symbolic variables of the slots.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/app_vars.h"

#include <array>

namespace graphing {

inline constexpr TBuiltinDesc Variable(const char16_t *name, TBuiltinHandler get, TStoreHandler set,
                                       std::intptr_t data, std::uintptr_t help)
{
    return {name, get, set, 0, 0, 0, data, nullptr, 0, nullptr, help, 0, 0, nullptr, nullptr, 0};
}

inline constexpr TBuiltinDesc TestedReal(int app, const char16_t *name, std::uint32_t offset, int test,
                                         std::uintptr_t help)
{
    return Variable(name, GetAppVarReal, SetTestedReal, TestedRealWord(app, offset, test), help);
}

inline constexpr TBuiltinDesc FlagVariable(const char16_t *name, int bit, std::uintptr_t help)
{
    return Variable(name, GetAppVarBit, SetAppVarBit,
                    static_cast<std::intptr_t>(OffsetFlags / 4) | (static_cast<std::intptr_t>(bit) << 8), help);
}

inline constexpr TBuiltinDesc SlotVariable(int app, const char16_t *name, int slot, std::uintptr_t help)
{
    return {name, GetSlotVar, SetSlotVar, 0, 1, 0x1, slot | AppWord(app), nullptr, 0, nullptr, help, 0, 0,
            nullptr, nullptr, 0};
}

// The symbolic group's layout word: 3, 4, 30, 30 from its lowest byte.
inline constexpr std::uint32_t SymbolicGroupLayout = 0x1E1E0403;

// The Plot group: the parameter's minimum, maximum and step (above 0), then
// the window, ticks, decorations, cursor, method and zooms.
inline constexpr std::array<TBuiltinDesc, 18> PlotVariables(const TCurveAppLayout &layout,
                                                           const char16_t *const names[3],
                                                           const std::uintptr_t helps[3])
{
    const int app = layout.appNumber;
    const std::uint32_t p = layout.ParameterOffset();
    return {
        TestedReal(app, names[0], p, 0, helps[0]),
        TestedReal(app, names[1], p + 16, 0, helps[1]),
        TestedReal(app, names[2], p + 32, 1, helps[2]),
        TestedReal(app, u"Xmin", 0, 0, 27),
        TestedReal(app, u"Xmax", 16, 0, 28),
        TestedReal(app, u"Ymin", 32, 0, 29),
        TestedReal(app, u"Ymax", 48, 0, 30),
        TestedReal(app, u"Xtick", 96, 1, 31),
        TestedReal(app, u"Ytick", 112, 1, 32),
        FlagVariable(u"Axes", 0, 33),
        FlagVariable(u"Labels", 1, 34),
        FlagVariable(u"GridDots", 2, 35),
        FlagVariable(u"GridLines", 3, 36),
        Variable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask, 37),
        Variable(u"Method", GetPlotOptionVar, SetPlotOptionVar, PlotOptionMethodMask, 38),
        FlagVariable(u"Recenter", 8, 39),
        TestedReal(app, u"Xzoom", 64, 2, 40),
        TestedReal(app, u"Yzoom", 80, 2, 41),
    };
}

// The Numeric group over the range.
inline constexpr std::array<TBuiltinDesc, 5> NumericVariables(const TCurveAppLayout &layout)
{
    const int app = layout.appNumber;
    const std::uint32_t r = layout.RangeOffset();
    return {
        TestedReal(app, u"NumStart", r, 0, 51),
        TestedReal(app, u"NumStep", r + RangeStep, 1, 52),
        Variable(u"NumType", GetAppVarInt, SetAppVarInt,
                 static_cast<std::intptr_t>((r + RangeType) / 4) | (std::intptr_t{1} << 8), 53),
        Variable(u"NumIndep", GetCurveNumIndep, SetCurveNumIndep, AppWord(app), 54),
        TestedReal(app, u"NumZoom", r + RangeZoom, 2, 55),
    };
}

} // namespace graphing
