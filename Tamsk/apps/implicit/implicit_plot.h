// The app's Plot view: CImplicitPlotUI over the checked relations, whose
// sketch keeps one bit-plane layer per relation and refines them in the
// background from the system's idle hook, a slice at a time, giving way
// to input. Tracing snaps the cursor to the nearest point of the current
// relation (inside its region or on its edge) or of a derived relation
// (intercepts, intersections, extrema, inflections) by a best-first
// search over intervals.
#pragma once

#include "Tamsk/apps/implicit/implicit_poi.h"
#include "Tamsk/apps/implicit/implicit_refine.h"
#include "Tamsk/apps/implicit/implicit_snap.h"
#include "Tamsk/plot/sketch/onion_sketch.h"

#include <cstdint>
#include <memory>

namespace implicitapp {

// Menu command ids of the view.
enum TImplicitCommand : int {
    CommandTracing = 5,
    CommandPoi = 6,
    CommandIntersections = 7,
    CommandSelection = 8,
    CommandTapSelection = 9,
};

// Snap modes: 0 as the code says, 1 Y searched with X fixed, 2 X with Y fixed.
enum TSnapMode : int { SnapByCode = 0, SnapSearchY = 1, SnapSearchX = 2 };

// Budgets of one idle tick (ms).
inline constexpr int SnapBudgetMs = 30;
inline constexpr int RefineWhileSnapMs = 10;
inline constexpr int RefineBudgetMs = 100;
inline constexpr int SnapDisplayMs = 100;

inline constexpr std::uint8_t PlotFlagActive = 0x1;
inline constexpr std::uint8_t PlotFlagRetrace = 0x2;

class CImplicitPlotUI;

class CImplicitSketch : public Grapher::ABCOnionSketch {
public:
    CImplicitSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags);

    // All holders rebuilt over the layers, planes set, a repaint marked.
    void RestartRefinement();
    void RestartRelation(int relation);
    // New layers need refining from scratch.
    void ResetLayers() override;

    void SetPlotWindow(const TPlotWindow &window, std::uint32_t flags) override;
    void ClampTraceState() override;
    void UpdateTrace() override;
    bool OnKeyDown(TEvent *event) override;
    void StopRepeat(TEvent *event) override;
    bool MoveCursor(int step) override;
    bool StepCurve(int step) override;
    void OnTap(TPoint pixel) override;
    bool PollChooser() override;

    CImplicitPlotUI *Ui() const;
    // The box of the visible window.
    TSnapBox WindowBox() const;
    double PixelWidth() const;
    double PixelHeight() const;

    TImplicitQuarrySet quarries;

private:
    bool PoiJump(int dx, int dy);
};

class CImplicitPlotUI : public Grapher {
public:
    CImplicitPlotUI() = default;
    ~CImplicitPlotUI() override;

    const char16_t *GetIndependentVarName() const override { return u"X"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override;
    CTable *CreateTable(const TGeometry &geometry) override;
    CCaption *CreateCaption(const TGeometry &geometry) override;
    TBcdReal EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy) override;
    const TDialogPage *GetSetupForm(int page) const override;
    bool SetCurrentCurve(int i) override;
    bool LabelsShowVariable() const override { return false; }
    bool LoadCurves(const TCurveSetOps *ops, std::uint32_t mask) override;
    void CheckHaveCurves(std::uint32_t flags) override;
    std::uint32_t GetNoCurvesMessage() const override { return 2286; }
    void OnPlottingStateChanged(bool on) override;
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    void SetCurveDefinition(int k, TVexaObj *object) override;
    bool IsPlottable(const TVexaObj *object) const override;
    bool HasCurveOverlay() const override { return false; }
    bool RefreshCaptionOnInput() const override { return true; }
    int GetPlotHelpId() const override { return 83; }
    const TMenuCommand *GetMenuCommand(int id) const override;
    const TChooseItem *GetZoomMenu() const override;

    // The trace code kept in the plot state.
    TPoiCode TraceCode() const { return TPoiCode(PlotState().spare & 0xFFFF); }
    void SetTraceCode(TPoiCode code);
    // Turns trace on (or marks a re-trace pending in the split table layout).
    void TraceOn();

    // Compiles relation k's program from the loaded curve.
    void CompileRelation(int k);
    TIntervalProgram *Program(int k) const { return k >= 0 && k < 10 ? programs[k].get() : nullptr; }
    // The searched relation of a trace code: null when there is none.
    std::unique_ptr<TIntervalProgram> BuildPoiRelation(TPoiCode code, int relation);
    // Starts a search toward target within box; see the trace moves.
    void Snap(double targetX, double targetY, const TSnapBox &box, int mode);
    void CancelSnap();
    // Runs the snap for a budget; true when it is finished.
    bool RunSnap(int budgetMs);
    // The idle hook's work: the snap, then the refinement. Once every
    // layer is final and no search runs, the tick asks for nothing more and
    // drops its 1-ms timer, so the event loop sleeps until input.
    void RefinementTick();
    // Brings the timer back when there is work again (plotting active).
    void WakeRefinement();
    // The cursor on a point (rounded to 12 digits), both sketches.
    void PutCursor(double x, double y);
    double CursorXValue() const;
    double CursorYValue() const;
    CImplicitSketch *Sketch(int i) const;
    // Whether both sketches' refinement is complete.
    bool RefinementComplete() const;

    int refineTimer = 0;
    std::uint8_t plotFlags = 0;
    std::uint16_t levelSteps = 0;
    std::unique_ptr<TIntervalProgram> programs[10];
    std::unique_ptr<ABCSnap> snap;
    TMenuDef menu = {};
};

// Opens the Plot view: full (0) or split plot detail (1).
CImplicitPlotUI *OpenImplicitPlot(int plotMode);
CImplicitPlotUI *CurrentImplicitPlot();
// The system's idle hook while plotting is active (the view as argument).
void ImplicitIdleHook(void *view);

// The compiled relation searched for a trace code: the relation itself
// (the names of other relations put in), with other for intersections, or
// with the condition on its derivatives for extrema and inflections. Null
// when it cannot be built or compiled.
std::unique_ptr<TIntervalProgram> CompilePoiRelation(TVexaObj *relation, TVexaObj *other, TPoiCode code);

} // namespace implicitapp
