#include "Tamsk/apps/linex/linex_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/linex/linex_functions.h"
#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/apps/linex/linex_window.h"
#include "Tamsk/system/app_table.h"

using namespace linexapp;

namespace {

constexpr std::uint32_t kViewCount = 6;

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t count)
{
    return {name, handler, nullptr, count, count, 0xF, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kFunctions[] = {
    Function(u"SolveForSlope", SolveForSlope, 4),
    Function(u"SolveForYIntercept", SolveForYIntercept, 3),
};

TAppVarGroup g_functionGroup;
TAppViewEntry g_views[kViewCount];

} // namespace

void InstallLinExpApp()
{
    TAppClass c = appframe::AppClassFromTable(AppZodoraRuzarive, g_views, kViewCount);
    g_views[1].enter = EnterPlotView;
    g_views[1].leave = LeavePlotView;
    g_views[1].nameId = 1349;
    appframe::UseSymbSetupView(g_views[3]);
    g_views[3].nameId = 1351;
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = appframe::StartOnView<1>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppZodoraRuzarive, c, DefaultState());
}
