// Variants of the TVM solvers: a whole number of payments, an odd first
// period (the fraction of N accrues compound or simple interest before the
// regular periods), the rate without payments, and compound growth between
// two amounts. Conventions as in tvm.h: rounded results, undefined outputs
// on error.
#pragma once

#include "Tamsk/numbers/finance/tvm.h"

// IP(N), plus 1 when FP(N) > 0.005; a negative N is ErrInvalidN.
TErrorCode SolveTvmNWhole(TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                          const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning);
TErrorCode SolveTvmOddPV(const TBcdReal *n, const TBcdReal *ipyr, TBcdReal *pv, const TBcdReal *pmt,
                         const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                         std::uint8_t compound);
TErrorCode SolveTvmOddPMT(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, TBcdReal *pmt,
                          const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                          std::uint8_t compound);
TErrorCode SolveTvmOddFV(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                         TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                         std::uint8_t compound);
TErrorCode SolveTvmOddIPYR(const TBcdReal *n, TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                           const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                           std::uint8_t compound, TvmProgressFn progress);
// I%YR = ((-FV/PV)^(1/N) - 1) 100 P/YR.
TErrorCode SolveRateNoPayment(const TBcdReal *n, TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *fv,
                              const TBcdReal *ppyr);

// Which value of CompoundGrowth is unknown (it is written, the others read).
enum TGrowthUnknown : int { GrowthSolveA = 0, GrowthSolveB = 1, GrowthSolveRate = 2 };
// B = A (1 + rate/100)^n for a positive integer n.
TErrorCode CompoundGrowth(TBcdReal *a, TBcdReal *b, TBcdReal *rate, const TBcdReal *n, int unknown);
