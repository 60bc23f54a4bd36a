// What the matrix built-ins and the row and column commands share: reading
// whole numbers and positions, widening a real matrix to complex, and the
// store back of a changed matrix into the variable that the first argument
// names (through a := node that the interpreter evaluates).
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <cstdint>

// An integer object or an integral real, as a 64-bit integer.
bool ReadWholeNumber(const TVexaObj *obj, std::int64_t *out);
// A whole number from low to high.
bool ReadPosition(const TVexaObj *obj, std::int64_t low, std::int64_t high, std::int64_t *out);
// A list of two whole numbers, each at least 1.
bool ReadCorner(const TVexaObj *obj, std::int64_t *row, std::int64_t *column);

// A new complex block of m's shape holding m's elements (imaginary parts 0);
// null when memory runs out.
TVexaMatrice *ComplexCopyOfMatrix(const TVexaMatrice *m);

// Phases of a command that fetches its first argument and may store back.
inline constexpr int StoreBackPhase = 2;

// The new block becomes an object. When the first argument as written is a
// matrix literal, that object is the answer. Otherwise the answer is the
// request to evaluate (first argument := object); the command's next call
// finds the assignment's value through FetchMatrixArg.
TVexaObj *StoreBackMatrix(TVexaMatrice *block, TVexaObj **args, int argc);
// As StoreBackMatrix for a matrix that is already an object (count 0 or
// more); the object is released when the store cannot be asked.
TVexaObj *StoreBackObject(TVexaObj *matrix, TVexaObj *target, TVexaObj **args, int argc);
