// Time value of money: the one equation
//   PV + PMT (1 + i b) (1 - (1 + i)^-N) / i + FV (1 + i)^-N = 0
// solved for N, PV, PMT, FV (closed forms) or the annual rate I%YR (Newton's
// method). Inputs are never modified; results are rounded to 12 digits and an
// error leaves the output undefined. The helpers serve amortization and the
// other finance operations too.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// Called before each step of an iteration with the step number (from 0) and
// the current iterate; a non-zero answer stops the solver with ErrUserAbort.
using TvmProgressFn = std::uint8_t (*)(std::int32_t iteration, const TBcdReal *iterate);

// Odd-period modes of SolveTvmIPYR: N's fraction is an odd first period
// accruing compound or simple interest.
enum TTvmOddMode : std::int32_t { TvmOddNone = 0, TvmOddCompound = 1, TvmOddSimple = 2 };

// The rate iteration stops with ErrNoSolution after this many steps.
inline constexpr std::int32_t TvmMaxIterations = 500;

TErrorCode SolveTvmN(TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                     const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning);
TErrorCode SolveTvmPV(const TBcdReal *n, const TBcdReal *ipyr, TBcdReal *pv, const TBcdReal *pmt,
                      const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning);
TErrorCode SolveTvmPMT(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, TBcdReal *pmt,
                       const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning);
TErrorCode SolveTvmFV(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                      TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning);
// ipyr holds the starting guess on entry (any value; an unusable one starts
// from 0) and the rate on return.
TErrorCode SolveTvmIPYR(const TBcdReal *n, TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                        const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                        TvmProgressFn progress, std::int32_t oddMode);

// P/YR and C/YR positive integers (else ErrInvalidPaymentsPerYear), I%YR
// finite and above -100 (else ErrInvalidInterest); rate, when given, gets
// the periodic rate.
TErrorCode CheckTvmInputs(const TBcdReal *ipyr, const TBcdReal *ppyr, const TBcdReal *cpyr, TBcdReal *rate);
// I%YR in percent to the rate per payment period as a fraction.
void TvmPeriodicRate(TBcdReal *rate, const TBcdReal *ppyr, const TBcdReal *cpyr);
// G = (1 + i)^m' and A = (G - 1) / i with m' = -m when negate is set.
TErrorCode TvmGrowthFactors(const TBcdReal *m, TBcdReal *growth, TBcdReal *annuity, const TBcdReal *rate,
                            bool negate);
// The derivative term of the annuity factor S = A(n, i) used by the rate
// iteration: (n - S) / i, or its series when the difference cancels.
void TvmAnnuitySlope(const TBcdReal *s, const TBcdReal *rate, TBcdReal *slope, const TBcdReal *n);
// Prepares the starting iterate and the orientation of the rate iteration;
// true when the present and future sides were exchanged (the iterate is then
// j = -i / (1 + i)).
bool TvmRateStart(TBcdReal *rate, const TBcdReal *ppyr, const TBcdReal *cpyr, TBcdReal *presentSide,
                  TBcdReal *futureSide, const TBcdReal *pmt);
// One Newton step in ln(1 + g): 1 + g' = (1 + g) A^C. step holds C on entry
// and g' on return.
TErrorCode TvmRateStep(TBcdReal *step, const TBcdReal *iterate, const TBcdReal *ratio);
// Exact scaling by 100 through the exponent.
void TimesHundredReal(TBcdReal *x);
void DivideByHundredReal(TBcdReal *x);
