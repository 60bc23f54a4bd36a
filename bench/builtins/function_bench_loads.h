// The loads of the function benchmarks, shared by the firmware and giac
// runs: SIN, LN and ^ each called 100,000 times inside a loop on a fixed
// operand. giac's time for the same loop, timed beside ours, gives counter
// x_giac: how many times giac's time ours takes.
#pragma once

inline constexpr int kFunctionCalls = 100000;

// Seconds of one run of the loop of function ('s' SIN, 'l' LN, '^' power)
// through giac's evaluator.
double GiacFunctionSeconds(char function);
