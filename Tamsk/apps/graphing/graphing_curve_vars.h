// The variable tables of the parameter apps: the numeric variables over the
// range and the Symbolic variables of the slots (the Plot group's window is
// graphing_window_vars.h's).
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/apps/app_vars.h"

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
            nullptr, DerivAppFunction, 0};
}

// The symbolic group's layout word: 3, 4, 30, 30 from its lowest byte.
inline constexpr std::uint32_t SymbolicGroupLayout = 0x1E1E0403;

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
