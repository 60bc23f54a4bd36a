// Curve evaluators: what the plotting loops ask for points. An evaluator is
// made from a curve set's slot for one plot of one curve, writes the
// parameter into the set's value slot before each evaluation and evaluates
// lazily in its own context; an error or a break gives an undefined value,
// never a stop. It owns its expression references and closes its context
// when destroyed, and must not outlive the set whose value slot it writes.
#pragma once

#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_axis.h"

#include <memory>

class TCurveSet;
struct TRealObj;

class ABCEvaluator {
public:
    ABCEvaluator() = default;
    virtual ~ABCEvaluator() = default;
    ABCEvaluator(const ABCEvaluator &) = delete;
    ABCEvaluator &operator=(const ABCEvaluator &) = delete;

    virtual TPlotPoint Evaluate(const TBcdReal &parameter) = 0;
    // Whether an evaluation was stopped at the time limit, which leaves the
    // rest of the curve undefined: the plot is not finished.
    virtual bool Stopped() const { return false; }
};

// The base of the evaluators that the sequence plots add beside these.
class ABCAccelEvaluator : public ABCEvaluator {};

// An evaluator of calculator expressions compiled against a value slot.
class ABCOwnedVexaEvaluator : public ABCAccelEvaluator {
public:
    ABCOwnedVexaEvaluator(TVexaObj *expression, TRealObj *parameter);

    TLazyEvalContext &Lazy() { return m_lazy; }
    bool Stopped() const override { return m_lazy.stopped != 0; }

protected:
    // The expression's real value with the parameter written first.
    TBcdReal EvaluateAt(TVexaObj *expression, const TBcdReal &parameter);

    TLazyEvalContext m_lazy;
    TRealObj *m_parameter;
    TObjRef m_expr;
};

// y = f(x): the point (x, f(x)).
class CFunctionEvaluator : public ABCOwnedVexaEvaluator {
public:
    using ABCOwnedVexaEvaluator::ABCOwnedVexaEvaluator;
    TPlotPoint Evaluate(const TBcdReal &x) override;
};

// r = f(theta): (r cos theta, r sin theta), each rounded, in the angle mode
// of the calculator when the evaluator was made.
class CPolarEvaluator : public ABCOwnedVexaEvaluator {
public:
    CPolarEvaluator(TVexaObj *expression, TRealObj *parameter);
    TPlotPoint Evaluate(const TBcdReal &theta) override;

    TAngleMode AngleMode() const { return m_angle; }

private:
    TAngleMode m_angle;
};

// (X(T), Y(T)): the expression is Y, the second one X.
class CParametricEvaluator : public ABCOwnedVexaEvaluator {
public:
    CParametricEvaluator(TVexaObj *xExpression, TVexaObj *yExpression, TRealObj *parameter);
    TPlotPoint Evaluate(const TBcdReal &t) override;

private:
    TObjRef m_xExpr;
};

// Evaluators over a loaded curve set's slots, writing the set's first value
// slot: the slot itself, the slot and the next (X, Y), or the slot as r.
std::unique_ptr<CFunctionEvaluator> MakeFunctionEvaluator(TCurveSet &set, int slot);
std::unique_ptr<CParametricEvaluator> MakeParametricEvaluator(TCurveSet &set, int slot);
std::unique_ptr<CPolarEvaluator> MakePolarEvaluator(TCurveSet &set, int slot);

// sqrt(x^2 + y^2).
TBcdReal PointToRadius(const TPlotPoint &p);
// The angle of the point from the origin, in degrees or radians; the
// origin's angle is undefined.
TBcdReal PointToAngle(const TPlotPoint &p, bool degrees);
