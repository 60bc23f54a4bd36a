/*
 * Applies the TVM form's rules directly to a state block and computes the rows of the amortization
 * table from it. StoreFormField is the entry for typed values and passes a changed N on to
 * ApplyNChange, so that the group size follows it. AmortizationCheck tells whether the table can
 * open, AmortizationRowCount gives its length, and AmortizationRow computes each row from payment
 * 1 without relying on earlier rows.
 */
#include "Tamsk/apps/finance/finance_form_rules.h"

#include "Tamsk/apps/finance/finance_solve.h"
#include "Tamsk/numbers/finance/amortization.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <algorithm>
#include <cmath>

using namespace realv;

namespace financeapp {

namespace {

// The integer part of a finite real, saturated to +-1e15; 0 otherwise.
std::int64_t IntegerPart(const TBcdReal &x)
{
    if (!IsFinite(x))
        return 0;
    const double d = std::trunc(RealToDouble(&x));
    // Clamping before the cast keeps values beyond the int64 range from overflowing.
    return static_cast<std::int64_t>(std::clamp(d, -1e15, 1e15));
}

bool IsInteger(const TBcdReal &x) { return IsFinite(x) && Equal(Int(IntegerPart(x)), x); }

} // namespace

std::uint32_t FormFieldOffset(int field)
{
    static constexpr std::uint32_t kOffsets[7] = {OffsetN, OffsetIPYR, OffsetPV, OffsetPMT, OffsetFV, OffsetPPYR,
                                                  OffsetCPYR};
    // An index outside 0-6, the group size's 7 included, falls back to N's offset, so callers must
    // check the field first.
    return field >= 0 && field < 7 ? kOffsets[field] : OffsetN;
}

void StoreFormField(std::uint8_t *state, int field, const TBcdReal &value)
{
    if (field < 0 || field > FormCPYR)
        return;
    // The old N must be read before the store below overwrites it; ApplyNChange needs both values.
    const TBcdReal previousN = StateReal(state, OffsetN);
    SetStateReal(state, FormFieldOffset(field), value);
    if (field == FormPPYR)
        SetStateReal(state, OffsetCPYR, value);
    if (field == FieldN)
        ApplyNChange(state, previousN, value);
}

void ApplyNChange(std::uint8_t *state, const TBcdReal &previous, const TBcdReal &current)
{
    const TBcdReal groupSize = StateReal(state, OffsetGroupSize);
    // N's integer part, at least 1, so an N of 0.5 still gives a usable group size.
    const TBcdReal g = Int(std::max<std::int64_t>(IntegerPart(current), 1));
    // The group may not exceed N: with a group of 12, changing N to 6 lowers it to 6.
    if (Less(current, groupSize)) {
        SetStateReal(state, OffsetGroupSize, g);
        return;
    }
    // A group that covered the whole old N grows with it, up to P/YR: N from 6 to 360 with group 6
    // and P/YR 12 gives 12. A group of 12 under an old N of 24 is kept.
    if (!Less(groupSize, previous) && Less(groupSize, current)) {
        const TBcdReal ppyr = StateReal(state, OffsetPPYR);
        SetStateReal(state, OffsetGroupSize, Less(g, ppyr) ? g : ppyr);
    }
}

bool AcceptGroupSize(std::uint8_t *state, const TBcdReal &size)
{
    if (!IsInteger(size) || Less(size, RealOne) || Less(StateReal(state, OffsetN), size))
        return false;
    SetStateReal(state, OffsetGroupSize, size);
    return true;
}

void StoreEndOfPeriod(std::uint8_t *state, bool checked) { SetStateReal(state, OffsetBEG, checked ? RealOne : RealZero); }

TErrorCode SolveFormField(std::uint8_t *state, int field)
{
    if (field < 0 || field > FieldFV)
        return ErrInvalidInput;
    // Solving works on a copy, so a failed solve leaves the state as it was.
    TTvmProblem p = ProblemOf(state);
    const TErrorCode code = SolveTvmField(p, field);
    if (SolverSucceeded(code))
        SetStateReal(state, TvmOffsets[field], p.tvm[field]);
    return code;
}

std::uint32_t AmortizationCheck(const std::uint8_t *state)
{
    // P/YR and C/YR must be whole numbers here, while PlotCheck only asks for positive ones. N may
    // be fractional.
    const TBcdReal ppyr = StateReal(state, OffsetPPYR), cpyr = StateReal(state, OffsetCPYR);
    if (!IsInteger(ppyr) || !IsInteger(cpyr) || Less(ppyr, RealOne) || Less(cpyr, RealOne))
        return StringInvalidPPYR;
    const TBcdReal n = StateReal(state, OffsetN);
    if (!IsFinite(n) || !Less(RealZero, n))
        return StringInvalidN;
    const TBcdReal ipyr = StateReal(state, OffsetIPYR);
    if (!IsFinite(ipyr) || !Less(Int(-100), ipyr))
        return StringInvalidIPYR;
    return 0;
}

std::int64_t AmortizationRowCount(const std::uint8_t *state)
{
    const TBcdReal n = StateReal(state, OffsetN);
    const TBcdReal g = StateReal(state, OffsetGroupSize);
    if (!IsFinite(n) || !IsFinite(g) || !Less(RealZero, g) || !Less(RealZero, n))
        return 0;
    // N and the group size are rounded to integers before dividing: N 30 in groups of 12 gives
    // 2.5, hence 3 rows. An N of 0.4 rounds to 0 and gives none.
    const double rows = std::ceil(std::nearbyint(RealToDouble(&n)) / std::max(1.0, std::nearbyint(RealToDouble(&g))));
    return static_cast<std::int64_t>(std::clamp(rows, 0.0, 1e9));
}

TErrorCode AmortizationRow(std::uint8_t *state, std::int64_t row, std::uint32_t decimals, TAmortRow *out)
{
    const TTvmProblem p = ProblemOf(state);
    const TBcdReal groupSize = StateReal(state, OffsetGroupSize);
    const double g = std::max(1.0, std::nearbyint(RealToDouble(&groupSize)));
    const double n = std::nearbyint(RealToDouble(&p.tvm[FieldN]));
    if (row < 1 || n < 1)
        return ErrInvalidInput;
    // The last row stops at N: for N 30 and groups of 12, row 3 covers payments 1 to 30, not 36.
    const TBcdReal count = Int(static_cast<std::int64_t>(std::min(n, static_cast<double>(row) * g)));
    TBcdReal payment = RealOne;
    TBcdReal balance = p.tvm[FieldPV];
    TAmortRow r;
    const TErrorCode code =
        AmortizeGroup(&payment, &count, &p.tvm[FieldN], &p.tvm[FieldIPYR], &balance, &p.tvm[FieldPMT], &p.ppyr,
                      &p.cpyr, p.beginning ? 1 : 0, &r.principal, &r.interest, decimals);
    if (!SolverSucceeded(code))
        return code;
    // The balance shown is PV plus the signed principal total, not the local balance passed to
    // AmortizeGroup.
    r.balance = AddRounded(p.tvm[FieldPV], r.principal);
    // Computing a row changes the state: these two places hold the totals of the row computed
    // last. A failure returns before either store.
    SetStateReal(state, OffsetPrincipal, r.principal);
    SetStateReal(state, OffsetInterest, r.interest);
    *out = r;
    return code;
}

} // namespace financeapp
