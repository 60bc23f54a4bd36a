// A real of the Function app's state block as a variable, stored through
// SetCheckedReal with its test; the Solve and Vezuzuza Varuzede apps' reals
// are made alike.
#pragma once

#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"

#include <cstdint>

namespace functionapp {

inline constexpr TBuiltinDesc CheckedReal(const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help)
{
    return graphing::Variable(name, GetAppVarReal, SetCheckedReal, RealWord(offset, test), help);
}

} // namespace functionapp
