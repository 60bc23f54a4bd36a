// Handlers of the commands that change the rows and columns of a matrix held
// in a variable: ADDROW, ADDCOL, DELROW, DELCOL, REDIM, SCALE, SCALEADD,
// SWAPROW and SWAPCOL. The first argument arrives as written (usually a
// name); the handler has it evaluated, changes the matrix in place when the
// variable holds its only reference, and otherwise stores a changed copy
// back through a := node. A matrix literal is changed and nothing stored.
// Positions count from 1; a bad position is error 24 and changes nothing.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// (matrix, vector or number, position): the item inserted before the position.
TVexaObj *AddRowHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AddColHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The second argument is a number or a list of numbers, deleted from the
// last to the first; every number is checked before anything is deleted.
TVexaObj *DelRowHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DelColHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RedimHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ScaleHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ScaleAddHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SwapRowHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SwapColHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
