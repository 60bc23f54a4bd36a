// The unit half of the operators on values with units. Each routine runs in
// the calling operator's frame over its args and argc and answers the result,
// an error object or the request to evaluate the value half (a call of an
// operator on the plain values), after which the operator is called again
// and the routine finishes with the evaluated value.
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/toolboxes/error_codes.h"

// args[0] + args[1] (or -), both values with units: b is converted into a's unit.
TVexaObj *UnitSum(TVexaObj **args, int argc, bool subtract);
// args[0] * args[1] (or /), both values with units.
TVexaObj *UnitProduct(TVexaObj **args, int argc, bool divide);
// One operand a value with unit, the other not; with divide, args[0] / args[1].
TVexaObj *UnitTimesScalar(TVexaObj **args, int argc, bool divide);
// args[0] / args[1] where only args[1] carries a unit.
TVexaObj *ScalarOverUnit(TVexaObj **args, int argc);
// 1 / args[0].
TVexaObj *UnitReciprocal(TVexaObj **args, int argc);
// argc 2: args[0]^args[1]; argc 1: the square root (half) or the square.
TVexaObj *UnitPower(TVexaObj **args, int argc, bool half);
// The three-way comparison of two values with units, b converted into a's
// unit: -2 less, -1 equal, 0 greater, or a positive error code.
int CompareUnitValues(const TVexaObj *a, const TVexaObj *b);
