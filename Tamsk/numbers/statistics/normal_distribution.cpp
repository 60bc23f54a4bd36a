// The normal family: density, upper tail (power series near the mean, the
// continued fraction of Mills' ratio in the tails) and the quantile by
// rational approximations in a central and three tail regions.
#include "Tamsk/numbers/statistics/distributions.h"

#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

// Each P and Q pair forms one rational approximation in NormalIcdfReal. Q has no entry for its
// leading coefficient, which PolyEvalMonicReal takes as 1, so seven entries here serve degree 7
// while P0 needs eight. The array lengths and the degrees passed there must change together.
constexpr TBcdReal NormalIcdfP0[8] = {
    RealLiteral("8.77967942005507E-3"), RealLiteral("-7.64954496778438E-1"), RealLiteral("2.97149367671155"),
    RealLiteral("-4.14498003693375"),   RealLiteral("2.76535991300083"),     RealLiteral("-9.57045681779427E-1"),
    RealLiteral("1.65921937509796E-1"), RealLiteral("-1.14001396988536E-2"),
};
constexpr TBcdReal NormalIcdfQ0[7] = {
    RealLiteral("-5.30384696460372"), RealLiteral("9.90887537525672"),  RealLiteral("-9.03131865545938"),
    RealLiteral("4.49611850852321"),  RealLiteral("-1.25001692142482"), RealLiteral("1.82384072500004E-1"),
    RealLiteral("-1.08863315100642E-2"),
};
constexpr TBcdReal NormalIcdfP1[10] = {
    RealLiteral("4.30284975043555"),    RealLiteral("43.6020945183709"),    RealLiteral("94.5461332884476"),
    RealLiteral("93.3673565315187"),    RealLiteral("53.0504647219185"),    RealLiteral("17.7585183628846"),
    RealLiteral("3.64030834013701"),    RealLiteral("3.69135490017122E-1"), RealLiteral("1.40353027499807E-2"),
    RealLiteral("1.37714511138096E-4"),
};
constexpr TBcdReal NormalIcdfQ1[9] = {
    RealLiteral("20.0142510917053"), RealLiteral("70.7989396389149"),    RealLiteral("80.3327726519467"),
    RealLiteral("50.3471512155366"), RealLiteral("17.7982013734263"),    RealLiteral("3.8455549449547"),
    RealLiteral("3.99362739018124E-1"), RealLiteral("1.52687068952219E-2"), RealLiteral("1.49870067628668E-4"),
};
constexpr TBcdReal NormalIcdfP2[8] = {
    RealLiteral("3.24452572531291"),    RealLiteral("6.85625648812842"),    RealLiteral("3.76547934042314"),
    RealLiteral("1.24089330173454"),    RealLiteral("1.74028229279137E-1"), RealLiteral("9.08283420099311E-3"),
    RealLiteral("1.61787012182278E-4"), RealLiteral("7.3774056430545E-7"),
};
constexpr TBcdReal NormalIcdfQ2[7] = {
    RealLiteral("6.02150948172751"),    RealLiteral("3.52846385715694"),    RealLiteral("1.2891853156563"),
    RealLiteral("1.8742901426157E-1"),  RealLiteral("9.86765592089964E-3"), RealLiteral("1.76045243408426E-4"),
    RealLiteral("8.02828850068854E-7"),
};
constexpr TBcdReal NormalIcdfP3[8] = {
    RealLiteral("2.02033109130277"),     RealLiteral("2.13302066158741"),     RealLiteral("2.11482221789871E-1"),
    RealLiteral("-6.50090961524607E-3"), RealLiteral("-7.27931520073734E-4"), RealLiteral("-1.27540467561028E-5"),
    RealLiteral("-6.43396638761334E-8"), RealLiteral("-7.77282838094816E-11"),
};
constexpr TBcdReal NormalIcdfQ3[7] = {
    RealLiteral("2.27821099715345"),     RealLiteral("2.34532183887044E-1"),  RealLiteral("-6.91670889971996E-3"),
    RealLiteral("-7.90854208873786E-4"), RealLiteral("-1.38765238948022E-5"), RealLiteral("-7.00147686755919E-8"),
    RealLiteral("-8.45849426378768E-11"),
};

constexpr TBcdReal kInverseSqrtTwoPi = RealLiteral("0.398942280401432");
// Bounds of the central region of the quantile. The two constants add up to exactly 1, which the
// reflection of large p in NormalIcdfReal depends on.
constexpr TBcdReal kExpMinusTwo = RealLiteral("0.135335283236613");
constexpr TBcdReal kOneMinusExpMinusTwo = RealLiteral("0.864664716763387");
// The series may run further on the lower side because it adds to 0.5 there. On the upper side it
// subtracts, and digits cancel as the sum nears 0.5: at 2.32 the result is already down to about
// 0.0102.
constexpr TBcdReal kSeriesLimitUpper = RealLiteral("2.32");
constexpr TBcdReal kSeriesLimitLower = RealLiteral("3.5");
constexpr TBcdReal kTailSplit1 = RealLiteral("8");
constexpr TBcdReal kTailSplit2 = RealLiteral("32");

// The fixed answers for infinite arguments of the upper tail and the
// quantile: a plus-infinite mean or a plus-infinite argument give 0, the
// minus infinities 1, any other pair of infinities undefined.
const TBcdReal &InfiniteArgumentsResult(const TBcdReal &mean, const TBcdReal &arg)
{
    // Callers have already ruled out undefined arguments and come here only when at least one of
    // the two is infinite.
    const bool meanFinite = IsFiniteReal(&mean), argFinite = IsFiniteReal(&arg);
    if (mean.kind == KindPlusInfinity && (argFinite || arg.kind == KindMinusInfinity))
        return RealZero;
    if (mean.kind == KindMinusInfinity && (argFinite || arg.kind == KindPlusInfinity))
        return RealOne;
    if (meanFinite && arg.kind == KindPlusInfinity)
        return RealZero;
    if (meanFinite && arg.kind == KindMinusInfinity)
        return RealOne;
    return RealUndefined;
}

} // namespace

// Takes the standard deviation, whereas the upper tail and the quantile take the variance v. An
// invalid sigma or an infinite mean returns without writing out; an infinite sigma flattens the
// density to 0. With sigma = 1 the result is about 0.3989 at the mean and 0.2420 one unit away.
TErrorCode NormalPdfReal(const TBcdReal *x, const TBcdReal *mean, const TBcdReal *sigma, TBcdReal *out)
{
    if (LessEqualReal(sigma, &RealZero) || !IsFiniteReal(mean))
        return ErrInvalidInput;
    if (!IsFiniteReal(sigma))
        return SetResult(out, RealZero);
    const TBcdReal v = Mul(*sigma, *sigma);
    const TBcdReal c = Div(RealOne, Sqrt(Mul(Twice(RealPi12), v)));
    const TBcdReal diff = Sub(*x, *mean);
    const TBcdReal d = Neg(Div(Mul(diff, diff), Twice(v)));
    const TBcdReal e = Exp(d);
    TBcdReal result = RealZero;
    const TErrorCode code = MulReal(&e, &c, &result);
    return SetResult(out, result, code);
}

TErrorCode NormalUpperTailReal(const TBcdReal *mean, const TBcdReal *v, const TBcdReal *x, TBcdReal *out)
{
    // Written before the inputs are read, so out must not be the same object as mean, v or x. The
    // error returns that follow leave it undefined.
    SetRealValue(out, &RealUndefined);
    if (mean->kind == KindUndefined || v->kind == KindUndefined || x->kind == KindUndefined)
        return ErrNone;
    if (v->kind < 0)
        return ErrInvalidInput;
    // With no variance all the mass sits at the mean: the tail is 1 for x below it and 0 above. At
    // the mean itself the jump has no single value, hence the error.
    if (IsRealZero(v)) {
        if (EqualReal(x, mean))
            return ErrInvalidInput;
        return SetResult(out, LessReal(x, mean) ? RealOne : RealZero);
    }
    if (v->kind == KindPlusInfinity)
        return SetResult(out, IsFiniteReal(x) && IsFiniteReal(mean) ? RealHalf : RealUndefined);
    if (!IsFiniteReal(mean) || !IsFiniteReal(x))
        return SetResult(out, InfiniteArgumentsResult(*mean, *x));
    const TBcdReal z = Div(Sub(*x, *mean), Sqrt(*v));
    if (IsZero(z))
        return SetResult(out, RealHalf);
    // z = 0 has already returned, so the sign alone decides the side. Both methods work on az and
    // bring the side back in at the end.
    const bool upper = z.kind != KindNegative;
    const TBcdReal az = Abs(z);
    const TBcdReal z2 = Mul(z, z);
    const TBcdReal phi = Mul(kInverseSqrtTwoPi, Exp(Neg(Half(z2))));
    if (Less(az, upper ? kSeriesLimitUpper : kSeriesLimitLower)) {
        // Sums phi (z + z^3/3 + z^5/15 + ...), the area between the mean and az. Each term is the
        // previous one times z2 / k for k = 3, 5, 7 and so on. For z = 1 the sum is 0.3413, so the
        // tail is 0.1587, and for z = -1 it is 0.8413.
        TBcdReal term = Mul(phi, az), sum = term, k = RealOne;
        for (int pass = 0;; ++pass) {
            if (pass == StatIterationLimit)
                return ErrUndefinedResult;
            k = Add(k, StatTwo);
            term = Mul(Div(term, k), z2);
            const TBcdReal next = Add(sum, term);
            // The loop ends when a further term no longer changes the sum at the working
            // precision, so no separate tolerance is needed.
            const bool settled = Equal(next, sum);
            sum = next;
            if (settled)
                break;
        }
        TBcdReal result = RealZero;
        const TErrorCode code =
            upper ? SubRealRounded(&RealHalf, &sum, &result) : AddRealRounded(&sum, &RealHalf, &result);
        return SetResult(out, result, code);
    }
    // a and b hold two successive numerators and denominators of phi / (az + 1 / (az + 2 / (az +
    // ...))). For z = 4 the first quotients are 3.346E-5 and 3.149E-5, which close in on 3.167E-5
    // from both sides.
    TBcdReal a0 = RealZero, a1 = phi, b0 = RealOne, b1 = az;
    // Starting both earlier results at the limit value, 0 or 1, ends the loop on its first pass
    // when the tail is too small to show.
    TBcdReal r1 = upper ? RealZero : RealOne, r2 = r1, k = RealZero;
    for (int pass = 0;; ++pass) {
        if (pass == StatIterationLimit)
            return ErrUndefinedResult;
        TBcdReal r = Div(a1, b1);
        if (!upper)
            r = Sub(RealOne, r);
        // Comparing with the last two results also stops a sequence that flips between two
        // neighbouring rounded values.
        if (Equal(r, r1) || Equal(r, r2))
            return SetRounded(out, r);
        r1 = r2;
        r2 = r;
        k = Add(k, RealOne);
        const TBcdReal a2 = Add(Mul(a1, az), Mul(k, a0));
        const TBcdReal b2 = Add(Mul(b1, az), Mul(k, b0));
        a0 = a1;
        a1 = a2;
        b0 = b1;
        b1 = b2;
    }
}

// Inverts the lower probability: p = 0.975 with mean 0 and variance 1 gives about 1.96. The
// standard quantile s is found first, then scaled and shifted.
TErrorCode NormalIcdfReal(const TBcdReal *mean, const TBcdReal *v, const TBcdReal *p, TBcdReal *out)
{
    if (mean->kind == KindUndefined || v->kind == KindUndefined || p->kind == KindUndefined)
        return SetResult(out, RealUndefined);
    if (v->kind < 0)
        return SetResult(out, RealUndefined, ErrInvalidInput);
    if (IsRealZero(v))
        return SetResult(out, RealUndefined);
    if (v->kind == KindPlusInfinity)
        return SetResult(out, IsFiniteReal(p) && IsFiniteReal(mean) ? RealHalf : RealUndefined);
    if (!IsFiniteReal(mean) || !IsFiniteReal(p))
        return SetResult(out, InfiniteArgumentsResult(*mean, *p));
    // This return leaves out as it was, unlike the negative variance above, which sets it to
    // undefined.
    if (p->kind < 0 || GreaterReal(p, &RealOne))
        return ErrInvalidInput;
    // The end points must be settled here, since the tail formula below takes the logarithm of p
    // or of 1 - p.
    if (IsRealZero(p))
        return SetResult(out, RealMinusInfinityShown);
    if (EqualReal(p, &RealOne))
        return SetResult(out, RealPlusInfinityShown);

    TBcdReal y = *p;
    y.type = 0;
    y.kind = KindPositive;
    // Large p is reflected to 1 - p, so a single tail formula serves both ends. The reflected
    // value is below kExpMinusTwo and so never enters the central branch, which does not look at
    // upper.
    const bool upper = Less(kOneMinusExpMinusTwo, y);
    if (upper)
        y = Sub(RealOne, y);
    TBcdReal s = RealZero;
    if (Less(kExpMinusTwo, y)) {
        // Centred on 0.5, the approximation is odd in y: p = 0.5 gives s = 0 and hence the mean,
        // and p and 1 - p give opposite values.
        y = Sub(y, RealHalf);
        const TBcdReal y2 = Mul(y, y);
        TBcdReal num = RealZero, den = RealZero;
        PolyEvalReal(&y2, NormalIcdfP0, 7, &num);
        PolyEvalMonicReal(&y2, NormalIcdfQ0, 7, &den);
        s = Add(y, Mul(y, Div(Mul(y2, num), den)));
        s = Mul(s, StatSqrtTwoPi);
    } else {
        // In the tails s is at least 2, because y = e^(-2) gives sqrt(4), and it grows as y
        // shrinks. For p = 0.975, y = 0.025 and s = 2.716; x0 = 2.716 - 0.368 = 2.348, and the
        // correction x1 of about 0.388 leaves 1.960.
        s = Sqrt(Neg(Twice(Ln(y))));
        const TBcdReal x0 = Sub(s, Div(Ln(s), s));
        const TBcdReal w = Div(RealOne, s);
        TBcdReal num = RealZero, den = RealZero;
        // The splits keep w within the range of each coefficient set. s reaches 8 at y = e^(-32),
        // about 1.3E-14, and 32 at y = e^(-512).
        if (Less(s, kTailSplit1)) {
            PolyEvalReal(&w, NormalIcdfP1, 9, &num);
            PolyEvalMonicReal(&w, NormalIcdfQ1, 9, &den);
        } else if (Less(s, kTailSplit2)) {
            PolyEvalReal(&w, NormalIcdfP2, 7, &num);
            PolyEvalMonicReal(&w, NormalIcdfQ2, 7, &den);
        } else {
            PolyEvalReal(&w, NormalIcdfP3, 7, &num);
            PolyEvalMonicReal(&w, NormalIcdfQ3, 7, &den);
        }
        const TBcdReal x1 = Div(Mul(w, num), den);
        s = Sub(x0, x1);
        // s is a positive distance from the mean up to here. A p that was not reflected lies in
        // the lower tail, so its quantile is negative.
        if (!upper)
            s = Neg(s);
    }
    const TBcdReal scaled = Mul(s, Sqrt(*v));
    TBcdReal result = RealZero;
    const TErrorCode code = AddRealRounded(&scaled, mean, &result);
    return SetResult(out, result, code);
}
