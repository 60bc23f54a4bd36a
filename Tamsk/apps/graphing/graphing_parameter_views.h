// The views of the parameter apps (Parametric, Polar): the Symbolic list
// (one line per component of a curve), the Numeric view over the
// parameter, the Plot Setup first page (the parameter's range and step,
// then the plot window and ticks), the Num Setup page, and the Plot view's
// base (the parameter's range as its x range, the shared Zoom menu and
// forms) with the leave hook that keeps the cursor in the Home variables:
// the parameter in T or θ, the point in X and Y.
#pragma once

#include "Tamsk/apps/graphing/graphing_app_views.h"
#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/apps/graphing/graphing_plot_ui.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/popups/menu.h"

#include <cstdint>

class CEQList;
class CNumView;
struct TAppViewEntry;

namespace graphing {

// What differs between the parameter apps' views.
// The numbers of a parameter app's views whose help the views look up.
enum TParameterView : int {
    ParameterViewSymbolic = 0,
    ParameterViewPlot = 1,
    ParameterViewNumeric = 2,
    ParameterViewPlotSetup = 4,
    ParameterViewNumSetup = 5,
};

struct TParameterViews {
    const TCurveAppLayout *layout;
    const TCurveSetOps *ops;
    const char16_t *rowLabels[2];       // "X◇(T)=", "Y◇(T)=" or "R◇(θ)="
    const char16_t *rangeLabel;         // "T Rng"
    const char16_t *stepLabel;          // "T Step"
    std::uint32_t promptIds[3];         // minimum, maximum, step
    std::uint32_t stepMessage;          // "T step must be positive"
    std::uint32_t rangeMessage;         // "T rng minimum must be less than ..."
    std::uint32_t independentTextId;    // "Independent variable T"
    const std::uint32_t *viewHelps;     // the app's help of each view, by view number
    int homeVariable;                   // index of T or θ among the Home reals
};

// Registers an app's views (by its layout's app number).
void RegisterParameterViews(const TParameterViews *views);
const TParameterViews *ParameterViewsOf(int appNumber);

// The enter hooks of the Symbolic, Numeric, Plot Setup and Num Setup views
// and the leave hook of the Numeric view, for the current app.
void EnterParameterSymbolic(const TAppViewEntry *entry);
void EnterParameterNumeric(const TAppViewEntry *entry);
void LeaveParameterNumeric(const TAppViewEntry *next);
void EnterParameterPlotSetup(const TAppViewEntry *entry);
void EnterParameterNumSetup(const TAppViewEntry *entry);
// Keeps the cursor in T or θ, X and Y, then leaves as the other plot views.
void LeaveParameterPlot(const TAppViewEntry *next);

// Fills the hooks of a parameter app's view table: Symbolic (0), the Plot
// views (1, 6, 7), Numeric (2), Symbolic Setup (3), Plot Setup (4), Num
// Setup (5), then from view 8 the first presetCount of the zoom presets
// Autoscale, Decimal, Integer and Trig.
void InstallParameterViews(TAppViewEntry *views, const TPlotHooks &plots, int presetCount);
// The same as the view table's install hook of an app whose Plot view
// OpenPlot opens.
template <auto OpenPlot, int PresetCount>
void InstallParameterViewsWith(TAppViewEntry *views)
{
    InstallParameterViews(views, PlotHooksOf<OpenPlot>(), PresetCount);
}

// The open Symbolic list and Numeric view (null when not shown).
CEQList *ParameterSymbolicList();
CNumView *ParameterNumericView();

// The Plot view's base: its x range and pixel width are the parameter's.
class CParameterPlotUI : public CGraphingPlotUI {
public:
    explicit CParameterPlotUI(const TParameterViews &views) : m_views(views) {}

    const char16_t *GetIndependentVarName() const override { return m_views.layout->variable; }
    // The parameter's minimum must be below its maximum, then the base checks.
    int CheckPlotSetup(std::uint32_t flags) override;
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    int GetPlotHelpId() const override { return int(m_views.viewHelps[ParameterViewPlot]); }

    // Loads the checked curves, installs the soft menu and starts the plot
    // in plot mode 0 (full), 1 (detail) or 2 (table).
    void Open(int plotMode);

protected:
    const TParameterViews &m_views;
};

// Opens a parameter app's Plot view in place of the current one.
template <class TPlotUI>
TPlotUI *OpenParameterPlot(int plotMode)
{
    delete GetCurrentGrapher();
    auto *view = new TPlotUI();
    view->Open(plotMode);
    return view;
}

} // namespace graphing
