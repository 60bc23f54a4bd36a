// Value-returning shorthands over the pointer routines of the decimal
// arithmetic, for the long formulas of the statistics library. Each works at
// 15 digits and drops the status; code that must pass a status on calls the
// pointer routine itself.
#pragma once

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_literal.h"

namespace realv {

// The value a pointer routine writes, its status dropped.
template <TErrorCode (*F)(const TBcdReal *, TBcdReal *)>
inline TBcdReal StatusDropped(const TBcdReal &x)
{
    TBcdReal r = RealZero;
    F(&x, &r);
    return r;
}
template <TErrorCode (*F)(const TBcdReal *, const TBcdReal *, TBcdReal *)>
inline TBcdReal StatusDropped(const TBcdReal &x, const TBcdReal &y)
{
    TBcdReal r = RealZero;
    F(&x, &y, &r);
    return r;
}

inline TBcdReal AddOrSub(const TBcdReal &x, const TBcdReal &y, bool subtract)
{
    TBcdReal r = RealZero;
    AddReal(&x, &y, &r, subtract);
    return r;
}
inline TBcdReal Add(const TBcdReal &x, const TBcdReal &y) { return AddOrSub(x, y, false); }
inline TBcdReal Sub(const TBcdReal &x, const TBcdReal &y) { return AddOrSub(x, y, true); }
inline TBcdReal Mul(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<MulReal>(x, y); }
inline TBcdReal Div(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<DivReal>(x, y); }
inline TBcdReal Sqrt(const TBcdReal &x) { return StatusDropped<SqrtReal>(x); }
inline TBcdReal Ln(const TBcdReal &x) { return StatusDropped<LnReal>(x); }
inline TBcdReal Exp(const TBcdReal &x) { return StatusDropped<ExpRealOnly>(x); }
inline TBcdReal Pow(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<PowRealMode1>(x, y); }
inline TBcdReal Neg(const TBcdReal &x) { return StatusDropped<NegReal>(x); }
inline TBcdReal Abs(const TBcdReal &x) { return StatusDropped<AbsReal>(x); }
inline TBcdReal Half(const TBcdReal &x) { return StatusDropped<HalveReal>(x); }
inline TBcdReal Twice(const TBcdReal &x) { return StatusDropped<TwiceReal>(x); }
inline TBcdReal Int(std::int64_t n)
{
    TBcdReal r = RealZero;
    Int64ToReal(n, &r);
    return r;
}
// The same, each rounded to the calculator's 12 digits.
inline TBcdReal AddRounded(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<AddRealRounded>(x, y); }
inline TBcdReal SubRounded(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<SubRealRounded>(x, y); }
inline TBcdReal MulRounded(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<MulRealRounded>(x, y); }
inline TBcdReal DivRounded(const TBcdReal &x, const TBcdReal &y) { return StatusDropped<DivRealRounded>(x, y); }

inline bool Less(const TBcdReal &x, const TBcdReal &y) { return LessReal(&x, &y); }
inline bool LessEq(const TBcdReal &x, const TBcdReal &y) { return LessEqualReal(&x, &y); }
inline bool Equal(const TBcdReal &x, const TBcdReal &y) { return EqualReal(&x, &y); }
inline bool IsZero(const TBcdReal &x) { return IsRealZero(&x); }
inline bool IsNegative(const TBcdReal &x) { return x.kind == KindNegative || x.kind == KindMinusInfinity; }
inline bool IsDefined(const TBcdReal &x) { return x.kind != KindUndefined; }
inline bool IsFinite(const TBcdReal &x) { return IsFiniteReal(&x); }

// Result writers for routines that return a status: the value goes to out
// (its spare bytes untouched) and the code comes back.
inline TErrorCode SetResult(TBcdReal *out, const TBcdReal &value, TErrorCode code = ErrNone)
{
    SetRealValue(out, &value);
    return code;
}
inline TErrorCode SetRounded(TBcdReal *out, TBcdReal value, TErrorCode code = ErrNone)
{
    code = RoundReal12(code, &value, false);
    return SetResult(out, value, code);
}
// Writes value to out when the caller asked for it (out not null).
inline void SetOptional(TBcdReal *out, const TBcdReal &value)
{
    if (out)
        SetRealValue(out, &value);
}
// An argument outside the routine's domain: undefined, error 24.
inline TErrorCode Invalid(TBcdReal *out) { return SetResult(out, RealUndefined, ErrInvalidInput); }

} // namespace realv
