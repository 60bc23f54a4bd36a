#include "Tamsk/apps/linex/linex_app.h"

#include "Tamsk/apps/linex/linex_functions.h"
#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/apps/linex/linex_window.h"
#include "Tamsk/home/symb_setup_form.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

#include <iterator>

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

bool Start(CApp *)
{
    if (g_system)
        g_system->ShowAppView(1, nullptr);
    return false;
}

void Exit(CApp *) {}

} // namespace

void InstallLinExpApp()
{
    const TAppDescriptor *entry = AppTableEntry(AppZodoraRuzarive);
    TAppClass c = *entry->appClass;
    for (std::uint32_t v = 0; v < kViewCount; ++v) {
        g_views[v] = c.views[v];
        g_views[v].enter = nullptr;
        g_views[v].leave = nullptr;
    }
    g_views[1].enter = EnterPlotView;
    g_views[1].leave = LeavePlotView;
    g_views[1].nameId = 1349;
    const TAppViewEntry setup = AppSymbSetupView();
    g_views[3].enter = setup.enter;
    g_views[3].leave = setup.leave;
    g_views[3].getState = setup.getState;
    g_views[3].setState = setup.setState;
    g_views[3].keyHook = setup.keyHook;
    g_views[3].nameId = 1351;
    g_functionGroup = {AppGroupFunctions, static_cast<std::uint32_t>(std::size(kFunctions)), kFunctions, 0};
    c.start = Start;
    c.exit = Exit;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = kViewCount;
    c.views = g_views;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppZodoraRuzarive, c, DefaultState());
}
