#include "Tamsk/apps/trisolve/trisolve_app.h"

#include "Tamsk/apps/trisolve/trisolve_functions.h"
#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "Tamsk/apps/trisolve/trisolve_view.h"
#include "Tamsk/home/symb_setup_form.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

#include <iterator>

using namespace trisolveapp;

namespace {

constexpr std::uint32_t kViewCount = 6;

constexpr TBuiltinDesc Variable(const char16_t *name, int field)
{
    return {name, GetTriangleVariable, SetTriangleVariable, 0, 0, 0, field, nullptr, 0, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kNumericVariables[] = {
    Variable(u"SideA", SideA),   Variable(u"SideB", SideB),   Variable(u"SideC", SideC),
    Variable(u"AngleA", AngleA), Variable(u"AngleB", AngleB), Variable(u"AngleC", AngleC),
    Variable(u"Rect", RectVariable),
};

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t count, int which)
{
    return {name, handler, nullptr, count, count, 0x7, which, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kFunctions[] = {
    Function(u"AAS", SolveCaseFunction, 3, CaseAas), Function(u"ASA", SolveCaseFunction, 3, CaseAsa),
    Function(u"SAS", SolveCaseFunction, 3, CaseSas), Function(u"SSA", SolveCaseFunction, 3, CaseSsa),
    Function(u"SSS", SolveCaseFunction, 3, CaseSss), Function(u"DoSolve", DoSolveFunction, 0, 0),
};

TAppVarGroup g_variableGroups[2];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[kViewCount];

bool Start(CApp *)
{
    if (g_system)
        g_system->ShowAppView(2, nullptr);
    return false;
}

void Exit(CApp *) {}

} // namespace

void InstallTriSolveApp()
{
    const TAppDescriptor *entry = AppTableEntry(AppTriangleSolver);
    TAppClass c = *entry->appClass;
    for (std::uint32_t v = 0; v < kViewCount; ++v) {
        g_views[v] = c.views[v];
        g_views[v].enter = nullptr;
        g_views[v].leave = nullptr;
    }
    trisolveapp::InstallViews(g_views);
    g_views[2].helpId = 419;
    const TAppViewEntry setup = AppSymbSetupView();
    g_views[3].enter = setup.enter;
    g_views[3].leave = setup.leave;
    g_views[3].getState = setup.getState;
    g_views[3].setState = setup.setState;
    g_views[3].keyHook = setup.keyHook;
    g_variableGroups[0] = {AppGroupNumeric, static_cast<std::uint32_t>(std::size(kNumericVariables)),
                           kNumericVariables, 0};
    g_variableGroups[1] = AppModesGroup();
    g_functionGroup = {AppGroupFunctions, static_cast<std::uint32_t>(std::size(kFunctions)), kFunctions, 0};
    c.start = Start;
    c.exit = Exit;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = kViewCount;
    c.views = g_views;
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppTriangleSolver, c, DefaultState());
}
