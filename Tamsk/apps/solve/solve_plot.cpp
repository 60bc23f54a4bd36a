/*
 * Plots the one checked equation of the Solve app. OpenSolvePlot replaces the current grapher and
 * hands the checked rows to LoadCurves, which picks the curve set and records its choice in
 * m_sides and m_row. The axis name and curve labels are made from these two later, and saving the
 * cursor feeds its x back into the Solve variable.
 */
#include "Tamsk/apps/solve/solve_plot.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_values.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>
#include <bit>

namespace solveapp {

namespace {

constexpr std::uint32_t kStringLeftSideOf = 1385;
constexpr std::uint32_t kStringRightSideOf = 1386;

} // namespace

// The pointer refers to m_variable and holds until the next call, which rebuilds the string.
const char16_t *CSolvePlotUI::GetIndependentVarName() const
{
    m_variable = SolveVariable();
    if (m_variable.empty())
        m_variable.push_back(u'X');
    return m_variable.c_str();
}

const char16_t *CSolvePlotUI::GetYAxisName() const
{
    if (curves.loaded == 0 || m_row < 0)
        return u"Y";
    m_yName = RowName(m_row);
    if (m_sides)
        m_yName += u" LHS, RHS";
    return m_yName.c_str();
}

bool CSolvePlotUI::LoadCurves(const TCurveSetOps *, std::uint32_t mask)
{
    mask &= 0x3FF;
    m_sides = false;
    m_row = -1;
    // No bit or several load an empty set: 0x5 draws nothing, while 0x4 draws row 2.
    if (std::popcount(mask) != 1)
        return Grapher::LoadCurves(&EquationCurveOps(), 0);
    m_row = std::countr_zero(mask);
    if (IsEquationNode(RowObject(m_row))) {
        // The side callbacks take their row from here, so it must be set before they are loaded.
        // Mask 0x3 then selects both sides.
        SetSidesRow(m_row);
        m_sides = true;
        return Grapher::LoadCurves(&SidesCurveOps(), 0x3);
    }
    return Grapher::LoadCurves(&EquationCurveOps(), mask);
}

Grapher::CCaption *CSolvePlotUI::CreateCaption(const TGeometry &geometry) { return new CSolveCaption(geometry, this); }

// ---- the caption ---------------------------------------------------------------------------

void CSolveCaption::RenderCursorValues(TTextBuilder *text)
{
    std::u16string label = m_view->GetXAxisName();
    label += u": ";
    DrawValuePair(text, label.c_str(), m_view->cursorX, u"Y: ", m_view->cursorY);
}

void CSolveCaption::RenderTraceInfo(TTextBuilder *text)
{
    ClearBand(text);
    const int row = LowestCheckedRow();
    // Row 2 gives "E3: ", row 9 and no row give "E0: ".
    const char16_t label[5] = {u'E', row < 0 || row == 9 ? u'0' : char16_t(u'1' + row), u':', u' ', 0};
    const int x = DrawCaptionText(text, label, 0, InnerWidth());
    const char16_t *definition = row >= 0 ? DefinitionText(row) : nullptr;
    DrawCaptionText(text, definition ? definition : u"", x, InnerWidth());
}

void CSolvePlotUI::SaveCursorToPlotState()
{
    CFunctionPlotUI::SaveCursorToPlotState();
    // Read after the base class has stored the cursor; an undefined x leaves the variable as it
    // was.
    const TBcdReal x = PlotState().cursorX;
    if (x.kind != KindUndefined)
        StoreReal(GetIndependentVarName(), x);
}

void CSolvePlotUI::CurveLabel(int k, TTextBuilder &out) const
{
    if (!m_sides || m_row < 0) {
        Grapher::CurveLabel(k, out);
        return;
    }
    out.AppendText(UiString(k == 0 ? kStringLeftSideOf : kStringRightSideOf));
    out.AppendText(u"\u00A0");
    out.AppendText(RowName(m_row).c_str());
}

CSolvePlotUI *OpenSolvePlot(int plotMode)
{
    // The old view is deleted before the new one is constructed.
    delete GetCurrentGrapher();
    auto *view = new CSolvePlotUI();
    view->LoadCurves(&EquationCurveOps(), CheckedRows());
    // Without a Fcn key; there is no table mode.
    view->CGraphingPlotUI::InstallMenu(plotMode);
    view->StartInMode(plotMode == GraphingPlotDetail ? GraphingPlotDetail : GraphingPlotFull);
    return view;
}

CSolvePlotUI *CurrentSolvePlot() { return dynamic_cast<CSolvePlotUI *>(GetCurrentGrapher()); }

} // namespace solveapp
