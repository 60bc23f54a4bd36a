// Grapher::CAutoscaler finds the box that holds a chosen set of curves: a
// window over the plot area that shows "Autoscaling…" with a grid of the
// curves, runs the whole search inside its constructor (the view adds its
// data, then each chosen curve samples itself into the box) and is deleted
// right after. The break key (On) stops it at the next sample; it never
// waits for a key. AutoscaleCurves turns the box into a window or into the
// message that tells why there is none.
#pragma once

#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/drawing/plot_break.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// Messages of an autoscale that found no window.
inline constexpr int StringAutoscaling = 1328;
inline constexpr int AutoscaleNoPoints = 1330;
inline constexpr int AutoscaleOnePoint = 1331;
inline constexpr int AutoscaleOneX = 1332;
inline constexpr int AutoscaleOneY = 1333;

// Sampled points between the two ends of a curve's range, in steps of
// this many pixel widths.
inline constexpr int AutoscaleMaxInnerPoints = 300;
inline constexpr int AutoscaleStepPixels = 5;

// The bounding box: empty is minimum +infinity and maximum -infinity.
struct TAutoscaleBox {
    TBcdReal xMin, xMax, yMin, yMax;

    void Empty();
    // Widens the box by each defined coordinate of the point.
    void Add(const TPlotPoint &point);
};

class Grapher::CAutoscaler : public Cwindow {
public:
    CAutoscaler(Grapher *view, std::uint32_t mask, TAutoscaleBox *box);
    ~CAutoscaler() override;
    CAutoscaler(const CAutoscaler &) = delete;
    CAutoscaler &operator=(const CAutoscaler &) = delete;

    void Paint() override;

    // The curve's points over the x range of the primary sketch (else the
    // view's): both ends, then every fifth pixel column between them, at
    // most 300; nothing when the step is not positive or a break was seen.
    void SampleCurve(ABCEvaluator &evaluator);
    void AddPoint(const TPlotPoint &point) { m_box->Add(point); }

    bool Cancelled() const { return m_cancelled; }
    std::uint64_t Evaluations() const { return m_evaluations; }

private:
    void MarkChoice(int index, bool on);
    // Loaded entry i's grid place: colour index d, component c.
    void EntryPlace(int i, int &d, int &c) const;
    void DrawEntryLabel(int i, std::uint16_t background);

    Grapher *m_view;
    Cwindow *m_previousFocus = nullptr;
    Cwindow *m_plottingCaption = nullptr;
    bool m_captionWasShown = false;
    TCurveLayout m_layout;
    int m_index = 0;
    std::uint32_t m_mask;
    TPlotInterrupt m_break;
    TAutoscaleBox *m_box;
    bool m_cancelled = false;
    std::uint64_t m_evaluations = 0;
};

// The autoscale of the view's curves in mask: AutoscaleCancelled when the
// break key stopped it; AutoscaleNoPoints, AutoscaleOnePoint, AutoscaleOneX
// or AutoscaleOneY for a box that spans no window; else 0 with the window
// whose sketch shows the box (the secondary sketch, or the primary, is then
// marked as just rescaled).
int AutoscaleCurves(Grapher *view, std::uint32_t mask, TPlotWindow *window);
// The message of a box, or 0 when it spans a window.
int AutoscaleBoxResult(const TAutoscaleBox &box);
