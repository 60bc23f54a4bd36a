// The general case of the power routine, shared between the logarithm and
// power files: e^(y ln x) for a positive finite x, with the product y ln x
// carried on 26 fractional digits so that large exponents keep their digits.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

TErrorCode PowExpOfProduct(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
