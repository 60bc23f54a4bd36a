// Machine constants of the special functions and distributions: accuracy of
// every series and continued fraction, their rescaling thresholds, and the
// range limits of the exponential and the gamma function in the internal
// exponent range (|exponent| <= 49999).
#pragma once

#include "Tamsk/numbers/real/real_literal.h"

inline constexpr TBcdReal StatEpsilon = RealLiteral("1E-12");
inline constexpr TBcdReal StatBig = RealLiteral("1E12");
inline constexpr TBcdReal StatBigInverse = RealLiteral("1E-12");
// ln(10^50000) and ln(10^-49999).
inline constexpr TBcdReal StatMaxLog = RealLiteral("115129.254649702");
inline constexpr TBcdReal StatMinLog = RealLiteral("-115126.952064609");
inline constexpr TBcdReal StatMaxGamma = RealLiteral("1776.468370065");
// ln sqrt(2 pi) and sqrt(2 pi).
inline constexpr TBcdReal StatLnSqrtTwoPi = RealLiteral("0.918938533204673");
inline constexpr TBcdReal StatSqrtTwoPi = RealLiteral("2.506628274631");
inline constexpr TBcdReal StatTwo = RealLiteral("2");
inline constexpr TBcdReal StatThree = RealLiteral("3");
inline constexpr TBcdReal StatThreeQuarters = RealLiteral("0.75");

// Upper bound on the passes of any series, continued fraction or search of
// the library that has no bound of its own; running into it is reported as
// ErrUndefinedResult rather than looping on.
inline constexpr int StatIterationLimit = 1000000;
