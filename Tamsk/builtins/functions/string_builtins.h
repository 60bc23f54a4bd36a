// Handlers of the text built-ins: STRINGFROMID, INSTRING, LEFT, RIGHT, MID,
// ROTATE, ASC, CHAR, STRING and EXPR. Positions count code units from 1; a
// new string starts with reference count 0, and a string made before a
// failure is released.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// The UI text of an id in the calculator's language; empty when it has none.
TVexaObj *StringFromIdHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// 1-based position of the first occurrence of t in s, 0 when none, 1 for an
// empty t.
TVexaObj *InStringHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The first (LEFT) or last (RIGHT) n code units; n outside 1..length
// copies the whole string.
TVexaObj *LeftHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RightHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MidHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Positive n rotates to the left, negative to the right.
TVexaObj *RotateHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The list of code units of a non-empty string.
TVexaObj *AscHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// A string of code units from a list or one-row matrix, or the one unit of
// an integer.
TVexaObj *CharHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// STRING(obj [, format [, digits [, separators [, width]]]]).
TVexaObj *StringHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Re-entrant: the text is parsed (names of the running program's locals
// recognised) and its value is the answer.
TVexaObj *ExprHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
