// Cash-flow analysis: totals, net present, uniform and future values, the
// internal rate of return, the modified rate of return and the payback
// period. Flows are read through StatDataFn: first is the amount CFj,
// second its repeat count Nj; group 0 is the flow at time 0. Rates are in
// percent per year with P/YR periods a year; outputs are rounded to 12
// digits and left undefined on error.
#pragma once

#include "Tamsk/numbers/statistics/stat_data.h"
#include "Tamsk/numbers/finance/tvm.h"

// The IRR iteration stops with ErrNoSolution after this many steps.
inline constexpr std::int32_t IrrMaxIterations = 200;

// Sum of CFj Nj and of Nj; either output may be null.
TErrorCode CashFlowTotals(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *total,
                          TBcdReal *periods);
TErrorCode CashFlowNpv(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *ipct,
                       const TBcdReal *ppyr, TBcdReal *npv, TBcdReal *nus, TBcdReal *nfv);
// rate: undefined on entry to analyse the signs first, else a guess in
// percent per period; the yearly rate on return.
TErrorCode CashFlowIrr(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *ppyr,
                       TBcdReal *rate, TvmProgressFn progress);
// Negative flows are financed at financeRate, positive ones reinvested at
// reinvestRate. second, when given, gets the periodic MIRR in percent.
TErrorCode CashFlowMirr(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *financeRate,
                        const TBcdReal *reinvestRate, const TBcdReal *ppyr, TBcdReal *mirr, TBcdReal *second);
// Periods (fractional) until the accumulated value changes sign.
TErrorCode CashFlowPayback(void *ctx, void *data, std::int32_t count, StatDataFn get, const TBcdReal *ipct,
                           const TBcdReal *ppyr, TBcdReal *periods);
