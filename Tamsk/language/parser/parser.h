// The reader of the calculator language: ParseText turns UTF-16 text into
// one object (a number, string, list, matrix, expression tree of call nodes
// or a program block) in one of four modes: statements (the default), one
// expression, stack entry (RPN) or a program file. Failures come back as
// error objects with the error position where the offending token starts.
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/language/parser/parser_state.h"
#include "Tamsk/numbers/real/bcd_real.h"

// Passed as the error position, asks for lenient parsing: pieces that fail
// become strings of their text (StringTextPieceFlag) instead of stopping the
// parse.
inline const char16_t **const LenientParse = reinterpret_cast<const char16_t **>(~std::uintptr_t{0});

// Never null. With a program the text is a program file.
TVexaObj *ParseText(const char16_t *text, const char16_t **errorPosition, CProgram *program = nullptr,
                    TArityCallback arity = nullptr, void *arityUser = nullptr, bool stackEntry = false,
                    bool expression = false);

// Parses in statements mode and evaluates; an error object comes back as is.
TVexaObj *ParseAndEval(const char16_t *text);
// ParseText; a list literal is evaluated, anything else returned as parsed.
TVexaObj *ParseAndEvalIfCall(const char16_t *text, const char16_t **errorPosition, CProgram *program,
                             TArityCallback arity, void *arityUser, bool stackEntry);
// The integral of expression in variable from lower to upper; undefined
// when the result is no real.
void IntegrateExpression(TBcdReal *out, TVexaObj *expression, TVexaObj *variable, const TBcdReal *lower,
                         const TBcdReal *upper);

// The length of the name at text (0: none). buffer (32 units), when given,
// receives the part before the first qualifier mark (0: the current decimal
// mark), at most 31 units and a 0.
int ScanName(const char16_t *text, char16_t *buffer, char16_t qualifierMark);
// Reads a name at the cursor and pushes its identifier.
TErrorCode ParseName(TParser *parser, bool appLookup);
// Reads the unit after "_" applied to value (consumed) and pushes the value
// with units.
TErrorCode ParseUnitExpression(TParser *parser, TVexaObj *value);
