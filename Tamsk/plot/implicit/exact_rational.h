// Exact rationals of the relation compiler's constant folding: a sign and
// an unsigned 32-bit numerator and denominator, always reduced. A
// denominator of 0 means no rational form; every operation on such a value,
// and every operation whose result leaves 32 bits, gives no rational form.
#pragma once

#include <cstdint>

struct TExactRational {
    bool negative;
    std::uint32_t numerator;
    std::uint32_t denominator;   // 0: no rational form
};

inline constexpr TExactRational NoRational{false, 0, 0};
inline bool HasRationalForm(const TExactRational &r) { return r.denominator != 0; }

// A double that is m x 2^e with m odd below 2^32 and e >= -31, and whose
// value fits 32 bits.
TExactRational RationalFromDouble(double x);
TExactRational RationalAdd(const TExactRational &a, const TExactRational &b);
TExactRational RationalSub(const TExactRational &a, const TExactRational &b);
TExactRational RationalMul(const TExactRational &a, const TExactRational &b);
TExactRational RationalNeg(const TExactRational &a);
TExactRational RationalReciprocal(const TExactRational &a);   // of 0: none
TExactRational RationalDiv(const TExactRational &a, const TExactRational &b);
TExactRational RationalPower(const TExactRational &a, std::int64_t n);
// Whether the value is an integer (denominator 1).
inline bool IsRationalInteger(const TExactRational &r) { return r.denominator == 1; }
