/*
 * Computes on raw 64-bit values and cuts each arithmetic result to a width, whose sign selects
 * signed or unsigned reading. Every width goes through NormalWidth first, so callers may pass ones
 * outside the limits.
 */
#include "Tamsk/builtins/operators/integer_arithmetic.h"

#include <limits>

namespace {

int NormalWidth(int width)
{
    if (width == 0 || width > 64)
        return 64;
    return width < -63 ? -63 : width;
}

} // namespace

std::uint64_t WrapToWidth(std::uint64_t value, int width)
{
    width = NormalWidth(width);
    const int bits = width < 0 ? -width : width;
    // Full width leaves early because a shift by 64 is undefined. Below that, 200 stays 200 at
    // width 8, while at -8 its bit 7 is set, the upper bits are filled and the value is -56.
    if (bits >= 64)
        return value;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    value &= mask;
    if (width < 0 && ((value >> (bits - 1)) & 1))
        value |= ~mask;
    return value;
}

std::uint64_t IntegerSum(std::uint64_t a, std::uint64_t b, int width, bool subtract)
{
    return WrapToWidth(subtract ? a - b : a + b, width);
}

std::uint64_t IntegerProduct(std::uint64_t a, std::uint64_t b, int width) { return WrapToWidth(a * b, width); }

TErrorCode IntegerQuotient(std::uint64_t a, std::uint64_t b, int width, std::uint64_t *out)
{
    *out = 0;
    if (b == 0)
        return a == 0 ? ErrZeroOverZero : ErrDivideByZero;
    if (NormalWidth(width) < 0) {
        const auto x = static_cast<std::int64_t>(a), y = static_cast<std::int64_t>(b);
        // The one quotient that leaves 64 bits wraps to itself.
        const std::int64_t q = x == std::numeric_limits<std::int64_t>::min() && y == -1 ? x : x / y;
        *out = WrapToWidth(static_cast<std::uint64_t>(q), width);
    } else {
        *out = WrapToWidth(a / b, width);
    }
    return ErrNone;
}

std::uint64_t IntegerRemainder(std::uint64_t a, std::uint64_t b, int width)
{
    if (b == 0)
        return WrapToWidth(a, width);
    if (NormalWidth(width) < 0) {
        const auto x = static_cast<std::int64_t>(a), y = static_cast<std::int64_t>(b);
        // A divisor of -1 is answered directly, since the smallest 64-bit value % -1 is undefined
        // in C++.
        const std::int64_t r = y == -1 ? 0 : x % y;
        return WrapToWidth(static_cast<std::uint64_t>(r), width);
    }
    return WrapToWidth(a % b, width);
}

TErrorCode IntegerPower(std::uint64_t a, std::uint64_t b, int width, std::uint64_t *out)
{
    *out = 0;
    if (b == 0) {
        if (a == 0)
            return ErrUndefinedResult;
        *out = WrapToWidth(1, width);
        return ErrNone;
    }
    std::uint64_t result = 1;
    // Products wrap modulo 2^64, which keeps the low bits right, so one cut at the end is enough.
    // 3^5 multiplies 3 by 81 to give 243, or -13 at width -8.
    for (; b; b >>= 1) {
        if (b & 1)
            result *= a;
        a *= a;
    }
    *out = WrapToWidth(result, width);
    return ErrNone;
}

int IntegerOrder(std::uint64_t a, int widthA, std::uint64_t b, int widthB)
{
    if (NormalWidth(widthA) < 0 && NormalWidth(widthB) < 0) {
        const auto x = static_cast<std::int64_t>(a), y = static_cast<std::int64_t>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // One unsigned width makes both sides unsigned, so a signed -1 against an unsigned 1 gives 1.
    return a < b ? -1 : a > b ? 1 : 0;
}
