/*
 * Does fraction arithmetic that either gives an exact 32-bit result or gives up. The operations
 * turn away operands without a rational form, compute in 64 bits and narrow the result through
 * Reduced, so one failure carries through a whole chain of calls. Subtraction and division are
 * built from addition and multiplication with a negated or inverted operand.
 */
#include "Tamsk/plot/implicit/exact_rational.h"

#include <cmath>

namespace {

std::uint64_t Gcd64(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        const std::uint64_t r = a % b;
        a = b, b = r;
    }
    return a;
}

// Reduces a 64-bit fraction; none when it does not fit 32 bits.
TExactRational Reduced(bool negative, std::uint64_t numerator, std::uint64_t denominator)
{
    if (denominator == 0)
        return NoRational;
    // Zero is divided by its own denominator and loses its sign, so it comes out as {false, 0, 1}.
    const std::uint64_t g = numerator == 0 ? denominator : Gcd64(numerator, denominator);
    numerator /= g, denominator /= g;
    if (numerator > 0xFFFFFFFFull || denominator > 0xFFFFFFFFull)
        return NoRational;
    return {numerator != 0 && negative, static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(denominator)};
}

} // namespace

TExactRational RationalFromDouble(double x)
{
    if (!std::isfinite(x))
        return NoRational;
    if (x == 0)
        return {false, 0, 1};
    int e;
    double m = std::frexp(std::fabs(x), &e);   // m in [0.5, 1)
    // Make m an odd integer: m x 2^e.
    std::uint64_t mi = 0;
    // Doubling m while lowering e keeps the value exact and stops at the first whole number. For
    // 0.75, m goes 0.75, 1.5, 3 and e goes 0, -1, -2, giving 3 / 4.
    for (int i = 0; i < 64 && m != std::floor(m); i++)
        m *= 2, e--;
    if (m >= 4294967296.0)
        return NoRational;
    mi = static_cast<std::uint64_t>(m);
    while (mi != 0 && (mi & 1) == 0)
        mi >>= 1, e++;
    // The denominator is 2^-e, and 2^31 is the largest power of two that fits 32 bits.
    if (e < -31)
        return NoRational;
    if (e >= 0) {
        // The test of e comes first so that the shift stays below 32, where a 32-bit mi cannot
        // overflow 64 bits.
        if (e >= 32 || (mi << e) > 0xFFFFFFFFull)
            return NoRational;
        return {x < 0, static_cast<std::uint32_t>(mi << e), 1};
    }
    return Reduced(x < 0, mi, 1ull << -e);
}

TExactRational RationalAdd(const TExactRational &a, const TExactRational &b)
{
    if (!HasRationalForm(a) || !HasRationalForm(b))
        return NoRational;
    // Dividing out the common factor gives the least common denominator. For 1/6 + 1/4, g is 2, da
    // 3 and db 2, so the denominator is 12 and the numerators 2 and 3, giving 5/12.
    const std::uint64_t g = Gcd64(a.denominator, b.denominator);
    const std::uint64_t da = a.denominator / g, db = b.denominator / g;
    const std::uint64_t denominator = da * b.denominator;   // below 2^64
    if (denominator > 0xFFFFFFFFull)
        return NoRational;
    const std::uint64_t x = a.numerator * db, y = b.numerator * da;   // each below 2^64
    if (x > 0xFFFFFFFFull || y > 0xFFFFFFFFull)
        return NoRational;
    if (a.negative == b.negative)
        return Reduced(a.negative, x + y, denominator);
    // With opposite signs the smaller magnitude is taken from the larger, as unsigned values
    // cannot go below 0.
    if (x >= y)
        return Reduced(a.negative, x - y, denominator);
    return Reduced(b.negative, y - x, denominator);
}

TExactRational RationalNeg(const TExactRational &a)
{
    if (!HasRationalForm(a))
        return NoRational;
    return {a.numerator != 0 && !a.negative, a.numerator, a.denominator};
}

TExactRational RationalSub(const TExactRational &a, const TExactRational &b) { return RationalAdd(a, RationalNeg(b)); }

TExactRational RationalMul(const TExactRational &a, const TExactRational &b)
{
    if (!HasRationalForm(a) || !HasRationalForm(b))
        return NoRational;
    // Cancelling crosswise first keeps the products small: in 4/9 * 3/8, g1 is 4 and g2 is 3,
    // leaving 1 / (3 * 2).
    const std::uint64_t g1 = a.numerator == 0 ? 1 : Gcd64(a.numerator, b.denominator);
    const std::uint64_t g2 = b.numerator == 0 ? 1 : Gcd64(b.numerator, a.denominator);
    const std::uint64_t numerator = (a.numerator / g1) * (b.numerator / g2);
    const std::uint64_t denominator = (a.denominator / g2) * (b.denominator / g1);
    return Reduced(a.negative != b.negative, numerator, denominator);
}

TExactRational RationalReciprocal(const TExactRational &a)
{
    if (!HasRationalForm(a) || a.numerator == 0)
        return NoRational;
    return {a.negative, a.denominator, a.numerator};
}

TExactRational RationalDiv(const TExactRational &a, const TExactRational &b)
{
    return RationalMul(a, RationalReciprocal(b));
}

TExactRational RationalPower(const TExactRational &a, std::int64_t n)
{
    if (!HasRationalForm(a))
        return NoRational;
    if (n < 0) {
        // Past 64 only 1 and -1 still have a result, and only the parity of n matters to them.
        if (n < -64)
            return a.numerator == 1 && a.denominator == 1 ? RationalPower(RationalReciprocal(a), (-n) & 1) : NoRational;
        return RationalPower(RationalReciprocal(a), -n);
    }
    // 0, 1 and -1 never outgrow 32 bits, so they take an exponent of any size; 0 to the power 0
    // gives 1.
    if (a.denominator == 1 && (a.numerator == 0 || a.numerator == 1))
        return n == 0 ? TExactRational{false, 1, 1} : TExactRational{a.negative && (n & 1), a.numerator, 1};
    if (n > 64)
        return NoRational;
    TExactRational result{false, 1, 1}, base = a;
    while (n > 0) {
        if (n & 1) {
            result = RationalMul(result, base);
            if (!HasRationalForm(result))
                return NoRational;
        }
        n >>= 1;
        // The base is squared only while bits of n remain. For 2 to the 16th, one more square
        // would be 2^32 and would throw away the valid result 65536.
        if (n > 0) {
            base = RationalMul(base, base);
            if (!HasRationalForm(base))
                return NoRational;
        }
    }
    return result;
}
