// Test helpers: decimal reals from plain text ("-1.23456789012500E-3", "inf",
// "-inf", "undef") and back, so that tables of cases read like numbers.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <string>

// Up to 16 significant digits (the 16th lands in the carry digit); the
// exponent is that of the first digit written. Leading zeros are skipped.
TBcdReal R(const std::string &text);
// "-1.23456789012345E-3" style, every stored digit shown; "inf", "-inf",
// "undef"; a date value ends in "d".
std::string Text(const TBcdReal &x);
// Twelve-digit rounding of a real, as text.
std::string Text12(TBcdReal x);
