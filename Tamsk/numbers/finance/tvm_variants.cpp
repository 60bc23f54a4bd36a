/*
 * Reduces several time-value-of-money problems to the general solvers, or to one logarithm and one
 * exponential where no payment is involved. For an odd first period, N is split into whole periods
 * and a fraction, and the fraction becomes a growth factor. PV is multiplied by that factor before
 * PMT or FV is solved, while a solved PV is divided by it afterwards; the rate solver receives N
 * unsplit. A failed calculation leaves its output undefined and returns the code of the step that
 * failed.
 */
#include "Tamsk/numbers/finance/tvm_variants.h"

#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"

using namespace tamsk::fin;

namespace {

// The mantissa packs one decimal digit into four bits with the leading digit in bits 56 to 59, so
// a leading 5 with exponent -3 is 5 x 10^-3.
const TBcdReal kHalfCent = [] {
    TBcdReal r = RealOne;
    r.exponent = -3;
    r.mantissa = 0x0500000000000000ull;    // 0.005
    return r;
}();

bool IsPositiveInteger(const TBcdReal &x)
{
    return IsFiniteReal(&x) && !IsNegative(x) && !IsZero(x) && IsIntegerReal(&x);
}

// x^(1/n) - 1 for x > 0, as e^(ln x / n) - 1 so that small rates keep their
// digits.
TErrorCode RootMinusOne(const TBcdReal &x, const TBcdReal &n, TBcdReal *out)
{
    TBcdReal l = RealZero;
    const TErrorCode code = LnReal(&x, &l);
    // An ok code with a non-finite logarithm still has no usable root, so it becomes ErrNoSolution
    // here instead of passing into the division.
    if (!IsMathOk(code) || !IsFiniteReal(&l))
        return IsMathOk(code) ? ErrNoSolution : code;
    l = Div(l, n);
    ExpReal(&l, nullptr, out);
    return ErrNone;
}

// The odd period's growth of the present value: (1 + i)^f or 1 + i f, with i
// the periodic rate.
struct TOddSplit {
    TBcdReal whole;
    TBcdReal factor;
};

TErrorCode SplitOdd(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *ppyr, const TBcdReal *cpyr,
                    std::uint8_t compound, TOddSplit *split)
{
    TBcdReal i = RealZero, f = RealZero;
    const TErrorCode code = CheckTvmInputs(ipyr, ppyr, cpyr, &i);
    if (!IsMathOk(code))
        return code;
    IntPartReal(n, &split->whole);
    FracPartReal(n, &f);
    // A whole N or a zero rate leaves PV unchanged, so both return early with factor 1; whole is
    // already set by then.
    split->factor = RealOne;
    if (IsZero(f) || IsZero(i))
        return ErrNone;
    if (!compound) {
        split->factor = Add(RealOne, Mul(i, f));
        return ErrNone;
    }
    // (1 + i)^f is computed as e^(f ln(1 + i)), which keeps the digits of a small i that forming 1
    // + i first would lose.
    TBcdReal l = RealZero;
    Lnp1Real(&i, &l);
    l = Mul(f, l);
    ExpReal(&l, &split->factor, nullptr);
    return ErrNone;
}

// A solver for the whole periods of N, given the present value grown over
// the odd period.
template <typename TSolve>
TErrorCode SolveWithGrownPV(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *ppyr,
                            const TBcdReal *cpyr, std::uint8_t compound, TBcdReal *out, TSolve solve)
{
    TOddSplit split{};
    const TErrorCode code = SplitOdd(n, ipyr, ppyr, cpyr, compound, &split);
    if (!IsMathOk(code))
        return Fail(out, code);
    const TBcdReal grown = Mul(*pv, split.factor);
    // Both pointers refer to locals of this call, so solve must use them before it returns and
    // must not keep them.
    return solve(&split.whole, &grown);
}

}  // namespace

TErrorCode SolveTvmNWhole(TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                          const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning)
{
    TBcdReal value = RealZero;
    const TErrorCode code = SolveTvmN(&value, ipyr, pv, pmt, fv, ppyr, cpyr, beginning);
    if (!IsMathOk(code))
        return Fail(n, code);
    if (IsNegative(value))
        return Fail(n, ErrInvalidN);
    // The threshold is strict: 12.005 gives 12 and 12.006 gives 13. The tolerance keeps a tiny
    // excess left by the solver's rounding from adding a payment.
    TBcdReal whole = RealZero, fraction = RealZero;
    IntPartReal(&value, &whole);
    FracPartReal(&value, &fraction);
    if (GreaterReal(&fraction, &kHalfCent))
        whole = Add(whole, RealOne);
    return PutRounded(n, whole, ErrNone);
}

TErrorCode SolveTvmOddPV(const TBcdReal *n, const TBcdReal *ipyr, TBcdReal *pv, const TBcdReal *pmt,
                         const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                         std::uint8_t compound)
{
    TOddSplit split{};
    TErrorCode code = SplitOdd(n, ipyr, ppyr, cpyr, compound, &split);
    TBcdReal value = RealZero;
    if (IsMathOk(code))
        code = SolveTvmPV(&split.whole, ipyr, &value, pmt, fv, ppyr, cpyr, beginning);
    if (!IsMathOk(code))
        return Fail(pv, code);
    // The solver's PV stands at the end of the odd period, so dividing by the factor takes it back
    // to the start: 1005 with factor 1.005 becomes 1000.
    return PutRounded(pv, Div(value, split.factor));
}

TErrorCode SolveTvmOddPMT(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, TBcdReal *pmt,
                          const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                          std::uint8_t compound)
{
    // PMT is the output here: the helper makes it undefined if the split fails, and otherwise the
    // lambda's solver writes it.
    return SolveWithGrownPV(n, ipyr, pv, ppyr, cpyr, compound, pmt, [&](const TBcdReal *whole, const TBcdReal *grown) {
        return SolveTvmPMT(whole, ipyr, grown, pmt, fv, ppyr, cpyr, beginning);
    });
}

TErrorCode SolveTvmOddFV(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                         TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                         std::uint8_t compound)
{
    return SolveWithGrownPV(n, ipyr, pv, ppyr, cpyr, compound, fv, [&](const TBcdReal *whole, const TBcdReal *grown) {
        return SolveTvmFV(whole, ipyr, grown, pmt, fv, ppyr, cpyr, beginning);
    });
}

TErrorCode SolveTvmOddIPYR(const TBcdReal *n, TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                           const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                           std::uint8_t compound, TvmProgressFn progress)
{
    // The growth factor depends on the rate being sought, so PV cannot be grown beforehand. The
    // solver gets the full N and the interest mode instead.
    return SolveTvmIPYR(n, ipyr, pv, pmt, fv, ppyr, cpyr, beginning, progress,
                        compound ? TvmOddCompound : TvmOddSimple);
}

TErrorCode SolveRateNoPayment(const TBcdReal *n, TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *fv,
                              const TBcdReal *ppyr)
{
    // The rate is the unknown, so zero takes its place in the check, and P/YR also serves as the
    // compounding frequency.
    TErrorCode code = CheckTvmInputs(&RealZero, ppyr, ppyr, nullptr);
    if (!IsMathOk(code))
        return Fail(ipyr, code);
    if (!IsFiniteReal(n) || LessEqualReal(n, &RealZero))
        return Fail(ipyr, ErrInvalidN);
    // Zero to zero holds at any rate. Otherwise -FV/PV must be positive to have a logarithm, which
    // needs two non-zero amounts of opposite sign.
    if (IsZero(*pv) && IsZero(*fv))
        return Fail(ipyr, ErrManyOrNoSolutions);
    if (IsZero(*pv) || IsZero(*fv) || SameSignReal(pv, fv))
        return Fail(ipyr, ErrNoSolution);
    TBcdReal g = RealZero;
    // PV = -100, FV = 121 and N = 2 give 1.21^(1/2) - 1 = 0.1, which is 10 percent a year when
    // P/YR is 1.
    code = RootMinusOne(Neg(Div(*fv, *pv)), *n, &g);
    if (!IsMathOk(code))
        return Fail(ipyr, code);
    TBcdReal annual = Mul(g, *ppyr);
    TimesHundredReal(&annual);
    return PutRounded(ipyr, annual);
}

TErrorCode CompoundGrowth(TBcdReal *a, TBcdReal *b, TBcdReal *rate, const TBcdReal *n, int unknown)
{
    TBcdReal *const solved = unknown == GrowthSolveA ? a : unknown == GrowthSolveB ? b : rate;
    // A selector out of range returns before anything is written, because no argument is then
    // known to be the output.
    if (unknown < GrowthSolveA || unknown > GrowthSolveRate)
        return ErrInvalidInput;
    if (!IsPositiveInteger(*n))
        return Fail(solved, ErrInvalidInput);

    if (unknown != GrowthSolveRate) {
        const TBcdReal &known = unknown == GrowthSolveA ? *b : *a;
        if (IsZero(*rate))
            return PutRounded(solved, known, ErrNone);
        TBcdReal r = *rate, g = RealZero;
        DivideByHundredReal(&r);
        // Above -100 percent the base 1 + r is positive and the logarithm exists. At or below it
        // the base is zero or negative, so the integer power is taken directly: -200 percent with
        // n = 3 gives (-1)^3 = -1.
        if (GreaterReal(&r, &RealMinusOne)) {
            TBcdReal l = RealZero;
            Lnp1Real(&r, &l);
            l = Mul(*n, l);
            ExpReal(&l, &g, nullptr);
        } else {
            const TBcdReal base = Add(RealOne, r);
            const TErrorCode code = PowRealMode1(&base, n, &g);
            if (!IsMathOk(code))
                return Fail(solved, code);
        }
        return PutRounded(solved, unknown == GrowthSolveA ? Div(known, g) : Mul(known, g));
    }

    // From A = 0 the formula reaches only B = 0, so a non-zero B is an error and 0 is returned as
    // the rate when both are zero.
    if (IsZero(*a)) {
        if (!IsZero(*b))
            return Fail(rate, ErrInvalidInput);
        Put(rate, RealZero);
        return ErrNone;
    }
    if (IsZero(*b))
        return PutRounded(rate, Neg(Int(100)), ErrNone);
    TBcdReal ratio = Div(*b, *a), g = RealZero;
    // One period needs no root, and the plain subtraction also takes a negative ratio.
    if (EqualReal(n, &RealOne)) {
        g = Sub(ratio, RealOne);
    } else {
        const bool negative = IsNegative(ratio);
        if (negative) {
            if (ParitySignReal(n) != -1)
                return Fail(rate, ErrInvalidInput);    // even root of a negative ratio
            ratio = Neg(ratio);
        }
        const TErrorCode code = RootMinusOne(ratio, *n, &g);
        if (!IsMathOk(code))
            return Fail(rate, code);
        // RootMinusOne returned the root less 1, so 1 is added back before the sign changes. A
        // ratio of -8 with n = 3 gives g = 1, then -2 - 1 = -3, a rate of -300 percent.
        if (negative)    // -(|B/A|^(1/n)) - 1
            g = Sub(Neg(Add(g, RealOne)), RealOne);
    }
    TimesHundredReal(&g);
    return PutRounded(rate, g);
}
