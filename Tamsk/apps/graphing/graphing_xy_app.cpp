#include "Tamsk/apps/graphing/graphing_xy_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/system/app_instance.h"

namespace graphing {

namespace {

const TBuiltinDesc kFunctions[] = {
    CheckFunctionEntry(u"CHECK", CheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

void ReleaseHeap(CApp *app) { FreeCurveHeap(app->Descriptor().state); }

} // namespace

void InstallXYApp(const TXYAppTable &table, TXYAppGroups &groups)
{
    const TCurveAppLayout &layout = *table.layout;
    const int app = layout.appNumber;
    RegisterCurveLayout(table.layout);
    RegisterParameterViews(table.parameterViews);
    TAppClass c = appframe::AppClassFromTable(app, table.views, table.viewCount, false);
    for (std::uint32_t v = 0; v < table.viewCount; ++v) {
        table.views[v].nameId = table.viewNames[v];
        table.views[v].helpId = table.viewHelps[v];
    }
    table.installViews(table.views);
    groups.plot = PlotVariables(layout, table.parameterNames, table.parameterHelps);
    groups.numeric = NumericVariables(layout);
    groups.variables[0] = {AppGroupSymbolic, table.symbolicCount, table.symbolic, 0};
    groups.variables[0].layout = SymbolicGroupLayout;
    groups.variables[1] = {AppGroupPlot, static_cast<std::uint32_t>(groups.plot.size()), groups.plot.data(), 0};
    groups.variables[2] = {AppGroupNumeric, static_cast<std::uint32_t>(groups.numeric.size()), groups.numeric.data(),
                           0};
    groups.variables[3] = AppModesGroup();
    groups.functions = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = nullptr;
    c.exit = nullptr;
    c.readChunk = table.readChunk;
    c.writeChunk = table.writeChunk;
    c.viewCount = table.viewCount;
    c.views = table.views;
    c.varGroupCount = 4;
    c.varGroups = groups.variables;
    c.functionGroupCount = 1;
    c.functionGroups = &groups.functions;
    c.releaseState = ReleaseHeap;
    c.stateSize = layout.stateBytes;
    c.stateRecordSize = layout.SavedBytes();
    InstallAppClass(app, c, DefaultCurveBlock(layout));
    SetCheckDescriptor(app, table.check);
    SetZoomExtras(app, table.zoom);
}

} // namespace graphing
