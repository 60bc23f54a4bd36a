// The loads of the iterating benchmarks, shared with giac's side (which is
// compiled as C++17 in its own file): a list of 10,000 squares and a sum of
// 10,000 terms, each also timed through giac's seq and sum.
#pragma once

inline constexpr int kIteratingTerms = 10000;

// The best time of giac's seq(x^2,x,1,10000) ('l') or
// sum(1/(x^2+1.0),x,1,10000) ('s'), in seconds.
double GiacIteratingSeconds(char load);
