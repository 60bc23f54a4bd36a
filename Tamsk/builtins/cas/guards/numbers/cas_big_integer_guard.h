// The big-integer guard of the CAS binding (giac_big_integer_guard.cpp):
// integer work that giac hands to a big-number library in one call, which
// nothing interrupts, is refused before it starts when its operands are
// large enough for that call to outlast a moment of the time limit.
#pragma once

// The most work a modular power may take: the exponent's bits times the
// square of the modulus's bits (and of a few words more, what each step
// costs however small the modulus). About half a second's work: a power
// with a 10,000-bit exponent modulo a 10,000-bit integer.
inline constexpr double kCasModularPowerWork = 1.1e12;
// The most bits of an integer power's result: giac's own bound on the size
// of its integers, past which it answers undef anyway (about a second's
// work at that size).
inline constexpr double kCasPowerBits = 80000000;
// The most bits of the smaller of two integers whose gcd, extended gcd or
// modular inverse is computed (about 300,000 digits, a quarter of a
// second's work).
inline constexpr double kCasGcdBits = 1000000;
// The most bits of the smaller of an integer quotient and its divisor
// (dividing 80 million bits by 40 million takes seconds).
inline constexpr double kCasQuotientBits = 1000000;
// The most bits of an integer whose square or higher root giac simplifies:
// it first computes the integer's logarithm to as many bits as the integer
// has (400,000 bits, about 120,000 digits, take half a second).
inline constexpr double kCasRootBits = 400000;
// The most bits of a modulus from which giac reconstructs a fraction
// (fracmod): its steps, quadratic in that size, never look at the
// interruption (200,000 bits, about 60,000 digits, take a quarter of a
// second).
inline constexpr double kCasFractionModulusBits = 200000;
// The most bits of the largest integer coefficient of a polynomial that
// giac factors over the integers, and of that coefficient's bits times the
// number of coefficients (its degree plus one): the number-theory library
// it hands the polynomial to converts and factors it without looking at
// the interruption (a cubic with a 200,000-bit coefficient takes a fifth
// of a second, 51 coefficients of 40,000 bits a third of one; 2 million
// bits in all take up to a second, 6 million five).
inline constexpr double kCasFactorCoefficientBits = 200000;
inline constexpr double kCasFactorPolynomialBits = 1000000;
// The most bits of the smaller of two integers whose Jacobi or Legendre
// symbol is computed: like a gcd, the work grows with it (a million bits
// take a tenth of a second, two million a third, 49 million half a
// minute).
inline constexpr double kCasJacobiBits = 1000000;
// The most bits of an integer giac factors: before any factoring method it
// divides out small primes one division of the whole integer at a time, so
// its work grows as the square of the bits (100,000 bits take a third of a
// second, 200,000 a second and a quarter, 400,000 five, a million past a
// minute).
inline constexpr double kCasFactorIntegerBits = 200000;
// The largest binary exponent of a decimal float whose sine, cosine or
// tangent giac asks of its arbitrary-precision library: that library
// reduces the argument modulo pi computed to as many bits (a million bits
// take a quarter of a second, two million three quarters, 64 million most
// of a minute).
inline constexpr long kCasTrigArgumentBits = 1000000;

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasBigIntegerGuard();
