// The calculus built-ins of the language: ∂ (symbolic derivative, then
// evaluated), ∫ (definite integral: the CAS's answer when it gives one,
// else the calculator's own integrator), FNROOT (numeric root of an
// expression) with its driver SolveExpression, which the Solve app shares,
// and the element-wise sum .+.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/solvers/real_function.h"
#include "Tamsk/toolboxes/error_codes.h"

// ∂(expression, variable or X = v), both unevaluated.
TVexaObj *DerivativeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// ∫(integrand, variable, lower, upper); the bounds arrive evaluated.
TVexaObj *IntegralHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// FNROOT(expression, variable [, guess [, guess]]); the guesses arrive
// evaluated.
TVexaObj *FnRootHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// a .+ b: a matrix and a scalar element by element, anything else as +.
TVexaObj *ElementAddHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// A root of f (an equation l = r counts as l - r) in variable x from the
// two guesses, by SolveRoot: the root and the solver's second value rounded
// to 12 digits, and the solver's code. A progress callback (its user data
// is not the caller's) stops the search with ErrUserAbort. A search whose
// function comes back to it too deep (or runs out of memory) ends with
// ErrInsufficientMemory.
TErrorCode SolveExpression(TVexaObj *f, TVexaObj *x, const TBcdReal *guess1, const TBcdReal *guess2, TBcdReal *root,
                           TBcdReal *other, TSearchProgress progress = nullptr);
