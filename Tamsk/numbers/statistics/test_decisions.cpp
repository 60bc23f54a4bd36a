// Tail probabilities and critical values of the Z- and T-tests, and the
// small helpers the inference routines share.
#include "Tamsk/numbers/statistics/distributions.h"

#include "Tamsk/numbers/real/real_value_ops.h"

using namespace realv;

namespace {

// The decision from a one-tail probability p and the code that computed it:
// p doubled for a two-sided test, the flag (1 when alpha <= p) and the
// critical value icdf gives at the test's level.
template <typename TIcdf>
TErrorCode Decide(TErrorCode code, TBcdReal p, const TBcdReal *alpha, int alternative, TBcdReal *pValue,
                  TBcdReal *critical, int *flag, TIcdf icdf)
{
    if (alternative == AlternativeNotEqual)
        p = Twice(p);
    const TBcdReal level = alternative == AlternativeLess      ? *alpha
                           : alternative == AlternativeGreater ? Sub(RealOne, *alpha)
                                                               : Half(*alpha);
    *flag = LessEqualReal(alpha, &p) ? 1 : 0;
    SetRealValue(pValue, &p);
    TBcdReal c = RealUndefined;
    const TErrorCode icdfCode = icdf(&level, &c);
    SetRealValue(critical, &c);
    return IsMathOk(code) ? icdfCode : code;
}

} // namespace

TErrorCode ZTestDecision(const TBcdReal *z, const TBcdReal *alpha, int alternative, TBcdReal *pValue,
                         TBcdReal *critical, int *flag)
{
    const TBcdReal zz = alternative == AlternativeLess ? Neg(*z) : alternative == AlternativeGreater ? *z : Abs(*z);
    TBcdReal p = RealUndefined;
    const TErrorCode code = NormalUpperTailReal(&RealZero, &RealOne, &zz, &p);
    return Decide(code, p, alpha, alternative, pValue, critical, flag, [](const TBcdReal *level, TBcdReal *c) {
        return NormalIcdfReal(&RealZero, &RealOne, level, c);
    });
}

TErrorCode TTestDecision(const TBcdReal *n, const TBcdReal *t, const TBcdReal *alpha, int alternative,
                         TBcdReal *pValue, TBcdReal *critical, int *flag)
{
    const TBcdReal tt = alternative == AlternativeLess      ? *t
                        : alternative == AlternativeGreater ? Neg(*t)
                                                            : Neg(Abs(*t));
    TBcdReal p = RealUndefined;
    const TErrorCode code = StudentCdfReal(n, &tt, &p);
    return Decide(code, p, alpha, alternative, pValue, critical, flag,
                  [n](const TBcdReal *level, TBcdReal *c) { return StudentIcdfReal(n, level, c); });
}

int ProbabilityOutOfRange(const TBcdReal *p)
{
    return LessEqualReal(p, &RealZero) || LessEqualReal(&RealOne, p) ? 1 : 0;
}
