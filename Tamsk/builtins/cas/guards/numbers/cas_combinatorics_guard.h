// The combinatorics guard of the CAS binding (giac_combinatorics_guard.cpp):
// numbers and polynomials of combinatorics that giac computes in one call
// which nothing interrupts are refused before that call starts, past the
// sizes at which it would outlast a moment of the time limit.
#pragma once

// The largest index of a Bernoulli number computed (PARI's work, which grows
// with the square of the index: B(50000) takes 0.7 seconds, B(70000) 1.6,
// B(300000) 25).
inline constexpr long kCasBernoulliIndex = 50000;
// The most work of a count of arrangements perm(n,k), a product of k
// factors made one after another: k^2 times the bits of n (perm(10^7,5*10^4)
// takes half a second, perm(10^7,10^5) two seconds, perm(10^7,3*10^5)
// eighteen).
inline constexpr double kCasArrangementWork = 6e10;
// Counts of combinations comb(n,k) are held to the same work, with k the
// smaller of k and n-k (comb(10^8,5*10^4), just past it, takes 0.8 seconds,
// comb(10^8,10^5) three, comb(10^8,10^6) a minute), except when n is at
// most 20,000,000 and at most fourteen times k, which giac makes of
// factorials and refuses itself past its own bound (comb(2*10^7,2*10^6) and
// comb(10^7,7*10^5) take 0.4 seconds; comb(10^7,6*10^5), a product again,
// twenty).
inline constexpr unsigned long kCasCombinationsWhole = 20000000;
inline constexpr unsigned long kCasCombinationsShare = 14;
// The largest order of a cyclotomic polynomial computed (999,983, a prime,
// takes 0.6 seconds; 9,699,690 takes 11).
inline constexpr int kCasCyclotomicOrder = 1000000;

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasCombinatoricsGuard();
