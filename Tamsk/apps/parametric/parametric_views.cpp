/*
 * Supplies the one table of texts, message numbers and curve callbacks that sets the shared
 * parameter views up for T.
 */
#include "Tamsk/apps/parametric/parametric_views.h"

#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/system/apps/app_table.h"

namespace parametricapp {

const graphing::TParameterViews &ParametricViews()
{
    // Built on the first call and then shared by reference, so the installer and the plot view use
    // the same object.
    static const graphing::TParameterViews views = {
        .layout = &Layout,
        .ops = &graphing::CurveOpsOf<AppParametric, Layout.slotsPerCurve>(),
        .rowLabels = {u"X\u25C7(T)=", u"Y\u25C7(T)="},
        .rangeLabel = u"T Rng",
        .stepLabel = u"T Step",
        .promptIds = {911, 912, 913},
        .stepMessage = 910,
        .rangeMessage = 1154,
        .independentTextId = 1122,
        .viewHelps = ViewHelps,
        .homeVariable = 19,  // T among the Home reals
    };
    return views;
}

} // namespace parametricapp
