// Value-style helpers shared by the finance and inference routines: the
// 15-digit operations as expressions, for formulas whose status codes do not
// matter (the kinds carry every failure into the result), plus the checks
// those routines make again and again. Internal to the numeric library.
#pragma once

#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_convert.h"

#include <cstdint>

namespace tamsk::fin {

inline TBcdReal Add(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r = RealZero;
    AddReal(&a, &b, &r, false);
    return r;
}
inline TBcdReal Sub(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r = RealZero;
    AddReal(&a, &b, &r, true);
    return r;
}
inline TBcdReal Mul(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r = RealZero;
    MulReal(&a, &b, &r);
    return r;
}
inline TBcdReal Div(const TBcdReal &a, const TBcdReal &b)
{
    TBcdReal r = RealZero;
    DivReal(&a, &b, &r);
    return r;
}
inline TBcdReal Neg(const TBcdReal &a)
{
    TBcdReal r = a;
    NegateRealInPlace(&r);
    return r;
}
inline TBcdReal Int(std::int32_t n)
{
    TBcdReal r = RealZero;
    IntToReal(n, &r);
    return r;
}

inline bool IsZero(const TBcdReal &x) { return IsRealZero(&x); }
inline bool IsNegative(const TBcdReal &x) { return IsNegativeKind(x.kind); }
// The decimal exponent of a non-zero finite value.
inline std::int32_t Exponent(const TBcdReal &x) { return x.exponent; }

// Writes a result, leaving the spare bytes of the caller's record alone.
inline void Put(TBcdReal *out, const TBcdReal &value)
{
    if (out)
        SetRealValue(out, &value);
}
inline void PutUndefined(TBcdReal *out) { Put(out, RealUndefined); }
// Rounds a finished result to 12 digits into out; the solvers pass ErrInexact.
inline TErrorCode PutRounded(TBcdReal *out, TBcdReal value, TErrorCode code = ErrInexact)
{
    const TErrorCode rounded = RoundReal12(code, &value, false);
    Put(out, value);
    return rounded;
}
// The code of a failed step with its output made undefined.
inline TErrorCode Fail(TBcdReal *out, TErrorCode code)
{
    PutUndefined(out);
    return code;
}

}  // namespace tamsk::fin
