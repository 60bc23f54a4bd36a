#include "Tamsk/apps/inference/inference_views.h"

#include "Tamsk/apps/inference/inference_numeric_view.h"
#include "Tamsk/apps/inference/inference_plot.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"

namespace inference {

void EnterNumericView(const TAppViewEntry *) { OpenNumericInput(); }
void LeaveNumericView(const TAppViewEntry *) { CloseNumericView(); }
void EnterPlotView(const TAppViewEntry *) { OpenPlotView(); }
void LeavePlotView(const TAppViewEntry *) { ClosePlotView(); }

} // namespace inference

void InstallInferenceViews(TAppViewEntry *views)
{
    views[1].enter = inference::EnterPlotView;
    views[1].leave = inference::LeavePlotView;
    views[2].enter = inference::EnterNumericView;
    views[2].leave = inference::LeaveNumericView;
    // An input form comes back on its field with what was half typed; the
    // data editors open on what is current.
    views[2].getState = FormViewGetState;
    views[2].setState = FormViewSetState;
}
