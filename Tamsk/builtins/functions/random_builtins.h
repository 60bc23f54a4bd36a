// Handlers of the random-number built-ins RANDOM, RANDINT, RANDNORM and
// RANDSEED. Every draw advances the current calculator's generator (the
// seed word of its settings image); the second normal deviate of each pair
// is kept with that calculator, so calculators never share a sequence and a
// seeded sequence repeats. The three-argument forms make a list of 1 to
// 10000 values.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

#include <cstdint>

TVexaObj *RandomHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RandIntHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RandNormHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// RANDSEED(x) seeds from x (0: the fixed start); RANDSEED() from the clock.
TVexaObj *RandSeedHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The clock word that RANDSEED() seeds from; tests may replace it (null:
// the host's clocks).
void SetRandomSeedClock(std::uint64_t (*clock)());
