// Handlers of the unit built-ins MKSA, CONVERT, UFACTOR and USIMPLIFY. Each
// computes the unit part itself and has the value part evaluated as an
// ordinary call in its frame, so lists, complexes and expressions inside a
// value with unit behave as they do without one.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// x in the coherent base units m, s, kg, K, A, cd, rad and mol.
TVexaObj *MksaHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// x in the unit of u (u's own value is ignored); the temperature scales K,
// Rankine, °C and °F convert with their offsets.
TVexaObj *ConvertHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// x as the unit of u times the simplest coherent unit of the rest.
TVexaObj *UfactorHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// x in the simplest coherent unit, a plain number when dimensionless.
TVexaObj *UsimplifyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
