// The analysis layer of the function plot's tools and of ROOT, EXTREMUM,
// ISECT, AREA and SLOPE: a root or an extremum searched from a start value
// by the root finder on a compiled curve (extrema as roots of the exact
// derivative), the signed area by the integral built-in, and the slope as
// the derivative evaluated at a point. Nothing is raised: a search that
// finds nothing reports CurveFoundNothing, a failed integral is undefined.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/toolboxes/error_codes.h"

enum TCurveSearchMode : int {
    CurveSearchRoot = 0,
    CurveSearchExtremum = 1,
};

enum TCurveResultKind : int {
    CurveFoundRoot = 0,
    CurveFoundExtremum = 1,
    CurveFoundTurningPoint = 2,   // of the derivative
    CurveFoundPole = 3,
    CurveFoundConstantSlope = 4,
    CurveFoundConstant = 5,
    CurveFoundNothing = 6,
};

struct TCurveAnalysisResult {
    int kind;
    TBcdReal x;
    // The search ended because an evaluation ran out of memory.
    bool outOfMemory = false;
};

// The kind that a root finder's answer gives in a mode.
TCurveResultKind CurveResultKind(TErrorCode status, TCurveSearchMode mode);

// A root (mode 0) or extremum (mode 1, the search runs on the derivative)
// of the compiled expression, searched from start. False when the curve
// could not be evaluated to the end (the break key, or the step budget
// spent); the kind is then CurveFoundNothing.
bool AnalyzeCurve(TCurveEval &curve, TCurveAnalysisResult *out, TCurveSearchMode mode, TObjRef compiled,
                  const TBcdReal &start);
// The integral of the compiled expression from lower to upper; undefined
// when the integral has no real value. The reference is dropped.
void IntegrateCurve(TCurveEval &curve, TBcdReal *out, TObjRef compiled, const TBcdReal &lower,
                    const TBcdReal &upper);
// The curve's expression (the caller has made it the derivative) at x, in
// a fresh lazy context. False when the evaluation could not run to its end
// (the break key, or the step budget spent).
bool EvaluateSlope(TCurveEval &curve, TBcdReal *out, const TBcdReal &x);
