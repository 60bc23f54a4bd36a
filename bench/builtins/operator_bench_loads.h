// The loads of the operator benchmarks, shared by the firmware and giac
// runs: scalar + * / ^ a million times over a running value, + of two
// 10,000-item lists, and .* of two 141x141 matrices (19,881 elements, just
// under the built-ins' limit). giac's time for each load, timed beside ours,
// gives counter x_giac: how many times giac's time ours takes.
#pragma once

inline constexpr int kScalarSteps = 1000000;
inline constexpr int kListItems = 10000;
inline constexpr int kMatrixSide = 141;

// Seconds of one run of each load through giac's evaluator.
double GiacScalarSeconds(char op);
double GiacListSumSeconds();
double GiacMatrixProductSeconds();
