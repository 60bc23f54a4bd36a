// The prime sieve guard of the CAS binding (giac_prime_sieve_guard.cpp):
// giac's sieve of the primes up to a bound, which nprimes and ithprime use,
// is refused past a bound at which it stays correct and quick.
#pragma once

// The largest bound of the sieve: 200 million (nprimes(10^8) takes a fifth
// of a second, nprimes(3*10^8) 1.7 seconds). giac sizes its sieve in 32-bit
// arithmetic, which overflows past about 390 million: the sieve is then far
// too small, and nprimes reads past its end.
inline constexpr double kCasPrimeSieveBound = 200000000;

// Links the guard into the program and finds giac's own entry; false when it
// cannot be found.
bool InstallCasPrimeSieveGuard();
