// Handlers of the matrix built-ins: DET, TRACE, TRN, DOT, CROSS, IDENMAT,
// MAKEMAT and RANDMAT (re-entrant), REPLACE and SUB (matrices, lists and
// strings) and the internal ListToMat that builds matrix literals at run
// time. Matrices built here have fewer than 20000 elements (error 38).
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *DetHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *TraceHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *TransposeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CrossHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IdentityMatrixHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// ({shape, rows, columns, e1 ... en}): shape 0 a vector, else a matrix.
TVexaObj *ListToMatHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// (expression, rows[, columns]): element (i, j) is the expression with I = i
// and J = j, evaluated by the interpreter one element at a time.
TVexaObj *MakeMatHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// ([target,] rows[, columns][, bound | low, high | generator]); a target
// written as a name receives the matrix.
TVexaObj *RandMatHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

TVexaObj *ReplaceHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SubHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
