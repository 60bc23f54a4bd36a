/*
 * Supplies the one table of texts, message numbers and curve callbacks that sets the shared
 * parameter views up for θ.
 */
#include "Tamsk/apps/polar/polar_views.h"

#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/system/apps/app_table.h"

namespace polarapp {

const graphing::TParameterViews &PolarViews()
{
    // Built on the first call; later calls return the same object, so the reference can be kept.
    static const graphing::TParameterViews views = {
        .layout = &Layout,
        .ops = &graphing::CurveOpsOf<AppPolar, Layout.slotsPerCurve>(),
        .rowLabels = {u"R\u25C7(\u03B8)=", u""},
        .rangeLabel = u"\u03B8 Rng",
        .stepLabel = u"\u03B8 Step",
        .promptIds = {905, 906, 907},
        .stepMessage = 904,
        .rangeMessage = 1153,
        .independentTextId = 1123,
        .viewHelps = ViewHelps,
        .homeVariable = 26,  // θ among the Home reals
    };
    return views;
}

} // namespace polarapp
