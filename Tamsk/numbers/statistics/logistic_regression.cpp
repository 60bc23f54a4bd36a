// Logistic model y = L / (1 + a e^(-k x)): a search on k for the curve
// through the first and last points that fits best, refined by
// Levenberg-Marquardt on (a, k, L). The fit, the value and the inverse all
// keep the coefficients in the order (a, k, L).
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/regressions.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

#include <cstdlib>

using namespace realv;

namespace {

// The search evaluates this rate first and then 0.001 + 0.01 = 0.011. For falling data both
// constants are negated, giving -0.001 and then -0.011.
constexpr TBcdReal kStartRate = RealLiteral("0.001");
constexpr TBcdReal kStartStep = RealLiteral("0.01");
constexpr TBcdReal kFive = RealLiteral("5");
constexpr TBcdReal kSearchTolerance = RealLiteral("1E-5");
constexpr TBcdReal kDampingShare = RealLiteral("0.001");
constexpr TBcdReal kSingular = RealLiteral("1E-11");
constexpr TBcdReal kStepTolerance = RealLiteral("1E-11");
constexpr int kRefinements = 64;
// Passes of the search on k; the step grows or shrinks fivefold each time,
// so a search that has not settled by then never will.
constexpr int kSearchPasses = 2000;

// TwoPointCurve, Refine and LogisticValueReal fill this by position, so the member order must stay
// a, k, L.
struct TLogistic {
    TBcdReal a, k, l;
};

// Bundles the data callback with its arguments. At does no range check, so callers keep i within
// 0..count-1.
struct TPoints {
    void *ctx;
    void *data;
    std::int32_t count;
    StatDataFn get;

    const StatPair &At(std::int32_t i) const { return *get(ctx, data, count, i); }
};

TBcdReal CurveAt(const TLogistic &c, const TBcdReal &x)
{
    return Div(c.l, Add(RealOne, Mul(c.a, Exp(Neg(Mul(c.k, x))))));
}

// The quantity that both stages minimise: SearchRate compares it between rates, Refine between
// trial steps. Sharing it with CurveAt keeps the two stages measuring the same curve.
TBcdReal SquaredResiduals(const TPoints &pts, const TLogistic &c)
{
    TBcdReal s = RealZero;
    for (std::int32_t i = 0; i < pts.count; ++i) {
        const StatPair &p = pts.At(i);
        const TBcdReal r = Sub(p.second, CurveAt(c, p.first));
        s = Add(s, Mul(r, r));
    }
    return s;
}

// The curve of rate k through (x0, y0) and (xn, yn).
TLogistic TwoPointCurve(const TBcdReal &k, const StatPair &p0, const StatPair &pn)
{
    // Setting y (1 + a e^(-k x)) = L at both points gives two equations linear in a and L.
    // Multiplying through by e0 and en clears the negative exponents.
    const TBcdReal e0 = Exp(Mul(k, p0.first)), en = Exp(Mul(k, pn.first));
    // Zero when yn / y0 equals en / e0, that is, when a pure exponential joins the points. Example
    // with k = 1, (0, 1) and (1, 2): 2 - 2.718 = -0.718, so L = 4.784 and a = 3.784, and at x = 0
    // the curve gives 4.784 / 4.784 = 1.
    const TBcdReal denominator = Sub(Mul(pn.second, e0), Mul(p0.second, en));
    const TBcdReal l = Div(Mul(Mul(p0.second, pn.second), Sub(e0, en)), denominator);
    const TBcdReal a = Div(Mul(Sub(p0.second, pn.second), Exp(Mul(k, Add(p0.first, pn.first)))), denominator);
    return {a, k, l};
}

// Best rate of the two-point curves: the step grows fivefold while the sum
// of squares falls, then shrinks fivefold from the best point.
bool SearchRate(const TPoints &pts, TBcdReal k, TBcdReal h, TBcdReal *best)
{
    // Copies, not references: sumAt reads every point again through the callback while the two end
    // points must stay fixed.
    const StatPair p0 = pts.At(0), pn = pts.At(pts.count - 1);
    auto sumAt = [&](const TBcdReal &rate) { return SquaredResiduals(pts, TwoPointCurve(rate, p0, pn)); };
    TBcdReal bestSum = sumAt(k);
    // h is only ever multiplied or divided by five, so it keeps its sign. The rate therefore moves
    // away from zero on the side where it started and never changes direction of growth.
    k = Add(k, h);
    int passes = 0;
    for (;;) {
        TBcdReal s = sumAt(k);
        while (Less(s, bestSum)) {
            if (++passes > kSearchPasses)
                return false;
            // From 0.011 a success tries 0.011 + 0.05 = 0.061, the next one 0.061 + 0.25 = 0.311.
            // If 0.311 is worse, k returns to 0.061 and the following trial is 0.061 + 0.05 =
            // 0.111.
            h = Mul(h, kFive);
            bestSum = s;
            k = Add(k, h);
            s = sumAt(k);
        }
        // Undoes the step that failed to improve, which puts k back on the rate that gave bestSum.
        k = Sub(k, h);
        if (Equal(s, bestSum))
            break;
        h = Div(h, kFive);
        k = Add(k, h);
        if (!LessEq(kSearchTolerance, Abs(Sub(s, bestSum))))
            break;
        if (++passes > kSearchPasses)
            return false;
    }
    *best = k;
    return true;
}

// Derivatives of the curve at x by a, k and L.
void Gradient(const TLogistic &c, const TBcdReal &x, TBcdReal d[3])
{
    // The derivative by a is written with e^(k x) by multiplying its numerator and denominator by
    // e^(2 k x): -L e^(-k x) / (1 + a e^(-k x))^2 becomes -L e^(k x) / (a + e^(k x))^2.
    const TBcdReal down = Exp(Neg(Mul(c.k, x))), up = Exp(Mul(c.k, x));
    const TBcdReal g = Div(RealOne, Add(RealOne, Mul(c.a, down)));
    const TBcdReal denominator = Add(c.a, up);
    d[0] = Neg(Div(Mul(c.l, up), Mul(denominator, denominator)));
    d[1] = Mul(Mul(Mul(Mul(c.l, c.a), x), down), Mul(g, g));
    d[2] = g;
}

void AddToElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TBcdReal &value)
{
    TBcdReal e = RealZero;
    GetRealMatrixElement(m, row, column, &e);
    e = Add(e, value);
    SetRealMatrixElement(m, row, column, &e);
}

// Cramer's rule on the 3 x 3 normal matrix; false when it is nearly singular.
bool SolveStep(TVexaMatrice *n, const TBcdReal v[3], TBcdReal step[3])
{
    TBcdReal det = RealZero;
    RealDeterminant(n, &det, false);
    if (!IsZero(det) && Less(Abs(det), kSingular))
        return false;
    for (std::uint32_t column = 0; column < 3; ++column) {
        // The column is kept in its stored TCompactReal form, so putting it back is exact. It must
        // be back before the next turn, because each replacement starts from the full normal
        // matrix.
        TCompactReal saved[3];
        for (std::uint32_t row = 0; row < 3; ++row) {
            saved[row] = MatrixWords(n)[row * 3 + column];
            SetRealMatrixElement(n, row, column, &v[row]);
        }
        TBcdReal replaced = RealZero;
        RealDeterminant(n, &replaced, false);
        step[column] = Div(replaced, det);
        for (std::uint32_t row = 0; row < 3; ++row)
            MatrixWords(n)[row * 3 + column] = saved[row];
    }
    return true;
}

TErrorCode Refine(const TPoints &pts, TLogistic *c, TVexaMatrice *n)
{
    // These are the diagonal sums of the undamped normal matrix. The largest sets the first
    // damping, so lambda follows the scale of the data.
    TBcdReal sa = RealZero, sk = RealZero, sl = RealZero, d[3];
    for (std::int32_t i = 0; i < pts.count; ++i) {
        Gradient(*c, pts.At(i).first, d);
        sa = Add(sa, Mul(d[0], d[0]));
        sk = Add(sk, Mul(d[1], d[1]));
        sl = Add(sl, Mul(d[2], d[2]));
    }
    TBcdReal largest = sa;
    if (Less(largest, sk))
        largest = sk;
    if (Less(largest, sl))
        largest = sl;
    TBcdReal lambda = Mul(kDampingShare, largest), nu = StatTwo;
    TBcdReal s = SquaredResiduals(pts, *c);
    for (int iteration = 0; iteration < kRefinements; ++iteration) {
        // AddToElement accumulates, so the sums of the previous iteration have to be cleared
        // first.
        ClearMatrix(n);
        TBcdReal v[3] = {RealZero, RealZero, RealZero};
        for (std::int32_t i = 0; i < pts.count; ++i) {
            const StatPair &p = pts.At(i);
            Gradient(*c, p.first, d);
            const TBcdReal r = Sub(p.second, CurveAt(*c, p.first));
            for (std::uint32_t row = 0; row < 3; ++row) {
                v[row] = Add(v[row], Mul(r, d[row]));
                // Only the upper triangle is summed, since the matrix is symmetric. lambda joins
                // the diagonal once per point, so with 10 points each diagonal element receives 10
                // lambda.
                for (std::uint32_t column = row; column < 3; ++column)
                    AddToElement(n, row, column, row == column ? Add(Mul(d[row], d[column]), lambda)
                                                                : Mul(d[row], d[column]));
            }
        }
        // The determinants need the whole matrix, so the lower triangle is copied from the upper
        // one in stored form.
        for (std::uint32_t row = 1; row < 3; ++row)
            for (std::uint32_t column = 0; column < row; ++column)
                MatrixWords(n)[row * 3 + column] = MatrixWords(n)[column * 3 + row];
        TBcdReal step[3];
        if (!SolveStep(n, v, step))
            return ErrInexact;
        const TLogistic trial{Add(c->a, step[0]), Add(c->k, step[1]), Add(c->l, step[2])};
        const TBcdReal trialSum = SquaredResiduals(pts, trial);
        // Only a strict improvement is taken over, so the refined curve is never worse than the
        // two-point curve it started from.
        if (Less(trialSum, s)) {
            *c = trial;
            s = trialSum;
            lambda = Div(lambda, StatThree);
            nu = StatTwo;
        } else {
            // Repeated failures raise the damping ever faster: by 2, then 4, then 8, so 64 times
            // after three in a row. Larger damping shortens the next step.
            lambda = Mul(lambda, nu);
            nu = Twice(nu);
        }
        // Checked after rejected steps too. Running out of iterations is no error: the best curve
        // so far is returned with ErrNone.
        const TBcdReal size = Add(Add(Abs(step[0]), Abs(step[1])), Abs(step[2]));
        if (!LessEq(kStepTolerance, size))
            break;
    }
    return ErrNone;
}

} // namespace

TErrorCode LogisticRegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *out)
{
    // Every error return below leaves the three coefficients undefined, as they are written only
    // at the very end.
    for (int i = 0; i < 3; ++i)
        SetRealValue(&out[i], &RealUndefined);
    if (count < 4)
        return ErrInsufficientStatData;
    const TPoints pts{ctx, data, count, get};
    bool allNonNegative = true, allNegative = true;
    for (std::int32_t i = 0; i < count; ++i) {
        const bool negative = pts.At(i).second.kind < 0;
        allNonNegative = allNonNegative && !negative;
        allNegative = allNegative && negative;
    }
    const StatPair p0 = pts.At(0), pn = pts.At(count - 1);
    TBcdReal k = kStartRate, h = kStartStep;
    // The rate is negative when the curve's magnitude shrinks from the first point to the last: 9
    // to 2, but also -9 to -2, where L is negative. Only the y values are compared, so the entries
    // are expected in ascending x.
    const bool falling = (allNonNegative && LessEq(pn.second, p0.second)) ||
                         (allNegative && Less(p0.second, pn.second)) ||
                         (!allNonNegative && !allNegative && AbsLessReal(&pn.second, &p0.second));
    if (falling) {
        k = Neg(k);
        h = Neg(h);
    }
    if (!SearchRate(pts, k, h, &k))
        return ErrNoSolutionFound;
    TLogistic c = TwoPointCurve(k, p0, pn);
    TVexaMatrice *n = NewMatrix(2, 3, 3, MatrixFillZero, false);
    if (!n)
        return ErrInsufficientMemory;
    const TErrorCode code = Refine(pts, &c, n);
    // Released before the result is examined, so success and failure both free the matrix.
    std::free(n);
    if (code != ErrNone)
        return code;
    SetRealValue(&out[0], &c.a);
    SetRealValue(&out[1], &c.k);
    SetRealValue(&out[2], &c.l);
    return ErrNone;
}

TErrorCode LogisticValueReal(const TBcdReal *coef, const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal value = CurveAt({coef[0], coef[1], coef[2]}, *x);
    SetRealValue(out, &value);
    return ErrNone;
}

// Solves the curve for e^(-k x) and takes the logarithm, which needs a positive quotient: for
// positive a and L, y must lie strictly between 0 and L. With a = 4, k = 0.5, L = 10 and y = 5: 1
// / 4, ln = -1.386, / 0.5 = -2.773, x = 2.773. A failing step skips the rest and leaves out
// untouched.
TErrorCode LogisticPredictX(const TBcdReal *coef, const TBcdReal *y, TBcdReal *out)
{
    // x = -ln((L / y - 1) / a) / k
    TBcdReal t = RealZero;
    TErrorCode code = DivReal(&coef[2], y, &t);
    if (IsMathOk(code))
        code = AddReal(&t, &RealOne, &t, true);
    if (IsMathOk(code))
        code = DivReal(&t, &coef[0], &t);
    if (IsMathOk(code))
        code = LnReal(&t, &t);
    if (IsMathOk(code))
        code = DivReal(&t, &coef[1], &t);
    if (!IsMathOk(code))
        return code;
    NegateRealInPlace(&t);
    SetRealValue(out, &t);
    return code;
}
