/*
 * Keeps one process-wide limit in an atomic, so threads can read and set it without a lock.
 */
#include "Tamsk/language/interpreter/eval_time_limit.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t> g_systemEvalTimeLimit{DefaultSystemEvalTimeLimit};

} // namespace

std::uint32_t SystemEvalTimeLimit() { return g_systemEvalTimeLimit.load(std::memory_order_relaxed); }

void SetSystemEvalTimeLimit(std::uint32_t milliseconds)
{
    g_systemEvalTimeLimit.store(milliseconds, std::memory_order_relaxed);
}
