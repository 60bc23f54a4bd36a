#include "Tamsk/apps/trisolve/trisolve_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/trisolve/trisolve_functions.h"
#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "Tamsk/apps/trisolve/trisolve_view.h"
#include "Tamsk/system/app_table.h"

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

} // namespace

void InstallTriSolveApp()
{
    TAppClass c = appframe::AppClassFromTable(AppTriangleSolver, g_views, kViewCount);
    trisolveapp::InstallViews(g_views);
    g_views[2].helpId = 419;
    appframe::UseSymbSetupView(g_views[3]);
    g_variableGroups[0] = appframe::Group(AppGroupNumeric, kNumericVariables);
    g_variableGroups[1] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = appframe::StartOnView<2>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppTriangleSolver, c, DefaultState());
}
