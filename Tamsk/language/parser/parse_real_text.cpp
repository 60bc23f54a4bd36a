/*
 * Reads a real number from text into its decimal form. Special words are tried first; then one
 * pass over the units packs the digits into the mantissa, four bits each from the top, while
 * counting the exponent. A degree sign hands the rest to the sexagesimal reader, which adds
 * minutes and seconds as a fraction of a degree. The rounded variant runs the same reading and
 * then shortens the result to 12 digits.
 */
#include "Tamsk/language/parser/parse_real_text.h"

#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <climits>
#include <cstdint>

namespace {

struct TSpecialWord {
    const char16_t *text;
    int length;
    const TBcdReal *value;
};

// Compared case for case, in this order, before any sign.
const TSpecialWord kSpecialWords[] = {
    {u"NaN", 3, &RealUndefined},
    {u"+Inf", 4, &RealPlusInfinity},
    {u"Inf", 3, &RealPlusInfinity},
    {u"-Inf", 4, &RealMinusInfinity},
};

// Exponents and sexagesimal fields are bounded while they are read.
constexpr std::int32_t kExponentDigitsLimit = 49999;
constexpr std::int64_t kSexagesimalFieldLimit = 1000000;
// Fifteen digits keep the fraction well within 64 bits.
constexpr int kFractionSecondDigits = 15;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// A mark of 0 means that there is none, and must not match the terminating 0 of the text.
bool Is(char16_t c, char16_t mark) { return mark != 0 && c == mark; }

bool StartsWith(const char16_t *text, const char16_t *word)
{
    // A text shorter than the word differs at its terminating 0, so nothing is read beyond it.
    for (; *word; ++text, ++word)
        if (*text != *word)
            return false;
    return true;
}

// The type byte is left alone.
void SetUndefined(TBcdReal *out)
{
    out->kind = KindUndefined;
    out->exponent = 0;
    out->mantissa = 0;
}

TErrorCode Fail(TErrorCode code, TBcdReal *out, const char16_t *at, const char16_t **end)
{
    SetUndefined(out);
    if (end)
        *end = at;
    return code;
}

TErrorCode Finish(const char16_t *at, const char16_t **end, bool strict)
{
    if (end)
        *end = at;
    // Strict reading demands that the text ends here; out and end are already set even when this
    // answers an error.
    return strict && *at != 0 ? ErrSyntax : ErrNone;
}

// Decimal digits as an integer; false once the running value passes a million.
bool ReadSexagesimalField(const char16_t *&p, std::int64_t *value)
{
    *value = 0;
    while (IsDigit(*p)) {
        *value = *value * 10 + (*p - u'0');
        // Tested after each digit, so the value cannot overflow; exactly 1000000 still passes.
        if (*value > kSexagesimalFieldLimit)
            return false;
        ++p;
    }
    return true;
}

// After the degree sign: minutes, then optionally U+2032, seconds with a
// fraction and U+2033. out holds the degrees read so far.
TErrorCode ReadSexagesimal(const char16_t *&p, TBcdReal *out, bool negative, const TNumberMarks *marks)
{
    std::int64_t minutes = 0, seconds = 0;
    TBcdReal fraction = RealZero;
    // A field without digits reads as 0, so a bare "12°" is complete.
    if (!ReadSexagesimalField(p, &minutes))
        return ErrSyntax;
    if (*p == MinuteSign) {
        ++p;
        if (!ReadSexagesimalField(p, &seconds))
            return ErrSyntax;
        if (Is(*p, marks->decimalMark)) {
            ++p;
            std::int64_t digits = 0;
            int count = 0;
            for (; IsDigit(*p) && count < kFractionSecondDigits; ++p, ++count)
                digits = digits * 10 + (*p - u'0');
            if (digits != 0) {
                Int64ToReal(digits, &fraction);
                // Moves the mark in front of the digits read: ".25" gives 25 with exponent 1, less
                // 2 is -1, thus 0.25.
                fraction.exponent -= count;
            }
        }
        if (*p == SecondSign)
            ++p;
    }

    // Everything is summed in seconds and divided once: 30′45.5″ is 1800 + 45.5 = 1845.5 seconds,
    // about 0.51264 degrees.
    TBcdReal total, part;
    Int64ToReal(minutes, &part);
    MulReal(&part, &RealSixty, &total);
    Int64ToReal(seconds, &part);
    AddReal(&total, &part, &total, false);
    AddReal(&total, &fraction, &total, false);
    DivReal(&total, &Real3600, &total);

    TBcdReal degrees = *out;
    if (degrees.mantissa == 0)
        SetRealValue(&degrees, &RealZero);
    // Minutes and seconds carry no sign of their own, so for a negative entry they must lead away
    // from zero: −12°30′ is -12.5.
    AddReal(&degrees, &total, out, negative);
    return ErrNone;
}

} // namespace

// Only the decimal mark depends on the settings; the other two marks are fixed.
TNumberMarks LanguageNumberMarks(char16_t decimalMark)
{
    return TNumberMarks{decimalMark, u'\u1D07', u'\u2212'};
}

TErrorCode ParseRealText(const char16_t *text, TBcdReal *out, const char16_t **end, bool strict,
                         const TNumberMarks *marks)
{
    MarkNewReal(out);
    // Kept aside because the sexagesimal arithmetic writes into out and may change its type byte.
    const std::uint8_t type = out->type;

    for (const TSpecialWord &word : kSpecialWords) {
        if (StartsWith(text, word.text)) {
            out->kind = word.value->kind;
            out->exponent = word.value->exponent;
            out->mantissa = word.value->mantissa;
            return Finish(text + word.length, end, strict);
        }
    }

    const char16_t *p = text;
    const bool negative = Is(*p, marks->minusSign);
    if (negative)
        ++p;

    // Starts at -1 because each digit before the mark adds one: "12.5" ends with exponent 1 and
    // "0.05" with -2.
    std::int32_t exponent = -1;
    std::uint64_t mantissa = 0;
    int position = 1;
    bool noDigitYet = true, significant = false, afterMark = false;

    for (;; ++p) {
        const char16_t c = *p;
        if (Is(c, marks->decimalMark)) {
            if (afterMark)
                return Fail(ErrTwoDecimalSeparators, out, p + 1, end);
            afterMark = true;
        } else if (IsDigit(c)) {
            // Bounds the exponent while digits are still being read, however long the text is.
            if (exponent > kExponentDigitsLimit)
                return Fail(ErrInvalidExponent, out, p, end);
            noDigitYet = false;
            if (c == u'0' && !significant) {
                // Leading zeros before the mark say nothing; after it each
                // one moves the first significant digit down. The floor only
                // guards the counter: such a value is zero long before.
                if (afterMark && exponent > INT_MIN / 2)
                    --exponent;
                continue;
            }
            // Digits beyond RealDigits are cut off, not rounded, but those before the mark still
            // raise the exponent.
            if (c != u'0' && position <= RealDigits)
                mantissa |= static_cast<std::uint64_t>(c - u'0') << (4 * (RealDigits - position));
            if (!afterMark)
                ++exponent;
            significant = true;
            ++position;
        } else if (c == DegreeSign) {
            // Degrees must be whole; only the seconds may have a fraction.
            if (afterMark)
                return Fail(ErrSyntax, out, p + 1, end);
            out->kind = negative ? KindNegative : KindPositive;
            out->exponent = mantissa ? exponent : 0;
            out->mantissa = mantissa;
            ++p;
            // On this failure end is not written, so a caller keeps the value it put there.
            if (ReadSexagesimal(p, out, negative, marks) != ErrNone) {
                out->type = type;
                return ErrSyntax;
            }
            out->type = type | RealSexagesimalFlag;
            return Finish(p, end, strict);
        } else if (Is(c, marks->exponentMark) || c == u'e' || c == u'E') {
            ++p;
            bool negativeExponent = false;
            // The exponent also accepts a plain "-", unlike the sign of the number, which must be
            // the minus mark.
            if (Is(*p, marks->minusSign) || *p == u'-') {
                negativeExponent = true;
                ++p;
            }
            if (!IsDigit(*p))
                return Fail(ErrInvalidExponent, out, p, end);
            std::int32_t value = 0;
            for (; IsDigit(*p); ++p) {
                value = value * 10 + (*p - u'0');
                if (value > kExponentDigitsLimit)
                    return Fail(ErrInvalidExponent, out, p, end);
            }
            // Adds to the exponent counted from the digits: "12.5e3" gives 1 + 3 = 4.
            exponent += negativeExponent ? -value : value;
            noDigitYet = false;
            break;
        } else {
            // Any other unit ends the number, but only once a digit has been seen; a lone decimal
            // mark fails here.
            if (noDigitYet)
                return Fail(ErrNoSignificantDigits, out, p, end);
            break;
        }
    }

    out->type = type;
    // Every zero gets the same form, positive with exponent 0, so a minus sign before it is
    // dropped.
    if (mantissa == 0) {
        out->kind = KindPositive;
        out->exponent = 0;
    } else {
        out->kind = negative ? KindNegative : KindPositive;
        out->exponent = exponent;
    }
    out->mantissa = mantissa;
    return Finish(p, end, strict);
}

TErrorCode ParseRealTextRounded(const char16_t *text, TBcdReal *out, const char16_t **end, bool strict,
                                const TNumberMarks *marks)
{
    const TErrorCode code = ParseRealText(text, out, end, strict, marks);
    // A flush to zero takes the zero constant's type byte; the reading's
    // (with its sexagesimal flag) is the one to keep.
    const std::uint8_t type = out->type;
    // Rounding runs after a failed reading too; the answer stays the status of the reading.
    RoundReal12(ErrNone, out, true);
    out->type = type;
    return code;
}
