// Definite integrals of signs (giac_integral_signs.cpp): giac integrates a
// multiple of sign(u) between two bounds as if the sign were a constant
// (sign(x) from -1 to 2 gives 3*sign(x)), and in the calculator's mode fails
// on other integrands with a sign or abs(u)/u, where it integrates the same
// step written with when right. Between bounds that are numbers, a definite
// integral's signs are written so before giac integrates it.
#pragma once

// Links the rewriting into the program and finds giac's own integration;
// false when it cannot be found.
bool InstallCasIntegralSigns();
