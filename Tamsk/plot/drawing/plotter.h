// The plotters a framebuffer sketch hands to its curves: CPlotter draws into
// the whole sketch through the plot engine's sampling loops, with the
// sketch's axes, the view's decorator style and the break state of the On
// key (a press already held when the plotter is made never interrupts it);
// CIncrementalPlotter covers a band of columns only. CFBPlotDecorator
// draws a sketch's axes, grid and labels. PlotCurveByMethod picks the loop
// for a curve kind and the app's "Method" setting.
#pragma once

#include "Tamsk/plot/drawing/plot_loops.h"
#include "Tamsk/plot/sketch/sketch.h"

#include <cstdint>

// Break state of a new plotter: the On key seen released, or (held now) not.
inline constexpr std::uint8_t PlotterBreakFresh = 0xC;
inline constexpr std::uint8_t PlotterBreakHeldAtStart = 0x4;
// The largest initial sample count of a parameter plot.
inline constexpr std::int64_t PlotMaxParameterSamples = 0x7FFFFFFF;

class Grapher::CSketch::CPlotter : public ABCPlotter {
public:
    explicit CPlotter(CSketch *sketch);

    const char16_t *GetXAxisName() const override;
    const char16_t *GetYAxisName() const override;
    void ColumnRange(int *first, int *last) const override;

    // One sample per column, x stepped by the sketch's pixel width.
    void PlotFunctionCurve(ABCEvaluator &evaluator, bool connect);
    // The sketch's parameter range stepped by its parameter step.
    void PlotByParameter(ABCEvaluator &evaluator, bool connect);
    // The columns' x range refined from factor x (last - first) + 1 samples.
    void PlotAdaptiveColumns(ABCEvaluator &evaluator, int factor, int depth);
    // The parameter range refined from factor x n + 1 samples, n the
    // parameter steps in the range (at least 16, doubled up to it).
    void PlotAdaptiveParameter(ABCEvaluator &evaluator, int factor, int depth);

    bool BreakSeen() const { return interrupt.BreakRequested(); }
    CSketch *Sketch() const { return m_sketch; }
    // When the evaluator's evaluation was stopped at the time limit, the
    // plot ends there (evaluationStopped, which the view tells once the
    // picture is drawn); whether it was.
    bool EndIfStopped(const ABCEvaluator &evaluator);
    bool evaluationStopped = false;

    // round((max - min) / step): undefined or not positive gives 1,
    // infinite the largest count; then doubled until at least 16.
    static std::int64_t ParameterSteps(const TRealRange &range, const TBcdReal &step);

protected:
    const TBcdReal &PixelWidth();

    CSketch *m_sketch;
    TBcdReal m_pixelWidth = {};
};

class Grapher::CSketch::CIncrementalPlotter : public CPlotter {
public:
    CIncrementalPlotter(CSketch *sketch, int firstColumn, int lastColumn);
    void ColumnRange(int *first, int *last) const override;

private:
    int m_first, m_last;
};

class Grapher::CSketch::CFBPlotDecorator : public CFramebufferPlotDecorator {
public:
    explicit CFBPlotDecorator(CSketch *sketch);
    const char16_t *GetXAxisName() const override;
    const char16_t *GetYAxisName() const override;

private:
    CSketch *m_sketch;
};

enum TCurveKind : int { CurveKindFunction = 0, CurveKindPolar = 1, CurveKindParametric = 2 };

// Plots one curve with the loop of its kind and method (0 adaptive, 1 fixed
// step joined, 2 fixed step as dots); a curve whose evaluation was stopped
// at the time limit ends the plot (EndIfStopped).
void PlotCurveByMethod(Grapher::CSketch::CPlotter &plotter, ABCEvaluator &evaluator, TCurveKind kind, int method);
