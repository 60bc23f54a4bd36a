// The modes and the generator state that the numeric built-ins read at the
// moment of a call: those of the current calculator, or, while none is
// current (tests, tools), the language settings' angle mode and width with
// Standard display digits and a generator of the process.
#pragma once

#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/numbers/random_numbers.h"
#include "Tamsk/numbers/real_functions.h"

TAngleMode AngleModeNow();
// Decimal places that ROUND and TRUNCATE keep without a digit count.
int DisplayDigitsNow();
// The Home Bits setting: 1..64, negative when Signed is on.
int HomeBitsNow();

// The random generator of the current calculator: its state word (the seed
// of its settings image) and the kept second normal deviate.
struct TRandomGenerator {
    RandomState *state;
    TBcdReal *keptNormal;  // undefined kind: none kept
};
TRandomGenerator RandomGeneratorNow();
