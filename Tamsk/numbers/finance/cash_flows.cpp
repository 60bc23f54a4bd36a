/*
 * Computes totals, present value, internal and modified rates of return and payback for grouped
 * cash flows, each group being an amount and a repeat count read through a callback. The entry
 * points wrap the callback and its arguments in TFlows, and those given yearly rates turn them
 * into periodic fractions with PeriodicRate. Fold discounts the groups back to time 0 for NPV, IRR
 * and MIRR, while payback accumulates forward. IRR starts from the caller's guess or from a sign
 * analysis, then takes Newton steps on the value and slope Fold returns. Each pass calls the
 * callback again for every group it needs.
 */
#include "Tamsk/numbers/finance/cash_flows.h"

#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <cstdint>

using namespace tamsk::fin;

namespace {

struct TFlows {
    void *ctx;
    void *data;
    std::int32_t count;
    StatDataFn get;

    // Returns a copy of the pair, so a caller can keep it even if the callback reuses its storage
    // on the next call. The callback's result is dereferenced unchecked and must not be null.
    StatPair At(std::int32_t j) const { return *get(ctx, data, count, j); }
};

// Which flows a fold takes: all, or only those of one sign.
enum TFlowFilter { AllFlows, PositiveFlows, NegativeFlows };

// A zero amount falls on the non-negative side, which changes no sum.
bool Keeps(TFlowFilter filter, const TBcdReal &cf)
{
    return filter == AllFlows || (filter == PositiveFlows ? !IsNegative(cf) : IsNegative(cf));
}

// The periodic rate I% / P/YR / 100 (ErrInvalidInterest at or below -1).
TErrorCode PeriodicRate(const TBcdReal *ipct, const TBcdReal *ppyr, TBcdReal *rate)
{
    // P/YR is checked first because it is the divisor below; zero or a negative value is refused.
    if (!IsFiniteReal(ppyr) || IsNegative(*ppyr) || IsZero(*ppyr))
        return ErrInvalidPaymentsPerYear;
    if (!IsFiniteReal(ipct))
        return ErrInvalidInterest;
    // For example, 12 percent with 12 periods a year gives i = 0.01.
    TBcdReal i = Div(*ipct, *ppyr);
    DivideByHundredReal(&i);
    // 1 + i has to stay positive, since Fold divides by it and the growth factors raise it to
    // powers.
    if (LessEqualReal(&i, &RealMinusOne))
        return ErrInvalidInterest;
    *rate = i;
    return ErrNone;
}

// Present value at time 0 of the flows (Horner fold from the last group),
// with its derivative by the rate when derivative is given.
TErrorCode Fold(const TFlows &f, const TBcdReal &i, TFlowFilter filter, TBcdReal *npv, TBcdReal *derivative,
                bool *anyPeriod)
{
    // v is the value one period before the first flow of the group last folded in, and dv its
    // derivative by i. With -100 once and 60 twice at 10 percent, the second group gives v =
    // 104.132, and the first then gives (-100 + 104.132) / 1.1 = 3.757.
    TBcdReal v = RealZero, dv = RealZero;
    const TBcdReal onePlusI = Add(RealOne, i);
    const TBcdReal discount = Div(RealOne, onePlusI);
    bool any = false;
    for (std::int32_t j = f.count - 1; j >= 0; --j) {
        const StatPair p = f.At(j);
        // A group repeated zero times takes up no time, so it neither adds to the value nor
        // discounts the later groups.
        if (IsZero(p.second))
            continue;
        any = true;
        // A filtered-out amount becomes zero but its group is still folded, because its periods
        // must go on discounting the flows that come after it.
        const TBcdReal cf = Keeps(filter, p.first) ? p.first : RealZero;
        // A single flow needs one discount step and no growth factors. The slope follows from the
        // derivative of 1 / (1 + i) being -1 / (1 + i)^2.
        if (EqualReal(&p.second, &RealOne)) {
            const TBcdReal sum = Add(v, cf);
            dv = Sub(Mul(dv, discount), Mul(sum, Mul(discount, discount)));
            v = Mul(sum, discount);
            continue;
        }
        TBcdReal g = RealZero, a = RealZero;
        // With true as the last argument the factors belong to (1 + i)^-N, and the second one
        // comes back negative, hence the sign change below.
        const TErrorCode code = TvmGrowthFactors(&p.second, &g, &a, &i, true);
        if (!IsMathOk(code))
            return code;
        a = Neg(a);    // (1 - (1 + i)^-N) / i
        // d/di of (1 + i)^-N is -N G / (1 + i); of A it is (N G / (1 + i) - A) / i,
        // -N (N + 1) / 2 at i = 0.
        const TBcdReal dg = Neg(Mul(Mul(p.second, g), discount));
        // At i = 0 the general form would be 0 / 0, so its limit is used: N = 3 gives -(3 x 4) / 2
        // = -6, which is -(1 + 2 + 3).
        const TBcdReal da = IsZero(i) ? Neg(Div(Mul(p.second, Add(p.second, RealOne)), Int(2)))
                                      : Div(Sub(Neg(dg), a), i);
        // dv has to be updated before v, because the product rule needs the value from before this
        // group.
        dv = Add(Add(Mul(dv, g), Mul(v, dg)), Mul(cf, da));
        v = Add(Mul(v, g), Mul(cf, a));
    }
    // Set by a non-zero count alone: flows that are all zero but do occupy periods have a valid
    // NPV of 0.
    if (anyPeriod)
        *anyPeriod = any;
    // Group 0 starts at time 0 while v stands one period earlier, so both results are moved on by
    // 1 + i; the extra v is the derivative of that factor. In the example above 3.757 x 1.1 =
    // 4.132.
    if (derivative)
        *derivative = Add(Mul(dv, onePlusI), v);
    *npv = Mul(v, onePlusI);
    return ErrNone;
}

// Number of periods after time 0: (sum of Nj) - 1.
TBcdReal PeriodCount(const TFlows &f)
{
    // Counts of 1 and 2 put flows at times 0, 1 and 2, which makes 2 periods.
    TBcdReal n = RealZero;
    for (std::int32_t j = 0; j < f.count; ++j)
        n = Add(n, f.At(j).second);
    return Sub(n, RealOne);
}

// Sign analysis of the cumulative products CFj Nj (normalised so that the
// first non-zero one is positive), forward and, when that never goes
// negative, backward. Gives ErrNone (unique root when *unique),
// ErrManySolutions, ErrIrrZero or ErrNoSolution; *split is the group after
// which the forward sum peaks.
TErrorCode AnalyseSigns(const TFlows &f, bool *unique, std::int32_t *split)
{
    *unique = false;
    *split = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Taking -100, 60, 60 as an example, the normalised sums are 100, 40, -20: one change of
        // sign, so the root is unique and the split stays at group 0.
        TBcdReal s = RealZero, best = RealZero;
        bool started = false, positive = true, negativeSeen = false;
        for (std::int32_t k = 0; k < f.count; ++k) {
            const std::int32_t j = pass == 0 ? k : f.count - 1 - k;
            const StatPair p = f.At(j);
            TBcdReal product = Mul(p.first, p.second);
            if (IsZero(product))
                continue;
            if (!started) {
                started = true;
                positive = !IsNegative(product);
            }
            if (!positive)
                product = Neg(product);
            s = Add(s, product);
            // Recorded on the forward pass alone, so a backward pass leaves the split untouched.
            if (pass == 0 && GreaterReal(&s, &best)) {
                best = s;
                *split = j;
            }
            // Once the sum has been negative, a return to zero or above means a second change of
            // sign, and uniqueness can no longer be claimed.
            if (IsNegative(s))
                negativeSeen = true;
            else if (negativeSeen)
                return ErrManySolutions;
        }
        if (!started)
            return ErrInsufficientStatData;
        // The undiscounted flows cancel out, so a rate of zero is a root. The backward pass has
        // the same total apart from its sign and need not test again.
        if (pass == 0 && IsZero(s))
            return ErrIrrZero;
        // The backward pass finds unique negative rates: -100, 50, 40 runs 100, 50, 10 forward,
        // but 40, 90, -10 backward.
        if (negativeSeen) {
            *unique = true;
            return ErrNone;
        }
    }
    return ErrNoSolution;
}

// (-s2/s1)^(1/(m1 + m2)) - 1 from the two parts of the flows either side of
// the split, m1 and m2 the distances of their mean times from the split.
TBcdReal StartingRate(const TFlows &f, std::int32_t split)
{
    // s1 and s2 sum the flows up to and after the split, w1 and w2 the same flows weighted by
    // time. t is the time of the current group's first flow and at that of the first flow after
    // the split.
    TBcdReal s1 = RealZero, s2 = RealZero, w1 = RealZero, w2 = RealZero, t = RealZero, at = RealZero;
    for (std::int32_t j = 0; j < f.count; ++j) {
        const StatPair p = f.At(j);
        if (j == split + 1)
            at = t;
        const TBcdReal product = Mul(p.first, p.second);
        // Mean time of the group's flows: two flows starting at time 1 are centred on 1.5.
        const TBcdReal middle = Add(t, Div(Sub(p.second, RealOne), Int(2)));
        if (j <= split) {
            s1 = Add(s1, product);
            w1 = Add(w1, Mul(product, middle));
        } else {
            s2 = Add(s2, product);
            w2 = Add(w2, Mul(product, middle));
        }
        t = Add(t, p.second);
    }
    if (split + 1 >= f.count)
        at = t;
    // For -100 once and 60 twice, at = 1, m1 = 1 and m2 = 0.5. The ratio is 1.2, and 1.2^(1/1.5) -
    // 1 gives about 0.129, close to the true root of 0.1307.
    const TBcdReal m1 = Sub(at, Div(w1, s1)), m2 = Sub(Div(w2, s2), at);
    TBcdReal span = Add(m1, m2);
    if (IsZero(span))
        span = RealMin;
    const TBcdReal ratio = Neg(Div(s2, s1));
    TBcdReal l = RealZero, g = RealZero;
    // A ratio without a usable logarithm, as when one side sums to zero, makes the search start
    // from a rate of 0 instead.
    if (!IsFiniteReal(&ratio) || !IsMathOk(LnReal(&ratio, &l)) || !IsFiniteReal(&l))
        return RealZero;
    l = Div(l, span);
    ExpReal(&l, nullptr, &g);
    return IsFiniteReal(&g) && GreaterReal(&g, &RealMinusOne) ? g : RealZero;
}

}  // namespace

TErrorCode CashFlowTotals(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *total,
                          TBcdReal *periods)
{
    // periods here is the full sum of the counts, one more than PeriodCount gives: counts of 1 and
    // 2 yield 3.
    TBcdReal sum = RealZero, n = RealZero;
    const TFlows f{ctx, data, count, get};
    for (std::int32_t j = 0; j < count; ++j) {
        const StatPair p = f.At(j);
        sum = Add(sum, Mul(p.first, p.second));
        n = Add(n, p.second);
    }
    TErrorCode code = ErrNone;
    if (total)
        code = PutRounded(total, sum, ErrNone);
    if (periods)
        code = PutRounded(periods, n, ErrNone);
    return code;
}

TErrorCode CashFlowNpv(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *ipct,
                       const TBcdReal *ppyr, TBcdReal *npv, TBcdReal *nus, TBcdReal *nfv)
{
    // Cleared before any check, so that each early return leaves the outputs undefined.
    PutUndefined(npv);
    PutUndefined(nus);
    PutUndefined(nfv);
    TBcdReal i = RealZero, value = RealZero;
    TErrorCode code = PeriodicRate(ipct, ppyr, &i);
    if (!IsMathOk(code))
        return code;
    const TFlows f{ctx, data, count, get};
    bool any = false;
    code = Fold(f, i, AllFlows, &value, nullptr, &any);
    if (!IsMathOk(code))
        return code;
    if (!any)
        return ErrInsufficientStatData;
    code = PutRounded(npv, value);
    const TBcdReal n = PeriodCount(f);
    TBcdReal g = RealZero, a = RealZero;
    // The uniform value is the level payment over n periods worth the same as the NPV. In the 10
    // percent example n = 2, and 4.132 / 1.7355 = 2.381.
    if (nus && IsMathOk(TvmGrowthFactors(&n, &g, &a, &i, true)))
        code = PutRounded(nus, Div(value, Neg(a)));    // NPV i / (1 - (1 + i)^-n)
    // With false the factor is (1 + i)^n, which carries the NPV to the last flow: 4.132 x 1.21 =
    // 5.
    if (nfv && IsMathOk(TvmGrowthFactors(&n, &g, &a, &i, false)))
        code = PutRounded(nfv, Mul(value, g));
    return code;
}

TErrorCode CashFlowIrr(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *ppyr,
                       TBcdReal *rate, TvmProgressFn progress)
{
    // rate is both input and output, so the guess has to be saved before it is cleared.
    const TBcdReal guess = *rate;
    PutUndefined(rate);
    if (!IsFiniteReal(ppyr) || IsNegative(*ppyr) || IsZero(*ppyr))
        return ErrInvalidPaymentsPerYear;
    const TFlows f{ctx, data, count, get};
    if (count <= 0)
        return ErrInsufficientStatData;
    TBcdReal i = RealZero;
    bool unique = false;
    // With several possible roots the search still runs, but from 0 and with unique left false. A
    // caller's guess skips the analysis, so unique stays false there too.
    if (guess.kind == KindUndefined) {
        std::int32_t split = 0;
        const TErrorCode code = AnalyseSigns(f, &unique, &split);
        if (code == ErrIrrZero) {
            Put(rate, RealZero);
            return ErrNone;
        }
        if (code != ErrNone && code != ErrManySolutions)
            return code;
        if (code == ErrNone)
            i = StartingRate(f, split);
    } else {
        if (!IsFiniteReal(&guess))
            return ErrInvalidInterest;
        i = guess;
        DivideByHundredReal(&i);
        if (LessEqualReal(&i, &RealMinusOne))
            return ErrInvalidInterest;
    }

    // Newton's method on the NPV; a step that would reach -1 goes half way.
    int repeats = 0;
    for (std::int32_t k = 0;; ++k) {
        if (k >= IrrMaxIterations)
            return ErrNoSolution;
        if (progress && progress(k, &i))
            return ErrUserAbort;
        TBcdReal value = RealZero, slope = RealZero;
        const TErrorCode code = Fold(f, i, AllFlows, &value, &slope, nullptr);
        if (!IsMathOk(code))
            return code;
        if (IsZero(value))
            break;
        if (IsZero(slope) || !IsFiniteReal(&slope) || !IsFiniteReal(&value))
            return ErrNoSolution;
        TBcdReal next = Sub(i, Div(value, slope));
        // The midpoint between i and -1 keeps 1 + i positive: from i = 0.2 the next rate is -0.4.
        if (LessEqualReal(&next, &RealMinusOne))
            next = Div(Sub(i, RealOne), Int(2));
        const TBcdReal delta = Sub(next, i);
        i = next;
        if (IsZero(delta))
            break;
        if (!IsZero(i)) {
            // Stops at once when the step relative to the rate has a decimal exponent below -12.
            // Steps of exponent -12 may just be rounding noise that never settles, so the
            // sixteenth of them also ends the loop; the count is not reset in between.
            const std::int32_t e = Exponent(Div(delta, i));
            if (e < -12 || (e == -12 && ++repeats >= 16))
                break;
        }
    }
    TBcdReal yearly = Mul(i, *ppyr);
    TimesHundredReal(&yearly);
    // A negative root is returned only if the sign analysis proved it unique; otherwise rate stays
    // undefined.
    if (IsNegative(yearly) && !unique)
        return ErrIrrNotUnique;
    return PutRounded(rate, yearly);
}

TErrorCode CashFlowMirr(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *financeRate,
                        const TBcdReal *reinvestRate, const TBcdReal *ppyr, TBcdReal *mirr, TBcdReal *second)
{
    PutUndefined(mirr);
    PutUndefined(second);
    TBcdReal fi = RealZero, gi = RealZero;
    TErrorCode code = PeriodicRate(financeRate, ppyr, &fi);
    if (IsMathOk(code))
        code = PeriodicRate(reinvestRate, ppyr, &gi);
    if (!IsMathOk(code))
        return code;
    const TFlows f{ctx, data, count, get};
    const TBcdReal n = PeriodCount(f);
    // n is the index of the root taken below, so at least one period after time 0 is required.
    if (count <= 0 || LessReal(&n, &RealOne))
        return ErrInsufficientStatData;
    TBcdReal positive = RealZero, negative = RealZero;
    // Each sign is discounted to time 0 at its own rate, with the other sign's periods still
    // counted.
    code = Fold(f, gi, PositiveFlows, &positive, nullptr, nullptr);
    if (IsMathOk(code))
        code = Fold(f, fi, NegativeFlows, &negative, nullptr, nullptr);
    if (!IsMathOk(code))
        return code;
    const TBcdReal ratio = Neg(Div(positive, negative));
    TBcdReal root = RealZero;
    code = NthRootReal(&ratio, &n, &root);
    if (!IsMathOk(code) || !IsFiniteReal(&root))
        return IsMathOk(code) ? ErrNoSolution : code;
    // Carrying the positive value to time n multiplies it by (1 + gi)^n, which leaves the n-th
    // root as 1 + gi. For -100 once and 60 twice with both rates at 10 percent, sqrt(1.04132) x
    // 1.1 - 1 = 0.1225.
    TBcdReal periodic = Sub(Mul(root, Add(RealOne, gi)), RealOne);
    TimesHundredReal(&periodic);
    if (second)
        PutRounded(second, periodic);
    return PutRounded(mirr, Mul(periodic, *ppyr));
}

TErrorCode CashFlowPayback(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *ipct,
                           const TBcdReal *ppyr, TBcdReal *periods)
{
    PutUndefined(periods);
    TBcdReal i = RealZero;
    TErrorCode code = PeriodicRate(ipct, ppyr, &i);
    if (!IsMathOk(code))
        return code;
    const TFlows f{ctx, data, count, get};
    // Value after k periods of a group that starts from v: v (1 + i)^k +
    // CF ((1 + i)^k - 1) / i.
    auto after = [&i](const TBcdReal &v, const TBcdReal &cf, const TBcdReal &k, TBcdReal *out) {
        TBcdReal g = RealZero, a = RealZero;
        const TErrorCode c = TvmGrowthFactors(&k, &g, &a, &i, false);
        *out = Add(Mul(v, g), Mul(cf, a));
        return c;
    };
    TBcdReal v = RealZero, elapsed = Neg(RealOne);    // the first group's first flow is at time 0
    bool started = false, firstNegative = false;
    for (std::int32_t j = 0; j < count; ++j) {
        const StatPair p = f.At(j);
        // The halving below works on whole periods, so counts must be non-negative integers. The
        // exponent limit also keeps the halvings, about 1661 for 10^500, well under the guard of
        // 4000.
        if (!IsFiniteReal(&p.second) || IsNegative(p.second) || !IsIntegerReal(&p.second) ||
            Exponent(p.second) >= 500)
            return ErrInvalidInput;
        if (!started && !IsZero(p.first) && !IsZero(p.second)) {
            started = true;
            firstNegative = IsNegative(p.first);
        }
        TBcdReal end = RealZero;
        code = after(v, p.first, p.second, &end);
        if (!IsMathOk(code))
            return code;
        // Without started, leading zero flows would leave end at zero and pass for a payback.
        // Landing exactly on zero counts as crossed.
        const bool crossed = started && (IsZero(end) || IsNegative(end) != firstNegative);
        if (!crossed) {
            v = end;
            elapsed = Add(elapsed, p.second);
            continue;
        }
        // Whole periods by halving: the crossing lies in (low, high].
        TBcdReal low = RealZero, high = p.second, atLow = v;
        for (int guard = 0; guard < 4000; ++guard) {
            const TBcdReal next = Add(low, RealOne), half = Div(Add(low, high), Int(2));
            if (!GreaterReal(&high, &next))
                break;
            TBcdReal mid = RealZero, value = RealZero;
            IntPartReal(&half, &mid);
            // With a limited number of digits the midpoint of huge counts can round onto an end,
            // and the loop could then make no progress.
            if (!GreaterReal(&mid, &low) || !LessReal(&mid, &high))
                break;
            after(v, p.first, mid, &value);
            if (IsZero(value) || IsNegative(value) != firstNegative)
                high = mid;
            else {
                low = mid;
                atLow = value;
            }
        }
        TBcdReal atHigh = RealZero;
        after(v, p.first, high, &atHigh);
        // Linear within the last period.
        const TBcdReal fraction = Div(atLow, Sub(atLow, atHigh));
        // high - 1 whole periods of this group pass before the crossing period. For -100 once and
        // 60 twice at 10 percent the value is -50 after one period and 5 after two, so the answer
        // is 1 + 50 / 55 = 1.909.
        return PutRounded(periods, Add(Add(elapsed, Sub(high, RealOne)), fraction));
    }
    return started ? ErrNoPayback : ErrInsufficientStatData;
}
