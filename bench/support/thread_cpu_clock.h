// CPU seconds used by the calling thread. The side-by-side ratios divide
// these rather than wall time, so that time spent waiting for a core on a
// loaded machine counts for neither side.
#pragma once

#include <ctime>

inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
