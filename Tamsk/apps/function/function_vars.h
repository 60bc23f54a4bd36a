// The Function app's variables: F1 .. F0 (definition, check mark), the
// checked reals of the plot and numeric heads (Xtick, Ytick and NumStep
// above 0, the zooms above 1), and NumIndep over the numeric list.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

namespace functionapp {

// Data word of a checked real: bits 0-7 the word index, bits 8-11 the test
// (0 none, 1 above 0, 2 above 1).
inline constexpr std::intptr_t RealWord(std::uint32_t offset, int test)
{
    return static_cast<std::intptr_t>(offset / 4) | (static_cast<std::intptr_t>(test) << 8);
}

// Any real is stored; a refused value answers "Error: Out of bounds", a
// value that is no real "Error: Bad argument type".
TVexaObj *SetCheckedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// F1 .. F0 (parameter: the row 0-9). Reading answers the definition (an
// empty string without one), or with an argument its value at X = that
// argument ("Circular reference" when the definition reaches itself, see
// definition_value.h). Storing a string sets the text (empty: clears the row), any
// other object the definition; the row is then checked exactly when it
// holds a definition.
TVexaObj *GetFunctionVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetFunctionVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// NumIndep: the numeric view's own list.
TVexaObj *GetNumIndepVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetNumIndepVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

} // namespace functionapp
