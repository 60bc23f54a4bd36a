/*
 * Connects the Statistics 1Var data to the general plot view for one plot type. CheckHaveCurves
 * runs ComputePlotData, which fills the model and writes its starting trace into the plot state,
 * and then passes the outcome on with the curve table. The sketch and the caption made here
 * receive this view and work from its model. A model analysis of -1 means that no plot is ready.
 */
#include "Tamsk/apps/stats/one_var/stat1_plot_ui.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/stats/one_var/stat1_plot_captions.h"
#include "Tamsk/apps/stats/one_var/stat1_plot_sketches.h"
#include "Tamsk/apps/stats/one_var/stat1_texts.h"
#include "Tamsk/apps/stats/core/stat_plot_goto.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace stat1 {

namespace {

CApp *PlotUiCurrentStat1App()
{
    return CurrentAppNumbered(AppStatistics1Var);
}

TStat1VarAppData *CurrentData() { return DataOf(PlotUiCurrentStat1App()); }

bool InAnalysis(int i) { return i >= 0 && i < AnalysisCount; }

// An inexact result still counts as a usable plot.
bool PlotUiFailed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

// ---- the curves: one per analysis, for its colour -----------------------------------------

void CurveName(int curve, int, TTextBuilder &out)
{
    // Curve 0 becomes H1; the clamp keeps the number to one digit, 1 to 9.
    const char16_t name[3] = {u'H', static_cast<char16_t>(u'1' + std::clamp(curve, 0, 8)), 0};
    out.AppendText(name);
}

// Null when there is no app data or the curve is not an analysis number.
const char16_t *CurveText(int curve, int)
{
    TStat1VarAppData *data = CurrentData();
    return data && InAnalysis(curve) ? DisplayText(*data, curve, 0, false) : nullptr;
}

TVexaObj *CurveObject(int, int) { return StaticZero(); }

// Refuses every store, so definitions cannot be changed through the curve table.
bool CurveStore(int, int, TVexaObj *) { return false; }

// The colour bytes' top five bits of each component.
const TCurveSetOps kCurveOps = {0, CurveName, CurveText, CurveObject, CurveStore, StatCurveColour<TStat1VarAppData>,
                               StatCurveSetColour<TStat1VarAppData>};

TBcdReal PlotUiReal(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

} // namespace

const TCurveSetOps &Stat1CurveOps() { return kCurveOps; }

CStat1VarPlotUI::CStat1VarPlotUI(int plotType, int plotMode)
    : CStatPlotUI(plotMode), m_plotType(plotType), m_desktop(g_desktop)
{
}

Grapher::CSketch *CStat1VarPlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t sketchFlags)
{
    // One sketch class serves all plot types, as it asks this view for the type when it draws.
    return new CStat1VarSketch(geometry, this, sketchFlags);
}

Grapher::CCaption *CStat1VarPlotUI::CreateCaption(const TGeometry &geometry)
{
    return new CStat1VarCaption(geometry, this);
}

// Looked up again on each call, so the view keeps no pointer to the app's data.
TStat1VarAppData *CStat1VarPlotUI::Data() const { return CurrentData(); }

// The curve is the low four bits of the trace word: 0x23 is item 2 of analysis 3.
int CStat1VarPlotUI::GetCurrentCurve() const { return TStat1TraceWord::From(PlotState().currentCurve).analysis; }

TErrorCode CStat1VarPlotUI::ComputePlotData(int *failing)
{
    *failing = -1;
    TPlotState &state = PlotState();
    state.SetTrace(false);
    // Write access is needed because computing may set the histogram's layout values in the data.
    TStat1VarAppData *data = DataForWrite(PlotUiCurrentStat1App());
    if (!data) {
        model.analysis = -1;
        state.currentCurve = 0;
        CommitPlotState();
        return ErrNoDefinitionChecked;
    }
    // A pending curve choice asks for a histogram layout made from the data; otherwise the present
    // layout is kept.
    const TErrorCode code = model.Compute(*data, m_plotType, state.CurveChoicePending(), failing);
    // On failure the -1 keeps the sketch and the autoscaler away from a model that holds no valid
    // plot.
    if (PlotUiFailed(code)) {
        model.analysis = -1;
        state.currentCurve = 0;
        CommitPlotState();
        return code;
    }
    // The trace word is written after the reset and after Compute, which has put the trace on the
    // first item. An inexact result is reported as ErrNone.
    state.ResetForStatistics(true);
    state.app = AppStatistics1Var;
    state.currentCurve = static_cast<std::int32_t>(model.TraceWord());
    CommitPlotState();
    return ErrNone;
}

void CStat1VarPlotUI::CheckHaveCurves(std::uint32_t flags)
{
    int failing = -1;
    const TErrorCode code = ComputePlotData(&failing);
    // The letter H is the same prefix that CurveName uses.
    ShowCurvesOrCurtain(flags, code, failing, u'H', &kCurveOps);
}

TRealRange CStat1VarPlotUI::GetXRange() const
{
    const TPlotAppHead head = ReadPlotAppHead();
    return {head.window.xMin, head.window.xMax};
}

// The leading :: is needed, as the member of the same name would otherwise hide the global
// function.
TBcdReal CStat1VarPlotUI::GetXPixelWidth() const { return ::GetXPixelWidth(GetXRange()); }

void CStat1VarPlotUI::AddDataToBounds(void *scaler)
{
    const TStat1VarAppData *data = Data();
    TPlotWindowValues box{};
    if (!data || !scaler || model.analysis < 0 || !model.Autoscale(*data, &box))
        return;
    // The caller must pass a CAutoscaler, since the cast from void cannot check it. Two opposite
    // corners are enough to make the bounds take in the whole window.
    auto *autoscaler = static_cast<CAutoscaler *>(scaler);
    autoscaler->AddPoint({PlotUiReal(box.xMin), PlotUiReal(box.yMin)});
    autoscaler->AddPoint({PlotUiReal(box.xMax), PlotUiReal(box.yMax)});
}

const TDialogPage *CStat1VarPlotUI::GetSetupForm(int page) const
{
    // Go To is the histogram's alone.
    if (page == PlotPageAppGoTo)
        return nullptr;
    return CZoomPlotUI::GetSetupForm(page);
}

} // namespace stat1
