/*
 * Turns observed counts into a chi-square statistic, its degrees of freedom and the upper-tail
 * probability, for categories and for two-way tables. Both tests fetch cells one at a time through
 * the callback, add up (O - E)^2 / E and hand the sum to a common finish, which rounds the
 * outputs. They differ in the source of E: the caller's values or probabilities in one, row and
 * column totals in the other. The table test also keeps its totals in the two output arrays, so
 * these must not overlap.
 */
#include "Tamsk/numbers/statistics/chi_square_tests.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_parts.h"

using namespace tamsk::fin;

namespace {

// The probability sum must be 1 to ten significant digits.
constexpr int ProbabilityTotalDigits = 10;

// (O - E)^2 / E with the division's own error.
TErrorCode Contribution(const TBcdReal &observed, const TBcdReal &expected, TBcdReal *out)
{
    const TBcdReal d = Sub(observed, expected);
    const TBcdReal square = Mul(d, d);
    return DivReal(&square, &expected, out);
}

// P = 1 - F(chi2) with the degrees of freedom; the distribution refuses
// fewer than one degree and a chi-square of 0 or less.
TErrorCode FinishChi2(TBcdReal df, TBcdReal chi2, TBcdReal *dfOut, TBcdReal *chi2Out, TBcdReal *pOut)
{
    TBcdReal f = RealUndefined;
    const TErrorCode code = ChiSquareCdfReal(&df, &chi2, &f);
    // Stored before the code is examined, so both still reach the caller when P cannot be had:
    // counts that equal E exactly give chi-square 0, which the distribution refuses.
    PutRounded(dfOut, df, ErrNone);
    PutRounded(chi2Out, chi2, ErrNone);
    if (!IsMathOk(code))
        return Fail(pOut, code);
    return PutRounded(pOut, Sub(RealOne, f), ErrNone);
}

}  // namespace

TErrorCode Chi2GofReal(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *expected,
                       std::uint8_t probabilities, TBcdReal *contributions, TBcdReal *df, TBcdReal *chi2,
                       TBcdReal *p)
{
    if (count <= 0) {
        PutUndefined(df);
        PutUndefined(chi2);
        PutUndefined(p);
        return ErrInsufficientStatData;
    }
    TBcdReal observedTotal = RealZero;
    // Probabilities need a pass of their own, because E is the probability times the total count,
    // known only after the last category. With 60 observations, a probability of 0.25 gives E =
    // 15.
    if (probabilities) {
        TBcdReal sum = RealZero, rounded = RealZero;
        for (std::int32_t k = 0; k < count; ++k) {
            const StatPair *pair = get(ctx, data, count, k);
            observedTotal = Add(observedTotal, pair->first);
            sum = Add(sum, pair->second);
        }
        // Rounding forgives entries cut to 12 digits: three times 0.333333333333 is 0.999999999999
        // and passes, while three times 0.333 is 0.999 and is refused.
        RoundRealTo(&sum, ProbabilityTotalDigits, &rounded, true);
        if (!EqualReal(&rounded, &RealOne))
            return ErrProbabilityTotal;
    }
    TBcdReal total = RealZero;
    for (std::int32_t k = 0; k < count; ++k) {
        const StatPair *pair = get(ctx, data, count, k);
        const TBcdReal e = probabilities ? Mul(pair->second, observedTotal) : pair->second;
        TBcdReal c = RealUndefined;
        Contribution(pair->first, e, &c);
        Put(&expected[k], e);
        Put(&contributions[k], c);
        total = Add(total, c);
    }
    return FinishChi2(Int(count - 1), total, df, chi2, p);
}

TErrorCode Chi2TwoWayReal(void *ctx, void *data, std::int32_t rows, std::int32_t columns, StatDataFn get,
                          TBcdReal *expected, TBcdReal *contributions, TBcdReal *df, TBcdReal *chi2, TBcdReal *p)
{
    if (rows < 2 || columns < 2) {
        PutUndefined(df);
        PutUndefined(chi2);
        PutUndefined(p);
        return ErrInsufficientStatData;
    }
    const std::int32_t cells = rows * columns;
    auto cell = [&](std::int32_t i, std::int32_t j) { return get(ctx, data, cells, i * columns + j)->first; };
    // Row totals wait in the first column of expected, column totals in the
    // last row of contributions, until the final pass replaces them.
    TBcdReal *const columnTotals = &contributions[(rows - 1) * columns];
    for (std::int32_t j = 0; j < columns; ++j)
        Put(&columnTotals[j], RealZero);
    TBcdReal grand = RealZero;
    for (std::int32_t i = 0; i < rows; ++i) {
        TBcdReal rowTotal = RealZero;
        for (std::int32_t j = 0; j < columns; ++j) {
            const TBcdReal o = cell(i, j);
            rowTotal = Add(rowTotal, o);
            Put(&columnTotals[j], Add(columnTotals[j], o));
        }
        Put(&expected[i * columns], rowTotal);
        grand = Add(grand, rowTotal);
    }
    TBcdReal total = RealZero;
    for (std::int32_t i = 0; i < rows; ++i) {
        // Must be copied before the inner loop, whose first step overwrites this slot with the E
        // of column 0.
        const TBcdReal rowTotal = expected[i * columns];
        for (std::int32_t j = 0; j < columns; ++j) {
            // Column total j is still intact here: earlier rows write below the last row, and in
            // the last row the slot is replaced only after this read. For the table 10 20 / 30 40
            // the first E is 30 * 40 / 100 = 12.
            const TBcdReal product = Mul(rowTotal, columnTotals[j]);
            TBcdReal e = RealUndefined, c = RealUndefined;
            TErrorCode code = DivReal(&product, &grand, &e);
            if (IsMathOk(code))
                code = Contribution(cell(i, j), e, &c);
            if (!IsMathOk(code)) {
                PutUndefined(df);
                PutUndefined(chi2);
                PutUndefined(p);
                return code;
            }
            Put(&expected[i * columns + j], e);
            Put(&contributions[i * columns + j], c);
            total = Add(total, c);
        }
    }
    return FinishChi2(Mul(Int(rows - 1), Int(columns - 1)), total, df, chi2, p);
}
