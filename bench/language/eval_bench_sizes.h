// The sizes of the evaluator benchmarks, shared by the firmware and giac runs.
#pragma once

inline constexpr long long kLoopCount = 1000000;
inline constexpr int kListSize = 10000;
