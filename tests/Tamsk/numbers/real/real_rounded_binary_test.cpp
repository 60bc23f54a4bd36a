// The fused rounded product and quotient against the composed path they
// replace (the kind wrapper, then RoundReal12) and against the digit-by-digit
// workers rounded the same way: every byte of the record and the code must
// agree, for operands of every kind, at the ends of both exponent ranges, on
// runs of nines and on exact rounding ties; and the word conversion under
// them against a plain digit loop.
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_rounded_binary.h"
#include "tests/Tamsk/numbers/real/bcd_digit_loops.h"
#include "tests/Tamsk/numbers/real/real_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using TRealOp = TErrorCode (*)(const TBcdReal *, const TBcdReal *, TBcdReal *);

TBcdWord RandomRoundingMantissa(std::mt19937_64 &rng)
{
    TBcdWord m = 0;
    const unsigned style = rng() % 6;
    for (int i = 0; i < 15; ++i) {
        unsigned d = rng() % 10;
        if (style == 0)
            d = 9;                               // all nines
        else if (style == 1)
            d = i < 3 ? (i == 2 ? 5 : 0) : d;    // ...500: a tie once exact
        else if (style == 2)
            d = rng() % 4 ? 0 : d;               // sparse: exact products
        else if (style == 3)
            d = rng() % 3 ? 9 : d;               // mostly nines
        m |= static_cast<TBcdWord>(d) << (4 * i);
    }
    if ((m >> 56) == 0)
        m |= static_cast<TBcdWord>(1 + rng() % 9) << 56;
    return m;
}

// Exponents where the fused path meets the finished range (+-499 after a
// carry or a rounding carry), the internal one (+-49999) and its own limits.
std::int32_t RandomExponent(std::mt19937_64 &rng)
{
    const auto near = [&](std::int32_t e) { return e + static_cast<std::int32_t>(rng() % 5) - 2; };
    switch (rng() % 10) {
    case 0: return near(RealMaxExponent) / (rng() % 2 ? 1 : 2);
    case 1: return near(-RealMaxExponent) / (rng() % 2 ? 1 : 2);
    case 2: return near(RealInternalMaxExponent) / (rng() % 2 ? 1 : 2);
    case 3: return near(-RealInternalMaxExponent) / (rng() % 2 ? 1 : 2);
    case 4: return static_cast<std::int32_t>(rng());
    default: return static_cast<std::int32_t>(rng() % 41) - 20;
    }
}

// Mostly plain finite operands; the rest cover every other record the
// entry points accept: zeros, undefined, infinities, dates, the empty
// marker, unnormalised mantissas, carry digits and non-decimal nibbles.
TBcdReal RandomAnyRecord(std::mt19937_64 &rng)
{
    static const std::int8_t kinds[] = {KindPositive, KindNegative, KindDate, KindPositive, KindNegative,
                                        KindUndefined, KindPlusInfinity, KindMinusInfinity, 5, -3};
    TBcdReal r{static_cast<std::uint16_t>(rng()), static_cast<std::uint8_t>(rng()), KindPositive,
               RandomExponent(rng), RandomRoundingMantissa(rng)};
    r.kind = kinds[rng() % 3];
    switch (rng() % 24) {
    case 0: r.kind = kinds[rng() % 10]; break;
    case 1: r.mantissa = 0; break;
    case 2: r.mantissa >>= 4 * (1 + rng() % 14); break;
    case 3: r.mantissa |= static_cast<TBcdWord>(1 + rng() % 15) << 60; break;
    case 4: r.mantissa ^= static_cast<TBcdWord>(0xA + rng() % 6) << (4 * (rng() % 15)); break;
    case 5: r = RealEmptyMarker; break;
    default: break;
    }
    return r;
}

TErrorCode ComposedMul(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(MulReal(x, y, out), out, false);
}

TErrorCode ComposedDiv(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(DivReal(x, y, out), out, false);
}

TErrorCode DigitwiseMul(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(MulReal15Digitwise(x, y, out), out, false);
}

TErrorCode DigitwiseDiv(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(DivReal15Digitwise(x, y, out), out, false);
}

struct TRoundedOp {
    const char *name;
    TRealOp entry;
    TRealOp composed;
    TRealOp digitwise;
};

const TRoundedOp kOps[] = {
    {"*", MulRealRounded, ComposedMul, DigitwiseMul},
    {"/", DivRealRounded, ComposedDiv, DigitwiseDiv},
};

std::string OperandText(const TBcdReal &x)
{
    char text[64];
    std::snprintf(text, sizeof text, "[k%d t%02x e%d m%016llx]", x.kind, x.type, x.exponent,
                  static_cast<unsigned long long>(x.mantissa));
    return text;
}

// The entry point against the composed path, into a record with its own
// spare and type bytes, and once more with the result written over x.
void ExpectSame(const TRoundedOp &op, const TBcdReal &x, const TBcdReal &y, const TBcdReal &target)
{
    TBcdReal fast = target, slow = target;
    const TErrorCode fastCode = op.entry(&x, &y, &fast);
    const TErrorCode slowCode = op.composed(&x, &y, &slow);
    ASSERT_EQ(fastCode, slowCode) << OperandText(x) << op.name << OperandText(y);
    ASSERT_TRUE(SameRecord(fast, slow)) << OperandText(x) << op.name << OperandText(y) << " gave " << OperandText(fast)
                                        << " not " << OperandText(slow);
    TBcdReal fastInPlace = x, slowInPlace = x;
    ASSERT_EQ(op.entry(&fastInPlace, &y, &fastInPlace), op.composed(&slowInPlace, &y, &slowInPlace));
    ASSERT_TRUE(SameRecord(fastInPlace, slowInPlace))
        << OperandText(x) << op.name << OperandText(y) << " in place gave " << OperandText(fastInPlace) << " not "
        << OperandText(slowInPlace);
}

} // namespace

TEST(RealRoundedBinary, DecimalWordsConvertLikeTheDigitLoop)
{
    std::mt19937_64 rng(12);
    for (TBcdWord w : {TBcdWord{0}, TBcdWord{1}, MantissaOne, MantissaFifteenNines, TBcdWord{0x9999999999999999ull}})
        EXPECT_EQ(DecimalWordToBin(w), DigitLoopToBin(w)) << std::hex << w;
    for (int i = 0; i < 200000; ++i) {
        const TBcdWord w = DigitLoopToBcd(rng() % 10000000000000000ull);
        ASSERT_EQ(DecimalWordToBin(w), DigitLoopToBin(w)) << std::hex << w;
    }
}

TEST(RealRoundedBinary, FusedPathMatchesTheComposedPath)
{
    std::mt19937_64 rng(2027);
    int fused = 0;
    for (int i = 0; i < 300000; ++i) {
        const TBcdReal x = RandomAnyRecord(rng), y = RandomAnyRecord(rng);
        const TBcdReal target{0x5A5A, static_cast<std::uint8_t>(rng()), 7, 1, 2};
        for (const TRoundedOp &op : kOps)
            ExpectSame(op, x, y, target);
        TBcdReal scratch = target;
        TErrorCode code = ErrNone;
        fused += TryMulRealRounded(&x, &y, &scratch, &code) ? 1 : 0;
        if (HasFatalFailure())
            return;
    }
    // Most pairs are plain finite ones: the comparison above is of the fused
    // path, not of the fallback alone.
    EXPECT_GT(fused, 100000);
}

TEST(RealRoundedBinary, FusedPathMatchesTheDigitByDigitWorkers)
{
    std::mt19937_64 rng(31);
    for (int i = 0; i < 100000; ++i) {
        const TBcdReal x{0, 0x10, static_cast<std::int8_t>(rng() % 2 ? KindPositive : KindNegative), RandomExponent(rng),
                   RandomRoundingMantissa(rng)};
        const TBcdReal y{0, 0x10, KindDate, RandomExponent(rng), RandomRoundingMantissa(rng)};
        for (const TRoundedOp &op : kOps) {
            TBcdReal fast{}, slow{};
            ASSERT_EQ(op.entry(&x, &y, &fast), op.digitwise(&x, &y, &slow))
                << OperandText(x) << op.name << OperandText(y);
            ASSERT_TRUE(SameRecord(fast, slow)) << OperandText(x) << op.name << OperandText(y);
        }
    }
}

TEST(RealRoundedBinary, TiesAndRangeEnds)
{
    struct Pair {
        TBcdWord x, y;
        std::int32_t ex, ey;
    };
    const Pair pairs[] = {
        {0x0123456789012500ull, MantissaOne, 0, 0},                 // tie, d12 even: down
        {0x0123456789013500ull, MantissaOne, 0, 0},                 // tie, d12 odd: up
        {0x0246913578025000ull, 0x0200000000000000ull, 0, 0},       // / 2: exact tie
        {0x0999999999999500ull, MantissaOne, 0, 0},                 // tie rounding into 10
        {MantissaFifteenNines, MantissaFifteenNines, 249, 250},     // 9.99..E499 -> up to 1E500
        {MantissaFifteenNines, MantissaOne, RealMaxExponent, 0},    // rounds past 499
        {MantissaOne, MantissaOne, -250, -250},                     // 1E-500 / 1E-500
        {0x0999999999999600ull, MantissaOne, -500, 0},              // rounds up into -499
        {0x0316227766016838ull, 0x0316227766016838ull, 49998, 0},   // carry at the internal top
        {MantissaOne, MantissaFifteenNines, -49999, 0},             // quotient below 1E-49999
        {MantissaFifteenNines, MantissaOne, 49998, 1},              // product past the internal top
        {0x0500000000000000ull, 0x0200000000000000ull, 24999, 25000},
    };
    for (const Pair &p : pairs) {
        for (std::int8_t kx : {KindPositive, KindNegative, KindDate}) {
            const TBcdReal x{0, 0x3C, kx, p.ex, p.x};
            const TBcdReal ys[] = {{0, 0x10, KindPositive, p.ey, p.y}, {0, 0x10, KindNegative, -p.ey, p.y}};
            for (const TBcdReal &y : ys)
                for (const TRoundedOp &op : kOps)
                    ExpectSame(op, x, y, TBcdReal{1, 0xC3, 0, 0, 0});
        }
    }
    // The documented ties through the product with one.
    const TBcdReal one = RealOne;
    const TBcdReal even{0, 0, KindPositive, 0, 0x0123456789012500ull};
    TBcdReal out{};
    EXPECT_EQ(MulRealRounded(&even, &one, &out), ErrNone);
    EXPECT_EQ(out.mantissa, 0x0123456789012000ull);
    const TBcdReal low{0, 0, KindPositive, 0, 0x0123456789012400ull};
    EXPECT_EQ(MulRealRounded(&low, &one, &out), ErrNone);
    EXPECT_EQ(out.mantissa, 0x0123456789012000ull);
}
