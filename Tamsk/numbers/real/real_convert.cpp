/*
 * Converts decimal records to and from machine integers, doubles and big integers. Integers are
 * read and built digit by digit, with range tests made on exponent and mantissa before any digit
 * is gathered, so the accumulating integer cannot overflow. A double comes in as an integer
 * significand scaled by a power of two, and goes out through decimal text parsed by the standard
 * library. Big integers are first divided into chunks of nine decimal digits, from which the
 * leading 15 digits are taken and then rounded.
 */
#include "Tamsk/numbers/real/real_convert.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Replaces the whole record, so nothing that out held before the call survives.
void Write(TBcdReal *out, std::int8_t kind, std::int32_t exponent, std::uint64_t mantissa)
{
    *out = TBcdReal{0, 0x10, kind, exponent, mantissa};
}

// The integer part of |x| for 0 <= exponent <= 19; digits past d15 count as
// zeros. The caller has checked that it fits.
std::uint64_t IntegerDigits(const TBcdReal *x)
{
    std::uint64_t v = 0;
    // Takes exponent + 1 digits, so 1.23E1 gives 12. Twenty digits can exceed 64 bits, hence the
    // limit tests in the callers.
    for (int i = 1; i <= x->exponent + 1; ++i)
        v = v * 10 + (i <= 15 ? RealDigit(x, i) : 0);
    return v;
}

bool HasFraction(const TBcdReal *x)
{
    if (x->exponent < 0)
        return x->mantissa != 0;
    return x->exponent < 14 && BcdLowDigits(x->mantissa, 14 - x->exponent) != 0;
}

// Digits of a magnitude enter from the right: exact, normalised.
void FromMagnitude(std::uint64_t magnitude, std::int8_t kind, std::int32_t exponent, TBcdReal *out)
{
    std::uint64_t m = 0;
    // The lowest digit enters at the top and each later one pushes it down: 120 goes in as 0, 2, 1
    // and ends as 1.20, with exponent 2 when the caller starts from -1. More than 15 digits would
    // push the lowest ones out. Zero has no digits to count, so callers write it themselves.
    while (magnitude) {
        m = (m >> 4) | ((magnitude % 10) << 56);
        magnitude /= 10;
        ++exponent;
    }
    Write(out, kind, exponent, m);
}

void FromUInt64(std::uint64_t n, std::int8_t kind, std::uint64_t limit, TBcdReal *out)
{
    if (n == 0) {
        Write(out, KindPositive, 0, 0);
        return;
    }
    std::int32_t exponent = -1;
    // Drops one digit at a time and rounds at each step, so a tail of 45 first becomes 5 and then
    // adds 1. Because the loop tests n again, a carry that lengthens the number, such as
    // 99999999999999 + 1 under the 14-digit limit, is shortened once more.
    while (n > limit) {
        const std::uint64_t r = n % 10;
        n = n / 10 + (r >= 5 ? 1 : 0);
        ++exponent;
    }
    FromMagnitude(n, kind, exponent, out);
}

} // namespace

std::int32_t RealToInt32(const TBcdReal *x)
{
    // Undefined and both infinities give the maximum, minus infinity included.
    if (!IsFiniteReal(x))
        return std::numeric_limits<std::int32_t>::max();
    if (x->exponent < 0)
        return 0;
    // The bound is 2147483648. A value just below it, such as 2147483647.9, passes and is cut to
    // 2147483647.
    if (x->exponent > 9 || (x->exponent == 9 && x->mantissa >= 0x0214748364800000ull))
        return x->kind == KindNegative ? std::numeric_limits<std::int32_t>::min()
                                       : std::numeric_limits<std::int32_t>::max();
    const std::int64_t v = static_cast<std::int64_t>(IntegerDigits(x));
    return static_cast<std::int32_t>(x->kind == KindNegative ? -v : v);
}

std::int32_t RealToInt32Raw(const TBcdReal *x)
{
    // The bound is exactly 2147483647 because a fraction is rounded up below: 2147483646.5 still
    // gives 2147483647, but 2147483647.1 would give one too many. The kind is used for the sign
    // alone, so an infinity saturates through its large exponent.
    if (x->exponent > 9 || (x->exponent == 9 && x->mantissa > 0x0214748364700000ull))
        return x->kind > 0 ? std::numeric_limits<std::int32_t>::max()
                           : std::numeric_limits<std::int32_t>::min();
    std::int64_t v = x->exponent >= 0 ? static_cast<std::int64_t>(IntegerDigits(x)) : 0;
    if (HasFraction(x))
        ++v;
    return static_cast<std::int32_t>(x->kind < 0 ? -v : v);
}

std::uint16_t RealToUInt16(const TBcdReal *x)
{
    if (x->exponent < 0 || x->kind < 0)
        return 0;
    if (x->exponent > 4 || (x->exponent == 4 && x->mantissa >= 0x0655350000000000ull))
        return 65535;
    return static_cast<std::uint16_t>(IntegerDigits(x));
}

std::uint64_t RealToUInt64(const TBcdReal *x)
{
    if (x->exponent < 0)
        return 0;
    // The largest result is 18446744073709551615. A mantissa of 1.84467440737095 stands for
    // 18446744073709500000 and fits, while the next one up does not.
    if (x->exponent > 19 || (x->exponent == 19 && x->mantissa >= 0x0184467440737096ull))
        return std::numeric_limits<std::uint64_t>::max();
    return IntegerDigits(x);
}

std::int64_t RealToInt64(const TBcdReal *x)
{
    if (x->exponent < 0)
        return 0;
    if (x->exponent > 18 || (x->exponent == 18 && x->mantissa >= 0x0922337203685476ull))
        return x->kind < 0 ? std::numeric_limits<std::int64_t>::min()
                           : std::numeric_limits<std::int64_t>::max();
    const std::int64_t v = static_cast<std::int64_t>(IntegerDigits(x));
    return x->kind < 0 ? -v : v;
}

void IntToReal(std::int32_t n, TBcdReal *out)
{
    // Negating in unsigned arithmetic gives 2147483648 for the lowest int32, whose signed negation
    // would overflow.
    const std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{n})
                                          : static_cast<std::uint64_t>(n);
    if (n == 0)
        Write(out, KindPositive, 0, 0);
    else
        FromMagnitude(magnitude, n < 0 ? KindNegative : KindPositive, -1, out);
}

void UInt32ToReal(std::uint32_t n, TBcdReal *out)
{
    if (n == 0)
        Write(out, KindPositive, 0, 0);
    else
        FromMagnitude(n, KindPositive, -1, out);
}

void UInt64ToReal(std::uint64_t n, TBcdReal *out)
{
    FromUInt64(n, KindPositive, 99999999999999ull, out);
}

void Int64ToReal(std::int64_t n, TBcdReal *out)
{
    const std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n)
                                          : static_cast<std::uint64_t>(n);
    FromUInt64(magnitude, n < 0 ? KindNegative : KindPositive, 999999999999999ull, out);
}

TErrorCode ScaleByPow2Real(const TBcdReal *x, int n, TBcdReal *out)
{
    SetRealValue(out, x);
    // This return skips the rounding, so a caller that needs 12 digits for n = 0 must round by
    // itself, as DoubleToReal does.
    if (n == 0)
        return ErrNone;
    // Repeated squaring: for n = 10 (binary 1010) base runs through 2, 4, 16 and 256, and out is
    // multiplied by 4 and 256, together 1024. A negative n takes the same steps with one half.
    TBcdReal base = n > 0 ? RealOne : RealHalf;
    base.mantissa = n > 0 ? 0x0200000000000000ull : base.mantissa;
    std::uint64_t count = n > 0 ? static_cast<std::uint64_t>(n)
                                : std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{n});
    while (count) {
        if (count & 1)
            MulReal(out, &base, out);
        count >>= 1;
        // The squaring after the last bit is left out, as its result would go unused.
        if (count)
            MulReal(&base, &base, &base);
    }
    return RoundReal12(ErrInexact, out, false);
}

void DoubleToReal(double d, TBcdReal *out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    // False for -0.0 as well, so both zeros come out positive.
    const bool negative = d < 0;
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t f = bits & ((std::uint64_t{1} << 52) - 1);
    if (e == 0) {
        if (f == 0) {
            Write(out, KindPositive, 0, 0);
            return;
        }
        *out = RealSmallestNormalDouble;
        out->type = 0x10;
        out->kind = negative ? KindNegative : KindPositive;
        return;
    }
    if (e == 0x7FF) {
        if (f != 0)
            *out = RealUndefined;
        else
            *out = negative ? RealMinusInfinity : RealPlusInfinity;
        out->type = 0x10;
        return;
    }
    TBcdReal m;
    // With the hidden bit restored, the value is m x 2^(e - 1075), where 1075 is the bias 1023
    // plus 52 fraction bits. For 1.0, e is 1023 and m = 2^52 is scaled by 2^-52.
    UInt64ToReal(f + (std::uint64_t{1} << 52), &m);
    // Doubles of 2^52 up to 2^53 need no scaling but still take the 12-digit
    // rounding every other double gets.
    if (e == 1075)
        RoundReal12(ErrInexact, &m, false);
    ScaleByPow2Real(&m, e - 1075, out);
    if (negative)
        NegateRealInPlace(out);
}

double RealToDouble(const TBcdReal *x)
{
    if (x->kind == KindUndefined)
        return std::numeric_limits<double>::quiet_NaN();
    if (IsInfiniteReal(x))
        return x->kind > 0 ? HUGE_VAL : -HUGE_VAL;
    if (x->mantissa == 0)
        return 0.0;
    // "d.dddddddddddddde<exponent>", parsed with correct rounding.
    char text[40];
    // The longest text is 29 characters: a sign, 16 for digits and point, the e and an exponent of
    // up to 11. No terminator is written, so the parser is given the end pointer.
    int p = 0;
    if (x->kind < 0)
        text[p++] = '-';
    text[p++] = static_cast<char>('0' + RealDigit(x, 1));
    text[p++] = '.';
    for (int i = 2; i <= 15; ++i)
        text[p++] = static_cast<char>('0' + RealDigit(x, i));
    text[p++] = 'e';
    const auto [end, ec] = std::to_chars(text + p, text + sizeof text, x->exponent);
    double v = 0;
    const auto result = std::from_chars(text, end, v);
    // from_chars leaves v unchanged when the result is out of range, so the sign of the exponent
    // tells overflow from underflow.
    if (result.ec == std::errc::result_out_of_range)
        v = x->exponent > 0 ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        return std::numeric_limits<double>::quiet_NaN();
    // A parsed v already has its minus sign but HUGE_VAL does not; fabs lets one negation serve
    // both.
    return x->kind < 0 ? -std::fabs(v) : v;
}

namespace {

constexpr int kBigIntMaxDigits = (BigIntSaturatingBits + BigIntDigitBits - 1) / BigIntDigitBits;
constexpr std::uint32_t kChunkBase = 1000000000;  // nine decimal digits
constexpr int kChunkDigits = 9;
// 10^(9 x 58) > 2^1700.
constexpr int kBigIntMaxChunks = 58;

// The magnitude's base-10^9 chunks, least significant first, by long
// division of a copy of its 28-bit digits: the count of chunks.
int DecimalChunks(const std::uint32_t *digits, int used, std::uint32_t *chunks)
{
    // Holds 61 digits, as 60 x 28 = 1680 bits fall short of 1700. The caller's bit count keeps
    // used within that.
    std::uint32_t work[kBigIntMaxDigits];
    for (int i = 0; i < used; ++i)
        work[i] = digits[i];
    int count = 0;
    while (used > 0 && count < kBigIntMaxChunks) {
        std::uint64_t remainder = 0;
        for (int i = used - 1; i >= 0; --i) {
            // The remainder is below 10^9, less than 2^30, so 28 more bits fit easily in 64, and
            // the quotient digit stays below 2^28.
            const std::uint64_t current = (remainder << BigIntDigitBits) + work[i];
            work[i] = static_cast<std::uint32_t>(current / kChunkBase);
            remainder = current % kChunkBase;
        }
        chunks[count++] = static_cast<std::uint32_t>(remainder);
        while (used > 0 && work[used - 1] == 0)
            --used;
    }
    return count;
}

} // namespace

void BigIntToReal(const TBigIntDigits *big, TBcdReal *out)
{
    int used = big->digits ? big->used : 0;
    // Zero digits at the top would make the bit count below too large, so they are trimmed first.
    while (used > 0 && big->digits[used - 1] == 0)
        --used;
    const bool negative = big->sign != 0;
    TBcdReal sum = RealZero;
    if (used > 0) {
        const int bits = (used - 1) * BigIntDigitBits + std::bit_width(big->digits[used - 1]);
        if (bits > BigIntSaturatingBits) {
            sum = RealMax;
        } else {
            // The exact decimal digits: the first 15 make the mantissa, and
            // whether any digit after them is non-zero settles a tie of the
            // 12-digit rounding (half to even only when the value is one).
            std::uint32_t chunks[kBigIntMaxChunks];
            const int count = DecimalChunks(big->digits, used, chunks);
            std::uint64_t mantissa = 0;
            int taken = 0;
            int written = 0;
            bool dropped = false;
            for (int c = count - 1; c >= 0; --c) {
                std::uint32_t divisor = kChunkBase / 10;
                for (int k = 0; k < kChunkDigits; ++k, divisor /= 10) {
                    const std::uint32_t digit = chunks[c] / divisor % 10;
                    // Zeros are skipped before the first non-zero digit but counted after it:
                    // chunks 1 and 5 mean 1000000005, so written reaches 10 and the exponent is 9.
                    if (written == 0 && digit == 0)
                        continue;
                    ++written;
                    if (taken < RealDigits) {
                        mantissa |= std::uint64_t{digit} << (4 * (RealDigits - 1 - taken));
                        ++taken;
                    } else if (digit != 0) {
                        dropped = true;
                    }
                }
            }
            sum = TBcdReal{0, 0x10, KindPositive, written - 1, mantissa};
            RoundReal12(dropped ? ErrInexact : ErrNone, &sum, false);
        }
    }
    if (negative && !IsRealZero(&sum))
        NegateRealInPlace(&sum);
    *out = sum;
    // RealZero and RealMax hold 0 as their type, so it is set here for every path.
    out->spare = 0;
    out->type = 0x10;
}
