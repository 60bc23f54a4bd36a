// Inference on a simple linear regression y = b1 x + b0 over (x, y) pairs
// read through StatDataFn: the t test of the slope, confidence intervals of
// slope and intercept, and the interval of the mean response or of a single
// new observation at x0. Degrees of freedom are n - 2.
#pragma once

#include "Tamsk/numbers/statistics/inference_tests.h"
#include "Tamsk/numbers/statistics/stat_data.h"

// Every output but sxx is required; results are rounded to 12 digits.
TErrorCode LinRegrTTestReal(void *ctx, void *data, std::int32_t count, StatDataFn get,
                            InferenceAlternative alternative, TBcdReal *slope, TBcdReal *intercept, TBcdReal *r,
                            TBcdReal *r2, TBcdReal *t, TBcdReal *p, TBcdReal *df, TBcdReal *s, TBcdReal *seSlope,
                            TBcdReal *seIntercept, TBcdReal *sxx);
// b1 -+ Tc SE(b1) and b0 -+ Tc SE(b0), lower bound first.
TErrorCode LinRegrTConfSlopeReal(const TBcdReal *slope, const TBcdReal *intercept, const TBcdReal *seSlope,
                                 const TBcdReal *seIntercept, const TBcdReal *df, const TBcdReal *level,
                                 TBcdReal *critical, TBcdReal *slopeLow, TBcdReal *slopeHigh,
                                 TBcdReal *interceptLow, TBcdReal *interceptHigh);
// prediction: the interval of one new observation instead of the mean.
TErrorCode LinRegrTMeanRespReal(void *ctx, void *data, std::int32_t count, StatDataFn get,
                                std::uint8_t prediction, const TBcdReal *slope, const TBcdReal *intercept,
                                const TBcdReal *s, const TBcdReal *sxx, const TBcdReal *x0, const TBcdReal *level,
                                TBcdReal *yHat, TBcdReal *se, TBcdReal *critical, TBcdReal *low, TBcdReal *high);
