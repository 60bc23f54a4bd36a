/*
 * Converts dates and sexagesimal values that are packed into the digits of decimal reals. Dates
 * are split into day, month and year, checked, and turned into a linear day number; date
 * arithmetic and weekdays work on that number and convert back through it. Times and angles are
 * handled as magnitudes in seconds, with the sign put back at the end. The conversions back to
 * sexagesimal form round before they split, so that a nearly full second or minute carries upward.
 */
#include "Tamsk/numbers/functions/calendar.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <algorithm>

namespace {

// Both tables are indexed by month 1 to 12 and describe a common year; entry 0 is filler.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Rounds toward minus infinity where C++ division truncates: -1 over 4 gives -1, not 0. This keeps
// the leap-day counts right for years before the base years in the formulas.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The day-number formula without the validity limit.
std::int64_t RawDayNumber(int day, int month, int year)
{
    // The constant equals 365 * 1582, which makes 1 January 1582 day 0. The three divisions add
    // the leap days of the 4, 100 and 400 year rules.
    std::int64_t n = day - 1 + kDaysBefore[month] + 365ll * year + FloorDiv(year - 1200, 400) +
                     FloorDiv(year - 1580, 4) - FloorDiv(year - 1500, 100) - 577430;
    // The divisions count a leap year's extra day from 1 January, so dates before 1 March have to
    // give it back.
    if (IsLeapYear(year) && month <= 2)
        --n;
    return n;
}

int MonthLength(int month, bool leap) { return month == 2 && leap ? 29 : kMonthLength[month]; }

TBcdReal Scaled(const TBcdReal *x, int exponentDelta)
{
    TBcdReal r = *x;
    // Moving the exponent multiplies by a power of ten without rounding; zero is left as it is.
    if (r.mantissa)
        r.exponent += exponentDelta;
    return r;
}

// The whole part and the fraction of |x|; a value that is not finite is
// written to out as it is (the undefined value whole) and false comes back.
bool SplitMagnitude(const TBcdReal *x, TBcdReal *out, TBcdReal *whole, TBcdReal *fraction)
{
    if (!IsFiniteReal(x)) {
        SetRealValue(out, x->kind == KindUndefined ? &RealUndefined : x);
        return false;
    }
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    IntPartReal(&magnitude, whole);
    FracPartReal(&magnitude, fraction);
    return true;
}

} // namespace

bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

bool IsValidDate(int day, int month, int year, bool *leap)
{
    if (year < 1582 || year > 9999 || month < 1 || month > 12)
        return false;
    // The valid range starts on 15 October 1582, so earlier days of that year are refused.
    if (year == 1582 && (month < 10 || (month == 10 && day < 15)))
        return false;
    const bool isLeap = IsLeapYear(year);
    // leap is written only after the year and month have passed, but before the day is checked.
    if (leap)
        *leap = isLeap;
    return day >= 1 && day <= MonthLength(month, isLeap);
}

bool SplitDateReal(const TBcdReal *x, int *day, int *month, int *year, bool *leap, int format)
{
    // Seven digits after a one-digit leading field, eight after a two-digit one.
    const int digitsAllowed = x->exponent == 0 ? 7 : 8;
    // Digits beyond the four-digit year make the real malformed, and nothing is written then. A
    // well-formed real has its parts written even if they make no valid date.
    if ((x->kind != KindPositive && x->kind != KindDate) || (x->exponent != 0 && x->exponent != 1) ||
        BcdLowDigits(x->mantissa, 15 - digitsAllowed) != 0)
        return false;
    // The eight leading digits as a BCD number, d1 in the top nibble.
    std::uint32_t digits = static_cast<std::uint32_t>(x->mantissa >> 28);
    int firstDigits = x->exponent + 1;
    // 3.151999 yields 31519990 here, and the shift makes it 03151999, so both lengths split at the
    // same places: 3, 15 and 1999.
    if (firstDigits == 1)
        digits >>= 4;  // a one-digit leading field: 7 digits in all
    const int first = static_cast<int>(BcdToBin8(digits >> 24));
    const int second = static_cast<int>(BcdToBin8((digits >> 16) & 0xFF));
    const int y = static_cast<int>(BcdToBin8(digits & 0xFFFF));
    const int d = format == 0 ? second : first;
    const int m = format == 0 ? first : second;
    if (day)
        *day = d;
    if (month)
        *month = m;
    if (year)
        *year = y;
    return IsValidDate(d, m, y, leap);
}

// Trusts the caller's leap flag and does not check the day against the month's length; the month
// is checked because it indexes a table.
std::int32_t DayNumber(int day, int month, int year, bool leap)
{
    if (month < 1 || month > 12)
        return -1;
    std::int64_t n = day - 1 + kDaysBefore[month] + 365ll * year + FloorDiv(year - 1200, 400) +
                     FloorDiv(year - 1580, 4) - FloorDiv(year - 1500, 100) - 577430;
    if (leap && month <= 2)
        --n;
    return n <= 286 || n > INT32_MAX ? -1 : static_cast<std::int32_t>(n);
}

TErrorCode DateRealToDayNumber(const TBcdReal *x, std::int32_t *dayNumber, int format)
{
    int d = 0, m = 0, y = 0;
    bool leap = false;
    if (!SplitDateReal(x, &d, &m, &y, &leap, format)) {
        *dayNumber = -1;
        return ErrInvalidInput;
    }
    *dayNumber = DayNumber(d, m, y, leap);
    return *dayNumber < 0 ? ErrInvalidInput : ErrNone;
}

bool DayNumberToDate(std::int32_t n, int *year, int *month, int *day)
{
    if (n < FirstValidDayNumber || n > LastValidDayNumber)
        return false;
    // 400 years hold 146097 days, so this estimate lands close to the year and the two loops
    // correct it. Day 287 gives 1582; the month search then stops at October, which starts on day
    // 273, and leaves day 15.
    int y = 1582 + static_cast<int>(std::int64_t{n} * 400 / 146097);
    while (y < 9999 && RawDayNumber(1, 1, y + 1) <= n)
        ++y;
    while (RawDayNumber(1, 1, y) > n)
        --y;
    int m = 12;
    while (m > 1 && RawDayNumber(1, m, y) > n)
        --m;
    *year = y;
    *month = m;
    *day = static_cast<int>(n - RawDayNumber(1, m, y)) + 1;
    return true;
}

void DayNumberToDateReal(std::int32_t n, TBcdReal *out, int format)
{
    int y = 0, m = 0, d = 0;
    if (!DayNumberToDate(n, &y, &m, &d)) {
        SetRealValue(out, &RealUndefined);
        return;
    }
    const int first = format == 0 ? m : d, second = format == 0 ? d : m;
    // 15 October 1582 in format 0 becomes 10151582, and the later shift puts its first digit in
    // the mantissa's leading nibble.
    const std::uint32_t bcd = BinToBcd8(static_cast<std::uint32_t>(first * 1000000 + second * 10000 + y));
    out->type = 0x10;
    out->kind = KindPositive;
    out->exponent = 1;
    out->mantissa = static_cast<std::uint64_t>(bcd) << 28;
    // A leading field below 10 starts with a zero digit, which normalizing removes, so 03.15
    // becomes 3.15 with exponent 0. The date kind is set only afterwards.
    NormalizeReal(ErrNone, out);
    out->kind = KindDate;
}

int DayOfWeek(const TBcdReal *x, int format)
{
    std::int32_t n = 0;
    if (DateRealToDayNumber(x, &n, format) != ErrNone)
        return -1;
    // Day 287 gives 284 % 7 + 1 = 5, a Friday. Valid day numbers start at 287, so the remainder
    // cannot be negative.
    return (n - 3) % 7 + 1;
}

TErrorCode DatePlusDays(const TBcdReal *x, std::int32_t days, TBcdReal *out, int format)
{
    std::int32_t n = 0;
    if (DateRealToDayNumber(x, &n, format) != ErrNone) {
        SetRealValue(out, &RealUndefined);
        return ErrInvalidInput;
    }
    // The 64-bit sum cannot overflow. A target outside the valid range gives the undefined value
    // with no error code, unlike an invalid starting date.
    const std::int64_t target = std::int64_t{n} + days;
    if (target < FirstValidDayNumber || target > LastValidDayNumber)
        SetRealValue(out, &RealUndefined);
    else
        DayNumberToDateReal(static_cast<std::int32_t>(target), out, format);
    return ErrNone;
}

std::uint32_t PackDate(int day, int month, int year)
{
    // The year sits above the month and the month above the day, so comparing the low 31 bits
    // orders dates by time.
    return static_cast<std::uint32_t>(day & 0x7F) | static_cast<std::uint32_t>(month & 0xFF) << 7 |
           static_cast<std::uint32_t>(year & 0xFFFF) << 15 | (IsLeapYear(year) ? 0x80000000u : 0u);
}

std::int32_t DaysBetweenPacked(std::uint32_t a, std::uint32_t b, bool thirty360)
{
    // The leap bit is masked out, as it would otherwise outweigh the year. The difference is taken
    // as later minus earlier and negated at the end when a is the later date.
    const bool aLater = (a & 0x7FFFFFFF) > (b & 0x7FFFFFFF);
    const std::uint32_t later = aLater ? a : b, earlier = aLater ? b : a;
    auto fields = [](std::uint32_t w, int *d, int *m, int *y) {
        *d = static_cast<int>(w & 0x7F);
        *m = static_cast<int>((w >> 7) & 0xFF);
        *y = static_cast<int>((w >> 15) & 0xFFFF);
    };
    int dL, mL, yL, dE, mE, yE;
    fields(later, &dL, &mL, &yL);
    fields(earlier, &dE, &mE, &yE);
    std::int32_t result;
    if (!thirty360) {
        const std::int32_t nL = DayNumber(dL, mL, yL, IsLeapYear(yL));
        const std::int32_t nE = DayNumber(dE, mE, yE, IsLeapYear(yE));
        if (nL < 0 || nE < 0)
            return -1;
        result = nL - nE;
    } else {
        // Each month counts as 30 days. A later day 31 becomes 30 only if the earlier day is 30 or
        // 31: 31 January to 31 March gives 60, while 15 January to 31 March gives 76.
        const int d1 = dE == 31 ? 30 : dE;
        const int d2 = dL == 31 && d1 == 30 ? 30 : dL;
        result = ((yL - yE) * 12 + mL - mE) * 30 + d2 - d1;
    }
    return aLater ? -result : result;
}

// For 1.3045 the hour gives 60 minutes, the next two digits add 30, and 90 * 60 plus the last 45
// gives 5445 seconds. Digits after the seconds remain as a decimal fraction.
TErrorCode HMSToSeconds(TBcdReal *out, const TBcdReal *x)
{
    TBcdReal whole{}, fraction{}, t{}, part{};
    if (!SplitMagnitude(x, out, &whole, &fraction))
        return ErrNone;
    TErrorCode code = MulReal15(&whole, &RealSixty, &t);
    // Minutes, then seconds: each the next two digits after the mark.
    fraction = Scaled(&fraction, 2);
    IntPartReal(&fraction, &part);
    AddSubReal15(&t, &part, &t, false);
    code = std::max(code, MulReal15(&t, &RealSixty, &t));
    FracPartReal(&fraction, &fraction);
    fraction = Scaled(&fraction, 2);
    code = std::max(code, AddSubReal15(&t, &fraction, &t, false));
    if (x->kind < 0)
        NegateRealInPlace(&t);
    SetRealValue(out, &t);
    return code;
}

TErrorCode HMSToDegrees(TBcdReal *out, const TBcdReal *x)
{
    TBcdReal seconds{};
    // The local result lets out be the same object as x.
    HMSToSeconds(&seconds, x);
    return DivReal(&seconds, &Real3600, out);
}

TErrorCode HoursToHMS(TBcdReal *out, const TBcdReal *x)
{
    TBcdReal hours{}, fraction{}, s{}, c{}, q{};
    if (!SplitMagnitude(x, out, &hours, &fraction))
        return ErrNone;
    MulReal15(&fraction, &Real3600, &s);
    // Rounding before the split hides product noise: 0.333333333333 hours gives 1199.9999999988,
    // which becomes 1200 seconds instead of 1199 and a fraction.
    RoundReal12(ErrNone, &s, false);
    RoundRealTo(&s, 11, &s, true);
    IntPartReal(&s, &c);
    FracPartReal(&s, &q);
    const TBcdReal tiny{0, 0, KindPositive, -8, MantissaOne};
    // A fraction under 1e-8 is dropped, and one that starts with seven nines counts as a full
    // second.
    if (LessReal(&q, &tiny)) {
        q = RealZero;
    } else if (q.exponent == -1 && (q.mantissa >> 32) == 0x09999999u) {
        q = RealZero;
        AddSubReal15(&c, &RealOne, &c, false);
    }
    // Seconds to MMSS: c + (c div 60) x 40.
    const std::int64_t totalSeconds = RealToInt64(&c);
    TBcdReal v{};
    // Each full minute adds 40, turning base 60 into two decimal digits: 1845 seconds become 1845
    // + 30 * 40 = 3045, that is 30 minutes 45.
    Int64ToReal(totalSeconds + (totalSeconds / 60) * 40, &v);
    AddSubReal15(&v, &q, &v, false);
    v = Scaled(&v, -4);
    TBcdReal result{};
    AddSubReal15(&hours, &v, &result, false);
    // Sixty minutes (3600 seconds rounded up) carry into the hour.
    TBcdReal fracPart{}, minutesReal{};
    FracPartReal(&result, &fracPart);
    fracPart = Scaled(&fracPart, 2);
    IntPartReal(&fracPart, &minutesReal);
    // If the seconds were rounded up to 3600, one hour stands here as 1.60; adding 0.40 makes it
    // 2.00.
    if (RealToInt32(&minutesReal) >= 60) {
        const TBcdReal forty{0, 0, KindPositive, -1, 0x0400000000000000ull};
        AddSubReal15(&result, &forty, &result, false);
    }
    if (x->kind < 0)
        NegateRealInPlace(&result);
    MarkNewReal(&result);
    SetRealValue(out, &result);
    return ErrNone;
}

void SplitHoursToHMS(const TBcdReal *x, TBcdReal *hours, TBcdReal *minutes, TBcdReal *seconds,
                     TBcdReal *fraction)
{
    TBcdReal s = *x;
    AbsRealInPlace(&s);
    MulReal15(&s, &Real3600, &s);
    // The total is rounded before it is split, so 1.99999999999 hours becomes 7200 seconds and
    // shows as 2 hours, not 1 hour 59 minutes 60.
    RoundRealTo(&s, 5, &s, false);
    TBcdReal secondsMod{};
    ModReal(&s, &RealSixty, &secondsMod);
    RoundReal12(ErrNone, &secondsMod, false);
    IntPartReal(&secondsMod, seconds);
    FracPartReal(&secondsMod, fraction);
    TBcdReal t{};
    DivReal15(&s, &RealSixty, &t);
    IntPartReal(&t, &t);
    ModReal(&t, &RealSixty, minutes);
    DivReal15(&s, &Real3600, &t);
    IntPartReal(&t, hours);
    // x is read again after hours was written, so the two must be different objects. A zero hour
    // count is not negated.
    if (x->kind < 0 && hours->mantissa != 0)
        NegateRealInPlace(hours);
}
