/*
 * Assembles and installs the class of a one-parameter curve app from its table. The variable
 * descriptors are first built into the caller's groups, the layout and parameter views are
 * registered, and then everything is handed to InstallGraphingClass together with the default
 * block, check descriptor and zoom extras. The groups are filled in place because the class keeps
 * pointing at them.
 */
#include "Tamsk/apps/graphing/graphing_xy_app.h"

#include "Tamsk/apps/graphing/graphing_app_class.h"
#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_window_vars.h"
#include "Tamsk/system/apps/app_instance.h"

#include <algorithm>

namespace graphing {

namespace {

bool MayCheck(CApp *app, int row)
{
    // An app number without a registered layout allows no row to be checked.
    const TCurveAppLayout *layout = LayoutOf(app->Number());
    return layout && CurveComplete(*layout, row);
}

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, CurveCount, MayCheck, nullptr};

} // namespace

void InstallXYApp(const TXYAppTable &table, TXYAppGroups &groups)
{
    const TCurveAppLayout &layout = *table.layout;
    const int app = layout.appNumber;
    // Names beyond the 20 symbolic entries are dropped. With fewer names the remaining entries
    // stay unused, since the group below is given this count and not the array's size.
    const std::size_t slots = std::min(table.slotNames.size(), groups.symbolic.size());
    for (std::size_t i = 0; i < slots; ++i)
        groups.symbolic[i] = SlotVariable(app, table.slotNames[i], static_cast<int>(i), table.slotHelp);
    RegisterCurveLayout(table.layout);
    RegisterParameterViews(table.parameterViews);
    // The parameter's minimum, maximum and step (above 0), then the window.
    const std::uint32_t p = layout.ParameterOffset();
    const char16_t *const *names = table.parameterNames;
    const std::uintptr_t *helps = table.parameterHelps;
    // Three leading reals plus the fifteen window entries, Method included, exactly fill the 18 of
    // groups.plot, so the whole array can be copied and its size used as the count. Passing false
    // for Method would leave the last entry empty but still counted.
    groups.plot = WindowVariables<3>(SetTestedReal, true,
                                     {TestedReal(app, names[0], p, 0, helps[0]),
                                      TestedReal(app, names[1], p + 16, 0, helps[1]),
                                      TestedReal(app, names[2], p + 32, 1, helps[2])},
                                     AppWord(app))
                      .entries;
    groups.numeric = NumericVariables(layout);
    const TAppVarGroup variables[] = {
        {AppGroupSymbolic, static_cast<std::uint32_t>(slots), groups.symbolic.data(), SymbolicGroupLayout},
        {AppGroupPlot, static_cast<std::uint32_t>(groups.plot.size()), groups.plot.data(), 0},
        {AppGroupNumeric, static_cast<std::uint32_t>(groups.numeric.size()), groups.numeric.data(), 0},
    };
    InstallGraphingClass({app,
                          table.views,
                          {nullptr, nullptr, table.readChunk, table.writeChunk,
                           appframe::ReleaseStateWith<FreeCurveHeap>},
                          variables,
                          CheckFunctionGroup,
                          layout.SavedBytes()},
                         DefaultCurveBlock(layout), &kCheckDescriptor, table.zoom);
}

} // namespace graphing
