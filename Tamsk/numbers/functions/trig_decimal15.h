// Positive 15-digit decimal reals held as binary integers, for the binary
// tangent worker: the product, quotient, square root and "+ 1" of the real
// arithmetic (MulReal15, DivReal15, SqrtReal, AddReal) with the very same
// truncations, so a chain of them stays in binary and converts to BCD once.
// Operands are non-zero and normalised; status codes are not produced.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace TrigCore {

// value = m / 10^14 x 10^e with 10^14 <= m < 10^15.
struct TDecimal15 {
    std::uint64_t m;
    std::int32_t e;
};

namespace Decimal15 {
inline constexpr std::uint64_t Ten8 = 100000000ull;
inline constexpr std::uint64_t Ten14 = 100000000000000ull;
inline constexpr std::uint64_t Ten15 = 1000000000000000ull;
// 10^0 .. 10^15.
inline constexpr std::uint64_t kPowers[16] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull,
};

// floor(n / 10^k) for n below 2^60 and k = 0..16 as (n m) >> s with
// m = ceil(2^s / 10^k), s = 60 + ceil(log2 10^k): m 10^k - 2^s is below
// 10^k <= 2^(s - 60), so the product is never a unit off. A hardware
// division by a power of ten chosen at run time takes several times as long,
// and the workers wait for it.
struct TPow10Divisor {
    std::uint64_t magic;
    int shift;
};

inline constexpr auto kPow10Divisors = [] {
    std::array<TPow10Divisor, 17> t{};
    for (int k = 0; k <= 16; ++k) {
        int log2 = 0;
        while ((std::uint64_t{1} << log2) < kPowers[k < 16 ? k : 15] * (k < 16 ? 1 : 10))
            ++log2;
        const int shift = 60 + log2;
        const unsigned __int128 p = static_cast<unsigned __int128>(kPowers[k < 16 ? k : 15]) * (k < 16 ? 1 : 10);
        t[k] = {static_cast<std::uint64_t>(((static_cast<unsigned __int128>(1) << shift) + p - 1) / p), shift};
    }
    return t;
}();

inline std::uint64_t DivPow10Small(std::uint64_t n, int k)
{
    const TPow10Divisor &d = kPow10Divisors[k];
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * d.magic) >> d.shift);
}

} // namespace Decimal15

inline TDecimal15 Decimal15FromReal(const TBcdReal *x) { return {BcdToBin64(x->mantissa), x->exponent}; }

// As WideToReal writes it: m = 0 gives zero with exponent 0.
inline void Decimal15ToReal(TDecimal15 v, TBcdReal *out)
{
    out->type = 0x10;
    out->kind = KindPositive;
    out->exponent = v.m ? v.e : 0;
    out->mantissa = BinToBcd16(v.m);
}

// MulReal15: floor(a b / 10^14), one more digit truncated on a carry.
inline TDecimal15 Mul15(TDecimal15 a, TDecimal15 b)
{
    using namespace Decimal15;
    const std::uint64_t x1 = a.m / Ten8, x0 = a.m % Ten8, y1 = b.m / Ten8, y0 = b.m % Ten8;
    const std::uint64_t low = x0 * y0;
    const std::uint64_t middle = x1 * y0 + x0 * y1 + low / Ten8;
    const std::uint64_t high = x1 * y1 + middle / Ten8;
    const std::uint64_t top = high * 100 + (middle % Ten8) / 1000000;
    const bool carry = top >= Ten15;
    return {carry ? top / 10 : top, a.e + b.e + (carry ? 1 : 0)};
}

// DivReal15: the truncated 15-digit quotient.
inline TDecimal15 Div15(TDecimal15 a, TDecimal15 b)
{
    using namespace Decimal15;
    std::uint64_t x = a.m;
    std::int32_t e = a.e - b.e;
    if (x < b.m) {
        x *= 10;
        --e;
    }
    // floor(x 10^14 / y): the double estimate is within one unit, so the
    // remainder against it lies in (-y, 2y) and its low 64 bits are exact.
    const std::uint64_t y = b.m;
    auto q = static_cast<std::uint64_t>(static_cast<double>(x) / static_cast<double>(y) * 1e14);
    // The corrections go either way at random: counted, not branched on.
    auto r = static_cast<std::int64_t>(x * Ten14 - q * y);
    const bool over = r < 0;
    q -= over ? 1 : 0;
    r += over ? static_cast<std::int64_t>(y) : 0;
    q += r >= static_cast<std::int64_t>(y) ? 1 : 0;
    return {q, e};
}

// Div15(a, 3): with the divisor's digits 3 x 10^14 the quotient
// floor(x 10^14 / (3 x 10^14)) is floor(x / 3), a division by a constant.
inline TDecimal15 DivBy3(TDecimal15 a)
{
    using namespace Decimal15;
    const bool shifted = a.m < 3 * Ten14;
    return {(shifted ? a.m * 10 : a.m) / 3, a.e - (shifted ? 1 : 0)};
}

// SqrtReal: the truncated root of the 30-digit radicand the exponent's
// parity gives.
inline TDecimal15 Sqrt15(TDecimal15 a)
{
    using namespace Decimal15;
    const bool odd = (a.e & 1) != 0;
    const std::uint64_t scale = odd ? Ten15 : Ten14;
    const unsigned __int128 radicand = static_cast<unsigned __int128>(a.m) * scale;
    // The root of the double product is within a unit or two; the exact
    // squares settle it.
    // One step each way is counted rather than branched on; the loops are a
    // safety net that does not run.
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(a.m) * static_cast<double>(scale)));
    root -= static_cast<unsigned __int128>(root) * root > radicand ? 1 : 0;
    root += static_cast<unsigned __int128>(root + 1) * (root + 1) <= radicand ? 1 : 0;
    while (static_cast<unsigned __int128>(root) * root > radicand)
        --root;
    while (static_cast<unsigned __int128>(root + 1) * (root + 1) <= radicand)
        ++root;
    return {root, a.e >= 0 ? a.e / 2 : -((1 - a.e) / 2)};
}

// AddReal(a, 1): the smaller addend rounded half up to the larger's digits,
// then one digit truncated on a carry.
inline TDecimal15 AddOne15(TDecimal15 a)
{
    using namespace Decimal15;
    std::uint64_t sum;
    std::int32_t e = 0;
    if (a.e >= 0) {
        if (a.e > 15)
            return a;
        // 10^14 shifted right, exact down to 15 places (zero past them).
        sum = a.m + (a.e <= 14 ? kPowers[14 - a.e] : 0);
        e = a.e;
    } else {
        const std::int32_t d = -a.e;
        if (d > 15)
            return {Ten14, 0};
        const std::uint64_t below = DivPow10Small(a.m, d - 1);  // one digit more than kept
        sum = Ten14 + below / 10 + (below % 10 >= 5 ? 1 : 0);
    }
    if (sum >= Ten15)
        return {sum / 10, e + 1};
    return {sum, e};
}

// The sine or cosine 1 / sqrt(1 + t^2) of a tangent t, as the real
// arithmetic's product, sum, root and quotient give it.
inline TDecimal15 CosineOfTangent(TDecimal15 t)
{
    return Div15(TDecimal15{Decimal15::Ten14, 0}, Sqrt15(AddOne15(Mul15(t, t))));
}

} // namespace TrigCore
