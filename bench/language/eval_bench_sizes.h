// The sizes of the evaluator benchmarks, shared by the firmware and giac
// runs, and giac's time for each load, which the firmware benchmarks divide
// their own time by (counter x_giac: how many times giac's time they take).
#pragma once

inline constexpr long long kLoopCount = 1000000;
inline constexpr int kListSize = 10000;

// Seconds of one run of each load through giac's evaluator: the best of a
// few runs timed now and of every earlier call. giac's time depends on the
// state of the heap, so the firmware benchmarks time it right after their
// own loop, as the side-by-side run does.
double GiacForLoopSeconds();
double GiacSinOverListSeconds();
