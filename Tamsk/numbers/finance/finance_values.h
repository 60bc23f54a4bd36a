// Value-style helpers shared by the finance and inference routines: the
// 15-digit operations as expressions, for formulas whose status codes do not
// matter (the kinds carry every failure into the result), plus the checks
// those routines make again and again. Internal to the numeric library.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <cstdint>

namespace tamsk::fin {

// The arithmetic shorthands are the library's own.
using realv::Add;
using realv::Sub;
using realv::Mul;
using realv::Div;
using realv::Neg;
using realv::Sqrt;
using realv::Int;
using realv::IsZero;
using realv::IsNegative;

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
