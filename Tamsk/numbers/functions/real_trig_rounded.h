// The circular functions rounded to 12 digits, as SIN, COS and TAN give
// them: RoundReal12(TrigReal(...)) to the bit, on a shorter way for the sine
// and cosine where it is certain (trig_rounded_binary.h).
#pragma once

#include "Tamsk/numbers/functions/real_functions.h"

TErrorCode TrigRealRounded(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode);
// TrigRealRounded over count values at once: codes[i] and out[i] as
// TrigRealRounded(&x[i], &out[i], selector, mode) gives them; the sine and
// cosine of many angles take a shorter way together than one by one.
void TrigRealsRounded(const TBcdReal *x, TBcdReal *out, TErrorCode *codes, int count, int selector, TAngleMode mode);
