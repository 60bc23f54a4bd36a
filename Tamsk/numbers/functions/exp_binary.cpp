// The binary exponential worker. The reduction w = a ln10' + r (ln10' is ln 10
// truncated to 26 decimals) is done exactly on binary integers at scale
// 10^26, so a and r are the digit-by-digit worker's very integers. e^r is
// then taken in binary fixed point, F, and the 15 digits are read off F when
// the digit-by-digit worker's p (whose rounding gives the record) cannot
// round otherwise; when it might, that worker is asked.
//
// How far p lies from e^r. With s the residual of the pseudo-division
// (0 <= s < ln(1 + 10^-8) < 1E-8), c_k the counts (c_0 <= 3, the others
// <= 9, n = sum c_k <= 75 multiply-up steps) and T_k the tabulated
// ln(1 + 10^-k) truncated to 26 decimals:
//  - r = s + sum c_k T_k exactly, so prod (1 + 10^-k)^c_k e^s = e^(r + D)
//    with 0 <= D = sum c_k (ln(1 + 10^-k) - T_k) < 75E-26: at most
//    10 x 7.6E-25 = 7.6E-24 above e^r (e^r < 10);
//  - the start 1 + s + s^2/2 misses s^3/6 e^s < 1.7E-25; s^2/2 < 5E-17 is
//    formed from 15-digit s with relative error below 3E-14 (1.5E-30) and
//    truncated to 26 decimals (1E-26): below 1.8E-25, grown by the later
//    factors (product < 10) to 1.8E-24;
//  - each multiply-up step truncates p 10^-k once (1E-26), grown by the
//    later factors to below 1E-25: 75 steps, 7.5E-24.
// So |p - e^r| < 1.7E-23, and p - 1 is as close to e^r - 1. F misses e^r by
// less than 1E-29: r is brought over with error below 2^-99, the tables are
// rounded to 2^-125, the series drops t^5/120 < 7E-33 and each of the six
// products drops less than 3 x 2^-124. The digits are read off F only when
// F lies farther than Margin = 1E-19 (over 5000 times the bound) from every
// rounding boundary (half a unit in the 15th digit) and from the decade's
// lower end; then p and F round alike. About one exponential in 50000 is
// left to the digit-by-digit worker; e^r - 1 (asked when a = 0) only from
// 1E-4 up, where its unit in the 15th digit is at least ten margins.
#include "Tamsk/numbers/functions/exp_binary.h"

#include "Tamsk/numbers/real/bcd_word.h"
#include "Tamsk/numbers/functions/exp_binary_tables.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

namespace {

using namespace ExpBinaryTables;

constexpr std::uint64_t kTen14 = 100000000000000ull;
constexpr std::uint64_t kTen15 = 1000000000000000ull;
constexpr std::uint64_t kTen16 = 10000000000000000ull;
constexpr TFixed kFixedOne = TFixed{1} << 124;
// Margin = 1E-19 with 124 fractional bits.
constexpr TFixed kMarginFixed = kFixedOne / 10000000000000000000ull + 1;
// e^r - 1 is read off F in decades 10^d, d = 0 .. -4 (index -d): 10^d with
// 124 fractional bits, 10^(14 - d) (its unit in the 15th digit is 1), and
// Margin in that unit with 64 fractional bits, rounded up.
constexpr int kDecades = 5;
constexpr TFixed kDecadeStart[kDecades] = {kFixedOne, kFixedOne / 10, kFixedOne / 100, kFixedOne / 1000,
                                           kFixedOne / 10000};
constexpr std::uint64_t kDecadeScale[kDecades] = {kTen14, kTen15, kTen16, 10 * kTen16, 100 * kTen16};
constexpr std::uint64_t kMarginUnits[kDecades] = {~0ull / 100000 + 1, ~0ull / 10000 + 1, ~0ull / 1000 + 1,
                                                  ~0ull / 100 + 1, ~0ull / 10 + 1};

// floor(a b / 2^128) less at most 3: the low product and the low halves of
// the middle ones are dropped.
inline TFixed MulHigh(TFixed a, TFixed b)
{
    const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
    const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
    return TFixed{a1} * b1 + ((TFixed{a1} * b0) >> 64) + ((TFixed{a0} * b1) >> 64);
}

// floor(r 2^124 / 10^26) less at most 2^24 + 1, for r < 2^88.
inline TFixed DecimalToFixedPoint(TFixed r)
{
    const auto r1 = static_cast<std::uint64_t>(r >> 64), r0 = static_cast<std::uint64_t>(r);
    const auto k1 = static_cast<std::uint64_t>(DecimalToFixed >> 64), k0 = static_cast<std::uint64_t>(DecimalToFixed);
    return ((TFixed{r1} * k1) << 64) + TFixed{r1} * k0 + TFixed{r0} * k1 + ((TFixed{r0} * k0) >> 64);
}

// e^x for 0 <= x < 2.31, both with 124 fractional bits, as
// e^(i/16) e^(j/4096) e^(k/2^20) e^t; the last three are carried as their
// excess over 1, with 128 fractional bits.
inline TFixed ExpFixed(TFixed x)
{
    const auto i = static_cast<std::size_t>(x >> 120);
    const auto j = static_cast<std::size_t>(x >> 112) & 0xFF;
    const auto k = static_cast<std::size_t>(x >> 104) & 0xFF;
    const TFixed t = (x & ((TFixed{1} << 104) - 1)) << 4;  // below 2^-20, 128 fractional bits
    TFixed series = MulHigh(t, SeriesSixth + MulHigh(t, SeriesTwentyFourth));
    series = MulHigh(t, SeriesHalf + series);
    series = t + MulHigh(t, series);
    // The two small factors and the series join while the first product runs.
    const TFixed step = ExpStepMinusOne[j], fineStep = ExpFineStepMinusOne[k];
    const TFixed steps = step + fineStep + MulHigh(step, fineStep);
    const TFixed rest = steps + series + MulHigh(steps, series);
    const TFixed f = ExpSixteenths[i];
    return f + MulHigh(f, rest);
}

// The 15 digits of y (124 fractional bits) rounded half up, y x scale lying
// in [10^14, 10^15); false when y is within the margin (in units of the 15th
// digit, 64 fractional bits) of a rounding boundary or outside the decade.
bool RoundFifteen(TFixed y, std::uint64_t scale, std::uint64_t margin, std::uint64_t *kept)
{
    const TFixed low = TFixed{static_cast<std::uint64_t>(y)} * scale;
    const TFixed high = TFixed{static_cast<std::uint64_t>(y >> 64)} * scale + (low >> 64);
    const auto units = static_cast<std::uint64_t>(high >> 60);
    const std::uint64_t fraction = (static_cast<std::uint64_t>(high) << 4) | (static_cast<std::uint64_t>(low) >> 60);
    constexpr std::uint64_t kHalf = 1ull << 63;
    const std::uint64_t distance = fraction >= kHalf ? fraction - kHalf : kHalf - fraction;
    if (distance <= margin || units < kTen14 || units >= kTen15)
        return false;
    *kept = units + (fraction >= kHalf ? 1 : 0);
    return true;
}

// The record of kept (10^14 .. 10^15) x 10^(exponent - 14), as WideToReal
// writes it.
void PutFifteen(std::uint64_t kept, std::int32_t exponent, TBcdReal *out)
{
    const bool carry = kept == kTen15;  // rounding carried into a new digit
    out->type = 0x10;
    out->kind = KindPositive;
    out->exponent = exponent + (carry ? 1 : 0);
    out->mantissa = carry ? MantissaOne : BinToBcd16(kept);
}

// e^r - 1 to 15 digits from F = e^r; false when not certain.
bool Expm1Fifteen(TFixed f, TBcdReal *out)
{
    const TFixed y = f - kFixedOne;
    for (int d = 0; d < kDecades; ++d) {
        if (y < kDecadeStart[d])
            continue;
        std::uint64_t kept = 0;
        if (y - kDecadeStart[d] <= kMarginFixed || !RoundFifteen(y, kDecadeScale[d], kMarginUnits[d], &kept))
            return false;
        PutFifteen(kept, -d, out);
        return true;
    }
    return false;
}

} // namespace

bool ExpCoreWide::ExpWideBinary(TBcdWide w, TBcdReal *expOut, TBcdReal *expm1Out)
{
    // w = a ln10' + r at scale 10^26: a from a double estimate within one of
    // it, settled by exact comparison.
    const std::uint64_t high = BcdToBin64(w.hi), low = BcdToBin64(w.lo);
    const TFixed value = TFixed{high} * kTen16 + low;
    const double estimate = (static_cast<double>(static_cast<std::int64_t>(high)) * 1e16 +
                             static_cast<double>(static_cast<std::int64_t>(low))) *
                            (1.0 / 2.302585092994045684e26);
    auto a = static_cast<std::int32_t>(estimate);
    TFixed multiple = TFixed(static_cast<std::uint32_t>(a)) * Ln10Scaled;
    while (multiple > value) {
        --a;
        multiple -= Ln10Scaled;
    }
    while (value - multiple >= Ln10Scaled) {
        ++a;
        multiple += Ln10Scaled;
    }
    if (a >= 50000)  // beyond the internal range: the reference says how
        return ExpWideDigitwise(w, expOut, expm1Out);
    const TFixed f = ExpFixed(DecimalToFixedPoint(value - multiple));
    std::uint64_t kept = 0;
    if (!RoundFifteen(f, kTen14, kMarginUnits[0], &kept)) [[unlikely]]
        return ExpWideDigitwise(w, expOut, expm1Out);
    TBcdReal u{};
    if (expm1Out && a == 0 && !Expm1Fifteen(f, &u))
        return ExpWideDigitwise(w, expOut, expm1Out);
    TBcdReal e{};
    PutFifteen(kept, a, &e);
    if (expOut)
        *expOut = e;
    if (expm1Out) {
        if (a == 0)
            SetRealValue(expm1Out, &u);
        else
            AddSubReal15(&e, &RealMinusOne, expm1Out, false);
    }
    return true;
}
