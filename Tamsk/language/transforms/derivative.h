// Symbolic differentiation. Each built-in carries its derivative rule in its
// descriptor (TDerivativeRule); DifferentiateObject finds the rule of a call
// node and applies it. Results are new trees (count 0) or static objects;
// failures are error objects: 24 for what cannot be differentiated, 38 for
// a tree nested too deep to walk.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// The derivative of expression with respect to variable (a call node that
// names the variable). Numbers and matrices give 0, the variable itself 1;
// a call by name is resolved for its rule. Unless noEvaluation is set each
// rule evaluates its result, so known variables take their values.
TVexaObj *DifferentiateObject(const TVexaObj *expression, const TVexaObj *variable, bool noEvaluation);
// The work of ∂(expression, target): with target X = v (or X == v), v is
// evaluated, X is given that value (and keeps it) and the derivative is
// taken with respect to X; otherwise target is the variable.
TVexaObj *DifferentiateAt(const TVexaObj *expression, const TVexaObj *target, bool noEvaluation);
// Evaluates target := value; whether that gave no error.
bool AssignValue(TVexaObj *value, TVexaObj *target);
// The result of a rule: evaluated unless noEvaluation is set (the value then
// replaces the result, which is released).
TVexaObj *FinishDerivative(TVexaObj *result, bool noEvaluation);

// Rule of user variables holding a function whose body is one statement:
// the statement with the parameters replaced by the node's arguments is
// differentiated.
TVexaObj *DerivUserFunction(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// Rule of app functions (F1, R1, U1, X1, Y1, E1, V1 ...) called with at
// most one argument: the definition the descriptor's handler gives when
// called with no argument, with the app's formal variable (X for F and E, θ
// for R, N for U, T for X and Y) replaced by the argument when there is
// one, is differentiated. Error 24 for more arguments.
TVexaObj *DerivAppFunction(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
// The work of an app's rule on a definition its caller holds: with an
// argument the call node of formalName is first replaced by it. A
// definition reached again while it is being differentiated gives error 49
// (circular reference).
TVexaObj *DifferentiateDefinition(TVexaObj *definition, const char16_t *formalName, TVexaObj *argument,
                                  const TVexaObj *variable, bool noEvaluation);
