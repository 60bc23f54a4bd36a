/*
 * Turns decimal text into real records and back for the tests' tables. R gathers the digits
 * without the point, works out the exponent from where the point stood, and packs the digits from
 * the top nibble down. Text prints the stored nibbles as they are, without normalising, so a
 * malformed record stays visible in a failure message.
 */
#include "tests/Tamsk/numbers/real/real_text.h"

#include <cstdlib>
#include <stdexcept>

TBcdReal R(const std::string &text)
{
    if (text == "inf")
        return RealPlusInfinity;
    if (text == "-inf")
        return RealMinusInfinity;
    if (text == "undef")
        return RealUndefined;
    std::size_t p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+'))
        negative = text[p++] == '-';
    std::string digits;
    int pointPosition = -1;
    for (; p < text.size() && text[p] != 'E' && text[p] != 'e'; ++p) {
        if (text[p] == '.')
            pointPosition = static_cast<int>(digits.size());
        else
            digits += text[p];
    }
    if (pointPosition < 0)
        pointPosition = static_cast<int>(digits.size());
    int exponent = p < text.size() ? std::atoi(text.c_str() + p + 1) : 0;
    std::size_t first = digits.find_first_not_of('0');
    // All zeros, or no digits, give plain zero; a sign or exponent is dropped.
    if (first == std::string::npos)
        return RealZero;
    // For 0.00123E5 the digits are 000123, the point is at 1 and the first nonzero digit at 3, so
    // 5 + 1 - 3 - 1 = 2, as in 1.23E2.
    exponent += pointPosition - static_cast<int>(first) - 1;
    digits = digits.substr(first);
    if (digits.size() > 16)
        throw std::invalid_argument("more than 16 digits: " + text);
    TBcdReal r{0, 0, negative ? KindNegative : KindPositive, exponent, 0};
    // A 16-digit string puts its first digit in the carry nibble; the
    // exponent stays that of d1.
    const int top = digits.size() == 16 ? 15 : 14;
    if (digits.size() == 16)
        r.exponent -= 1;
    for (std::size_t i = 0; i < digits.size(); ++i)
        r.mantissa |= static_cast<std::uint64_t>(digits[i] - '0') << (4 * (top - static_cast<int>(i)));
    return r;
}

std::string Text(const TBcdReal &x)
{
    switch (x.kind) {
    case KindUndefined:
        // The empty marker shares its kind with undefined; exponent 1 and a zero mantissa tell it
        // apart.
        return x.exponent == 1 && x.mantissa == 0 ? "empty" : "undef";
    case KindPlusInfinity:
        return "inf";
    case KindMinusInfinity:
        return "-inf";
    default:
        break;
    }
    std::string s = x.kind == KindNegative ? "-" : "";
    if (x.mantissa & MantissaCarryMask)
        s += static_cast<char>('0' + (x.mantissa >> 60));
    s += static_cast<char>('0' + ((x.mantissa >> 56) & 0xF));
    s += '.';
    for (int i = 2; i <= 15; ++i)
        s += static_cast<char>('0' + ((x.mantissa >> (4 * (15 - i))) & 0xF));
    s.append("E").append(std::to_string(x.exponent));
    if (x.kind == KindDate)
        s += "d";
    else if (x.kind != KindPositive && x.kind != KindNegative)
        s += "?kind" + std::to_string(x.kind);
    return s;
}

// Taken by value, so rounding in place leaves the caller's record alone.
std::string Text12(TBcdReal x)
{
    RoundReal12(ErrNone, &x, false);
    return Text(x);
}
