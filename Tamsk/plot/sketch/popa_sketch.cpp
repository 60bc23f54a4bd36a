/*
 * Traces, plots and jumps along polar and parametric curves, for which the plot state's cursorX
 * holds the parameter (θ or t) and not a screen coordinate. UpdateTrace goes forward, from the
 * parameter through the curve's formulas to a point and then a pixel. GetJumpTarget goes backward,
 * from a tapped pixel to a parameter: the polar sketch compares three candidate angles, the
 * parametric one looks for zeros of the distance's derivative. Both searches share the root finder
 * wrapper and report failure as an undefined number.
 */
#include "Tamsk/plot/sketch/popa_sketch.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/solvers/root_finder.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/system/core/system_object.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice this limit is 0x7FFFFFFE, so two clamped pixels can still be added or subtracted in 32
// bits.
constexpr std::int64_t kPixelLimit = 0x3FFFFFFF;
// The passes of the parametric search and how much each widens it.
constexpr int kSearchPasses = 4;
constexpr int kWidening = 4;

bool Defined(const TBcdReal &v) { return v.kind != KindUndefined; }

std::int32_t ClampPixel(std::int64_t v) { return std::int32_t(std::clamp(v, -kPixelLimit, kPixelLimit)); }

// Radians also apply while there is no system object.
TAngleMode AngleModeNow() { return g_system && g_system->GetAngleMode() == 1 ? AngleDegrees : AngleRadians; }

double ToDouble(const TBcdReal &v) { return RealToDouble(&v); }

TBcdReal FromDouble(double d)
{
    TBcdReal r{};
    DoubleToReal(d, &r);
    return r;
}

// Reports success whatever the value, so an undefined result reaches the solver as a value and not
// as an error.
int EvaluateForSolver(const TBcdReal *x, void *data, TBcdReal *value)
{
    *value = static_cast<TCurveSolveContext *>(data)->Evaluate(*x);
    return 0;
}

bool SolverInterrupted(const TBcdReal *, const TBcdReal *, const TBcdReal *, const TBcdReal *, void *data, int)
{
    return static_cast<TCurveSolveContext *>(data)->Interrupted();
}

// A root of the compiled expression between two guesses, in its own lazy
// context; undefined when the search fails.
TBcdReal RootBetween(TCurveEval &curve, TVexaObj *compiled, const TBcdReal &a, const TBcdReal &b)
{
    TCurveSolveContext context(curve, compiled);
    TBcdReal x = RealZero, other = RealZero;
    const TErrorCode status = SolveRoot(&a, &b, EvaluateForSolver, SolverInterrupted, &context, &x, &other);
    // Extremum and pole results are let through with the true roots, since the callers measure the
    // distance at x themselves before they accept it.
    if (context.Lazy().failed || (status != ErrNone && status != ErrExtremumFound && status != ErrPoleFound))
        return RealUndefined;
    return x;
}

TVexaObj *Number(const TBcdReal &v) { return NewRealObject(&v, 0, false); }

// (s (e - p))², a new tree.
TObjRef ScaledSquare(TVexaObj *e, const TBcdReal &p, const TBcdReal &s)
{
    // Built as an expression and not computed as a number, because NearestParameter differentiates
    // the sum of two such squares.
    TObjRef pv(Number(p)), sv(Number(s));
    TObjRef diff(NewCallNode2(BuiltinAt(RowSubtract), e, pv.Get()));
    TObjRef scaled(NewCallNode2(BuiltinAt(RowMultiply), sv.Get(), diff.Get()));
    TVexaObj *const arg[1] = {scaled.Get()};
    return TObjRef(NewCallNode(BuiltinAt(RowSquare), arg, 1));
}

// Squared pixel distance from the tapped point to the polar curve's point.
double PolarDistance(Grapher *view, const TBcdReal &theta, double px, double py, double sx, double sy, TAngleMode mode)
{
    TLazyEvalContext lazy;
    const TBcdReal r = view->EvaluateCurve(view->GetCurrentCurve(), theta, lazy);
    // NAN marks an angle without a point; the caller drops it with its isfinite test.
    if (!Defined(r))
        return NAN;
    TBcdReal c{}, s{};
    if (!IsMathOk(CosRealRounded(&theta, &c, mode)) || !IsMathOk(SinRealRounded(&theta, &s, mode)))
        return NAN;
    // A negative radius lands on the opposite side: r = -2 at θ = 0 gives x = -2, y = 0.
    const double x = ToDouble(r) * ToDouble(c), y = ToDouble(r) * ToDouble(s);
    return std::pow(sx * (x - px), 2) + std::pow(sy * (y - py), 2);
}

} // namespace

bool Grapher::CPopaSketch::MoveCursor(int step)
{
    const TBcdReal t = m_view->PlotState().cursorX;
    // Moves the parameter by step pixel widths. A step of 0 jumps to the present value again,
    // which StepCurve uses after changing the curve.
    const TBcdReal next = Round12(realv::Add(t, realv::Mul(realv::Int(step), GetXPixelWidth())));
    return JumpToValue(next, true);
}

// ---- polar ---------------------------------------------------------------------------

void Grapher::CPolarSketch::UpdateTrace()
{
    TPlotState &state = m_view->PlotState();
    if (state.currentCurve < 0 && m_view->curves.loaded != 0)
        m_view->SetCurrentCurve(0);
    const TBcdReal theta = Round12(state.cursorX);
    TLazyEvalContext lazy;
    m_radius = Round12(m_view->EvaluateCurve(m_view->GetCurrentCurve(), theta, lazy));
    TBcdReal x = RealUndefined, y = RealUndefined;
    TBcdReal c{}, s{};
    const TAngleMode mode = AngleModeNow();
    // The cosine and sine keep their 15 digits: the products are rounded
    // once, to the 12 digits of the coordinates.
    if (Defined(m_radius) && IsMathOk(TrigReal(&theta, &c, TrigCos, mode)) &&
        IsMathOk(TrigReal(&theta, &s, TrigSin, mode))) {
        x = Round12(realv::Mul(m_radius, c));
        y = Round12(realv::Mul(m_radius, s));
    }
    m_view->SetCursor(x, y, this, false);
    // An undefined coordinate keeps the cursor's present pixel, so the cursor stays put where the
    // curve has no point.
    const TPoint p{Defined(x) ? ClampPixel(axes.x.ValueToPixel(x)) : CursorPixel().x,
                   Defined(y) ? ClampPixel(axes.y.ValueToPixel(y)) : CursorPixel().y};
    MoveCursorTo(p, ClampCursor(p), true);
}

void Grapher::CPolarSketch::PlotAllCurves(CPlotter &plotter)
{
    TCurveSet &set = m_view->curves;
    // Goes from last to first, so the first curve is drawn last. The interrupt is checked before
    // each curve, and a curve without an evaluator is skipped without ending the loop.
    for (int k = set.loaded - 1; k >= 0; --k) {
        if (plotter.interrupt.Stopped())
            return;
        std::unique_ptr<CPolarEvaluator> evaluator = MakePolarEvaluator(set, k);
        if (!evaluator)
            continue;
        plotter.colour = CurvePixelColour(set, k);
        PlotCurveByMethod(plotter, *evaluator, CurveKindPolar, ReadPlotAppHead().Method());
    }
}

// Tries two angles that point at the tap and one between them at which the curve has the tap's
// radius, then keeps the one whose curve point lies nearest. The two angles alone would miss a
// negative radius or a nearer crossing of the circle through the tap.
TBcdReal Grapher::CPolarSketch::GetJumpTarget(int)
{
    const TPoint tap = TapPixel();
    const TPlotPoint point = axes.PixelToPoint(tap.x, tap.y);
    if (!Defined(point.x) || !Defined(point.y))
        return RealUndefined;
    const TAngleMode mode = AngleModeNow();
    const double turn = mode == AngleDegrees ? 360.0 : 2 * M_PI;
    const double px = ToDouble(point.x), py = ToDouble(point.y);
    const double rho = std::hypot(px, py);
    // atan2 picks the right quadrant and gives an angle from -π to π, which may be whole turns
    // away from the cursor's θ.
    double angle = std::atan2(py, px);
    if (mode == AngleDegrees)
        angle = angle * 180.0 / M_PI;
    const TBcdReal current = m_view->PlotState().cursorX;
    const double now = Defined(current) ? ToDouble(current) : 0.0;
    // The angles of the tap's direction nearest below and above the
    // cursor's θ, and where the radius equals the tap's between them.
    const double below = angle + std::floor((now - angle) / turn) * turn;
    const double sx = ToDouble(axes.x.scale) / 128.0, sy = ToDouble(axes.y.scale) / 128.0;
    // With a tap at 30°, the cursor at 400° and a turn of 360°, floor(370 / 360) = 1, so the first
    // two candidates are 390° and 750°, one on each side of the cursor.
    TBcdReal candidates[3] = {Round12(FromDouble(below)), Round12(FromDouble(below + turn)), RealUndefined};
    const TCurveSet &set = m_view->curves;
    const int k = m_view->GetCurrentCurve();
    if (k >= 0 && k < set.loaded && set.ops && set.ops->definitionObject) {
        TObjRef r(set.ops->definitionObject(set.CurveIndex(k), 0));
        if (r.Get()) {
            TObjRef radius(Number(FromDouble(rho)));
            // The root of r(θ) - rho is where the curve crosses the circle through the tap: for a
            // tap at (3, 4), where r(θ) = 5. If the search fails, the candidate stays undefined
            // and is skipped.
            TObjRef f(NewCallNode2(BuiltinAt(RowSubtract), r.Get(), radius.Get()));
            TCurveEval curve(m_view->GetIndependentVarName(), f.Get());
            candidates[2] = RootBetween(curve, curve.expr.Get(), candidates[0], candidates[1]);
        }
    }
    // The nearest point wins; of points as near (a quarter pixel), the
    // angle nearest the cursor's.
    TBcdReal best = RealUndefined;
    // Against infinity nothing counts as near, so the first finite distance is taken without a
    // special case.
    double bestDistance = INFINITY, bestTurn = INFINITY;
    for (const TBcdReal &theta : candidates) {
        if (!Defined(theta))
            continue;
        const double d = PolarDistance(m_view, theta, px, py, sx, sy, mode);
        if (!std::isfinite(d))
            continue;
        const double turnAway = std::fabs(ToDouble(theta) - now);
        // Distances are squared, hence 0.25² = 0.0625: squared distances of 0 and 0.04 tie, and
        // the smaller turn away from the cursor decides.
        const bool asNear = std::fabs(d - bestDistance) < 0.0625;
        if ((!asNear && d < bestDistance) || (asNear && turnAway < bestTurn)) {
            bestDistance = d;
            bestTurn = turnAway;
            best = Round12(theta);
        }
    }
    return best;
}

// ---- parametric -----------------------------------------------------------------------

void Grapher::CParametricSketch::ClampTraceState()
{
    TPlotState &state = m_view->PlotState();
    // A pair takes two entries, x at the even index and y at the odd one, so an odd index cannot
    // be traced. It becomes -1, no curve, before the base class clamps.
    if (state.currentCurve & 1)
        state.currentCurve = -1;
    CSketch::ClampTraceState();
}

void Grapher::CParametricSketch::UpdateTrace()
{
    TPlotState &state = m_view->PlotState();
    TCurveSet &set = m_view->curves;
    if ((state.currentCurve < 0 || (state.currentCurve & 1)) && set.loaded != 0)
        m_view->SetCurrentCurve(0);
    const int entry = m_view->GetCurrentCurve();
    const TBcdReal t = Round12(state.cursorX);
    TBcdReal x = RealUndefined, y = RealUndefined;
    // Both halves of the pair must lie inside the slots, as y is read from entry + 1.
    if (entry >= 0 && entry + 1 < set.slotCount) {
        TLazyEvalContext lazy;
        set.SetFirstValue(t);
        x = Round12(EvalToReal(set.Slot(entry), lazy));
        // t is set again so that y does not depend on what evaluating x left in the variable.
        set.SetFirstValue(t);
        y = Round12(EvalToReal(set.Slot(entry + 1), lazy));
    }
    m_view->SetCursor(x, y, this, false);
    // The coordinates are handled apart: if only y is undefined, the cursor still follows x and
    // keeps its present row.
    const TPoint p{Defined(x) ? ClampPixel(axes.x.ValueToPixel(x)) : CursorPixel().x,
                   Defined(y) ? ClampPixel(axes.y.ValueToPixel(y)) : CursorPixel().y};
    MoveCursorTo(p, ClampCursor(p), true);
}

bool Grapher::CParametricSketch::StepCurve(int step)
{
    // A set of pairs counts its entries: two per pair.
    const int pairs = m_view->curves.loaded / 2;
    if (pairs == 0) {
        FlashForbiddenHere();
        return false;
    }
    const int current = std::max(m_view->GetCurrentCurve(), 0) / 2;
    // The remainder keeps the sign of the step, hence the correction below: with 3 pairs, stepping
    // by -1 from pair 0 gives -1, then 2.
    int next = (current + step % pairs) % pairs;
    if (next < 0)
        next += pairs;
    if (!m_view->SetCurrentCurve(2 * next)) {
        FlashForbiddenHere();
        return false;
    }
    // Evaluates the newly chosen curve at the same t, so the cursor moves over to it.
    MoveCursor(0);
    return true;
}

bool Grapher::CParametricSketch::StepCurveInTable(int step)
{
    if (!StepCurve(step))
        return false;
    if (m_view->table) {
        m_view->table->SelectCurve(m_view->GetCurrentCurve());
        // The table must have switched to the new curve before its row is read. The sketch then
        // follows that row's value, unless it is undefined, and the rows are refreshed last.
        const TBcdReal row = m_view->table->CurrentRowX();
        if (Defined(row))
            MoveToValue(row);
        m_view->table->RefreshRows();
    }
    return true;
}

void Grapher::CParametricSketch::PlotAllCurves(CPlotter &plotter)
{
    TCurveSet &set = m_view->curves;
    for (int k = set.loaded / 2 - 1; k >= 0; --k) {
        if (plotter.interrupt.Stopped())
            return;
        // The evaluator is found by entry (2 * k) but the colour by pair (k).
        std::unique_ptr<CParametricEvaluator> evaluator = MakeParametricEvaluator(set, 2 * k);
        if (!evaluator)
            continue;
        plotter.colour = CurvePixelColour(set, k);
        PlotCurveByMethod(plotter, *evaluator, CurveKindParametric, ReadPlotAppHead().Method());
    }
}

TBcdReal Grapher::CParametricSketch::GetJumpTarget(int)
{
    const TPoint tap = TapPixel();
    const TPlotPoint point = axes.PixelToPoint(tap.x, tap.y);
    const TBcdReal sx = realv::Div(axes.x.scale, realv::Int(128));
    // Negated because pixel rows grow downwards while y grows upwards; the sign vanishes when the
    // distance is squared.
    const TBcdReal sy = realv::Neg(realv::Div(axes.y.scale, realv::Int(128)));
    return NearestParameter(m_view->curves, m_view->GetIndependentVarName(), std::max(m_view->GetCurrentCurve(), 0), m_view->PlotState().cursorX,
                            point, sx, sy, GetXPixelWidth());
}

// Minimises the squared pixel distance D(t) between curve and target by finding zeros of D'(t)
// around the best t so far. The result is a local minimum near start, not always the nearest point
// of the whole curve.
TBcdReal NearestParameter(TCurveSet &set, const char16_t *variable, int entry, const TBcdReal &start,
                          const TPlotPoint &target, const TBcdReal &sx, const TBcdReal &sy, const TBcdReal &step)
{
    const int pair = entry / 2;
    if (!Defined(start) || !Defined(target.x) || !Defined(target.y) || pair >= set.loaded / 2 || !set.ops ||
        !set.ops->definitionObject)
        return RealUndefined;
    // CurveIndex takes the pair, not the entry; the second argument of definitionObject then picks
    // x (0) or y (1).
    const int curve = set.CurveIndex(pair);
    TObjRef x(set.ops->definitionObject(curve, 0)), y(set.ops->definitionObject(curve, 1));
    if (!x.Get() || !y.Get())
        return RealUndefined;
    TObjRef dx = ScaledSquare(x.Get(), target.x, sx), dy = ScaledSquare(y.Get(), target.y, sy);
    TObjRef distance(NewCallNode2(BuiltinAt(RowAdd), dx.Get(), dy.Get()));
    TCurveEval curve2(variable, distance.Get());
    TObjRef slope = curve2.Differentiate(curve2.expr.Get());

    auto distanceAt = [&](const TBcdReal &t) {
        curve2.SetFirstValue(t);
        TLazyEvalContext lazy;
        return EvalToReal(curve2.expr.Get(), lazy);
    };
    TBcdReal best = start;
    TBcdReal bestDistance = distanceAt(start);
    // The search needs an interval of positive width, so a negative step loses its sign and a zero
    // or undefined one becomes 1.
    TBcdReal width = Defined(step) && !realv::IsZero(step) ? realv::Abs(step) : RealOne;
    for (int pass = 0; pass < kSearchPasses; ++pass) {
        // Each pass widens before it searches: a step of 0.1 gives half-widths of 0.4, 1.6, 6.4
        // and 25.6, centred on the best t so far.
        width = realv::Mul(width, realv::Int(kWidening));
        const TBcdReal a = realv::Sub(best, width), b = realv::Add(best, width);
        const TBcdReal t = RootBetween(curve2, slope.Get(), a, b);
        if (!Defined(t))
            break;
        const TBcdReal d = distanceAt(t);
        if (!Defined(d))
            break;
        // A zero of the slope may also be a maximum, so t must be strictly nearer to count. If
        // start itself had no defined distance, the first defined one is accepted.
        if (Defined(bestDistance) && !realv::Less(d, bestDistance))
            break;
        best = t;
        bestDistance = d;
    }
    // Reached with an undefined distance only if start had none and no pass found a better t.
    // Otherwise start itself may be the answer.
    if (!Defined(bestDistance))
        return RealUndefined;
    return Round12(best);
}
