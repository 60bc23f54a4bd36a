// The modes and the generator state that the built-ins read at the moment of
// a call: those of the current calculator through the language and number
// settings it installs, or, while no calculator is current (tests, tools),
// the settings' defaults, complex results off and a generator of the process.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/statistics/random_numbers.h"
#include "Tamsk/numbers/functions/real_functions.h"

TAngleMode AngleModeNow();
// Decimal places that ROUND and TRUNCATE keep without a digit count.
int DisplayDigitsNow();
// The Home Bits setting: 1..64, negative when Signed is on.
int HomeBitsNow();

// Whether real operations that have no real result (square root of a
// negative number, a negative base to a fractional power) answer a complex:
// the source installed in the calculator's place (tests), else the current
// calculator's effective mode.
using TBoolSource = bool (*)();
void SetComplexResultsSource(TBoolSource source);
bool ComplexResultsAllowed();

// The random generator of the current calculator: its state word (the seed
// of its settings image) and the kept second normal deviate.
struct TRandomGenerator {
    RandomState *state;
    TBcdReal *keptNormal;  // undefined kind: none kept
};
TRandomGenerator RandomGeneratorNow();
