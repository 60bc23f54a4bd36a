/*
 * Connects the app's views to the system's view table and supplies the tables and callbacks of the
 * Stats view. Opening that view hands kViewTable to the shared statistics code, which gets the
 * labels, the soft keys and Compute from it. The soft keys act on whichever Stats view is current
 * and do nothing when there is none. AddDataToBounds gathers the data points for a bounding box.
 */
#include "Tamsk/apps/stats/two_var/stat2_views.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_plot.h"
#include "Tamsk/apps/stats/two_var/stat2_setup.h"
#include "Tamsk/apps/stats/two_var/stat2_symbolic.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/apps/app_table.h"

namespace stat2 {

namespace {

// Both tables below are read in groups of this many rows, one group per mode, so mode 1, row 2 is
// entry 8: selector 5 with the long label "Sum of X²". The two must keep the same order.
constexpr int kRowCount = 6;

// Per mode (the pair, X, Y), the selector and short label of rows 0-5.
constexpr TStatRowLabel kRows[3 * kRowCount] = {
    {17, 793}, {15, 789}, {16, 791}, {13, 785}, {14, 787}, {12, 783},
    {0, 771},  {4, 773},  {5, 775},  {1, 795},  {2, 799},  {3, 803},
    {6, 777},  {10, 779}, {11, 781}, {7, 797},  {8, 801},  {9, 805},
};

// Per mode, the long label of rows 0-5, shown for the selected row header.
const char16_t *const kLongLabels[3 * kRowCount] = {
    u"Number of items", u"Correlation", u"Coefficient of determination", u"Sample covariance",
    u"Population covariance", u"Sum of X*Y",
    u"Mean of X", u"Sum of X", u"Sum of X\u00B2", u"Sample standard deviation of X",
    u"Population standard deviation of X", u"Standard error of sample X",
    u"Mean of Y", u"Sum of Y", u"Sum of Y\u00B2", u"Sample standard deviation of Y",
    u"Population standard deviation of Y", u"Standard error of sample Y",
};

// The soft keys of the Stats view: the modes and OK.
const char16_t *ModeLabel(int mode)
{
    const CStat2VarStatsView *view = CurrentStatsView();
    const bool shown = view && view->Mode() == mode;
    // Each mode has two label ids, the second for when that mode is the one on show. Without a
    // view the first is used.
    static constexpr std::uint32_t kIds[3][2] = {{1316, 1315}, {1317, 1318}, {1319, 1320}};
    return UiString(kIds[mode][shown ? 1 : 0]);
}
void SetModeOf(int mode)
{
    if (CStat2VarStatsView *view = CurrentStatsView())
        view->SetMode(mode);
}
// The key callbacks receive no mode number, so each key's lambdas carry their own: 0 for the pair,
// 1 for X and 2 for Y.
const TMenuKey kPairKey{[](const TMenuKey *) { return ModeLabel(0); }, 0, {}, [](const TMenuKey *, int) { SetModeOf(0); },
                        nullptr};
const TMenuKey kXKey{[](const TMenuKey *) { return ModeLabel(1); }, 0, {}, [](const TMenuKey *, int) { SetModeOf(1); },
                     nullptr};
const TMenuKey kYKey{[](const TMenuKey *) { return ModeLabel(2); }, 0, {}, [](const TMenuKey *, int) { SetModeOf(2); },
                     nullptr};
const TMenuDef kStatsMenu{
    {&kPairKey, &kXKey, &kYKey, &BlankMenuKey(), &BlankMenuKey(), &StatStatsOkKey<TStat2VarAppData>}, 0, nullptr};

// The failing analysis is known only when the evaluation fails.
TErrorCode Compute(TStat2VarAppData &data, int *failing)
{
    // Evaluation must succeed before the results are computed. An inexact result counts as
    // success; on other errors *failing stays as EvaluateAll left it, so the caller can name the
    // analysis.
    const TErrorCode code = EvaluateAll(data, failing);
    if (code != ErrNone && code != ErrInexact)
        return code;
    *failing = -1;
    // With *failing now -1, an error from this step is not pinned on one analysis.
    return ComputeAll(data, true);
}

const TStatViewTable<TStat2VarAppData> kViewTable = {
    AppStatistics2Var, u'S', 0, 274, kRowCount, 3, kRows, kLongLabels, -1, &kStatsMenu, Compute};

} // namespace

void OpenStatsView() { OpenStatStatsView(kViewTable); }

void CloseStatsView() { CloseStatStatsView<TStat2VarAppData>(); }

CStat2VarStatsView *CurrentStatsView() { return CurrentStatStatsView<TStat2VarAppData>(); }

void AddDataToBounds(const TStat2VarAppData &data, TBoundingBox &box)
{
    for (int i = AnalysisCount - 1; i >= 0; --i) {
        const TStat2Analysis &a = data.analyses[i];
        // An analysis without points or without both columns adds nothing.
        if (a.count == 0 || !a.x || !a.y)
            continue;
        // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0
        // and a count of 0 would not wrap.
        for (std::uint32_t k = a.count; k-- > 0;)
            box.AddPoint(a.X(k), a.Y(k));
    }
    // Runs even if no point was added.
    box.AddMargins();
}

} // namespace stat2

// The table needs at least eight entries, since indexes up to 7 are written. Hooks not assigned
// here keep their former values.
void InstallStat2Views(TAppViewEntry *views)
{
    views[0].enter = [](const TAppViewEntry *) { stat2::OpenSymbolicView(); };
    views[0].leave = [](const TAppViewEntry *) { stat2::CloseSymbolicView(); };
    views[1].enter = [](const TAppViewEntry *) { stat2::OpenPlotView(GraphingPlotFull); };
    views[6].enter = [](const TAppViewEntry *) { stat2::OpenPlotView(GraphingPlotDetail); };
    // The full and the detail plot differ only in how they are entered, so they share one leave
    // hook.
    views[1].leave = views[6].leave = LeavePlotView;
    views[7].enter = EnterAutoscalePreset;
    views[4].enter = [](const TAppViewEntry *) { stat2::OpenPlotSetupView(); };
    views[4].leave = LeaveFormView;
    // The Numeric view is given OpenStatsView as a callback, which is how the statistics key gets
    // to the results.
    views[2].enter = [](const TAppViewEntry *) { EnterStatNumericView(stat2::kViewTable, stat2::OpenStatsView); };
    views[2].leave = [](const TAppViewEntry *) { LeaveStatNumericView<stat2::TStat2VarAppData>(); };
}
