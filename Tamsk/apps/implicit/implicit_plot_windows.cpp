/*
 * Keeps the split table centred on the Plot view's cursor and computes its cells. Painting
 * compares the cursor's x with the x of the last centring and rebuilds the page when they differ.
 * A row move goes to the primary sketch instead of the table, so the rows follow from the cursor's
 * new place. Each cell tests the row's X, paired with the shared cursorY, against one relation.
 */
#include "Tamsk/apps/implicit/implicit_plot_windows.h"

#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/ui/windows/desktop.h"

namespace implicitapp {

CImplicitTable::CImplicitTable(const TGeometry &geometry, Grapher *view) : CPlotTable(geometry, view, ImplicitTableFlags)
{
}

void CImplicitTable::Paint()
{
    const TBcdReal x = m_view->cursorX;
    // An undefined cursor leaves the rows as they are; m_shownX is tested before Equal so that an
    // undefined value is not compared.
    if (realv::IsDefined(x) && (!realv::IsDefined(m_shownX) || !realv::Equal(x, m_shownX)))
        RefreshRows();
    CPlotTable::Paint();
}

void CImplicitTable::RefreshRows()
{
    CPlotTableView *table = View();
    if (!table)
        return;
    const TBcdReal x = m_view->cursorX;
    const auto *sketch = dynamic_cast<const CImplicitSketch *>(m_view->primarySketch);
    TBcdReal step = RealUndefined;
    if (sketch)
        DoubleToReal(sketch->PixelWidth(), &step);
    // Without a sketch the step stays undefined, so the page and m_shownX are kept and only the
    // repaint is flagged.
    if (realv::IsDefined(x) && realv::IsDefined(step) && realv::Less(RealZero, step)) {
        // The cursor's row in the middle of the page, and selected.
        const int half = table->Layout().rowsPerPage / 2;
        // With 7 rows, x = 2 and step 0.1, half is 3 and the start is 1.7, which puts 2 on row 3.
        table->SetStartAndStep(realv::Sub(x, realv::Mul(step, realv::Int(half))), false, step);
        table->selectedRow += half;
        m_shownX = x;
    }
    table->flags |= kFlagNeedsRepaint;
}

bool CImplicitTable::MoveRow(int step)
{
    auto *sketch = dynamic_cast<CImplicitSketch *>(m_view->primarySketch);
    if (!sketch || m_view->curves.loaded == 0) {
        FlashForbidden();
        return false;
    }
    // Only the sign counts: a step of 3 still moves one pixel.
    return sketch->MoveCursor(step > 0 ? 1 : -1);
}

// ---- the view's windows ------------------------------------------------------------------

Grapher::CCaption *CImplicitPlotUI::CreateCaption(const TGeometry &geometry)
{
    return new CImplicitCaption(geometry, this);
}

Grapher::CTable *CImplicitPlotUI::CreateTable(const TGeometry &geometry) { return new CImplicitTable(geometry, this); }

TBcdReal CImplicitPlotUI::EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &)
{
    if (i < 0 || i >= curves.loaded || !realv::IsDefined(x) || !realv::IsDefined(cursorY))
        return RealUndefined;
    // A program of its own: the refinement's programs stay as it left them.
    const std::unique_ptr<TIntervalProgram> program = CompilePoiRelation(curves.Slot(i), nullptr, PoiCodeInside);
    if (!program || program->IsEmpty())
        return RealUndefined;
    const double px = RealToDouble(&x), py = RealToDouble(&cursorY);
    // Both intervals have zero width, so the program judges a single point rather than a box.
    program->SetVarInterval(0, px, px);
    program->SetVarInterval(1, py, py);
    // A point on an edge is undecided by rounding: it belongs to the relation.
    return program->Run() == VerdictFalse ? RealZero : RealOne;
}

} // namespace implicitapp
