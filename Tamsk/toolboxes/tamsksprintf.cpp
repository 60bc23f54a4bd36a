#include "Tamsk/toolboxes/tamsksprintf.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The digits must not depend on the host: no fused multiply-add (GCC in
// ISO mode never contracts).
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

// Widths and precisions beyond this count as this: a longer text could not
// be reported in the 32-bit length anyway.
constexpr int kFieldLimit = 0x3FFFFFFF;

struct TArgs {
    va_list list;
};

struct TConversion;

struct TDirective {
    bool left = false;     // "-"
    bool plus = false;     // "+"
    bool space = false;    // " "
    bool alt = false;      // "#"
    bool alt2 = false;     // "!"
    bool zero = false;     // "0"
    int width = 0;
    int precision = -1;    // -1 when not given
    int longs = 0;         // 1 for "l", 2 for "ll"
    const TConversion *conv = nullptr;
};

enum class TConvKind : std::uint8_t {
    Signed, Unsigned, Pointer, Fixed, Exponent, General, HexFloat,
    Char, String, FreedString, Quoted, QuotedWrapped, QuotedIdent, Count, Percent,
};

using TConvert = void (*)(TTextAccum *, const TDirective &, TArgs &);

struct TConversion {
    char letter;
    std::uint8_t base;     // of integers
    TConvKind kind;
    const char *digits;    // digit set of integers
    char exponent;         // letter of floats; "E" and "P" also write NAN and INF in capitals
    const char *prefix;    // what "#" puts before an integer
    TConvert convert;
};

struct TFlag {
    char letter;
    bool TDirective::*flag;
};

constexpr TFlag kFlags[] = {
    {'-', &TDirective::left},
    {'+', &TDirective::plus},
    {' ', &TDirective::space},
    {'#', &TDirective::alt},
    {'!', &TDirective::alt2},
    {'0', &TDirective::zero},
};

// ---- output

void Put(TTextAccum *acc, const char *bytes, std::int64_t n)
{
    TextAccumAppend(acc, bytes, static_cast<int>(std::min<std::int64_t>(n, INT_MAX)));
}

void PutRun(TTextAccum *acc, char byte, std::int64_t n)
{
    TextAccumAppendRun(acc, byte, static_cast<int>(std::min<std::int64_t>(n, INT_MAX)));
}

// Spaces that pad a field of length bytes to the width: LeadPad before a
// right-justified field, TrailPad after a left-justified one.
void LeadPad(TTextAccum *acc, const TDirective &d, std::int64_t length)
{
    if (!d.left)
        PutRun(acc, ' ', d.width - length);
}

void TrailPad(TTextAccum *acc, const TDirective &d, std::int64_t length)
{
    if (d.left)
        PutRun(acc, ' ', d.width - length);
}

void PutField(TTextAccum *acc, const TDirective &d, const char *bytes, int n)
{
    LeadPad(acc, d, n);
    Put(acc, bytes, n);
    TrailPad(acc, d, n);
}

char SignOf(const TDirective &d, bool negative)
{
    return negative ? '-' : d.plus ? '+' : d.space ? ' ' : 0;
}

int BoundedLength(const char *text, int limit)
{
    int n = 0;
    while (n < limit && text[n])
        ++n;
    return n;
}

// ---- integers

void ConvertInteger(TTextAccum *acc, const TDirective &d, TArgs &args)
{
    const TConversion &c = *d.conv;
    std::uint64_t magnitude;
    char sign = 0;
    if (c.kind == TConvKind::Pointer) {
        magnitude = reinterpret_cast<std::uintptr_t>(va_arg(args.list, void *));
    } else if (c.kind == TConvKind::Signed) {
        const std::int64_t value = d.longs == 2 ? va_arg(args.list, long long)
                                 : d.longs == 1 ? va_arg(args.list, long)
                                                : va_arg(args.list, int);
        magnitude = static_cast<std::uint64_t>(value);
        if (value < 0)
            magnitude = 0 - magnitude;
        sign = SignOf(d, value < 0);
    } else {
        magnitude = d.longs == 2 ? va_arg(args.list, unsigned long long)
                  : d.longs == 1 ? va_arg(args.list, unsigned long)
                                 : va_arg(args.list, unsigned);
    }

    char digits[24]; // 64 bits take 22 octal digits
    char *first = std::end(digits);
    do {
        *--first = c.digits[magnitude % c.base];
        magnitude /= c.base;
    } while (magnitude);
    const int count = static_cast<int>(std::end(digits) - first);

    int precision = d.precision;
    if (d.zero && !d.left)
        precision = std::max(precision, d.width - (sign != 0));
    const int zeros = std::max(precision - count, 0);
    // The octal "0" is only added where the digits do not already start so.
    const bool prefixed = d.alt && (c.base != 8 || (zeros == 0 && *first != '0'));
    const char *prefix = prefixed ? c.prefix : "";
    const int prefixLength = static_cast<int>(std::strlen(prefix));

    const std::int64_t length = (sign != 0) + prefixLength + std::int64_t(zeros) + count;
    LeadPad(acc, d, length);
    if (sign)
        Put(acc, &sign, 1);
    Put(acc, prefix, prefixLength);
    PutRun(acc, '0', zeros);
    Put(acc, first, count);
    TrailPad(acc, d, length);
}

// ---- floats

// A float as text: sign, whole part, point, zeros, the significant digits of
// the fraction, zeros, exponent. Runs of zeros are counted, not stored, so
// that a huge precision needs no memory.
struct TFloatText {
    char sign = 0;
    char whole[352];      // up to 310 digits for the largest double
    int wholeLength = 0;
    bool point = false;
    int leadZeros = 0;
    char fraction[26];    // at most 26 significant digits are generated
    int fractionLength = 0;
    int tailZeros = 0;
    char exponent[6];
    int exponentLength = 0;

    std::int64_t Length() const
    {
        return (sign != 0) + wholeLength + point + std::int64_t(leadZeros) + fractionLength +
               tailZeros + exponentLength;
    }
};

// The largest number of characters a double takes in fixed notation with
// every digit of its exact binary value: 309 whole digits, the point and
// 1074 fraction digits.
constexpr int kExactTextSize = 309 + 1 + 1074 + 8;
constexpr int kExactFractionDigits = 1074;

// A finite value >= 0 rounded half away from zero on its exact decimal
// expansion: its first significant digits and the decimal exponent of the
// first. No digits (count 0) for a value that rounds to zero.
struct TRoundedDigits {
    char digits[26];
    int count = 0;
    int exp = 0;
    int next = 0;   // the digit the cursor gives next

    // The next digit while digits remain, else "0".
    char NextDigit() { return next < count ? digits[next++] : '0'; }
    int Left() const { return count - next; }
};

// Rounds to at most maxDigits significant digits and, when lastPosition is
// given, to no digit below 10^lastPosition.
TRoundedDigits RoundExactly(double value, int maxDigits, int lastPosition = INT_MIN)
{
    TRoundedDigits out;
    char text[kExactTextSize];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kExactFractionDigits);
    if (r.ec != std::errc())
        return out;
    const char *point = std::find(text, r.ptr, '.');
    const int wholeLength = static_cast<int>(point - text);
    // The digits without the point: digit i stands for 10^(wholeLength - 1 - i).
    const auto digitAt = [&](std::int64_t i) -> char {
        if (i < wholeLength)
            return text[i];
        const std::int64_t j = i + 1;
        return j < r.ptr - text ? text[j] : '0';
    };
    const std::int64_t digitCount = (r.ptr - text) - (point < r.ptr ? 1 : 0);
    std::int64_t first = 0;
    while (first < digitCount && digitAt(first) == '0')
        ++first;
    if (first == digitCount)
        return out;
    const int exp = wholeLength - 1 - static_cast<int>(first);
    std::int64_t keep = maxDigits;
    if (lastPosition != INT_MIN)
        keep = std::min<std::int64_t>(keep, std::int64_t(exp) - lastPosition + 1);
    if (keep < 0)
        return out;
    for (std::int64_t i = 0; i < keep; ++i)
        out.digits[i] = digitAt(first + i);
    out.count = static_cast<int>(keep);
    out.exp = exp;
    if (digitAt(first + keep) < '5')
        return out;
    // Half or more of the last kept digit: carry upwards.
    int i = out.count - 1;
    while (i >= 0 && out.digits[i] == '9')
        out.digits[i--] = '0';
    if (i >= 0) {
        ++out.digits[i];
        return out;
    }
    // All nines, or nothing kept: the next power of ten.
    out.digits[0] = '1';
    std::fill(out.digits + 1, out.digits + std::max(out.count, 1), '0');
    out.count = std::max(out.count, 1);
    out.exp = exp + 1;
    return out;
}

void PutInfinity(TTextAccum *acc, const TDirective &d, char sign, bool upper)
{
    char text[4];
    int n = 0;
    if (sign == '-' || sign == '+')
        text[n++] = sign;
    std::memcpy(text + n, upper ? "INF" : "inf", 3);
    PutField(acc, d, text, n + 3);
}

void ConvertFloat(TTextAccum *acc, const TDirective &d, TArgs &args)
{
    double value = va_arg(args.list, double);
    const TConversion &c = *d.conv;
    const bool upper = c.exponent == 'E';
    TConvKind kind = c.kind;
    int precision = d.precision < 0 ? 6 : d.precision;
    if (kind == TConvKind::General && precision > 0)
        --precision;
    if (std::isnan(value)) {
        PutField(acc, d, upper ? "NAN" : "nan", 3);
        return;
    }

    TFloatText t;
    t.sign = SignOf(d, value < 0);
    value = std::fabs(value);
    if (std::isinf(value)) {
        PutInfinity(acc, d, t.sign, upper);
        return;
    }
    const int significant = d.alt2 ? 26 : 16;
    // In exponent form (and to choose the general form's notation) the
    // digits are rounded to 1 + precision significant ones; in fixed form at
    // the precision's last fraction digit.
    TRoundedDigits digits = kind == TConvKind::Fixed
                                ? RoundExactly(value, significant, -std::min(precision, kExactFractionDigits + 1))
                                : RoundExactly(value, std::min(precision + 1, significant));
    int exp = digits.count > 0 ? digits.exp : 0;
    bool trimZeros = false;
    if (kind == TConvKind::General) {
        trimZeros = !d.alt;
        if (exp < -4 || exp > precision) {
            kind = TConvKind::Exponent;
        } else {
            precision -= exp;
            kind = TConvKind::Fixed;
        }
    }

    const int wholeExp = kind == TConvKind::Exponent ? 0 : exp;
    if (wholeExp < 0)
        t.whole[t.wholeLength++] = '0';
    for (int i = 0; i <= wholeExp; ++i)
        t.whole[t.wholeLength++] = digits.NextDigit();
    t.point = precision > 0 || d.alt;
    int remaining = precision;
    if (wholeExp < 0) {
        t.leadZeros = std::min(-wholeExp - 1, remaining);
        remaining -= t.leadZeros;
    }
    for (; remaining > 0 && digits.Left() > 0; --remaining)
        t.fraction[t.fractionLength++] = digits.NextDigit();
    t.tailZeros = remaining;

    if (trimZeros && t.point) {
        t.tailZeros = 0;
        while (t.fractionLength > 0 && t.fraction[t.fractionLength - 1] == '0')
            --t.fractionLength;
        if (t.fractionLength == 0) {
            t.leadZeros = 0;
            t.point = false;
        }
    }
    if (kind == TConvKind::Exponent) {
        int magnitude = exp < 0 ? -exp : exp;
        t.exponent[t.exponentLength++] = c.exponent;
        t.exponent[t.exponentLength++] = exp < 0 ? '-' : '+';
        if (magnitude >= 100) {
            t.exponent[t.exponentLength++] = static_cast<char>('0' + magnitude / 100);
            magnitude %= 100;
        }
        t.exponent[t.exponentLength++] = static_cast<char>('0' + magnitude / 10);
        t.exponent[t.exponentLength++] = static_cast<char>('0' + magnitude % 10);
    }

    std::int64_t length = t.Length();
    std::int64_t zeros = 0;
    if (d.zero && !d.left && length < d.width) {
        zeros = d.width - length;
        length = d.width;
    }
    LeadPad(acc, d, length);
    if (t.sign)
        Put(acc, &t.sign, 1);
    PutRun(acc, '0', zeros);
    Put(acc, t.whole, t.wholeLength);
    if (t.point)
        Put(acc, ".", 1);
    PutRun(acc, '0', t.leadZeros);
    Put(acc, t.fraction, t.fractionLength);
    PutRun(acc, '0', t.tailZeros);
    Put(acc, t.exponent, t.exponentLength);
    TrailPad(acc, d, length);
}

// A float in hexadecimal, as the C library writes it: "0x", the leading
// digit (1, or 0 for zero and subnormals), the 52 bits of the fraction in
// 13 hex digits, "p" and the binary exponent in decimal. Without a
// precision every digit of the value is written, trailing zeros left out;
// with one the fraction is rounded to that many digits, ties to even (a
// carry may make the leading digit 2).
void ConvertHexFloat(TTextAccum *acc, const TDirective &d, TArgs &args)
{
    const double value = va_arg(args.list, double);
    const TConversion &c = *d.conv;
    const bool upper = c.exponent == 'P';
    char special[5];
    int specialLength = 0;
    if (const char sign = SignOf(d, std::signbit(value)); sign)
        special[specialLength++] = sign;
    if (std::isnan(value) || std::isinf(value)) {
        std::memcpy(special + specialLength, std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        PutField(acc, d, special, specialLength + 3);
        return;
    }

    constexpr int kFractionDigits = 13;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    int lead = biased != 0;
    const int exponent = biased != 0 ? biased - 1023 : fraction != 0 ? -1022 : 0;
    int digitCount = kFractionDigits;
    if (d.precision < 0) {
        for (; digitCount > 0 && (fraction & 0xF) == 0; --digitCount)
            fraction >>= 4;
    } else if (d.precision < kFractionDigits) {
        digitCount = d.precision;
        const int dropped = 4 * (kFractionDigits - digitCount);
        const std::uint64_t rest = fraction & ((std::uint64_t(1) << dropped) - 1);
        const std::uint64_t half = std::uint64_t(1) << (dropped - 1);
        fraction >>= dropped;
        const bool odd = digitCount > 0 ? (fraction & 1) != 0 : (lead & 1) != 0;
        if (rest > half || (rest == half && odd)) {
            ++fraction;
            if (fraction >> (4 * digitCount)) {
                fraction = 0;
                ++lead;
            }
        }
    }
    const std::int64_t tailZeros = std::max(d.precision - kFractionDigits, 0);

    char text[40];
    int n = 0;
    text[n++] = c.digits[lead];
    if (digitCount > 0 || tailZeros > 0 || d.alt)
        text[n++] = '.';
    for (int i = digitCount - 1; i >= 0; --i)
        text[n++] = c.digits[(fraction >> (4 * i)) & 0xF];
    char power[8];
    int powerLength = 0;
    power[powerLength++] = c.exponent;
    power[powerLength++] = exponent < 0 ? '-' : '+';
    const auto magnitude = std::to_chars(power + powerLength, std::end(power), exponent < 0 ? -exponent : exponent);
    powerLength = static_cast<int>(magnitude.ptr - power);

    const std::int64_t body = specialLength + 2 + n + tailZeros + powerLength;
    const std::int64_t zeros = d.zero && !d.left ? std::max<std::int64_t>(d.width - body, 0) : 0;
    const std::int64_t length = body + zeros;
    LeadPad(acc, d, length);
    Put(acc, special, specialLength);
    Put(acc, c.prefix, 2);
    PutRun(acc, '0', zeros);
    Put(acc, text, n);
    PutRun(acc, '0', tailZeros);
    Put(acc, power, powerLength);
    TrailPad(acc, d, length);
}

// ---- characters and texts

void ConvertChar(TTextAccum *acc, const TDirective &d, TArgs &args)
{
    const char byte = static_cast<char>(va_arg(args.list, int));
    PutField(acc, d, &byte, 1);
}

void ConvertPercent(TTextAccum *acc, const TDirective &d, TArgs &)
{
    PutField(acc, d, "%", 1);
}

void ConvertString(TTextAccum *acc, const TDirective &d, TArgs &args)
{
    char *text = va_arg(args.list, char *);
    const int limit = d.precision >= 0 ? d.precision : kFieldLimit;
    PutField(acc, d, text, text ? BoundedLength(text, limit) : 0);
    if (d.conv->kind == TConvKind::FreedString)
        std::free(text);
}

void ConvertQuoted(TTextAccum *acc, const TDirective &d, TArgs &args)
{
    const char *text = va_arg(args.list, const char *);
    const TConvKind kind = d.conv->kind;
    const char quote = kind == TConvKind::QuotedIdent ? '"' : '\'';
    const bool wrap = kind == TConvKind::QuotedWrapped && text;
    if (!text)
        text = kind == TConvKind::QuotedWrapped ? "NULL" : "(NULL)";

    const int limit = d.precision >= 0 ? d.precision : kFieldLimit;
    int count = 0, quotes = 0;
    for (; count < limit && text[count]; ++count)
        quotes += text[count] == quote;
    const std::int64_t length = std::int64_t(count) + quotes + (wrap ? 2 : 0);

    LeadPad(acc, d, length);
    if (wrap)
        Put(acc, &quote, 1);
    // Each run ends with a quote and the next run starts with it again.
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (text[i] == quote) {
            Put(acc, text + start, i + 1 - start);
            start = i;
        }
    Put(acc, text + start, count - start);
    if (wrap)
        Put(acc, &quote, 1);
    TrailPad(acc, d, length);
}

void ConvertCount(TTextAccum *acc, const TDirective &, TArgs &args)
{
    if (int *slot = va_arg(args.list, int *))
        *slot = acc->length;
}

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

using K = TConvKind;
constexpr TConversion kConversions[] = {
    {'d', 10, K::Signed,        kLowerDigits, 0,   "",   ConvertInteger},
    {'i', 10, K::Signed,        kLowerDigits, 0,   "",   ConvertInteger},
    {'u', 10, K::Unsigned,      kLowerDigits, 0,   "",   ConvertInteger},
    {'o',  8, K::Unsigned,      kLowerDigits, 0,   "0",  ConvertInteger},
    {'x', 16, K::Unsigned,      kLowerDigits, 0,   "0x", ConvertInteger},
    {'X', 16, K::Unsigned,      kUpperDigits, 0,   "0X", ConvertInteger},
    {'p', 16, K::Pointer,       kLowerDigits, 0,   "0x", ConvertInteger},
    {'f',  0, K::Fixed,         nullptr,      'e', "",   ConvertFloat},
    {'F',  0, K::Fixed,         nullptr,      'E', "",   ConvertFloat},
    {'e',  0, K::Exponent,      nullptr,      'e', "",   ConvertFloat},
    {'E',  0, K::Exponent,      nullptr,      'E', "",   ConvertFloat},
    {'g',  0, K::General,       nullptr,      'e', "",   ConvertFloat},
    {'G',  0, K::General,       nullptr,      'E', "",   ConvertFloat},
    {'a', 16, K::HexFloat,      kLowerDigits, 'p', "0x", ConvertHexFloat},
    {'A', 16, K::HexFloat,      kUpperDigits, 'P', "0X", ConvertHexFloat},
    {'c',  0, K::Char,          nullptr,      0,   "",   ConvertChar},
    {'s',  0, K::String,        nullptr,      0,   "",   ConvertString},
    {'z',  0, K::FreedString,   nullptr,      0,   "",   ConvertString},
    {'q',  0, K::Quoted,        nullptr,      0,   "",   ConvertQuoted},
    {'Q',  0, K::QuotedWrapped, nullptr,      0,   "",   ConvertQuoted},
    {'w',  0, K::QuotedIdent,   nullptr,      0,   "",   ConvertQuoted},
    {'n',  0, K::Count,         nullptr,      0,   "",   ConvertCount},
    {'%',  0, K::Percent,       nullptr,      0,   "",   ConvertPercent},
};

// ---- directives

// Decimal digits at p, saturating at kFieldLimit.
int ReadCount(const char *&p)
{
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<std::int64_t>(value * 10 + (*p - '0'), kFieldLimit);
    return static_cast<int>(value);
}

int Magnitude(int value)
{
    return value < 0 ? (value < -kFieldLimit ? kFieldLimit : -value) : std::min(value, kFieldLimit);
}

// Reads the directive after a "%" and moves p past it; false for an unknown
// letter or the end of the format.
bool ParseDirective(const char *&p, TArgs &args, TDirective &d)
{
    for (;; ++p) {
        const TFlag *flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                         [&](const TFlag &f) { return f.letter == *p; });
        if (flag == std::end(kFlags))
            break;
        d.*(flag->flag) = true;
    }
    if (*p == '*') {
        const int width = va_arg(args.list, int);
        ++p;
        d.left = d.left || width < 0;
        d.width = Magnitude(width);
    } else {
        d.width = ReadCount(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            d.precision = Magnitude(va_arg(args.list, int));
            ++p;
        } else {
            d.precision = ReadCount(p);
        }
    }
    for (; *p == 'l' && d.longs < 2; ++p)
        ++d.longs;
    for (const TConversion &c : kConversions)
        if (c.letter == *p) {
            d.conv = &c;
            ++p;
            return true;
        }
    return false;
}

} // namespace

void FormatToAccum(TTextAccum *acc, const char *format, va_list args)
{
    if (!acc || !format)
        return;
    TArgs a;
    va_copy(a.list, args);
    for (const char *p = format;;) {
        const char *mark = std::strchr(p, '%');
        if (!mark) {
            Put(acc, p, StrLen30(p));
            break;
        }
        Put(acc, p, mark - p);
        p = mark + 1;
        TDirective d;
        if (!ParseDirective(p, a, d))
            break;
        d.conv->convert(acc, d, a);
    }
    va_end(a.list);
}

int VFormatInto(char *buffer, const char *format, va_list args)
{
    TTextAccum acc;
    TextAccumInit(&acc, buffer, kFormatBufferSize, 0);
    FormatToAccum(&acc, format, args);
    TextAccumFinish(&acc);
    return acc.length;
}

int StrLen30(const char *text)
{
    return text ? static_cast<int>(std::strlen(text) & 0x3FFFFFFF) : 0;
}
