// The built-ins that the CAS computes: RANK and RREF of a matrix, the
// inverse binomial and Poisson distributions, and CAS itself (cas_calls.h).
#pragma once

#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/language/interpreter/builtin_desc.h"

// RANK(m) and RREF(m): not a matrix is "Bad argument type".
TVexaObj *RankHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RrefHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// BINOMIAL_ICDF(n, p, t) and POISSON_ICDF(μ, t): every argument must read as
// a real, else "Invalid input".
TVexaObj *BinomialIcdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PoissonIcdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
