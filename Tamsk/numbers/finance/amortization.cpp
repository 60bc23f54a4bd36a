/*
 * Splits the payments of a loan into groups and works out the balance, principal and interest of
 * one group at a time. AmortizeReal walks the groups and hands each result to a callback;
 * AmortizeGroup computes one, either by simulating rounded payments or from two closed-form
 * balances given by AmortBalanceAfter. Each group is computed afresh from PV, so only the payment
 * number carries over. Amounts keep cash-flow signs: with a positive PV, repaid principal comes
 * out negative.
 */
#include "Tamsk/numbers/finance/amortization.h"

#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/finance/tvm.h"

using namespace tamsk::fin;

namespace {

bool IsFiniteInteger(const TBcdReal *x) { return IsFiniteReal(x) && IsIntegerReal(x); }

TBcdReal RoundTo(const TBcdReal &x, std::uint32_t decimals)
{
    TBcdReal r = x;
    RoundRealTo(&x, static_cast<int>(decimals), &r, false);
    return r;
}

}  // namespace

TErrorCode AmortBalanceAfter(const TBcdReal *count, const TBcdReal *pmt, TBcdReal *out, const TBcdReal *ipyr,
                             const TBcdReal *pv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning)
{
    // Before any payment the future value is just PV with its sign turned.
    if (LessReal(count, &RealOne)) {
        Put(out, Neg(*pv));
        return ErrNone;
    }
    if (!beginning)
        return SolveTvmFV(count, ipyr, pv, pmt, out, ppyr, cpyr, 0);
    // The first payment falls due at once; the rest follow at period ends.
    const TBcdReal start = Add(*pv, *pmt);
    // Nothing is left to solve after the immediate payment, so the zero-period case is answered
    // here.
    if (EqualReal(count, &RealOne)) {
        Put(out, Neg(start));
        return ErrNone;
    }
    // Payments at period start become an end-of-period problem: 12 of them equal PV + PMT carried
    // through 11 ordinary payments.
    const TBcdReal rest = Sub(*count, RealOne);
    return SolveTvmFV(&rest, ipyr, &start, pmt, out, ppyr, cpyr, 0);
}

TErrorCode AmortizeGroup(TBcdReal *payment, const TBcdReal *groupSize, const TBcdReal *n, const TBcdReal *ipyr,
                         TBcdReal *balance, const TBcdReal *pmt, const TBcdReal *ppyr, const TBcdReal *cpyr,
                         std::uint8_t beginning, TBcdReal *principal, TBcdReal *interest, std::uint32_t decimals)
{
    PutUndefined(principal);
    PutUndefined(interest);
    TBcdReal i = RealZero;
    TErrorCode code = CheckTvmInputs(ipyr, ppyr, cpyr, &i);
    if (!IsMathOk(code))
        return code;
    if (!IsFiniteInteger(payment) || !IsFiniteInteger(groupSize) || LessReal(groupSize, &RealOne) ||
        LessReal(payment, &RealOne) || GreaterReal(payment, n))
        return ErrInvalidN;

    // Payments made before the group. With payment 13, size 12 and N = 20, before is 12, last
    // would be 24 and is cut to 20, and count shrinks to 8.
    const TBcdReal before = Sub(*payment, RealOne);
    TBcdReal last = Add(before, *groupSize);
    TBcdReal count = *groupSize;
    if (GreaterReal(&last, n)) {
        last = *n;
        count = Sub(last, before);
    }

    const TBcdReal pv = *balance;
    const TBcdReal lastStepwise = Int(AmortStepwiseLimit);
    TBcdReal end = RealZero, start = RealZero, total = RealZero;
    if (LessEqualReal(&last, &lastStepwise) && decimals <= AmortMaxDecimals) {
        // Payment by payment at the caller's decimals: first the payments
        // before the group, then the group itself.
        const TBcdReal rounded = RoundTo(*pmt, decimals);
        const TBcdReal growth = Add(RealOne, i);
        end = pv;
        bool started = false, firstPayment = true;
        // One loop serves two phases. left first counts down the payments before the group; when
        // it runs out, the balance is captured in start and left is reloaded with the group's
        // count. Running out a second time ends the loop. If the group begins at payment 1, the
        // capture happens at once.
        for (TBcdReal left = before;; firstPayment = false) {
            if (LessEqualReal(&left, &RealZero)) {
                if (started)
                    break;
                start = Neg(end);
                started = true;
                left = count;
            }
            left = Sub(left, RealOne);
            // With payments at period start the first one falls due before any interest has
            // accrued, so growth is skipped once.
            if (!(firstPayment && beginning))
                end = RoundTo(Mul(end, growth), decimals);
            end = RoundTo(Add(end, rounded), decimals);
        }
        total = Mul(rounded, count);
    } else {
        code = AmortBalanceAfter(&before, pmt, &start, ipyr, &pv, ppyr, cpyr, beginning);
        if (IsMathOk(code))
            code = AmortBalanceAfter(&last, pmt, &end, ipyr, &pv, ppyr, cpyr, beginning);
        if (!IsMathOk(code))
            return code;
        end = Neg(end);
        // A loan paid off exactly shows a zero balance.
        ZeroIfNegligibleReal(&end, &pv);
        total = Mul(*pmt, count);
    }

    // start holds the opening balance negated, so the sum is the change in balance. PV 1000 at 1%
    // with payment -100 gives end 910 and start -1000: principal -90, and interest -100 - (-90) =
    // -10.
    TBcdReal repaid = RealZero, paidInterest = RealZero;
    AddRealRounded(&end, &start, &repaid);
    SubRealRounded(&total, &repaid, &paidInterest);
    // payment and balance are inputs as well, so they are overwritten only after everything has
    // succeeded.
    Put(payment, last);
    Put(principal, repaid);
    Put(interest, paidInterest);
    Put(balance, end);
    return ErrNone;
}

TErrorCode AmortizeReal(const TBcdReal *firstPayment, const TBcdReal *groupSize, const TBcdReal *n,
                        const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt, const TBcdReal *ppyr,
                        const TBcdReal *cpyr, std::uint8_t beginning, std::uint32_t decimals, AmortRowFn callback,
                        void *userData)
{
    if (!callback)
        return ErrNone;
    const TErrorCode check = CheckTvmInputs(ipyr, ppyr, cpyr, nullptr);
    if (!IsMathOk(check))
        return check;
    if (!IsFiniteInteger(firstPayment) || !IsFiniteInteger(groupSize) || LessReal(groupSize, &RealOne) ||
        GreaterReal(firstPayment, n))
        return ErrInvalidN;
    TBcdReal payment = *firstPayment;
    while (LessEqualReal(&payment, n)) {
        const TBcdReal first = payment;
        // balance is reset to PV for each group because AmortizeGroup replays or solves the
        // earlier payments itself; passing the previous group's balance would count them twice.
        TBcdReal balance = *pv, principal = RealZero, interest = RealZero;
        TErrorCode code = AmortizeGroup(&payment, groupSize, n, ipyr, &balance, pmt, ppyr, cpyr, beginning,
                                        &principal, &interest, decimals);
        if (!IsMathOk(code))
            return code;
        code = callback(userData, &first, &payment, &balance, &principal, &interest);
        if (!IsMathOk(code))
            return code;
        if (EqualReal(&payment, n))
            return ErrNone;
        const TBcdReal next = Add(payment, RealOne);
        if (!GreaterReal(&next, &payment))
            return ErrInvalidN;    // beyond the digits that count payments
        payment = next;
    }
    return ErrNone;
}
