/*
 * Turns a curve's parameter into a plot point, and a point back into radius and angle. An
 * evaluator writes the parameter into the value slot of its curve set, then evaluates the compiled
 * tree, which reads its variable from that slot. Evaluators made from one set share the slot, so a
 * value left there by one of them holds only until the next evaluation by another.
 */
#include "Tamsk/plot/curves/curve_evaluators.h"

#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/curves/curve_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr TBcdReal kHalfTurnDegrees = RealLiteral("180");
constexpr TBcdReal kQuarterTurnDegrees = RealLiteral("90");

TAngleMode CurrentAngleMode()
{
    const int mode = g_system ? g_system->GetAngleMode() : AngleMode();
    // Any mode other than degrees is treated as radians, so the trig calls only ever get one of
    // these two.
    return mode == AngleDegrees ? AngleDegrees : AngleRadians;
}

} // namespace

ABCOwnedVexaEvaluator::ABCOwnedVexaEvaluator(TVexaObj *expression, TRealObj *parameter)
    : m_parameter(parameter), m_expr(expression)
{
    m_lazy.opened = 0;
    m_lazy.failed = 0;
}

TBcdReal ABCOwnedVexaEvaluator::EvaluateAt(TVexaObj *expression, const TBcdReal &parameter)
{
    WriteValueSlot(m_parameter, parameter);
    return EvalToReal(expression, m_lazy);
}

TPlotPoint CFunctionEvaluator::Evaluate(const TBcdReal &x) { return {x, EvaluateAt(m_expr.Get(), x)}; }

CPolarEvaluator::CPolarEvaluator(TVexaObj *expression, TRealObj *parameter)
    : ABCOwnedVexaEvaluator(expression, parameter), m_angle(CurrentAngleMode())
{
}

TPlotPoint CPolarEvaluator::Evaluate(const TBcdReal &theta)
{
    const TBcdReal r = EvaluateAt(m_expr.Get(), theta);
    // Both start undefined, so a result that TrigReal leaves unwritten cannot pass for a number.
    TBcdReal cosine = RealUndefined, sine = RealUndefined;
    TrigReal(&theta, &cosine, TrigCos, m_angle);
    TrigReal(&theta, &sine, TrigSin, m_angle);
    return {Round12(realv::Mul(r, cosine)), Round12(realv::Mul(r, sine))};
}

CParametricEvaluator::CParametricEvaluator(TVexaObj *xExpression, TVexaObj *yExpression, TRealObj *parameter)
    : ABCOwnedVexaEvaluator(yExpression, parameter), m_xExpr(xExpression)
{
}

TPlotPoint CParametricEvaluator::Evaluate(const TBcdReal &t)
{
    const TBcdReal x = EvaluateAt(m_xExpr.Get(), t);
    const TBcdReal y = EvaluateAt(m_expr.Get(), t);
    return {x, y};
}

namespace {

TRealObj *FirstValueSlot(TCurveSet &set) { return &set.firstSlot; }

TVexaObj *SlotOrZero(const TCurveSet &set, int slot)
{
    TVexaObj *object = set.Slot(slot);
    // A slot that is out of range or has no object is plotted as the constant 0, so the evaluators
    // never receive a null expression.
    return object ? object : StaticZero();
}

} // namespace

std::unique_ptr<CFunctionEvaluator> MakeFunctionEvaluator(TCurveSet &set, int slot)
{
    return std::make_unique<CFunctionEvaluator>(SlotOrZero(set, slot), FirstValueSlot(set));
}

std::unique_ptr<CParametricEvaluator> MakeParametricEvaluator(TCurveSet &set, int slot)
{
    // X sits in the given slot and Y in the one after it, so slot has to be the even one of a
    // pair: 4 takes slots 4 and 5, the third loaded curve.
    return std::make_unique<CParametricEvaluator>(SlotOrZero(set, slot), SlotOrZero(set, slot + 1),
                                                  FirstValueSlot(set));
}

std::unique_ptr<CPolarEvaluator> MakePolarEvaluator(TCurveSet &set, int slot)
{
    return std::make_unique<CPolarEvaluator>(SlotOrZero(set, slot), FirstValueSlot(set));
}

TBcdReal PointToRadius(const TPlotPoint &p)
{
    return realv::Sqrt(realv::Add(realv::Mul(p.x, p.x), realv::Mul(p.y, p.y)));
}

TBcdReal PointToAngle(const TPlotPoint &p, bool degrees)
{
    const TAngleMode mode = degrees ? AngleDegrees : AngleRadians;
    const TBcdReal halfTurn = degrees ? kHalfTurnDegrees : RealPi15;
    if (p.x.kind == KindUndefined || p.y.kind == KindUndefined)
        return RealUndefined;
    if (!realv::IsZero(p.x)) {
        const TBcdReal ratio = realv::Div(p.y, p.x);
        TBcdReal angle = RealUndefined;
        InvTrigReal(&ratio, &angle, TrigTan, mode);
        // The inverse tangent covers only the right half plane, so points with negative x are
        // moved by half a turn, towards the side of their y. In degrees (-1, 1) has ratio -1 and
        // angle -45, which becomes 135; (-1, -1) has ratio 1 and angle 45, which becomes -135.
        if (realv::IsNegative(p.x))
            angle = realv::IsNegative(p.y) ? realv::Sub(angle, halfTurn) : realv::Add(angle, halfTurn);
        return Round12(angle);
    }
    if (realv::IsZero(p.y))
        return RealUndefined;
    // On the vertical axis the ratio would divide by zero, so the sign of y alone picks a quarter
    // turn up or down.
    const TBcdReal quarter = degrees ? kQuarterTurnDegrees : realv::Half(RealPi15);
    return Round12(realv::IsNegative(p.y) ? realv::Neg(quarter) : quarter);
}
