// Hypothesis tests and confidence intervals on means and proportions from
// summary statistics. Each fills a caller's record of TBcdReal slots (the
// layouts below) at 15 digits; callers round the record for display. Input
// checks come first and leave the record untouched (ErrInvalidInput).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// Alternatives (TTestAlternative of distributions.h): 0 less, 1 greater,
// 2 not equal.
using InferenceAlternative = std::int32_t;

// Test records. Z tests: 0 decision (1: H0 stands, P >= alpha), 1 Z,
// 2 estimate, 3 P, 4 critical Z, 5 and 6 critical bounds of the estimate,
// 7 standard error (one sample) or 1. T tests: 0 decision, 1 T, 2 estimate,
// 3 P, 4 degrees of freedom, 5 critical T, 6 and 7 bounds, 8 the value 1.
inline constexpr int ZTestRecordSize = 8;
inline constexpr int TTestRecordSize = 9;

TErrorCode ZTest1Mean(const TBcdReal *mean, const TBcdReal *n, const TBcdReal *mu0, const TBcdReal *sigma,
                      const TBcdReal *alpha, InferenceAlternative alternative, TBcdReal *record);
TErrorCode ZTest2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *n1, const TBcdReal *n2,
                       const TBcdReal *sigma1, const TBcdReal *sigma2, const TBcdReal *alpha,
                       InferenceAlternative alternative, TBcdReal *record);
TErrorCode ZTest1Prop(const TBcdReal *x, const TBcdReal *n, const TBcdReal *pi0, const TBcdReal *alpha,
                      InferenceAlternative alternative, TBcdReal *record);
TErrorCode ZTest2Props(const TBcdReal *x1, const TBcdReal *x2, const TBcdReal *n1, const TBcdReal *n2,
                       const TBcdReal *alpha, InferenceAlternative alternative, TBcdReal *record);
TErrorCode TTest1Mean(const TBcdReal *mean, const TBcdReal *s, const TBcdReal *n, const TBcdReal *mu0,
                      const TBcdReal *alpha, InferenceAlternative alternative, TBcdReal *record);
TErrorCode TTest2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *s1, const TBcdReal *s2,
                       const TBcdReal *n1, const TBcdReal *n2, const TBcdReal *alpha, std::uint8_t pooled,
                       InferenceAlternative alternative, TBcdReal *record);

// Interval records: ZInt1Mean 0 critical Z, 1 lower, 2 upper, 3 SE;
// ZInt2Means, ZInt1Prop, ZInt2Props 0 critical Z, 1 lower, 2 upper,
// 3 estimate, 4 SE; TInt1Mean 0 degrees of freedom, 1 critical T, 2 lower,
// 3 upper, 4 the value 1; TInt2Means the same with 4 the estimate and 5 the
// value 1. The critical value is the lower-tail quantile of (1 - C)/2.
TErrorCode ZInt1Mean(const TBcdReal *mean, const TBcdReal *n, const TBcdReal *sigma, const TBcdReal *level,
                     TBcdReal *record);
TErrorCode ZInt2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *n1, const TBcdReal *n2,
                      const TBcdReal *sigma1, const TBcdReal *sigma2, const TBcdReal *level, TBcdReal *record);
// ErrProbabilityRange, with the record filled, when a bound leaves (0, 1).
TErrorCode ZInt1Prop(const TBcdReal *x, const TBcdReal *n, const TBcdReal *level, TBcdReal *record);
// ErrProbabilityRange, with the record filled, when a bound leaves (-1, 1).
TErrorCode ZInt2Props(const TBcdReal *x1, const TBcdReal *x2, const TBcdReal *n1, const TBcdReal *n2,
                      const TBcdReal *level, TBcdReal *record);
// n = 1 (zero degrees of freedom) gives ErrNone with the critical T and
// both bounds undefined.
TErrorCode TInt1Mean(const TBcdReal *mean, const TBcdReal *s, const TBcdReal *n, const TBcdReal *level,
                     TBcdReal *record);
TErrorCode TInt2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *s1, const TBcdReal *s2,
                      const TBcdReal *n1, const TBcdReal *n2, const TBcdReal *level, std::uint8_t pooled,
                      TBcdReal *record);
// Slot 0 of a Z interval: the normal quantile of (1 - C)/2.
TErrorCode ZIntCritical(const TBcdReal *level, TBcdReal *record);
