/*
 * Computes one year of a depreciation schedule: the year's amount, the remaining depreciable value
 * and the book value. Prepare validates the inputs into a TAsset, Accumulated gives the total
 * written off by the end of a year, and the year's amount is the difference between two such
 * totals. Plain uses whole years, while Shifted blends neighbouring years when the first one is
 * partial, as the month-based and French linear forms need. French declining balance runs its own
 * loop over the years. Nothing is kept between calls, so a year can be asked for in any order.
 */
#include "Tamsk/numbers/finance/depreciation.h"

#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/finance/tvm.h"

using namespace tamsk::fin;

namespace {

enum TMethod { MethodSL, MethodSOYD, MethodDB, MethodDBSL };

// Years are counted as machine integers; a life beyond this is refused.
constexpr std::int32_t MaxYears = 100000;

// rate stays zero for methods called without a factor. years, being rounded up, is the year in
// which a fractional life ends: a life of 3.5 gives 4.
struct TAsset {
    TBcdReal cost;
    TBcdReal salvage;
    TBcdReal life;
    TBcdReal rate;       // declining balance: factor / 100 / life
    std::int32_t years;  // the last year of the life: ceil(life)
    TMethod method;
};

TBcdReal Depreciable(const TAsset &a) { return Sub(a.cost, a.salvage); }

// Limits x to the range 0 to high; callers pass the amount still or originally depreciable as
// high.
TBcdReal Clamp(const TBcdReal &x, const TBcdReal &high)
{
    if (IsNegative(x))
        return RealZero;
    return GreaterReal(&x, &high) ? high : x;
}

// Depreciation accumulated by the end of year y (0 <= y).
TBcdReal Accumulated(const TAsset &a, std::int32_t y)
{
    const TBcdReal total = Depreciable(a);
    if (y <= 0)
        return RealZero;
    // The last year takes whatever is left, so the schedule ends exactly on the salvage value. A
    // straight-line life of 3.5 years thus has only half a year's amount in year 4.
    if (y >= a.years)
        return total;
    const TBcdReal years = Int(y);
    switch (a.method) {
    case MethodSL:
        return Clamp(Mul(Div(total, a.life), years), total);
    case MethodSOYD: {
        // 2 (C - S) / (L (L + 1)) x ((2 L + 1) y - y^2) / 2
        const TBcdReal unit = Div(Mul(Int(2), total), Mul(a.life, Add(a.life, RealOne)));
        // With 900 to write off over 5 years, unit is 60. Year 1 has weight 11 - 1 = 10 and so
        // 300, year 2 has 22 - 4 = 18 and so 540 in total.
        const TBcdReal weight = Sub(Mul(Add(Mul(Int(2), a.life), RealOne), years), Mul(years, years));
        return Clamp(Div(Mul(unit, weight), Int(2)), total);
    }
    case MethodDB: {
        // Above 1 the kept share would be negative, and its powers would alternate in sign.
        if (GreaterReal(&a.rate, &RealOne))
            return total;    // the first year takes it all
        const TBcdReal keep = Sub(RealOne, a.rate);
        TBcdReal grown = RealZero;
        PowRealMode1(&keep, &years, &grown);
        // What remains is the declining book value less salvage, held at zero once the book value
        // would fall below salvage. Cost 1000, salvage 100 and rate 0.4 leave 360 - 100 = 260
        // after two years, so 640 is accumulated.
        const TBcdReal rdv = Clamp(Sub(Mul(a.cost, grown), a.salvage), total);
        return Sub(total, rdv);
    }
    case MethodDBSL: {
        // The yearly amounts depend on when the switch to equal shares happens, so the schedule is
        // replayed from year 1. MaxYears bounds the length of this loop.
        TBcdReal remaining = total, book = a.cost, share = RealZero;
        bool straight = false;
        for (std::int32_t k = 1; k <= y; ++k) {
            TBcdReal declining = Mul(book, a.rate);
            if (GreaterReal(&declining, &remaining))
                declining = remaining;
            if (!straight) {
                // y is below a.years here, so left is greater than 1 even for a fractional life
                // and the division is defined.
                const TBcdReal left = Sub(a.life, Int(k - 1));
                const TBcdReal even = Div(remaining, left);
                // Switches for good in the first year in which an even spread beats the declining
                // amount. Cost 1000, no salvage, life 5 and rate 0.4 leave 216 before year 4:
                // declining gives 86.4, even gives 108, so 108 is used from then on.
                if (GreaterReal(&even, &declining)) {
                    straight = true;
                    share = even;
                }
            }
            TBcdReal d = straight ? share : declining;
            // Keeps the total within the depreciable amount, so remaining cannot go negative.
            if (GreaterReal(&d, &remaining))
                d = remaining;
            remaining = Sub(remaining, d);
            book = Sub(book, d);
        }
        return Sub(total, remaining);
    }
    }
    return RealZero;
}

TErrorCode PutResults(const TAsset &a, const TBcdReal &depreciation, const TBcdReal &accumulated, TBcdReal *dep,
                      TBcdReal *rdv, TBcdReal *bv)
{
    // The book value differs from the remaining depreciable value by the salvage.
    TBcdReal values[3] = {depreciation, Sub(Depreciable(a), accumulated), Sub(a.cost, accumulated)};
    TBcdReal *outs[3] = {dep, rdv, bv};
    for (int k = 0; k < 3; ++k) {
        RoundReal12(ErrNone, &values[k], false);
        // Subtraction can leave a tiny residue where the result should be zero; it is judged
        // against the cost, the scale of the whole schedule.
        ZeroIfNegligibleReal(&values[k], &a.cost);
        Put(outs[k], values[k]);
    }
    return ErrNone;
}

// Checks the asset and the year (a non-negative integer) and fills a.
TErrorCode Prepare(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                   const TBcdReal *factor, TMethod method, TAsset *a, std::int32_t *y)
{
    // A cost not below salvage keeps the depreciable amount from being negative, and a life of at
    // least 1 keeps the divisions by life defined.
    if (!IsFiniteReal(cost) || !IsFiniteReal(salvage) || !IsFiniteReal(life) || LessReal(cost, salvage) ||
        LessReal(life, &RealOne) || !IsFiniteReal(year) || IsNegative(*year) || !IsIntegerReal(year))
        return ErrInvalidInput;
    // Life is bounded before it is converted to a 32-bit integer. A year above the bound is
    // replaced by MaxYears + 2, which lies past the end of any accepted life, even with the extra
    // year Shifted may add.
    const TBcdReal maxYears = Int(MaxYears);
    if (GreaterReal(life, &maxYears))
        return ErrInvalidInput;
    TBcdReal ceiling = RealZero;
    CeilReal(life, &ceiling);
    *a = {*cost, *salvage, *life, RealZero, RealToInt32(&ceiling), method};
    if (factor) {
        if (!IsFiniteReal(factor) || IsNegative(*factor))
            return ErrInvalidInput;
        // factor is a percentage of the straight-line rate: 200 over a life of 5 gives 200 / 5 /
        // 100 = 0.4.
        a->rate = Div(*factor, *life);
        DivideByHundredReal(&a->rate);
    }
    *y = GreaterReal(year, &maxYears) ? MaxYears + 2 : RealToInt32(year);
    return ErrNone;
}

// Share of the first calendar year: 1 - (month - 1)/12.
TErrorCode MonthShare(const TBcdReal *month, TBcdReal *share)
{
    // January gives a full year, 12/12; April gives (13 - 4) / 12 = 0.75.
    const TBcdReal twelve = Int(12);
    if (!IsFiniteReal(month) || !IsIntegerReal(month) || LessReal(month, &RealOne) || GreaterReal(month, &twelve))
        return ErrInvalidInput;
    *share = Div(Sub(Int(13), *month), twelve);
    return ErrNone;
}

TErrorCode Plain(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                 const TBcdReal *factor, TMethod method, TBcdReal *dep, TBcdReal *rdv, TBcdReal *bv)
{
    TAsset a{};
    std::int32_t y = 0;
    const TErrorCode code = Prepare(cost, salvage, life, year, factor, method, &a, &y);
    if (!IsMathOk(code)) {
        PutUndefined(dep);
        PutUndefined(rdv);
        PutUndefined(bv);
        return code;
    }
    // Past the life there is nothing more to write off, and the book value rests at salvage.
    if (y > a.years)
        return PutResults(a, RealZero, Depreciable(a), dep, rdv, bv);
    const TBcdReal now = Accumulated(a, y);
    // Year 0 works without a special case: Accumulated returns zero for 0 and for -1, so nothing
    // is depreciated and the book value equals the cost.
    return PutResults(a, Sub(now, Accumulated(a, y - 1)), now, dep, rdv, bv);
}

// Year y of a schedule whose first year is only `share` of a calendar year:
// each year's amount is share of the method's year plus the rest of the
// year before.
TErrorCode Shifted(const TAsset &a, std::int32_t y, const TBcdReal &share, TBcdReal *dep, TBcdReal *rdv,
                   TBcdReal *bv)
{
    // A partial first year pushes the unused part of the last year into one extra year; a full
    // first year needs none.
    const std::int32_t last = EqualReal(&share, &RealOne) ? a.years : a.years + 1;
    if (y > last)
        return PutResults(a, RealZero, Depreciable(a), dep, rdv, bv);
    const TBcdReal rest = Sub(RealOne, share);
    // Total written off after k calendar years. With 900 over 3 straight-line years and a share of
    // 0.75, the totals are 225, 525, 825 and 900, so the yearly amounts are 225, 300, 300 and 75.
    auto at = [&](std::int32_t k) {
        return k <= 0 ? RealZero : Add(Mul(share, Accumulated(a, k)), Mul(rest, Accumulated(a, k - 1)));
    };
    const TBcdReal now = at(y);
    return PutResults(a, Sub(now, at(y - 1)), now, dep, rdv, bv);
}

TErrorCode FirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                     const TBcdReal *factor, const TBcdReal *month, TMethod method, TBcdReal *dep, TBcdReal *rdv,
                     TBcdReal *bv)
{
    TAsset a{};
    std::int32_t y = 0;
    TBcdReal share = RealOne;
    // The asset is checked before the month, so an asset error is the one reported when both are
    // wrong.
    TErrorCode code = Prepare(cost, salvage, life, year, factor, method, &a, &y);
    if (IsMathOk(code))
        code = MonthShare(month, &share);
    if (!IsMathOk(code)) {
        PutUndefined(dep);
        PutUndefined(rdv);
        PutUndefined(bv);
        return code;
    }
    return Shifted(a, y, share, dep, rdv, bv);
}

TErrorCode Invalid(TBcdReal *dep, TBcdReal *rdv, TBcdReal *bv, TErrorCode code)
{
    PutUndefined(dep);
    PutUndefined(rdv);
    PutUndefined(bv);
    return code;
}

// The asset of the French rules, with the day and month of its acquisition.
struct TAcquiredAsset {
    TAsset a;
    std::int32_t y;
    int day, month;
};

TErrorCode PrepareAcquired(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                           const TBcdReal *year, const TBcdReal *acquired, int dateFormat, TAcquiredAsset *f)
{
    int yearOfDate = 0;
    bool leap = false;
    // Supplies the checks and the year count for both French methods. The declining one works out
    // its own rate, so no factor is passed.
    const TErrorCode code = Prepare(cost, salvage, life, year, nullptr, MethodSL, &f->a, &f->y);
    // Only the day and month are passed on; the year of the date does not affect the schedule,
    // whose years are counted from the acquisition year as year 1.
    if (IsMathOk(code) && !SplitDateReal(acquired, &f->day, &f->month, &yearOfDate, &leap, dateFormat))
        return ErrInvalidInput;
    return code;
}

}  // namespace

TErrorCode DeprSL(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                  TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv)
{
    // Straight line does not read the rate, so a null factor is enough.
    return Plain(cost, salvage, life, year, nullptr, MethodSL, depreciation, rdv, bv);
}

TErrorCode DeprSOYD(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                    TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv)
{
    return Plain(cost, salvage, life, year, nullptr, MethodSOYD, depreciation, rdv, bv);
}

TErrorCode DeprDB(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                  const TBcdReal *factor, TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv)
{
    return Plain(cost, salvage, life, year, factor, MethodDB, depreciation, rdv, bv);
}

TErrorCode DeprDBSL(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life, const TBcdReal *year,
                    const TBcdReal *factor, TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv)
{
    return Plain(cost, salvage, life, year, factor, MethodDBSL, depreciation, rdv, bv);
}

TErrorCode DeprSLFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                           const TBcdReal *year, const TBcdReal *month, TBcdReal *depreciation, TBcdReal *rdv,
                           TBcdReal *bv)
{
    return FirstYear(cost, salvage, life, year, nullptr, month, MethodSL, depreciation, rdv, bv);
}

TErrorCode DeprSOYDFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                             const TBcdReal *year, const TBcdReal *month, TBcdReal *depreciation, TBcdReal *rdv,
                             TBcdReal *bv)
{
    return FirstYear(cost, salvage, life, year, nullptr, month, MethodSOYD, depreciation, rdv, bv);
}

TErrorCode DeprDBFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                           const TBcdReal *year, const TBcdReal *factor, const TBcdReal *month,
                           TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv)
{
    return FirstYear(cost, salvage, life, year, factor, month, MethodDB, depreciation, rdv, bv);
}

TErrorCode DeprDBSLFirstYear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                             const TBcdReal *year, const TBcdReal *factor, const TBcdReal *month,
                             TBcdReal *depreciation, TBcdReal *rdv, TBcdReal *bv)
{
    return FirstYear(cost, salvage, life, year, factor, month, MethodDBSL, depreciation, rdv, bv);
}

TErrorCode DeprFrenchLinear(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                            const TBcdReal *year, const TBcdReal *acquired, TBcdReal *depreciation, TBcdReal *rdv,
                            TBcdReal *bv, int dateFormat)
{
    // Straight line by days: the first year's share comes from the acquisition date, and Shifted
    // carries the rest into an extra final year.
    TAcquiredAsset f{};
    const TErrorCode code = PrepareAcquired(cost, salvage, life, year, acquired, dateFormat, &f);
    if (!IsMathOk(code))
        return Invalid(depreciation, rdv, bv, code);
    // Days left in the first year on a 360-day year of 30-day months.
    const std::int32_t days = 360 - 30 * (f.month - 1) - ((f.day > 30 ? 30 : f.day) - 1);
    // An acquisition on 16 April leaves 360 - 90 - 15 = 255 days, a share of about 0.708. The 31st
    // counts as the 30th, and 1 January gives a share of 1 and so no extra year.
    return Shifted(f.a, f.y, Div(Int(days), Int(360)), depreciation, rdv, bv);
}

TErrorCode DeprFrenchDeclining(const TBcdReal *cost, const TBcdReal *salvage, const TBcdReal *life,
                               const TBcdReal *year, const TBcdReal *acquired, TBcdReal *depreciation,
                               TBcdReal *rdv, TBcdReal *bv, int dateFormat)
{
    // The loop and the switch year below count whole years, so a fractional life is refused here,
    // unlike in the linear form.
    if (!IsIntegerReal(life) || !IsIntegerReal(year))
        return Invalid(depreciation, rdv, bv, ErrInvalidInput);
    const TBcdReal three = Int(3);
    // Lives of under three years are handed to the linear method, which also rejects those below
    // 1.
    if (LessReal(life, &three) && IsFiniteReal(life))
        return DeprFrenchLinear(cost, salvage, life, year, acquired, depreciation, rdv, bv, dateFormat);
    TAcquiredAsset f{};
    const TErrorCode code = PrepareAcquired(cost, salvage, life, year, acquired, dateFormat, &f);
    if (!IsMathOk(code))
        return Invalid(depreciation, rdv, bv, code);
    const TAsset &a = f.a;
    const std::int32_t y = f.y;
    const std::int32_t lifeYears = a.years;
    // Coefficient 1.5 up to 4 years, 2 up to 6, 2.5 beyond.
    const TBcdReal coefficient = lifeYears <= 4 ? RealOneAndHalf : lifeYears <= 6 ? Int(2) : Div(Int(5), Int(2));
    // A life of 5 has coefficient 2 and rate 0.4; a life of 4 has coefficient 1.5 and rate 0.375.
    const TBcdReal rate = Div(coefficient, a.life);
    // From this year on the rest is spread evenly: ceil(L - L / coefficient + 1).
    TBcdReal switchYear = RealZero;
    // For 5 years this is 5 - 2.5 + 1 = 3.5, rounded up to year 4; for 4 years it is 2.33, rounded
    // up to 3. Lives of 3 or more give at least 2, so the first year is always a declining one.
    const TBcdReal s = Add(Sub(a.life, Div(a.life, coefficient)), RealOne);
    CeilReal(&s, &switchYear);
    const std::int32_t even = RealToInt32(&switchYear);
    // Unlike Shifted, this schedule has no extra year: the even spread already finishes within the
    // life.
    if (y > lifeYears)
        return PutResults(a, RealZero, Depreciable(a), depreciation, rdv, bv);
    TBcdReal book = a.cost, d = RealZero, share = RealZero;
    for (std::int32_t k = 1; k <= y; ++k) {
        const TBcdReal left = Sub(book, a.salvage);
        if (k >= even) {
            // The share is fixed once, on reaching the switch year, from what is then left. Cost
            // 10000, no salvage, life 5, acquired in July: 2000, 3200 and 1920 leave 2880, so
            // years 4 and 5 take 1440 each.
            if (k == even)
                share = Div(left, Int(lifeYears - k + 1));
            d = share;
        } else {
            d = Mul(book, rate);
            // The first year counts whole months including the month of acquisition, so July gives
            // 6/12; the day is not used here.
            if (k == 1)
                d = Div(Mul(d, Sub(Int(13), Int(f.month))), Int(12));
        }
        // Stops the book value from falling below salvage when the declining amount, taken on the
        // full book value, exceeds what is left.
        d = Clamp(d, left);
        book = Sub(book, d);
    }
    if (y == 0)
        d = RealZero;
    return PutResults(a, d, Sub(a.cost, book), depreciation, rdv, bv);
}
