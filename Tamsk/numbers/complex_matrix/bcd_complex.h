// The calculator's complex number: two decimal reals, the real part first.
// There is no complex infinity: each part follows the rules of the reals.
// The operations on complex values are declared in complex_ops.h.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

struct TBcdComplex {
    TBcdReal re;
    TBcdReal im;
};
static_assert(sizeof(TBcdComplex) == 32, "TBcdComplex is two reals");
