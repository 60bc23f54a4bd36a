/*
 * Turns a decimal real into UTF-16 text by choosing a layout, measuring it and writing it.
 * FormatReal normalises the value and sends it to the fraction, sexagesimal or plain path; the
 * first two call it again for their parts. The plain path tries layouts with fewer and fewer
 * digits until one fits the width, and hands values that suit no positional layout to a nested
 * Scientific call. The print data is shared state: its format word is changed for nested calls and
 * then restored, while its status bits report shortening and overflow.
 */
#include "Tamsk/numbers/format/format_real.h"

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/real/bcd_word.h"
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/format/real_to_fraction.h"

#include <algorithm>

namespace {

// One candidate layout of the fitting loop.
struct TLayout {
    TBcdReal r;         // the rounded value whose digits are written
    int intDigits;      // I
    int fracDigits;     // F
    int exponent;       // E
    bool showExponent;  // Scientific and Engineering always write it
    bool negative;
    bool dropped;       // the rounding dropped non-zero digits
};

// Counts up to the last non-zero digit, so inner zeros count and trailing ones do not: 1050 has 3.
// Zero has none, which callers that subtract 1 must allow for.
int SignificantDigits(const TBcdReal *r)
{
    if (r->mantissa == 0)
        return 0;
    int n = 15;
    while (n > 0 && RealDigit(r, n) == 0)
        --n;
    return n;
}

// The % operator keeps the sign of e, so the extra 3 is needed for negative exponents: -4 gives
// -1, then 2, which belongs to the group starting at -6.
int FloorMod3(int e) { return ((e % 3) + 3) % 3; }

// Digits after the integer part up to the last non-zero one, or all
// significant digits of a value below 1.
int DigitsAfterPoint(const TBcdReal *r)
{
    // The zeros after the mark of a value below 1 come from a negative I, so they are not counted
    // here: 0.0012 gives 2. For 123.45 the result is 5 - 3 = 2.
    if (r->exponent < 0)
        return SignificantDigits(r);
    return std::max(0, SignificantDigits(r) - (r->exponent + 1));
}

// Expects a value of zero or more. Digits come out lowest first and are then reversed; the do loop
// makes zero print as one digit.
int WriteUnsigned(char16_t *out, int value)
{
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

// The writing step: returns the length, NUL written.
int WriteLayout(const CVexaPrintData &pd, const TLayout &l, const TDigitGroups &groups, char16_t *out)
{
    int n = 0;
    int next = 1;  // next digit of r to write
    // Positions past the fifteenth digit are written as zeros, so a layout may ask for more digits
    // than the mantissa holds.
    auto digit = [&] { out[n++] = static_cast<char16_t>(u'0' + (next <= 15 ? RealDigit(&l.r, next) : 0)); ++next; };
    if (l.negative)
        out[n++] = pd.minusSign;
    const int I = l.intDigits;
    int F = std::max(0, l.fracDigits);
    if (I <= 0 && (pd.format & PrintLeadingZero))
        out[n++] = u'0';
    if (I < 0) {
        // The zeros and digits after the mark together stay within 12 places: with I = -3 at most
        // 9 digits follow the zeros.
        F = std::min(F, I + 12);
        out[n++] = pd.decimalMark;
        for (int i = 0; i < -I; ++i)
            out[n++] = u'0';
    } else {
        // Integer and fraction digits together are held to 12, so I = 4 leaves at most 8 after the
        // mark.
        F = std::min(F, 12 - I);
        for (int k = 0; k < I; ++k) {
            digit();
            // The argument is the number of integer digits still to come. The separator text lies
            // inside the pattern, so copying stops at the next digit character or at the NUL.
            if (const char16_t *separator = groups.After(I - 1 - k))
                for (; *separator && !(*separator >= u'0' && *separator <= u'9'); ++separator)
                    out[n++] = *separator;
        }
        if (F > 0 || (pd.format & PrintTrailingMark))
            out[n++] = pd.decimalMark;
    }
    for (int i = 0; i < F; ++i)
        digit();
    if (l.exponent != 0 || l.showExponent) {
        out[n++] = pd.exponentMark;
        if (l.exponent < 0)
            out[n++] = pd.minusSign;
        n += WriteUnsigned(out + n, l.exponent < 0 ? -l.exponent : l.exponent);
    }
    out[n] = 0;
    return n;
}

bool RoundPlaces(const TBcdReal *x, int places, TBcdReal *out) { return RoundRealTo(x, places, out, false); }
bool RoundSignificant(const TBcdReal *x, int digits, TBcdReal *out) { return RoundRealTo(x, digits, out, true); }

// x in Scientific with the given digits, the caller's settings otherwise.
char16_t *FormatNestedScientific(const TBcdReal *x, char16_t *out, CVexaPrintData *pd, int digits)
{
    // The fraction flag must be off, or the nested FormatReal could choose the fraction path.
    // Afterwards the saved word returns with the status bits of the nested call, since those
    // describe the text that was written.
    const std::uint32_t saved = pd->format;
    pd->format &= ~PrintFraction;
    pd->SetFormat(FormatScientific);
    pd->SetDigits(std::clamp(digits, 0, 15));
    char16_t *end = FormatReal(x, out, pd);
    const std::uint32_t status = pd->format & (PrintShortened | PrintOverflowed);
    pd->format = (saved & ~(PrintShortened | PrintOverflowed)) | status;
    return end;
}

enum TAttemptResult { AttemptLayout, AttemptNested };

struct TAttempt {
    TAttemptResult result;
    TLayout layout;
    // Digits after the first one for the Scientific call; used only with AttemptNested.
    int nestedDigits;
};

// One attempt of a format at count c; Fixed and Rounded may switch the rest
// of the loop to Scientific (*format) and adjust c.
TAttempt Attempt(const TBcdReal *x, int *format, int *c, int d)
{
    TAttempt a{AttemptLayout, TLayout{RealZero, 0, 0, 0, false, x->kind < 0, false}, 0};
    TLayout &l = a.layout;
    const int n = d + 1;
    // The leading digit would lie beyond c places: 0.0012 has exponent -3, so c = 2 would show
    // nothing of it. Since c falls in the fitting loop, this can happen after earlier attempts in
    // Fixed.
    if ((*format == FormatFixed || *format == FormatRounded) && x->exponent < -*c)
        *format = FormatScientific;
    switch (*format) {
    case FormatFixed:
    case FormatRounded:
        l.dropped = RoundPlaces(x, *c, &l.r);
        // Rounding can carry into a thirteenth integer digit, as 999999999999.9 does at c = 0. The
        // repeated call runs in Scientific and so cannot come back here.
        if (l.r.exponent >= 12 && l.r.mantissa != 0) {
            *format = FormatScientific;
            return Attempt(x, format, c, d);
        }
        l.intDigits = l.r.exponent + 1;
        if (*format == FormatFixed) {
            // Below 1 the leading zeros use up places: 0.05 with c = 4 has I = -1 and F = 3,
            // written as 0.0500.
            l.fracDigits = l.r.exponent < 0 ? l.r.exponent + *c + 1 : *c;
            if (l.r.exponent < 0)
                *c = l.fracDigits;
        } else {
            // Rounded writes no trailing zeros, so c falls to the digits really shown and the next
            // attempt removes one of them: 2.5 with c = 6 continues from 1.
            l.fracDigits = DigitsAfterPoint(&l.r);
            *c = l.fracDigits;
        }
        return a;
    case FormatFloating:
        // A value too large or too small for n digits goes to Scientific, with just the digits
        // that remain after rounding to n.
        if (x->exponent >= n || x->exponent < -n) {
            TBcdReal r;
            RoundSignificant(x, n, &r);
            a.result = AttemptNested;
            a.nestedDigits = SignificantDigits(&r) - 1;
            return a;
        }
        l.dropped = x->exponent >= 0 ? RoundSignificant(x, *c, &l.r) : RoundPlaces(x, *c, &l.r);
        // Tested again because rounding may carry and c may have fallen. With d = 3 and c = 4,
        // 9999.6 rounds to 10000, whose exponent 4 no longer fits, so it becomes 1 with exponent
        // 4.
        if (l.r.mantissa != 0 && (l.r.exponent >= *c || l.r.exponent < -*c)) {
            a.result = AttemptNested;
            a.nestedDigits = SignificantDigits(&l.r) - 1;
            return a;
        }
        l.intDigits = l.r.exponent + 1;
        l.fracDigits = DigitsAfterPoint(&l.r);
        return a;
    case FormatScientific:
        l.dropped = RoundSignificant(x, *c + 1, &l.r);
        l.intDigits = 1;
        l.fracDigits = *c;
        l.exponent = l.r.exponent;
        l.showExponent = true;
        return a;
    case FormatEngineering: {
        const int g = FloorMod3(x->exponent) + 1;
        // Here c counts the digits after the first significant one, and the extra integer digits
        // are taken out of it: 12345 with c = 4 keeps five digits, has g = 2 and is written as
        // 12.345 with exponent 3.
        l.dropped = RoundSignificant(x, *c + 1, &l.r);
        if (g > 1)
            *c = *c + 1 - g;
        l.fracDigits = *c;
        // Taken from the rounded value, since a carry can move to the next group: 999.96 at c = 3
        // becomes 1.0 with exponent 3.
        l.intDigits = FloorMod3(l.r.exponent) + 1;
        l.exponent = l.r.exponent - l.intDigits + 1;
        l.showExponent = true;
        return a;
    }
    default: {  // Standard
        l.dropped = x->exponent >= 0 ? RoundPlaces(x, *c, &l.r) : RoundSignificant(x, *c, &l.r);
        l.intDigits = l.r.exponent + 1;
        l.fracDigits = DigitsAfterPoint(&l.r);
        if (l.r.mantissa != 0 &&
            (l.r.exponent >= 12 || (l.r.exponent < 0 && l.fracDigits - l.intDigits > *c))) {
            a.result = AttemptNested;
            a.nestedDigits = SignificantDigits(x) - 1;
        }
        return a;
    }
    }
}

int StartCount(int format, int d)
{
    // In Standard and Floating the count includes one digit more than the setting: with d = 5,
    // Floating starts at 6 significant digits.
    return format == FormatStandard || format == FormatFloating ? d + 1 : d;
}

char16_t *FormatPlain(const TBcdReal *x, char16_t *out, CVexaPrintData *pd)
{
    int baseFormat = pd->Format();
    if (baseFormat > FormatRounded)
        baseFormat = FormatStandard;
    const int d = pd->Digits();
    TDigitGroups groups;
    groups.Build(pd->groupPattern);
    bool fitting = pd->maxWidth != UnlimitedWidth;
    int format = baseFormat;
    int c = StartCount(format, d);
    bool first = true;
    // The stages run in order: fewer digits, the same again without separators, all digits in
    // Scientific, and finally the starting layout with the width ignored. Each stage resets what
    // the previous one changed.
    for (;;) {
        const TAttempt a = Attempt(x, &format, &c, d);
        if (a.result == AttemptNested) {
            if (baseFormat == FormatFloating)
                pd->format &= ~PrintShortened;
            return FormatNestedScientific(x, out, pd, a.nestedDigits);
        }
        const TLayout &l = a.layout;
        if (!fitting ||
            FitsWidth(pd, &l.r, l.intDigits, l.fracDigits, &groups, l.exponent, l.showExponent, l.negative)) {
            // A later attempt that fits has dropped digits to do so.
            if (fitting && !first && a.layout.dropped)
                pd->format |= PrintShortened;
            return out + WriteLayout(*pd, a.layout, groups, out);
        }
        if (c > 0) {
            --c;
            if (!first && a.layout.dropped)
                pd->format |= PrintShortened;
            first = false;
            continue;
        }
        if (groups.hasSeparators) {
            pd->format &= ~PrintShortened;
            groups.hasSeparators = false;
            // The count and the format start afresh, because the attempts with separators lowered
            // c and may have switched to Scientific.
            format = baseFormat;
            c = StartCount(format, d);
            first = false;
            continue;
        }
        // FormatRealAllDigits comes back to this function in Scientific, so trying it from that
        // format would recurse without end. A try that does not fit has already written to out;
        // the last pass writes over it from the start.
        if (baseFormat != FormatScientific && baseFormat != FormatEngineering) {
            char16_t *end = nullptr;
            if (FormatRealAllDigits(x, out, pd, &end))
                return end;
        }
        pd->format = (pd->format | PrintOverflowed) & ~PrintShortened;
        // With the width ignored the next layout is accepted at once, which ends the loop.
        fitting = false;
        format = baseFormat;
        c = StartCount(format, d);
    }
}

// Degrees (or hours) with minutes and seconds.
char16_t *FormatSexagesimal(const TBcdReal *x, char16_t *out, CVexaPrintData *pd)
{
    TBcdReal h, m, s, q;
    SplitHoursToHMS(x, &h, &m, &s, &q);
    char16_t *p = out;
    // A whole part of zero cannot carry the sign, so it is written here: -0.5 degrees needs its
    // minus before the 0.
    if (x->kind < 0 && h.mantissa == 0)
        *p++ = pd->minusSign;
    const std::uint32_t saved = pd->format;
    pd->format &= ~PrintFraction;
    pd->SetFormat(FormatStandard);
    TBcdReal hours = h;
    hours.type = 0x10;  // the whole part prints as a plain number
    p = FormatReal(&hours, p, pd);
    pd->format = (saved & ~(PrintShortened | PrintOverflowed)) | (pd->format & (PrintShortened | PrintOverflowed));
    *p++ = 0x00B0;
    auto twoDigits = [&](const TBcdReal &v) {
        const int value = static_cast<int>(RealToInt32(&v));
        *p++ = static_cast<char16_t>(u'0' + value / 10 % 10);
        *p++ = static_cast<char16_t>(u'0' + value % 10);
    };
    twoDigits(m);
    *p++ = 0x2032;
    twoDigits(s);
    // The fraction of a second is below 1, so its exponent gives the zeros after the mark: 0.05
    // has exponent -2 and gets one zero before the 5.
    if (q.mantissa != 0) {
        *p++ = pd->decimalMark;
        for (int i = 0; i < -q.exponent - 1; ++i)
            *p++ = u'0';
        const int digits = SignificantDigits(&q);
        for (int i = 1; i <= digits; ++i)
            *p++ = static_cast<char16_t>(u'0' + RealDigit(&q, i));
    }
    *p++ = 0x2033;
    *p = 0;
    return p;
}

char16_t *FormatFraction(const TBcdReal *x, char16_t *out, CVexaPrintData *pd)
{
    // The parts are formatted with a copy, because each FormatReal call clears the fraction flag
    // and changes status bits that must survive in pd. The copy has no width limit.
    CVexaPrintData parts(*pd);
    parts.format &= ~(PrintFraction | PrintShortened | PrintOverflowed);
    parts.SetFormat(FormatRounded);
    parts.maxWidth = UnlimitedWidth;
    const int e = x->exponent, d = pd->Digits();
    TBcdReal value = *x;
    // The tolerance is 10^k. Fixed and Rounded limit the places so that integer digits and places
    // stay within 12: exponent 9 with d = 6 gives k = -2.
    int k;
    switch (pd->Format()) {
    case FormatFixed:
    case FormatRounded:
        k = e < 0 ? -d : -std::min(d, 11 - e);
        break;
    case FormatScientific:
        value.exponent = 0;
        k = -1 - d;
        break;
    // The value is scaled to between 1 and 1000 and the rest becomes a power of ten: 0.0125 has s
    // = 1, so it is treated as 12.5 with a factor of 10^-3.
    case FormatEngineering: {
        const int s = FloorMod3(e);
        value.exponent = s;
        k = -1 - d - s;
        break;
    }
    default:
        k = e < 0 ? -d : e - d + 1;
        break;
    }
    const TBcdReal tolerance{0, 0x10, KindPositive, k, MantissaOne};
    const bool mixed = (pd->format & PrintMixed) != 0;
    const bool bracket = (pd->format & PrintBracket) != 0;
    const bool scaled = value.exponent != e;
    // Stays zero when mixed numbers are off, which the tests below read as no whole part.
    TBcdReal whole = RealZero, numerator, denominator;
    RealToFraction(&value, &tolerance, mixed ? &whole : nullptr, &numerator, &denominator);

    TFractionLayout &f = pd->fraction;
    f = TFractionLayout{};
    f.flags = TFractionLayout::IsFraction;
    char16_t *p = out;
    auto offset = [&] { return static_cast<std::int16_t>(p - out); };
    auto part = [&](const TBcdReal &v) {
        TBcdReal plain = v;
        plain.type = 0x10;
        p = FormatReal(&plain, p, &parts);
    };
    const bool outer = scaled && bracket;
    if (outer) {
        *p++ = u'(';
        f.flags |= TFractionLayout::OuterBracket;
    }
    bool inner = false;
    if (whole.mantissa != 0) {
        // Without the bracket, the power of ten would apply to the fraction alone: (1+1/2)*1000 is
        // not 1+1/2*1000.
        if ((bracket || scaled) && numerator.mantissa != 0) {
            *p++ = u'(';
            inner = true;
            f.flags |= TFractionLayout::InnerBracket;
        }
        f.flags |= TFractionLayout::HasWhole;
        f.wholeStart = offset();
        part(whole);
        f.wholeEnd = offset();
        // A negative numerator brings its own minus sign, so a plus is needed only before a
        // positive one.
        if (numerator.kind > 0 && numerator.mantissa != 0)
            *p++ = u'+';
    }
    // Without a whole part the numerator is written even when it is zero, so the text is not left
    // empty.
    if (whole.mantissa == 0 || numerator.mantissa != 0) {
        f.flags |= TFractionLayout::HasNumerator;
        f.numeratorStart = offset();
        part(numerator);
        f.numeratorEnd = offset();
        if (!EqualReal(&denominator, &RealOne)) {
            *p++ = u'/';
            f.flags |= TFractionLayout::HasDenominator;
            f.denominatorStart = offset();
            part(denominator);
            f.denominatorEnd = offset();
        }
    }
    if (inner)
        *p++ = u')';
    if (scaled) {
        f.flags |= TFractionLayout::HasFactor;
        f.factorStart = offset();
        *p++ = u'*';
        *p++ = u'1';
        if (pd->format & PrintTrailingMark)
            *p++ = pd->decimalMark;
        *p++ = pd->exponentMark;
        const int shift = e - value.exponent;
        if (shift < 0)
            *p++ = pd->minusSign;
        p += WriteUnsigned(p, shift < 0 ? -shift : shift);
        f.factorEnd = offset();
    }
    if (outer)
        *p++ = u')';
    *p = 0;
    return p;
}

char16_t *WriteText(char16_t *out, const char16_t *text)
{
    while (*text)
        *out++ = *text++;
    *out = 0;
    return out;
}

// The layouts above take a finite value as the library makes it: a zero
// has exponent 0, a non-zero mantissa has no carry digit and leads with a
// digit, and the exponent stays within the library's. A record from a file
// or the link may hold any 16 bytes: a zero is zero whatever its exponent and
// unnormalised digits are their value, but digits that are no decimal digits
// or an exponent past the library's are no number (false).
bool NormalisedFinite(const TBcdReal *x, TBcdReal *out)
{
    *out = *x;
    if (!IsBcdWord(out->mantissa))
        return false;
    if (out->mantissa == 0) {
        out->exponent = 0;
        return true;
    }
    // Wider than the stored field, so that adjusting an extreme exponent from a foreign record
    // cannot overflow before the range test.
    std::int64_t exponent = out->exponent;
    // The carry digit moves into the leading place and the last digit drops out. The loop below
    // then ends because the mantissa is not zero: 0.5 stored with a leading zero and exponent 0
    // becomes 5 with exponent -1.
    if (out->mantissa & MantissaCarryMask) {
        out->mantissa >>= 4;
        ++exponent;
    }
    while ((out->mantissa >> 56) == 0) {
        out->mantissa <<= 4;
        --exponent;
    }
    if (exponent > RealInternalMaxExponent || exponent < -RealInternalMaxExponent)
        return false;
    out->exponent = static_cast<std::int32_t>(exponent);
    return true;
}

} // namespace

// Measures the text that WriteLayout really produces, so the fit test and the output agree on
// marks, separators and limits. Null groups mean no separators, and a text that uses exactly the
// whole width fits.
bool FitsWidth(const CVexaPrintData *pd, const TBcdReal *r, int intDigits, int fracDigits,
               const TDigitGroups *groups, int exponent, bool showExponent, bool negative)
{
    if (pd->maxWidth == UnlimitedWidth)
        return true;
    const TDigitGroups none{};
    const TLayout l{*r, intDigits, fracDigits, exponent, showExponent, negative, false};
    char16_t text[FormatRealBufferSize + 16];
    const int n = WriteLayout(*pd, l, groups ? *groups : none, text);
    std::int64_t remaining = pd->maxWidth;
    for (int i = 0; i < n; ++i) {
        remaining -= pd->CharWidth(text[i]);
        if (remaining < 0)
            return false;
    }
    return true;
}

char16_t *FormatReal(const TBcdReal *given, char16_t *out, CVexaPrintData *pd)
{
    // Cleared first, so that a record left from an earlier fraction is not taken as describing
    // this text.
    pd->fraction.flags &= ~TFractionLayout::IsFraction;
    switch (given->kind) {
    case KindPlusInfinity:
        return WriteText(out, u"+Inf");
    case KindMinusInfinity:
        return WriteText(out, u"-Inf");
    case KindPositive:
    case KindNegative:
    case KindDate:
        break;
    default:
        return WriteText(out, u"NaN");
    }
    TBcdReal value;
    if (!NormalisedFinite(given, &value))
        return WriteText(out, u"NaN");
    const TBcdReal *x = &value;
    pd->format &= ~(PrintShortened | PrintOverflowed);
    const int format = pd->Format(), d = pd->Digits();
    if ((pd->format & PrintFraction) && !IsIntegerReal(x)) {
        // A value below 10^-d in Fixed, Floating or Rounded is not shown as a fraction, nor is one
        // in Scientific or Engineering with no digits; these go on to the layouts below.
        const bool wanted = format == FormatStandard ||
                            ((format == FormatFixed || format == FormatFloating || format == FormatRounded) &&
                             x->exponent >= -d) ||
                            ((format == FormatScientific || format == FormatEngineering) && d != 0);
        if (wanted)
            return FormatFraction(x, out, pd);
    }
    // Outside this exponent range a sexagesimal value is written as a plain number.
    if ((x->type & RealSexagesimalFlag) && x->exponent >= -8 && x->exponent <= 10)
        return FormatSexagesimal(x, out, pd);
    return FormatPlain(x, out, pd);
}

bool FormatRealAllDigits(const TBcdReal *x, char16_t *out, CVexaPrintData *pd, char16_t **end)
{
    const std::uint32_t saved = pd->format;
    pd->format &= ~PrintFraction;
    pd->SetFormat(FormatScientific);
    pd->SetDigits(std::max(0, SignificantDigits(x) - 1));
    *end = FormatReal(x, out, pd);
    // The status bits of the nested call are the answer, so they are read before the saved word is
    // put back without them. The end pointer is set whether or not the text fits.
    const bool fits = !(pd->format & (PrintShortened | PrintOverflowed));
    pd->format = saved & ~(PrintShortened | PrintOverflowed);
    return fits;
}
