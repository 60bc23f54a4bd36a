// Arithmetic of integer objects on their 64-bit values: sums, products,
// quotients, remainders and powers wrap to the width of the left operand
// (a negative width is signed: the value is sign-extended above it), and
// orders compare signed only when both widths are signed.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>

// The value as an integer object of that width holds it (1..64 unsigned,
// -1..-63 signed; 0 and beyond the limits as NewInteger reads them).
std::uint64_t WrapToWidth(std::uint64_t value, int width);

std::uint64_t IntegerSum(std::uint64_t a, std::uint64_t b, int width, bool subtract);
std::uint64_t IntegerProduct(std::uint64_t a, std::uint64_t b, int width);
// Truncated toward zero, signed for a signed width. A zero divisor gives
// ErrDivideByZero, or ErrZeroOverZero when a is 0 too, as real division does.
TErrorCode IntegerQuotient(std::uint64_t a, std::uint64_t b, int width, std::uint64_t *out);
// The remainder with the sign of a for a signed width; a MOD 0 is a.
std::uint64_t IntegerRemainder(std::uint64_t a, std::uint64_t b, int width);
// a^b for b >= 0 by square and multiply; 0^0 is ErrUndefinedResult.
TErrorCode IntegerPower(std::uint64_t a, std::uint64_t b, int width, std::uint64_t *out);
// -1, 0 or 1: a against b, signed when both widths are signed.
int IntegerOrder(std::uint64_t a, int widthA, std::uint64_t b, int widthB);
// The exponent is negative: b holds a negative value in a signed width.
inline bool IsNegativeInteger(std::uint64_t value, int width) { return width < 0 && (value >> 63) != 0; }
