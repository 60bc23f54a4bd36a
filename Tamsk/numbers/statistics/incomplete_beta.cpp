// Incomplete beta function: a power series near x = 0, otherwise one of two
// continued fractions on whichever side of the mean converges, with the
// symmetry I_x(a, b) = 1 - I_(1-x)(b, a). The inverse starts from a normal
// approximation and alternates interval halving with Newton steps.
#include "Tamsk/numbers/statistics/incomplete_beta.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

// Upper limit on x for the power series, whose terms shrink roughly like x^n and so die out slowly
// near 1.
constexpr TBcdReal kSeriesLimit = RealLiteral("0.95");
constexpr TBcdReal kFractionThreshold = RealLiteral("3E-12");
constexpr TBcdReal kSix = RealLiteral("6");
constexpr TBcdReal kFiveSixths = RealLiteral("0.833333333333333");
// The largest 15-digit value below 1, used where an inverse would otherwise come out as exactly 1.
constexpr TBcdReal kOneMinusEpsilon = RealLiteral("0.999999999999999");
constexpr TBcdReal kTwoTenths = RealLiteral("0.2");
constexpr TBcdReal kHundred = RealLiteral("100");
constexpr TBcdReal kCoarseThreshold = RealLiteral("1E-4");
constexpr TBcdReal kFineThreshold = RealLiteral("1E-6");
// Tolerance for the halving that follows an unsuccessful Newton stage. It is much tighter than the
// first two because no second refinement comes after it.
constexpr TBcdReal kRetryThreshold = RealLiteral("1E-10");
constexpr int kFractionPasses = 201;
constexpr int kHalvingSteps = 100;
constexpr int kNewtonSteps = 8;
// Stages of the inverse: each halving may restart on the other side once x
// passes 0.75; this bounds how often.
constexpr int kInverseStages = 16;

// f(a + b), f(a) and f(b) for f Gamma or ln Gamma.
struct TGammaTriple {
    TBcdReal sum, a, b;
};

// Passing the function in lets the plain and logarithmic forms share this code. The statuses are
// dropped, so the callers must choose the form whose values stay in range.
TGammaTriple GammaTriple(TErrorCode (*f)(const TBcdReal *, TBcdReal *), const TBcdReal &a, const TBcdReal &b)
{
    TGammaTriple g{RealZero, RealZero, RealZero};
    const TBcdReal sum = Add(a, b);
    f(&sum, &g.sum);
    f(&a, &g.a);
    f(&b, &g.b);
    return g;
}

// Gamma(a + b) / (Gamma(a) Gamma(b)).
TBcdReal BetaInverse(const TBcdReal &a, const TBcdReal &b)
{
    const TGammaTriple g = GammaTriple(GammaReal, a, b);
    // For a = 2, b = 3 this is 24 / (1 * 2) = 12, the reciprocal of B(2, 3) = 1/12.
    return Div(g.sum, Mul(g.a, g.b));
}

// ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b).
TBcdReal LnBetaInverse(const TBcdReal &a, const TBcdReal &b)
{
    const TGammaTriple g = GammaTriple(LnGammaReal, a, b);
    return Sub(Sub(g.sum, g.a), g.b);
}

// The two fractions differ in their starting terms and in the direction in
// which k2 and k6 move.
struct TBetaFraction {
    // Numbered from zero, so the k2 and k6 named above are k[1] and k[5]. k[0] to k[3] build the
    // odd partial numerator, k[4] to k[7] the even one.
    TBcdReal k[8];
    bool k2Rises;
    bool k6Rises;
};

// Builds convergents pk / qk from the two preceding pairs, two per pass, until the ratio settles.
// f is taken by value because its terms are advanced in place.
TErrorCode RunFraction(TBetaFraction f, const TBcdReal &x, TBcdReal *out)
{
    TBcdReal pkm2 = RealZero, qkm2 = RealOne, pkm1 = RealOne, qkm1 = RealOne;
    TBcdReal ans = RealOne, r = RealOne;
    TBcdReal *k = f.k;
    for (int pass = 0; pass < kFractionPasses; ++pass) {
        // With the first fraction, a = 2, b = 3 and x = 0.2, this is -0.2 * 2 * 5 / (2 * 3) =
        // -0.3333 and the even term is 0.2 * 1 * 2 / (3 * 4) = 0.0333. The pass ends at 1.0333 /
        // 0.7 = 1.476, near the limit 1.4714.
        TBcdReal xk = Neg(Div(Mul(Mul(x, k[0]), k[1]), Mul(k[2], k[3])));
        TBcdReal pk = Add(pkm1, Mul(pkm2, xk));
        TBcdReal qk = Add(qkm1, Mul(qkm2, xk));
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        xk = Div(Mul(Mul(x, k[4]), k[5]), Mul(k[6], k[7]));
        pk = Add(pkm1, Mul(pkm2, xk));
        qk = Add(qkm1, Mul(qkm2, xk));
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        // A zero denominator keeps the previous ratio, and a zero ratio leaves t at 1, so neither
        // divides by zero.
        if (!IsZero(qk))
            r = Div(pk, qk);
        TBcdReal t = RealOne;
        if (!IsZero(r)) {
            t = Abs(Div(Sub(ans, r), r));
            ans = r;
        }
        if (Less(t, kFractionThreshold))
            return SetResult(out, ans);
        k[0] = Add(k[0], RealOne);
        k[1] = f.k2Rises ? Add(k[1], RealOne) : Sub(k[1], RealOne);
        k[2] = Add(k[2], StatTwo);
        k[3] = Add(k[3], StatTwo);
        k[4] = Add(k[4], RealOne);
        k[5] = f.k6Rises ? Add(k[5], RealOne) : Sub(k[5], RealOne);
        k[6] = Add(k[6], StatTwo);
        k[7] = Add(k[7], StatTwo);
        // Convergents grow or shrink steadily. The recurrence is linear in these four values, so
        // one common factor keeps them in range without changing pk / qk; scaling only some of
        // them would corrupt the result.
        const TBcdReal size = Add(Abs(qk), Abs(pk));
        const bool tiny = Less(Abs(qk), StatBigInverse) || Less(Abs(pk), StatBigInverse);
        if (Less(StatBig, size)) {
            pkm2 = Mul(pkm2, StatBigInverse);
            pkm1 = Mul(pkm1, StatBigInverse);
            qkm2 = Mul(qkm2, StatBigInverse);
            qkm1 = Mul(qkm1, StatBigInverse);
        }
        if (tiny) {
            pkm2 = Mul(pkm2, StatBig);
            pkm1 = Mul(pkm1, StatBig);
            qkm2 = Mul(qkm2, StatBig);
            qkm1 = Mul(qkm1, StatBig);
        }
    }
    // When the passes run out the last ratio is still written, with ErrInexact. IncBetaReal uses
    // that value without reading the status.
    return SetResult(out, ans, ErrInexact);
}

bool IsPositiveFinite(const TBcdReal *x) { return IsFiniteReal(x) && x->kind != KindNegative && !IsRealZero(x); }

} // namespace

TErrorCode IncBetaCfReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal a1 = Add(*a, RealOne), a2 = Add(*a, StatTwo);
    const TBetaFraction f{{*a, Add(*a, *b), *a, a1, RealOne, Sub(*b, RealOne), a1, a2}, true, false};
    return RunFraction(f, *x, out);
}

TErrorCode IncBetaCf2Real(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out)
{
    // The second fraction runs in x / (1 - x), so x must be below 1. The caller still has to
    // divide the result by 1 - x, as IncBetaReal does.
    const TBcdReal z = Div(*x, Sub(RealOne, *x));
    const TBcdReal a1 = Add(*a, RealOne), a2 = Add(*a, StatTwo);
    const TBetaFraction f{{*a, Sub(*b, RealOne), *a, a1, RealOne, Add(*a, *b), a1, a2}, false, true};
    return RunFraction(f, z, out);
}

// Sums 1/a + (1-b)x/(a+1) + (1-b)(2-b)x^2/(2(a+2)) + ..., then multiplies by x^a / B(a, b). For a
// = 2, b = 3, x = 0.2 the sum is 0.5 - 0.13333 + 0.01 = 0.376667, and times 12 * 0.04 gives
// 0.1808.
TErrorCode IncBetaSeriesReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal ai = Div(RealOne, *a);
    TBcdReal u = Mul(Sub(RealOne, *b), *x);
    TBcdReal v = Div(u, Add(*a, RealOne));
    const TBcdReal t1 = v;
    TBcdReal t = u, n = StatTwo, s = RealZero;
    // The stopping size is relative to the first term 1/a. For an integral b a factor n - b
    // reaches zero and the series ends by itself.
    const TBcdReal z = Mul(StatEpsilon, ai);
    for (int pass = 0; Less(z, Abs(v)); ++pass) {
        if (pass == StatIterationLimit)
            return SetResult(out, RealUndefined, ErrUndefinedResult);
        u = Div(Mul(Sub(n, *b), *x), n);
        t = Mul(t, u);
        v = Div(t, Add(*a, n));
        s = Add(s, v);
        n = Add(n, RealOne);
    }
    // The two leading terms join last, after the smaller ones have been summed among themselves.
    s = Add(Add(s, t1), ai);
    u = Mul(*a, Ln(*x));
    const TBcdReal ab = Add(*a, *b);
    // The direct product needs Gamma(a + b) and x^a in range. Otherwise the factors are added as
    // logarithms, and a total below StatMinLog becomes 0.
    if (Less(ab, StatMaxGamma) && Less(Abs(u), StatMaxLog))
        return SetResult(out, Mul(Mul(s, BetaInverse(*a, *b)), Pow(*x, *a)));
    t = Add(Add(LnBetaInverse(*a, *b), u), Ln(s));
    return SetResult(out, Less(t, StatMinLog) ? RealZero : Exp(t));
}

TErrorCode IncBetaReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out)
{
    if (!IsPositiveFinite(a) || !IsPositiveFinite(b) || !IsFiniteReal(x) || x->kind == KindNegative ||
        GreaterReal(x, &RealOne))
        return SetResult(out, RealUndefined, ErrInvalidInput);
    // I_0 = 0 and I_1 = 1, so x is its own answer; this also keeps Ln(x) and Ln(1 - x) below away
    // from zero.
    if (IsRealZero(x) || EqualReal(x, &RealOne))
        return SetResult(out, *x);
    TBcdReal t = RealZero;
    bool flagged = false;
    TErrorCode code = ErrNone;
    if (LessEq(Mul(*b, *x), RealOne) && LessEq(*x, kSeriesLimit)) {
        code = IncBetaSeriesReal(a, b, x, &t);
    } else {
        TBcdReal w = Sub(RealOne, *x);
        TBcdReal aa = *a, bb = *b, xc = w, xx = *x;
        // Past the mean a / (a + b) the mirrored problem is solved and subtracted from 1 at the
        // end. xx and xc always add up to 1 and must be exchanged together with aa and bb.
        if (Less(Div(*a, Add(*a, *b)), *x)) {
            flagged = true;
            aa = *b;
            bb = *a;
            xc = *x;
            xx = w;
        }
        if (flagged && LessEq(Mul(bb, xx), RealOne) && LessEq(xx, kSeriesLimit)) {
            code = IncBetaSeriesReal(&aa, &bb, &xx, &t);
        } else {
            // Negative when xx lies below (aa - 1) / (aa + bb - 2). For a = 10, b = 5, x = 0.6 it
            // is 7.8 - 9 = -1.2 and the first fraction runs; x = 0.69 is mirrored to 0.31 with aa
            // = 5, giving 4.03 - 4 = 0.03 and the second.
            TBcdReal y = Sub(Mul(xx, Sub(Add(aa, bb), StatTwo)), Sub(aa, RealOne));
            if (y.kind == KindNegative) {
                IncBetaCfReal(&aa, &bb, &xx, &w);
            } else {
                IncBetaCf2Real(&aa, &bb, &xx, &w);
                w = Div(w, xc);
            }
            y = Mul(aa, Ln(xx));
            t = Mul(bb, Ln(xc));
            const TBcdReal ab = Add(aa, bb);
            if (Less(ab, StatMaxGamma) && Less(Abs(y), StatMaxLog) && Less(Abs(t), StatMaxLog)) {
                // Completes xx^aa xc^bb w / (aa B(aa, bb)). The other branch forms the same
                // product from logarithms when a factor could leave its range.
                t = Mul(Pow(xc, bb), Pow(xx, aa));
                t = Mul(Mul(Div(t, aa), w), BetaInverse(aa, bb));
            } else {
                y = Add(Add(y, t), LnBetaInverse(aa, bb));
                y = Add(y, Ln(Div(w, aa)));
                t = Less(y, StatMinLog) ? RealZero : Exp(y);
            }
        }
    }
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    // A mirrored value at or below StatEpsilon is replaced by StatEpsilon, so the difference stays
    // just under 1 before the rounding.
    if (flagged)
        t = LessEq(t, StatEpsilon) ? Sub(RealOne, StatEpsilon) : Sub(RealOne, t);
    const TErrorCode rounded = RoundReal12(ErrNone, &t, false);
    return SetResult(out, t, rounded);
}

namespace {

enum TInverseStage { StageHalve, StageNewton, StageDone };

// Working state of IncBetaInvReal: the bracket x0 <= x <= x1 with
// I(x0) = yl <= y0 <= yh = I(x1), on the reversed problem I_(1-x)(b, a)
// = 1 - y0 while reversed is set.
struct TBetaInverse {
    // The caller's problem, never changed after setup. a, b and y0 below describe the side being
    // solved at the moment.
    TBcdReal givenA, givenB, givenY;
    TBcdReal a, b, y0;
    TBcdReal x, y, x0, yl, x1, yh;
    TBcdReal threshold;
    bool reversed;
    bool newtonDone;

    TBcdReal Beta(const TBcdReal &at) const
    {
        TBcdReal r = RealZero;
        IncBetaReal(&a, &b, &at, &r);
        return r;
    }
    // Reloads from the given values, so repeated turns add no rounding error. It leaves x, y and
    // the bracket alone; whoever calls it must restate them for the new side.
    void Reverse(bool on)
    {
        reversed = on;
        a = on ? givenB : givenA;
        b = on ? givenA : givenB;
        y0 = on ? Sub(RealOne, givenY) : givenY;
    }
    TInverseStage Halve();
    TInverseStage Newton();
};

// Narrows the bracket around the root. dir counts successive moves the same way, positive upwards,
// and di is the fraction of the bracket at which the next point is placed.
TInverseStage TBetaInverse::Halve()
{
    int dir = 0;
    TBcdReal di = RealHalf;
    for (int step = 0; step < kHalvingSteps; ++step) {
        // The first round only classifies the x and y left by the preceding stage; new points are
        // computed from the second round on.
        if (step != 0) {
            x = Add(x0, Mul(di, Sub(x1, x0)));
            if (Equal(x, RealOne))
                x = kOneMinusEpsilon;
            if (IsZero(x)) {
                di = RealHalf;
                x = Add(x0, Mul(di, Sub(x1, x0)));
                if (IsZero(x)) {
                    x = RealZero;
                    return StageDone;
                }
            }
            y = Beta(x);
            // Either a narrow bracket or a y close to y0 is enough to hand over to Newton. y0 is
            // above zero here because the entry function has already answered y <= 0 and y >= 1.
            if (Less(Abs(Div(Sub(x1, x0), Add(x1, x0))), threshold) ||
                Less(Abs(Div(Sub(y, y0), y0)), threshold))
                return StageNewton;
        }
        if (Less(y, y0)) {
            x0 = x;
            yl = y;
            if (dir < 0) {
                dir = 0;
                di = RealHalf;
            } else if (dir > 3) {
                const TBcdReal rest = Sub(RealOne, di);
                // Repeated moves upwards push the next point ever closer to x1: a di of 0.6
                // becomes 0.8, then 0.9 through the branch below, then 1 - 0.1^2 = 0.99 here.
                // Moves downwards mirror this by halving and squaring.
                di = Sub(RealOne, Mul(rest, rest));
            } else if (dir > 1) {
                di = Add(Half(di), RealHalf);
            } else {
                di = Div(Sub(y0, y), Add(yh, yl));
            }
            ++dir;
            // Near 1 the distance 1 - x has few digits left, so the search changes sides, where
            // the root is small. The old bracket belongs to the other problem and is reset to the
            // whole interval.
            if (Less(StatThreeQuarters, x0)) {
                Reverse(!reversed);
                x = Sub(RealOne, x);
                y = Beta(x);
                x0 = RealZero;
                yl = RealZero;
                x1 = RealOne;
                yh = RealOne;
                return StageHalve;
            }
        } else {
            x1 = x;
            // On the reversed side a root this close to zero means an answer next to 1; the entry
            // function turns the zero into kOneMinusEpsilon.
            if (reversed && Less(x1, StatEpsilon)) {
                x = RealZero;
                return StageDone;
            }
            yh = y;
            if (dir > 0) {
                dir = 0;
                di = RealHalf;
            } else if (dir < -3) {
                di = Mul(di, di);
            } else if (dir < -1) {
                di = Half(di);
            } else {
                di = Div(Sub(y, y0), Add(yh, yl));
            }
            --dir;
        }
    }
    if (LessEq(RealOne, x0)) {
        x = kOneMinusEpsilon;
        return StageDone;
    }
    if (LessEq(x, RealZero)) {
        x = RealZero;
        return StageDone;
    }
    return StageNewton;
}

TInverseStage TBetaInverse::Newton()
{
    // Newton gets one run. A second arrival comes after the tighter halving and accepts the x
    // found there.
    if (newtonDone)
        return StageDone;
    newtonDone = true;
    const TBcdReal lgm = LnBetaInverse(a, b);
    for (int step = 0; step < kNewtonSteps; ++step) {
        if (step != 0)
            y = Beta(x);
        // I_x rises with x, so a y outside [yl, yh] is not believed and the nearer bracket end
        // replaces the point. Otherwise the point tightens the bracket.
        if (Less(y, yl)) {
            x = x0;
            y = yl;
        } else if (Less(yh, y)) {
            x = x1;
            y = yh;
        } else if (Less(y, y0)) {
            x0 = x;
            yl = y;
        } else {
            x1 = x;
            yh = y;
        }
        if (Equal(x, RealOne) || IsZero(x) || !IsFinite(x) || !IsFinite(y))
            break;
        // Logarithm of the density x^(a-1) (1-x)^(b-1) / B(a, b), the derivative of I_x. The test
        // above keeps both logarithms defined.
        TBcdReal d = Add(Add(Mul(Sub(a, RealOne), Ln(x)), Mul(Sub(b, RealOne), Ln(Sub(RealOne, x)))), lgm);
        if (Less(d, StatMinLog))
            return StageDone;
        if (Less(StatMaxLog, d))
            break;
        // For a = b = 2, x = 0.5 and y0 = 0.6 the density is 1.5, so d = -0.1 / 1.5 = -0.0667 and
        // the next x is 0.5667, where I_x is 0.5993.
        d = Div(Sub(y, y0), Exp(d));
        TBcdReal xt = Sub(x, d);
        // A step that leaves the bracket is replaced by a point between x0 and x, no further than
        // halfway.
        if (LessEq(xt, x0)) {
            const TBcdReal gap = Sub(x, x0);
            xt = Add(x0, Mul(Mul(RealHalf, Div(gap, Add(x1, x0))), gap));
            if (LessEq(xt, RealZero))
                break;
        }
        if (LessEq(x1, xt)) {
            const TBcdReal gap = Sub(x1, x);
            xt = Sub(x1, Mul(Mul(RealHalf, Div(gap, Add(x1, x0))), gap));
            if (LessEq(RealOne, xt))
                break;
        }
        x = xt;
        if (Less(Div(Abs(Div(d, x)), kHundred), StatEpsilon))
            return StageDone;
    }
    threshold = kRetryThreshold;
    return StageHalve;
}

} // namespace

TErrorCode IncBetaInvReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *y, TBcdReal *out)
{
    if (!IsPositiveFinite(a) || !IsPositiveFinite(b) || y->kind == KindUndefined)
        return SetResult(out, RealUndefined, ErrInvalidInput);
    if (LessEqualReal(y, &RealZero))
        return SetResult(out, RealZero);
    // I_x reaches 1 only at x = 1; the iteration would never settle there.
    if (!LessReal(y, &RealOne))
        return SetResult(out, RealOne);
    TBetaInverse s{};
    s.givenA = *a;
    s.givenB = *b;
    s.givenY = *y;
    s.Reverse(false);
    s.x0 = RealZero;
    s.yl = RealZero;
    s.x1 = RealOne;
    s.yh = RealOne;
    s.newtonDone = false;
    TInverseStage stage = StageHalve;
    // The normal approximation divides by 2a - 1 and 2b - 1, which vanish at 1/2, so small
    // parameters start from the mean a / (a + b) instead.
    if (LessEqualReal(a, &RealOne) || LessEqualReal(b, &RealOne)) {
        s.threshold = kFineThreshold;
        s.x = Div(*a, Add(*a, *b));
        s.y = s.Beta(s.x);
    } else {
        s.threshold = kCoarseThreshold;
        TBcdReal yp = RealUndefined;
        NormalIcdfReal(&RealZero, &RealOne, y, &yp);
        yp = Neg(yp);
        // Works on the smaller tail, which leaves yp >= 0 on both sides. Reverse must come before
        // the start value, since that reads s.a and s.b.
        if (GreaterReal(y, &RealHalf)) {
            s.Reverse(true);
            yp = Neg(yp);
        }
        // Here lgm is (yp^2 - 3) / 6, not the log-gamma term of the Newton stage. For a = b = 2, y
        // = 0.5: yp = 0, x = 3, d = 0 and the start is 2 / (2 + 2) = 0.5, already the root.
        const TBcdReal lgm = Div(Sub(Mul(yp, yp), StatThree), kSix);
        const TBcdReal ia = Div(RealOne, Sub(Twice(s.a), RealOne));
        const TBcdReal ib = Div(RealOne, Sub(Twice(s.b), RealOne));
        TBcdReal x = Div(StatTwo, Add(ia, ib));
        TBcdReal d = Div(Mul(yp, Sqrt(Add(x, lgm))), x);
        d = Sub(d, Mul(Sub(ib, ia), Sub(Add(lgm, kFiveSixths), Div(StatTwo, Mul(StatThree, x)))));
        d = Twice(d);
        if (Less(d, StatMinLog)) {
            s.x = RealZero;
            stage = StageDone;
        } else {
            s.x = Div(s.a, Add(s.a, Mul(s.b, Exp(d))));
            s.y = s.Beta(s.x);
            // A start within 20 percent of the target goes straight to Newton; otherwise halving
            // comes first.
            if (Less(Abs(Div(Sub(s.y, s.y0), s.y0)), kTwoTenths))
                stage = StageNewton;
        }
    }
    for (int pass = 0; stage != StageDone; ++pass) {
        if (pass == kInverseStages)
            break;
        stage = stage == StageHalve ? s.Halve() : s.Newton();
    }
    TBcdReal x = s.x;
    // Undoes the reversal. Exactly 1 is kept for y >= 1, so a vanishing x gives the value just
    // below it.
    if (s.reversed)
        x = LessEq(x, StatEpsilon) ? kOneMinusEpsilon : Sub(RealOne, x);
    return SetResult(out, x);
}
