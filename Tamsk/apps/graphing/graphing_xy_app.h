// The class block the one-parameter curve apps (Parametric, Polar) install
// alike: their views named from a table, the Symbolic, Plot, Numeric and
// Modes variables, CHECK, UNCHECK and ISCHECK, the state chunks, the default
// state block, the CHECK descriptor and the Zoom presets of the Plot view.
#pragma once

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/apps/graphing/graphing_parameter_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/system/apps/app_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace graphing {

// What tells one such app from the other.
struct TXYAppTable {
    const TCurveAppLayout *layout;
    const TParameterViews *parameterViews;
    // The views' count, name and help ids, and the hooks they get.
    appframe::TAppViewsTable views;
    // The names of the definition slots' variables (slot 0 first) and
    // their help.
    std::span<const char16_t *const> slotNames;
    std::uintptr_t slotHelp;
    // The names and helps of the parameter's min, max and step.
    const char16_t *const *parameterNames;
    const std::uintptr_t *parameterHelps;
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    TZoomExtras zoom;
};

// The app's Symbolic, Plot and Numeric variables, which the class block
// points at.
struct TXYAppGroups {
    std::array<TBuiltinDesc, 20> symbolic{};
    std::array<TBuiltinDesc, 18> plot{};
    std::array<TBuiltinDesc, 5> numeric{};
};

// Installs the app's class into groups, which outlive the class, then its
// CHECK descriptor (a curve may be checked once complete) and its Zoom
// presets. Calling it again does no harm.
void InstallXYApp(const TXYAppTable &table, TXYAppGroups &groups);

} // namespace graphing
