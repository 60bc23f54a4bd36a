// The trig worker on binary integers: the 32-digit fixed-point numbers of the
// digit-by-digit worker held as 128-bit integers (value x 10^scale) or two
// base-10^16 words, the 15-digit steps on binary mantissas, with the same
// steps and the same truncations, so every result is the same; only the ends
// convert to and from the BCD real.
#include "Tamsk/numbers/real_trig_core.h"

#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/trig_decimal15.h"

#include <array>
#include <bit>

namespace TrigCore {
namespace {

using TFix = unsigned __int128;
using TFixSigned = __int128;

constexpr std::array<TFix, 33> kPow10 = [] {
    std::array<TFix, 33> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

constexpr TFix FixFromBcd(TBcdWide w)
{
    TFix v = 0;
    for (int i = 15; i >= 0; --i)
        v = v * 10 + ((w.hi >> (4 * i)) & 0xF);
    for (int i = 15; i >= 0; --i)
        v = v * 10 + ((w.lo >> (4 * i)) & 0xF);
    return v;
}

constexpr TFix kTwoPi = FixFromBcd(TwoPi);
constexpr TFix kHalfPi = FixFromBcd(HalfPi);
constexpr TFix kQuarterPi = FixFromBcd(QuarterPi);
constexpr TFix k360 = FixFromBcd(Deg360);
constexpr TFix k90 = FixFromBcd(Deg90);
constexpr TFix k45 = FixFromBcd(Deg45);
constexpr TFix kTinyAngle = FixFromBcd(TinyAngle);
constexpr TFix kOne = FixFromBcd(One);
constexpr TDecimal15 kDegreesToRadians{FixFromBcd({DegreesToRadians.mantissa, 0}), DegreesToRadians.exponent};
constexpr TFix kAtanTable[8] = {
    0,
    FixFromBcd(AtanTable[1]), FixFromBcd(AtanTable[2]), FixFromBcd(AtanTable[3]), FixFromBcd(AtanTable[4]),
    FixFromBcd(AtanTable[5]), FixFromBcd(AtanTable[6]), FixFromBcd(AtanTable[7]),
};

// floor(v / 10^drop) for v below 10^32 and a quotient below 2^63, with its
// remainder.
std::uint64_t DivPow10(TFix v, int drop, TFix *remainder)
{
    const TFix p = kPow10[drop];
    // The double quotient is within one unit; the exact remainder settles it.
    auto q = static_cast<std::uint64_t>(static_cast<double>(v) / static_cast<double>(p));
    auto r = static_cast<TFixSigned>(v - TFix{q} * p);
    while (r < 0) {
        --q;
        r += static_cast<TFixSigned>(p);
    }
    while (r >= static_cast<TFixSigned>(p)) {
        ++q;
        r -= static_cast<TFixSigned>(p);
    }
    *remainder = static_cast<TFix>(r);
    return q;
}

// Decimal digits of 0 < v < 2^64.
int DecimalDigits(std::uint64_t v)
{
    const int bits = 64 - std::countl_zero(v);
    // (bits - 1) log10 2 from below: v has t + 1 or t + 2 digits.
    const int t = ((bits - 1) * 1233) >> 12;
    return t + 1 + (v >= static_cast<std::uint64_t>(kPow10[t + 1]) ? 1 : 0);
}

// A fixed-point number as two base-10^16 words, value = hi 10^16 + lo: the
// digit shifts of the pseudo-multiplication become divisions of 64-bit words
// by constants.
struct TLimbs {
    std::uint64_t hi;
    std::uint64_t lo;  // below 10^16
};

constexpr std::uint64_t kLimbBase = 10000000000000000ull;

TLimbs ToLimbs(TFix v)
{
    TFix lo;
    const std::uint64_t hi = DivPow10(v, 16, &lo);
    return {hi, static_cast<std::uint64_t>(lo)};
}

// v / 10^scale rounded half up to 15 digits, as WideToReal; m = 0 for zero.
TDecimal15 LimbsToDecimal(TLimbs v, int scale)
{
    std::uint64_t kept;
    int top;
    if (v.hi == 0) {
        if (v.lo == 0)
            return {0, 0};
        top = DecimalDigits(v.lo) - 1;
        if (top == 15)
            kept = v.lo / 10 + (v.lo % 10 >= 5 ? 1 : 0);
        else
            kept = v.lo * static_cast<std::uint64_t>(kPow10[14 - top]);
    } else {
        const int high = DecimalDigits(v.hi);
        top = 15 + high;
        const int drop = high + 1;  // 2..17 digits below the 15th
        if (drop == 17) {
            kept = v.hi / 10 + (v.hi % 10 >= 5 ? 1 : 0);
        } else {
            const auto p = static_cast<std::uint64_t>(kPow10[drop]);
            const std::uint64_t below = v.lo % p;
            kept = v.hi * static_cast<std::uint64_t>(kPow10[16 - drop]) + v.lo / p + (below >= p / 2 ? 1 : 0);
        }
    }
    if (kept >= Decimal15::Ten15)  // rounding carried into a new digit
        return {Decimal15::Ten14, top - scale + 1};
    return {kept, top - scale};
}

TDecimal15 FixToDecimal(TFix v, int scale) { return LimbsToDecimal(ToLimbs(v), scale); }

// x at the scale, digits below it dropped and digits above the 32nd lost,
// as WideFromReal.
TFix FixFromDecimal(TDecimal15 x, int scale)
{
    const int shift = x.e + scale - 14;
    if (shift >= 32 || shift <= -17)
        return 0;
    if (shift < 0)
        return x.m / static_cast<std::uint64_t>(kPow10[-shift]);
    const TFix kept = shift > 16 ? x.m % static_cast<std::uint64_t>(kPow10[32 - shift]) : x.m;
    return kept * kPow10[shift];
}

// v modulo c for v below 2^126 and v / c below 2^63.
TFix Modulo(TFix v, TFix c)
{
    if (v < 4 * c) {
        while (v >= c)
            v -= c;
        return v;
    }
    const auto q = static_cast<std::uint64_t>(static_cast<double>(v) / static_cast<double>(c));
    auto rest = static_cast<TFixSigned>(v - TFix{q} * c);
    while (rest < 0)
        rest += static_cast<TFixSigned>(c);
    while (rest >= static_cast<TFixSigned>(c))
        rest -= static_cast<TFixSigned>(c);
    return static_cast<TFix>(rest);
}

// |x| modulo c, exactly the remainder of the digit-by-digit long division:
// the integer digits are brought down up to seven at a time.
TFix ReduceModulo(const TBcdReal *x, TFix c, int scale)
{
    if (x->exponent < 0)
        return FixFromDecimal(Decimal15FromReal(x), scale);
    TFix r = Modulo(FixFromDecimal(TDecimal15{BcdToBin64(x->mantissa), 0}, scale), c);
    for (std::int32_t left = x->exponent; left > 0;) {
        const int step = left < 7 ? static_cast<int>(left) : 7;
        left -= step;
        r = Modulo(r * kPow10[step], c);  // below 10^7 c < 2^125
    }
    return r;
}

// floor(v / 10^K), as the BCD shift right by K digits.
template <int K>
TLimbs ShiftDown(TLimbs v)
{
    constexpr auto p = static_cast<std::uint64_t>(kPow10[K]);
    constexpr auto q = static_cast<std::uint64_t>(kPow10[16 - K]);
    const std::uint64_t high = v.hi / p;
    // (hi mod p) q = hi q - high 10^16, both products taken modulo 2^64 off
    // the critical path of the division.
    return {high, v.hi * q - high * kLimbBase + v.lo / p};
}

TLimbs AddLimbs(TLimbs a, TLimbs b)
{
    std::uint64_t lo = a.lo + b.lo, hi = a.hi + b.hi;
    const bool carry = lo >= kLimbBase;
    lo -= carry ? kLimbBase : 0;
    return {hi + (carry ? 1 : 0), lo};
}

// a - b for a >= b.
TLimbs SubLimbs(TLimbs a, TLimbs b)
{
    const bool borrow = a.lo < b.lo;
    return {a.hi - b.hi - (borrow ? 1 : 0), a.lo - b.lo + (borrow ? kLimbBase : 0)};
}

// count rotations of (X, Y) by atan 10^-K.
template <int K>
void Rotate(TLimbs *x, TLimbs *y, int count)
{
    TLimbs vx = *x, vy = *y;
    for (int n = 0; n < count; ++n) {
        const TLimbs nx = SubLimbs(vx, ShiftDown<K>(vy));
        vy = AddLimbs(vy, ShiftDown<K>(vx));
        vx = nx;
    }
    *x = vx;
    *y = vy;
}

using TRotate = void (*)(TLimbs *, TLimbs *, int);
constexpr TRotate kRotations[8] = {nullptr, Rotate<1>, Rotate<2>, Rotate<3>, Rotate<4>, Rotate<5>, Rotate<6>, Rotate<7>};

// Splits a reduced angle into arc tangents of 10^-k and rebuilds the vector
// (X, Y) at that angle (up to a common factor).
void RotateVector(TFix angle, TDecimal15 *x, TDecimal15 *y)
{
    int counts[8] = {};
    for (int k = 1; k <= 7; ++k) {
        while (angle >= kAtanTable[k]) {
            angle -= kAtanTable[k];
            ++counts[k];
        }
    }
    // The residual r < 1E-7 starts as tan r = r + r^3 / 3.
    const TDecimal15 r = FixToDecimal(angle, RadianScale);
    TFix cube = 0;
    if (r.m != 0)
        cube = FixFromDecimal(Div15(Mul15(Mul15(r, r), r), TDecimal15{3 * Decimal15::Ten14, 0}), RadianScale);
    TLimbs vx{static_cast<std::uint64_t>(kOne / kLimbBase), 0};
    TLimbs vy = ToLimbs(angle + cube);
    for (int k = 7; k >= 1; --k) {
        if (counts[k])
            kRotations[k](&vx, &vy, counts[k]);
    }
    *x = LimbsToDecimal(vx, RadianScale);
    *y = LimbsToDecimal(vy, RadianScale);
}

} // namespace

TErrorCode TangentBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *t)
{
    const int scale = degrees ? DegreeScale : RadianScale;
    const TFix quarter = degrees ? k90 : kHalfPi;
    const TFix eighth = degrees ? k45 : kQuarterPi;
    TFix r = ReduceModulo(angle, degrees ? k360 : kTwoPi, scale);
    while (r >= quarter) {
        r -= quarter;
        if (!(*flags & FlagCot))
            *flags ^= FlagNegateSC;
        *flags ^= FlagCot | FlagNegateTC;
    }
    if (r >= eighth) {
        r = quarter - r;
        *flags ^= FlagCot;
    }
    if (degrees && r != 0)
        r = FixFromDecimal(Mul15(FixToDecimal(r, DegreeScale), kDegreesToRadians), RadianScale);

    if (r < kTinyAngle) {
        Decimal15ToReal(FixToDecimal(r, RadianScale), t);  // zero included
        return (*flags & FlagCot) ? DivReal15(&RealOne, t, t) : ErrNone;
    }
    TDecimal15 vx, vy;
    RotateVector(r, &vx, &vy);
    Decimal15ToReal((*flags & FlagCot) ? Div15(vx, vy) : Div15(vy, vx), t);
    return ErrNone;
}

void CosineFromTangentBinary(const TBcdReal *t, TBcdReal *out)
{
    // Zero (tan 0) and far exponents take the general route.
    if (t->kind != KindPositive || (t->mantissa >> 56) == 0 || t->exponent > 9999 || t->exponent < -9999) {
        CosineFromTangentDigitwise(t, out);
        return;
    }
    const TDecimal15 v = Decimal15FromReal(t);
    Decimal15ToReal(Div15(TDecimal15{Decimal15::Ten14, 0}, Sqrt15(AddOne15(Mul15(v, v)))), out);
}

} // namespace TrigCore
