// The derivative rules of the built-ins, one per row of the built-in table
// that can be differentiated, and the node builders they share. A rule
// takes the call node, the variable (a call node) and the no-evaluation
// flag; it differentiates the operands it needs (an error among them is
// returned), builds the result from new call nodes and, unless told not to,
// evaluates it. Builders take over their operands: an operand they drop is
// released when nothing else holds it.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// a + b, or the other operand alone when one is zero.
TVexaObj *MakeSum(TVexaObj *a, TVexaObj *b);
// a * b; zero when either is zero, the other operand alone when one is one.
TVexaObj *MakeProduct(TVexaObj *a, TVexaObj *b);

TVexaObj *DerivSum(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivDifference(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivProduct(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivQuotient(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivPower(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// NTHROOT(n, x), and the internal row that takes (x, n).
TVexaObj *DerivNthRoot(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivNthRootSwapped(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);

TVexaObj *DerivSin(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivCos(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivTan(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivCot(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivSec(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivCsc(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAsin(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAcos(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAtan(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAcot(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAsec(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAcsc(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivSinh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivCosh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivTanh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAsinh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAcosh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAtanh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivSqrt(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivInverse(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivSquare(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivNeg(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivParenthesis(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivLn(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// LOG of one argument; a LOG with a base argument is not differentiated.
TVexaObj *DerivLog(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivExp(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivAlog(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// ABS: sign(u)·du; SIGN: 0. Both read u's value: error 24 at 0, 47 when
// it is not a real.
TVexaObj *DerivAbs(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivSign(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// Σ(e, k, a, b): error 24 when a bound depends on the variable.
TVexaObj *DerivSigma(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// ∂ of a ∂ node, and of e | X = v.
TVexaObj *DerivDerivative(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivWhere(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
