// The Sequence app's plain variables: reals of the block with their tests
// (Nmin and Nmax positive integers, ticks and steps above 0, zooms above 1)
// and NumIndep over the numeric view's list.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

#include <cstdint>

namespace sequenceapp {

// Tests of a real variable.
enum TRealTest : int { TestNone = 0, TestAboveZero = 1, TestAboveOne = 2, TestPositiveInteger = 3 };

// Data word of a tested real: bits 0-7 the word index, bits 8-11 the test.
inline constexpr std::intptr_t RealWord(std::uint32_t offset, int test)
{
    return static_cast<std::intptr_t>(offset / 4) | (static_cast<std::intptr_t>(test) << 8);
}

// A real is stored when it passes its test: "Error: Out of bounds" when
// not, "Error: Bad argument type" for a value that is no real.
TVexaObj *SetTestedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetNumIndepVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetNumIndepVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

} // namespace sequenceapp
