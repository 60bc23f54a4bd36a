// ROOT, EXTREMUM, ISECT, AREA and SLOPE: the Function app's analysis of an
// expression in X from programs, on the same root finder, integral and
// derivative as the plot view's tools. Every evaluation runs in a lazy
// plot context, without user interaction and within its step budget; a
// search or an integral that the budget (or the break key) ends answers
// "Program interrupted" rather than a value of undefined samples.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/plot/curves/curve_analysis.h"

namespace functionapp {

// The outcome of one analysis: a kind of TCurveResultKind and its x, or
// interrupted when the evaluation could not run to its end.
struct TAnalysis {
    int kind = CurveFoundNothing;
    TBcdReal x = {};
    bool interrupted = false;
    bool outOfMemory = false;   // interrupted because an evaluation ran out of memory
};

// A root (mode 0) or an extremum (mode 1) of expression in X near start.
TAnalysis AnalyzeExpression(TVexaObj *expression, TCurveSearchMode mode, const TBcdReal &start);
// The signed integral of expression in X from a to b (undefined when it has
// no real value); interrupted as above.
TAnalysis IntegrateExpression(TVexaObj *expression, const TBcdReal &a, const TBcdReal &b);
// The derivative of expression in X at x.
TAnalysis SlopeOfExpression(TVexaObj *expression, const TBcdReal &x);

// The handlers (TBuiltinHandler).
// ROOT(expr, guess), EXTREMUM(expr, guess): the guess evaluated (mask 2).
TVexaObj *RootHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ExtremumHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// ISECT(f, g, guess) or ISECT(f, guess): the guess asked of the interpreter.
TVexaObj *IsectHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// AREA(f, a, b) or AREA(f, g, a, b): the bounds asked one after the other.
TVexaObj *AreaHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// SLOPE(expr, x): x evaluated (mask 2).
TVexaObj *SlopeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace functionapp
