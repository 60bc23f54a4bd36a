// The class block the one-parameter curve apps (Parametric, Polar) install
// alike: their views named from a table, the Symbolic, Plot, Numeric and
// Modes variables, CHECK, UNCHECK and ISCHECK, the state chunks, the default
// state block, the CHECK descriptor and the Zoom presets of the Plot view.
#pragma once

#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/apps/graphing/graphing_parameter_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/system/app_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace graphing {

// What tells one such app from the other.
struct TXYAppTable {
    const TCurveAppLayout *layout;
    const TParameterViews *parameterViews;
    // Fills the enter and leave hooks of the views.
    void (*installViews)(TAppViewEntry *views);
    // The view table (viewCount entries) and the views' name and help ids.
    TAppViewEntry *views;
    std::uint32_t viewCount;
    const std::uint32_t *viewNames;
    const std::uint32_t *viewHelps;
    // The definition slots' variables.
    const TBuiltinDesc *symbolic;
    std::uint32_t symbolicCount;
    // The names and helps of the parameter's min, max and step.
    const char16_t *const *parameterNames;
    const std::uintptr_t *parameterHelps;
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    const TCheckDescriptor *check;
    TZoomExtras zoom;
};

// The app's variable and function groups, which the class block points at.
struct TXYAppGroups {
    std::array<TBuiltinDesc, 18> plot{};
    std::array<TBuiltinDesc, 5> numeric{};
    TAppVarGroup variables[4]{};
    TAppVarGroup functions{};
};

// Installs the app's class, its CHECK descriptor and its Zoom presets into
// groups, which outlive the class. Calling it again does no harm.
void InstallXYApp(const TXYAppTable &table, TXYAppGroups &groups);

} // namespace graphing
