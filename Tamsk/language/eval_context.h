// The state of one evaluation. Every evaluation owns one context; its flags
// tell built-in handlers how they may behave (for example whether they may
// wait for the user) and its step budget bounds how much work a run may do
// before it is stopped with "Program interrupted".
#pragma once

#include <cstdint>

// Flags word of a context.
inline constexpr std::uint32_t EvalFlagStop = 0x01;            // Stop chosen in the debugger
inline constexpr std::uint32_t EvalFlagNoInteraction = 0x02;   // interactive built-ins answer "No input"
inline constexpr std::uint32_t EvalFlagForPlot = 0x04;
inline constexpr std::uint32_t EvalFlagDebuggerEnters = 0x08;
inline constexpr std::uint32_t EvalFlagBreakHeldAtStart = 0x10;
inline constexpr std::uint32_t EvalFlagBreakSeen = 0x20;

struct TEvalContext {
    std::uint32_t flags;
    // Calls that may still start; 0 means no limit. When a limited budget
    // runs out the run ends with error 66.
    std::uint32_t stepBudget;
    bool budgetLimited;
};

// The context that a handler finds after its arguments (args[count]).
inline TEvalContext *HandlerContext(void *const *args, int count)
{
    return args ? static_cast<TEvalContext *>(args[count]) : nullptr;
}
