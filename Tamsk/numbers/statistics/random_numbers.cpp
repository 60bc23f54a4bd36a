#include "Tamsk/numbers/statistics/random_numbers.h"

#include "Tamsk/numbers/real/bcd_word.h"
#include "Tamsk/numbers/real/real_value_ops.h"

using namespace realv;

namespace {

constexpr std::uint64_t kFifteenDigits = 0x0FFFFFFFFFFFFFFFull;

// The deviate kept from the last polar pair, unscaled.
TBcdReal g_normalCache = RealUndefined;

bool IsDecimalWord(std::uint64_t w)
{
    for (int i = 0; i < 16; ++i, w >>= 4)
        if ((w & 0xF) > 9)
            return false;
    return true;
}

} // namespace

TBcdReal *RandomReal(TBcdReal *out, RandomState *state)
{
    // A state whose acting digits are all zero, or that is not decimal, can
    // only be a damaged stored state: it restarts from the fixed seed.
    if ((*state & kFifteenDigits) == 0 || !IsDecimalWord(*state))
        *state = RandomFixedSeed;
    std::uint64_t shifted = *state, acc = 0, multiplier = RandomMultiplier;
    for (int digit = 0; digit < 16; ++digit) {
        acc = BcdAdd64(acc, BcdMulDigit(shifted, static_cast<unsigned>(multiplier & 0xF)));
        shifted <<= 4;
        multiplier >>= 4;
    }
    *state = acc & kFifteenDigits;
    std::uint64_t mantissa = acc & kFifteenDigits;
    std::int32_t exponent = -1;
    while ((mantissa >> 56) == 0) {
        mantissa <<= 4;
        --exponent;
    }
    out->kind = KindPositive;
    out->exponent = exponent;
    out->mantissa = mantissa & ~std::uint64_t{0xFFF} & kFifteenDigits;
    return out;
}

RandomState SeedFromReal(const TBcdReal *x, RandomClock clock)
{
    std::uint64_t mantissa = x->mantissa;
    std::int32_t e = x->exponent;
    if (x->kind == KindPositive && (x->mantissa >> 32) == 0) {
        if (!clock)
            return RandomFixedSeed;
        // The clock word read as a compact real: digits in bits 12-59 (each
        // nibble taken modulo 10 so that the state stays decimal), a 12-bit
        // two's-complement exponent below them.
        const std::uint64_t w = clock();
        mantissa = 0;
        for (int i = 3; i < 15; ++i) {
            const std::uint64_t nibble = (w >> (4 * i)) & 0xF;
            mantissa |= (nibble % 10) << (4 * i);
        }
        const std::int32_t low = static_cast<std::int32_t>(w & 0xFFF);
        e = low >= 0x800 ? low - 0x1000 : low;
    }
    std::int64_t n = e >= 0 ? std::int64_t{e} + 1 : std::int64_t{e} + 1001;
    while (mantissa != 0 && n >= 500) {
        mantissa >>= 4;
        ++n;
    }
    const std::uint64_t tens = static_cast<std::uint64_t>((n / 10) % 10);
    const std::uint64_t units = static_cast<std::uint64_t>(n % 10);
    return (mantissa & ~std::uint64_t{0xFFF} & kFifteenDigits) | tens << 8 | units << 4 | 1;
}

TBcdReal *RandNormReal(TBcdReal *out, const TBcdReal *mean, const TBcdReal *sigma, RandomState *state)
{
    if (IsFiniteReal(&g_normalCache)) {
        const TBcdReal value = Add(Mul(*sigma, g_normalCache), *mean);
        SetRealValue(out, &value);
        g_normalCache = RealUndefined;
        return out;
    }
    TBcdReal u1 = RealZero, u2 = RealZero, s = RealZero;
    do {
        TBcdReal draw = RealZero;
        u1 = Sub(Twice(*RandomReal(&draw, state)), RealOne);
        u2 = Sub(Twice(*RandomReal(&draw, state)), RealOne);
        s = Add(Mul(u1, u1), Mul(u2, u2));
    } while (!(Less(s, RealOne) && !IsZero(s)));
    const TBcdReal f = Sqrt(Div(Neg(Twice(Ln(s))), s));
    g_normalCache = Mul(u2, f);
    const TBcdReal value = Add(Mul(*sigma, Mul(u1, f)), *mean);
    SetRealValue(out, &value);
    return out;
}

void ResetRandNormCache() { g_normalCache = RealUndefined; }
