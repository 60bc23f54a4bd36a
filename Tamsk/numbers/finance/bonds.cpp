/*
 * Prices bonds and derives accrued interest, yield and duration from a coupon schedule counted
 * back from maturity. Each public function first has BondSchedule check the dates and fill a
 * TBond; the later steps read only that record and a periodic yield, a fraction per coupon period
 * rather than a yearly percentage. BondYield picks one of three methods by where settlement falls,
 * and its general case searches for the yield at which CleanPrice meets the given price. Accrued
 * interest is subtracted from a computed price and added back to a given one.
 */
#include "Tamsk/numbers/finance/bonds.h"

#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/solvers/root_finder.h"

using namespace tamsk::fin;

namespace {

struct TDate {
    int day, month, year;
};

int DaysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// months before `from`, keeping the day (or the month end).
TDate MonthsBefore(const TDate &from, int months, bool monthEnd)
{
    // Months are numbered in one running count, so borrowing from the year is plain division.
    // March 2024 less 6 months is 24290 - 6 = 24284, which is month 9 of 2023.
    int index = from.year * 12 + (from.month - 1) - months;
    TDate d{from.day, index % 12 + 1, index / 12};
    const int last = DaysInMonth(d.month, d.year);
    // A month-end schedule stays at month ends, so 30 June leads back to 31 December. Otherwise
    // the day is only cut where the month is too short: 30 August leads back to the last of
    // February.
    if (monthEnd || d.day > last)
        d.day = last;
    return d;
}

bool NotAfter(const TDate &a, const TDate &b)
{
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day <= b.day;
}

std::uint32_t Pack(const TDate &d) { return PackDate(d.day, d.month, d.year); }

// The coupon schedule seen from settlement.
struct TBond {
    std::int32_t coupons;   // coupons still to be paid, the next one included
    TBcdReal fraction;      // F: share of the current period still to run
    TBcdReal coupon;        // c per period, per 100
    TBcdReal redemption;
    std::int32_t perYear;   // 1 or 2
    // No day has elapsed under the chosen day count; fraction is then 1 and nothing has accrued.
    bool onCouponDate;
};

// Coupon counts beyond this are refused (a 9999-year bond paid twice a year
// stays far below).
constexpr std::int32_t MaxCoupons = 40000;

TErrorCode BondSchedule(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *couponPct,
                        const TBcdReal *redemption, int frequency, int dateFormat, int dayCount, TBond *b)
{
    TDate s{}, m{};
    bool leap = false;
    // Maturity must lie strictly after settlement, so at least one coupon is still to come.
    if (!SplitDateReal(settlement, &s.day, &s.month, &s.year, &leap, dateFormat) ||
        !SplitDateReal(maturity, &m.day, &m.month, &m.year, &leap, dateFormat) || NotAfter(m, s) ||
        !IsFiniteReal(couponPct) || (redemption && !IsFiniteReal(redemption)))
        return ErrInvalidInput;
    b->perYear = frequency == BondAnnual ? 1 : 2;
    const int step = 12 / b->perYear;
    const bool monthEnd = m.day == DaysInMonth(m.month, m.year);
    TDate next = m, previous = m;
    std::int32_t k = 0;
    for (;;) {
        // Each date is counted from maturity, not from the date just found. Stepping from a day
        // cut to 28 February would keep the 28th in all earlier months.
        previous = MonthsBefore(m, step * (k + 1), monthEnd);
        ++k;
        // The search ends with previous on or before settlement and next after it. Maturity 15
        // June 2027, twice a year, settled 1 March 2026: the third step reaches 15 December 2025,
        // so k = 3 coupons remain and next is 15 June 2026.
        if (NotAfter(previous, s))
            break;
        next = previous;
        if (k > MaxCoupons)
            return ErrInvalidInput;
    }
    b->coupons = k;
    const bool thirty = dayCount == Bond30360;
    // Under 30/360 a period has a fixed 180 or 360 days; otherwise its real length is counted
    // between the two coupon dates.
    const std::int32_t period = thirty ? 360 / b->perYear : DaysBetweenPacked(Pack(previous), Pack(next), false);
    const std::int32_t elapsed = DaysBetweenPacked(Pack(previous), Pack(s), thirty);
    if (period <= 0 || elapsed < 0)
        return ErrInvalidInput;
    b->onCouponDate = elapsed == 0;
    // With 45 of 180 days elapsed the fraction is 135/180 = 0.75, and Accrued takes the other
    // quarter of the coupon.
    b->fraction = Div(Int(period - elapsed), Int(period));
    b->coupon = Div(*couponPct, Int(b->perYear));
    b->redemption = redemption ? *redemption : RealZero;
    return ErrNone;
}

// The periodic yield y = yield / 100 / periods a year (ErrInvalidInterest
// at or below -1).
TErrorCode PeriodYield(const TBcdReal *yieldPct, const TBond &b, TBcdReal *y)
{
    if (!IsFiniteReal(yieldPct))
        return ErrInvalidInterest;
    TBcdReal r = Div(*yieldPct, Int(b.perYear));
    DivideByHundredReal(&r);
    // At -1 or below, 1 + y is not positive, and both the logarithm and the division by it would
    // fail.
    if (LessEqualReal(&r, &RealMinusOne))
        return ErrInvalidInterest;
    *y = r;
    return ErrNone;
}

TBcdReal Accrued(const TBond &b) { return Mul(Sub(RealOne, b.fraction), b.coupon); }

// Clean price at the periodic yield y.
TErrorCode CleanPrice(const TBond &b, const TBcdReal &y, TBcdReal *price)
{
    // Value at the next coupon date: that coupon, the later ones and the
    // redemption.
    const TBcdReal later = Int(b.coupons - 1);
    // g discounts the redemption over the later periods, and a, negated below, sums the discount
    // factors of the later coupons.
    TBcdReal g = RealZero, a = RealZero;
    const TErrorCode code = TvmGrowthFactors(&later, &g, &a, &y, true);
    if (!IsMathOk(code))
        return code;
    const TBcdReal atNext = Add(Add(b.coupon, Mul(b.coupon, Neg(a))), Mul(b.redemption, g));
    TBcdReal discount = RealZero;
    // The last period is discounted with simple interest, longer schedules with (1 + y)^F computed
    // as exp(F ln(1 + y)). For y = 0.03 and F = 0.5 that is 1.015 against about 1.01489.
    if (b.coupons == 1) {
        discount = Add(RealOne, Mul(y, b.fraction));
    } else {
        TBcdReal l = RealZero;
        Lnp1Real(&y, &l);
        l = Mul(l, b.fraction);
        ExpReal(&l, &discount, nullptr);
    }
    *price = Sub(Div(atNext, discount), Accrued(b));
    return ErrNone;
}

struct TYieldProblem {
    TBond bond;
    TBcdReal price;
};

// Price at a yearly yield in percent minus the given price.
int PriceGap(const TBcdReal *yieldPct, void *userData, TBcdReal *value)
{
    const auto *p = static_cast<const TYieldProblem *>(userData);
    TBcdReal y = RealZero, price = RealUndefined;
    // A trial yield that cannot be priced reports an undefined gap, while the status returned
    // stays 0.
    if (IsMathOk(PeriodYield(yieldPct, p->bond, &y)) && IsMathOk(CleanPrice(p->bond, y, &price)))
        *value = Sub(price, p->price);
    else
        *value = RealUndefined;
    return 0;
}

}  // namespace

TErrorCode BondPrice(const TBcdReal *settlement, const TBcdReal *maturity, TBcdReal *price,
                     const TBcdReal *yieldPct, const TBcdReal *couponPct, const TBcdReal *redemption, int frequency,
                     int dateFormat, int dayCount, bool unrounded)
{
    TBond b{};
    TBcdReal y = RealZero, value = RealZero;
    TErrorCode code = BondSchedule(settlement, maturity, couponPct, redemption, frequency, dateFormat, dayCount, &b);
    if (IsMathOk(code))
        code = PeriodYield(yieldPct, b, &y);
    if (IsMathOk(code))
        code = CleanPrice(b, y, &value);
    if (!IsMathOk(code))
        return Fail(price, code);
    if (unrounded) {
        Put(price, value);
        return ErrNone;
    }
    return PutRounded(price, value);
}

TErrorCode BondAccrued(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *couponPct,
                       TBcdReal *accrued, int frequency, int dateFormat, int dayCount)
{
    TBond b{};
    // Accrued interest does not depend on the redemption, so null is passed and BondSchedule
    // stores zero.
    const TErrorCode code =
        BondSchedule(settlement, maturity, couponPct, nullptr, frequency, dateFormat, dayCount, &b);
    if (!IsMathOk(code))
        return Fail(accrued, code);
    return PutRounded(accrued, Accrued(b), ErrNone);
}

TErrorCode BondYield(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *price,
                     TBcdReal *yieldPct, const TBcdReal *couponPct, const TBcdReal *redemption, int frequency,
                     int dateFormat, int dayCount, TvmProgressFn progress)
{
    TBond b{};
    TErrorCode code = BondSchedule(settlement, maturity, couponPct, redemption, frequency, dateFormat, dayCount, &b);
    if (!IsMathOk(code))
        return Fail(yieldPct, code);
    if (!IsFiniteReal(price) || IsNegative(*price))
        return Fail(yieldPct, ErrInvalidInput);
    const TBcdReal perYear = Int(b.perYear);

    if (b.coupons == 1) {
        // Only the final coupon is left: simple interest over the fraction.
        const TBcdReal paid = Add(*price, Accrued(b));
        // Solves paid (1 + yF) = redemption + coupon for y. Price 100, redemption 100, coupon 3
        // and F = 0.5 give paid 101.5 and y = 1.5 / 50.75 = 0.02956, or about 5.91% a year for two
        // periods.
        const TBcdReal den = Mul(paid, b.fraction);
        if (IsZero(den))
            return Fail(yieldPct, ErrManyOrNoSolutions);
        TBcdReal value = Mul(Div(Sub(Add(b.redemption, b.coupon), paid), den), perYear);
        if (!IsFiniteReal(&value))
            return Fail(yieldPct, ErrNoSolution);
        TimesHundredReal(&value);
        return PutRounded(yieldPct, value);
    }
    if (b.onCouponDate) {
        // A plain annuity: the coupons and the redemption against the price.
        TBcdReal n = Int(b.coupons), rate = RealZero, pv = Neg(*price);
        code = SolveTvmIPYR(&n, &rate, &pv, &b.coupon, &b.redemption, &RealOne, &RealOne, 0, progress, TvmOddNone);
        if (!IsMathOk(code))
            return Fail(yieldPct, code);
        // The rate was solved with one payment and one compounding a year, so it is a percentage
        // per coupon period and needs only the factor perYear.
        return PutRounded(yieldPct, Mul(rate, perYear));
    }
    // Inside a period: the price equation solved for the yield, starting
    // from the coupon rate.
    TYieldProblem problem{b, *price};
    const TBcdReal first = *couponPct, second = Add(*couponPct, RealOne);
    TBcdReal found = RealZero, other = RealZero;
    code = SolveRoot(&first, &second, PriceGap, nullptr, &problem, &found, &other);
    // Whatever stopped the search, the caller sees ErrNoSolution.
    if (!IsMathOk(code))
        return Fail(yieldPct, ErrNoSolution);
    return PutRounded(yieldPct, found);
}

TErrorCode BondDuration(const TBcdReal *settlement, const TBcdReal *maturity, const TBcdReal *yieldPct,
                        const TBcdReal *couponPct, const TBcdReal *redemption, int frequency, int dateFormat,
                        int dayCount, TBcdReal *modified, TBcdReal *macaulay)
{
    PutUndefined(modified);
    PutUndefined(macaulay);
    TBond b{};
    TBcdReal y = RealZero;
    TErrorCode code = BondSchedule(settlement, maturity, couponPct, redemption, frequency, dateFormat, dayCount, &b);
    if (IsMathOk(code))
        code = PeriodYield(yieldPct, b, &y);
    if (!IsMathOk(code))
        return code;
    // Sum of t CF v^t over sum of CF v^t, t = F, F + 1, ... in periods.
    const TBcdReal onePlusY = Add(RealOne, y);
    const TBcdReal v = Div(RealOne, onePlusY);
    TBcdReal lnv = RealZero, first = RealZero;
    LnReal(&v, &lnv);
    const TBcdReal x = Mul(lnv, b.fraction);
    ExpReal(&x, &first, nullptr);
    // factor starts at v^F and gains one v per coupon, in step with t. With F = 0.25 the times are
    // 0.25, 1.25, 2.25 and so on, in periods.
    TBcdReal weighted = RealZero, total = RealZero, t = b.fraction, factor = first;
    for (std::int32_t k = 1; k <= b.coupons; ++k) {
        // The redemption arrives together with the last coupon.
        const TBcdReal flow = k == b.coupons ? Add(b.coupon, b.redemption) : b.coupon;
        const TBcdReal present = Mul(flow, factor);
        total = Add(total, present);
        weighted = Add(weighted, Mul(t, present));
        t = Add(t, RealOne);
        factor = Mul(factor, v);
    }
    // No weighted mean exists when the flows sum to nothing, as with zero coupon and zero
    // redemption.
    if (IsZero(total))
        return ErrManyOrNoSolutions;
    const TBcdReal years = Div(Div(weighted, total), Int(b.perYear));
    // Divides the unrounded years, so the rounding of the Macaulay figure does not enter the
    // modified one.
    PutRounded(modified, Div(years, onePlusY));
    return PutRounded(macaulay, years);
}
