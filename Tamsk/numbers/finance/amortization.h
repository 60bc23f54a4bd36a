// Amortization of a loan or annuity described by the TVM variables: the
// payments are split into groups, and each group reports the interest paid,
// the principal repaid and the balance after its last payment. Short
// schedules with fixed decimals are paid payment by payment at those
// decimals, as a printed schedule is; the rest use the closed TVM forms.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// Schedules ending at or below this payment are paid payment by payment.
inline constexpr std::int32_t AmortStepwiseLimit = 480;
// Decimals above this mean "no fixed decimals".
inline constexpr std::uint32_t AmortMaxDecimals = 10;

// One reported group; a status other than 0 or 1 stops AmortizeReal, which
// returns it unchanged.
using AmortRowFn = TErrorCode (*)(void *userData, const TBcdReal *firstPayment, const TBcdReal *lastPayment,
                                  const TBcdReal *balance, const TBcdReal *principal, const TBcdReal *interest);

// Reports the groups from firstPayment to N through callback. The group size
// must be a positive integer.
TErrorCode AmortizeReal(const TBcdReal *firstPayment, const TBcdReal *groupSize, const TBcdReal *n,
                        const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt, const TBcdReal *ppyr,
                        const TBcdReal *cpyr, std::uint8_t beginning, std::uint32_t decimals, AmortRowFn callback,
                        void *userData);
// One group: payment holds its first payment on entry and its last on
// return; balance holds PV on entry and the balance after the group on
// return.
TErrorCode AmortizeGroup(TBcdReal *payment, const TBcdReal *groupSize, const TBcdReal *n, const TBcdReal *ipyr,
                         TBcdReal *balance, const TBcdReal *pmt, const TBcdReal *ppyr, const TBcdReal *cpyr,
                         std::uint8_t beginning, TBcdReal *principal, TBcdReal *interest, std::uint32_t decimals);
// The TVM future value after count payments.
TErrorCode AmortBalanceAfter(const TBcdReal *count, const TBcdReal *pmt, TBcdReal *out, const TBcdReal *ipyr,
                             const TBcdReal *pv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning);
