// The calculator's pseudo-random generator: a multiplicative congruential
// generator on 15 packed BCD digits (state x 2851130928467 mod 10^15), its
// normal deviates by the polar method, and the state made from a RANDSEED
// value. The state word belongs to the caller; 0 means "not seeded".
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

using RandomState = std::uint64_t;

inline constexpr RandomState RandomFixedSeed = 0x3308353309995003ull;
inline constexpr std::uint64_t RandomMultiplier = 0x0002851130928467ull;

// Next uniform value of [0, 1), 12 digits truncated, never 0; advances
// *state. Only out's kind, exponent and mantissa are written.
TBcdReal *RandomReal(TBcdReal *out, RandomState *state);
// The state RANDSEED stores for x. A zero x takes its digits from clock when
// given, else gives the fixed seed.
using RandomClock = std::uint64_t (*)();
RandomState SeedFromReal(const TBcdReal *x, RandomClock clock);
// mean + sigma x a standard normal deviate, unrounded. The second deviate of
// each pair is kept for the next call, whoever makes it.
TBcdReal *RandNormReal(TBcdReal *out, const TBcdReal *mean, const TBcdReal *sigma, RandomState *state);
// Forgets the kept deviate (a fresh program run).
void ResetRandNormCache();
