// The Sequence app's Plot view: the checked sequences drawn as a stairstep
// (the points (n, Un) joined by a horizontal then a vertical segment) or as
// a cobweb (the points (Un, Un) on the diagonal y = x, which is drawn
// first, joined by a vertical then a horizontal segment), every term marked
// with a 3 x 3 dot, and traced by an integer cursor N of at least 1.
#pragma once

#include "Tamsk/apps/graphing/graphing_plot_ui.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/sketch/fb_sketch.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/view/plot_table.h"

#include <cstdint>

namespace sequenceapp {

// UI strings of the view.
inline constexpr std::uint32_t StringNoSequencesChecked = 2288;
inline constexpr std::uint32_t StringNRangeOrder = 1714;

// The points of one checked sequence: (n, Un) for the stairstep, (Un, Un)
// rounded to 12 digits for the cobweb.
class CStaircaseEvaluator : public ABCAccelEvaluator {
public:
    explicit CStaircaseEvaluator(int sequence) : m_sequence(sequence) {}
    TPlotPoint Evaluate(const TBcdReal &n) override;
    TLazyEvalContext &Lazy() { return m_lazy; }
    bool Stopped() const override { return m_lazy.stopped != 0; }

protected:
    TLazyEvalContext m_lazy;
    int m_sequence;
};

class CCobwebEvaluator : public CStaircaseEvaluator {
public:
    using CStaircaseEvaluator::CStaircaseEvaluator;
    TPlotPoint Evaluate(const TBcdReal &n) override;
};

class CSequenceSketch : public Grapher::ABCFramebufferSketch {
public:
    using ABCFramebufferSketch::ABCFramebufferSketch;

    void UpdateTrace() override;
    TBcdReal GetJumpTarget(int target) override;
    // A step left from N = 1 or below is refused with the flash; otherwise
    // N moves by the step (raised to 1 after a step left) and is traced.
    bool MoveCursor(int step) override;
    TPoint ClampCursor(TPoint point) override;
    void PlotAllCurves(CPlotter &plotter) override;

    // The n range drawn: the view's N range, in stairstep mode limited to
    // the visible x range widened to integers; empty when min > max.
    TRealRange DrawnRange() const;
};

// The split-screen table: rows of N from 1 upward in steps of 1, each
// checked sequence's term beside them; it starts at the cursor's N.
class CSequenceTable : public CPlotTable {
public:
    CSequenceTable(const TGeometry &geometry, Grapher *view);
    // The cursor's N in the first row, step 1.
    void RefreshRows() override;
};

// The caption of the Sequence app: the trace names N and the traced
// sequence ("N: 3  U1(N): 8"); its definition line ("Defn") shows
// "U1(1,2,N): " and the texts of U1(1), U1(2) and U1(N) while the band has
// room.
class CSequenceCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    void RenderTraceInfo(TTextBuilder *text) override;
};

class CSequencePlotUI : public graphing::CGraphingPlotUI {
public:
    CSequencePlotUI() = default;

    const char16_t *GetIndependentVarName() const override { return u"N"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override;
    CTable *CreateTable(const TGeometry &geometry) override;
    CCaption *CreateCaption(const TGeometry &geometry) override;
    std::uint32_t GetNoCurvesMessage() const override { return StringNoSequencesChecked; }
    int CheckPlotSetup(std::uint32_t flags) override;
    std::uint32_t GetDecoratorStyle() const override;
    // (ceil(Nmin), floor(Nmax)), each rounded to 12 digits.
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override { return RealOne; }
    bool DefersSetupCheck() const override { return false; }
    // A positive integer.
    bool AcceptsX(const TBcdReal &x) const override;
    TBcdReal EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy) override;
    TBcdReal GetCursorY() override { return cursorY; }
    int GetPlotHelpId() const override { return 472; }
    void AddCurveToBounds(int index, void *scaler) override;
};

// The plot type of the app: 0 stairstep, 1 cobweb.
std::uint32_t SequencePlotType();
// Opens the Plot view in plot mode 0 (full), 1 (detail) or 2 (table).
CSequencePlotUI *OpenSequencePlot(int plotMode);
CSequencePlotUI *CurrentSequencePlot();

} // namespace sequenceapp
