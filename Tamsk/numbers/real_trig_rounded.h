// The circular functions rounded to 12 digits, as SIN, COS and TAN give
// them: RoundReal12(TrigReal(...)) to the bit, on a shorter way for the sine
// and cosine where it is certain (trig_rounded_binary.h).
#pragma once

#include "Tamsk/numbers/real_functions.h"

TErrorCode TrigRealRounded(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode);
