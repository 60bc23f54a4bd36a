// The views of the parameter apps (Parametric, Polar): the Symbolic list
// (one line per component of a curve), the Numeric view over the
// parameter, the Plot Setup first page (the parameter's range and step,
// then the plot window and ticks), the Num Setup page, and the Plot view's
// base (the parameter's range as its x range, the shared Zoom menu and
// forms) with the leave hook that keeps the cursor in the Home variables:
// the parameter in T or θ, the point in X and Y.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/plot/plot_view.h"
#include "Tamsk/ui/popups/menu.h"

#include <cstdint>

class CEQList;
class CNumView;
struct TAppViewEntry;

namespace graphing {

// What differs between the parameter apps' views.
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
    std::uint32_t symbolicHelp, plotHelp, numericHelp, plotSetupHelp, numSetupHelp;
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

// The enter hooks of an app's three Plot views (full, detail, table).
struct TParameterPlotHooks {
    void (*full)(const TAppViewEntry *entry);
    void (*detail)(const TAppViewEntry *entry);
    void (*table)(const TAppViewEntry *entry);
};
// Fills the hooks of a parameter app's view table: Symbolic (0), the Plot
// views (1, 6, 7), Numeric (2), Symbolic Setup (3), Plot Setup (4), Num
// Setup (5), then from view 8 the first presetCount of the zoom presets
// Autoscale, Decimal, Integer and Trig.
void InstallParameterViews(TAppViewEntry *views, const TParameterPlotHooks &plots, int presetCount);

// The open Symbolic list and Numeric view (null when not shown).
CEQList *ParameterSymbolicList();
CNumView *ParameterNumericView();

// The Plot view's base: its x range and pixel width are the parameter's.
class CParameterPlotUI : public Grapher {
public:
    explicit CParameterPlotUI(const TParameterViews &views) : m_views(views) {}

    const char16_t *GetIndependentVarName() const override { return m_views.layout->variable; }
    // The parameter's minimum must be below its maximum, then the base checks.
    int CheckPlotSetup(std::uint32_t flags) override;
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    int Autoscale(std::uint32_t mask, TPlotWindow *window) override;
    int GetPlotHelpId() const override { return int(m_views.plotHelp); }
    const TMenuCommand *GetMenuCommand(int id) const override;
    const TChooseItem *GetZoomMenu() const override;
    const TDialogPage *GetSetupForm(int page) const override;

    // Loads the checked curves, installs the soft menu and starts the plot
    // in plot mode 0 (full), 1 (detail) or 2 (table).
    void Open(int plotMode);

    TMenuDef menu = {};

protected:
    const TParameterViews &m_views;
};

} // namespace graphing
