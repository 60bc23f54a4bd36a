// The class install of the graphing apps (Function, Solve, Sequence,
// Parametric, Polar, Vezuzuza Varuzede): the shared class table, then the
// app's CHECK descriptor and the Zoom presets of its Plot view. Also the
// function group of those whose only functions are CHECK, UNCHECK, ISCHECK.
#pragma once

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_check.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"

namespace graphing {

inline constexpr TBuiltinDesc CheckFunctions[] = {
    CheckFunctionEntry(u"CHECK", CheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

// The Symbolic group of ten numbered definitions (F1-F0 ...).
template <std::size_t N>
constexpr TAppVarGroup DefinitionGroup(const TBuiltinDesc (&definitions)[N])
{
    return appframe::Group(AppGroupSymbolic, definitions, SymbolicGroupLayout);
}

inline constexpr TAppVarGroup CheckFunctionGroup = appframe::Group(AppGroupFunctions, CheckFunctions);

// Installs the class from the table, then the CHECK descriptor and the Zoom
// presets. Calling it again does no harm.
void InstallGraphingClass(const appframe::TAppClassTable &table, const void *defaultState,
                          const TCheckDescriptor *check, const TZoomExtras &zoom);

} // namespace graphing
