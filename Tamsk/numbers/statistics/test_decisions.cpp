// Tail probabilities and critical values of the Z- and T-tests, and the
// small helpers the inference routines share.
#include "Tamsk/numbers/statistics/distributions.h"

#include "Tamsk/numbers/real/real_value_ops.h"

using namespace realv;

TErrorCode ZTestDecision(const TBcdReal *z, const TBcdReal *alpha, int alternative, TBcdReal *pValue,
                         TBcdReal *critical, int *flag)
{
    const TBcdReal zz = alternative == AlternativeLess ? Neg(*z) : alternative == AlternativeGreater ? *z : Abs(*z);
    TBcdReal p = RealUndefined;
    TErrorCode code = NormalUpperTailReal(&RealZero, &RealOne, &zz, &p);
    if (alternative == AlternativeNotEqual)
        p = Twice(p);
    const TBcdReal level = alternative == AlternativeLess      ? *alpha
                           : alternative == AlternativeGreater ? Sub(RealOne, *alpha)
                                                               : Half(*alpha);
    *flag = LessEqualReal(alpha, &p) ? 1 : 0;
    SetRealValue(pValue, &p);
    TBcdReal c = RealUndefined;
    const TErrorCode icdf = NormalIcdfReal(&RealZero, &RealOne, &level, &c);
    SetRealValue(critical, &c);
    return IsMathOk(code) ? icdf : code;
}

TErrorCode TTestDecision(const TBcdReal *n, const TBcdReal *t, const TBcdReal *alpha, int alternative,
                         TBcdReal *pValue, TBcdReal *critical, int *flag)
{
    const TBcdReal tt = alternative == AlternativeLess      ? *t
                        : alternative == AlternativeGreater ? Neg(*t)
                                                            : Neg(Abs(*t));
    TBcdReal p = RealUndefined;
    const TErrorCode code = StudentCdfReal(n, &tt, &p);
    if (alternative == AlternativeNotEqual)
        p = Twice(p);
    const TBcdReal level = alternative == AlternativeLess      ? *alpha
                           : alternative == AlternativeGreater ? Sub(RealOne, *alpha)
                                                               : Half(*alpha);
    *flag = LessEqualReal(alpha, &p) ? 1 : 0;
    SetRealValue(pValue, &p);
    TBcdReal c = RealUndefined;
    const TErrorCode icdf = StudentIcdfReal(n, &level, &c);
    SetRealValue(critical, &c);
    return IsMathOk(code) ? icdf : code;
}

int ProbabilityOutOfRange(const TBcdReal *p)
{
    return LessEqualReal(p, &RealZero) || LessEqualReal(&RealOne, p) ? 1 : 0;
}
