// The size guard of the CAS binding (giac_size_guard.cpp): requests whose
// size no calculator answer needs, and whose work giac cannot stop in time
// or walks by recursion, are refused before giac starts on them.
#pragma once

#include <cstddef>

// The most decimal digits a CAS float may be asked to carry.
inline constexpr int kCasDigitsLimit = 1000;
// The longest list that giac may turn into an expression nested one level
// per item (polynomials of a list of coefficients).
inline constexpr std::size_t kCasNestingLimit = 1000;

// giac's error texts of the two refusals.
inline constexpr const char *kCasDigitsRefusal = "Too many digits";
inline constexpr const char *kCasNestingRefusal = "Too deeply nested";

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasSizeGuard();
