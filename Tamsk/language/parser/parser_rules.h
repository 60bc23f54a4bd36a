// The readers of the parser, shared between its files: expressions and
// operators, names, literals, unit expressions, statements and declarations,
// stack entry and program files. Each reads at the parser's cursor, pushes
// what it builds on the object stack and answers a TErrorCode (0 and 1 mean
// success; any other code stops the parse).
#pragma once

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/parser/parser_state.h"
#include "Tamsk/numbers/real/bcd_real.h"

// Built-ins the grammar finds by name: CONVERT, i, ListToMat, the second NTHROOT.
const TBuiltinDesc *ConvertDesc();
const TBuiltinDesc *ImaginaryUnitDesc();
const TBuiltinDesc *ListToMatDesc();
const TBuiltinDesc *StackNthRootDesc();

// Characters of the language.
inline constexpr char16_t MinusSign = u'\u2212';
inline constexpr char16_t AngleSign = u'\u2221';
inline constexpr char16_t SqrtSign = u'\u221A';
inline constexpr char16_t SquareSign = u'\u00B2';
inline constexpr char16_t InverseSign = u'\uE004';
inline constexpr char16_t ImaginarySign = u'\uE003';
inline constexpr char16_t StoreSign = u'\u25B6';
inline constexpr char16_t ThetaSign = u'\u03B8';

// Node building: pops n values, pushes desc(values); the values are released
// when the node cannot be made.
TErrorCode PushCallOf(TParser *parser, const TBuiltinDesc *desc, int n);
// Pushes a node of desc over the given objects (released on failure).
TErrorCode PushNode(TParser *parser, const TBuiltinDesc *desc, TVexaObj *const *args, int n);
// The value of obj evaluated while parsing: no user interaction, and the
// system's time limit (the run in progress's deadline when that is earlier),
// past which it is "Program interrupted". obj is consumed; the result is
// unowned (count as made).
TVexaObj *EvalWhileParsing(TVexaObj *obj);

// Expressions.
TErrorCode ParseExpression(TParser *parser);                 // one expression
TErrorCode ParsePrimary(TParser *parser);                    // a primary with its unit
TErrorCode ParseNameReference(TParser *parser);              // a name and its arguments
// The name just pushed (read from start) with its arguments, its meaning from
// the given descriptor (a dynamic one is freed and the name used) or, with
// none, as for ParseNameReference; the identifier is replaced by the node.
TErrorCode ParseNameCall(TParser *parser, const char16_t *start, const TBuiltinDesc *given);
// A name the current app's name hook recognises at the cursor, with its
// arguments. *taken is false (and nothing is read) when the hook has none.
TErrorCode ParseAppName(TParser *parser, bool *taken);

// Literals.
TErrorCode ParseNumberLiteral(TParser *parser);
TErrorCode ReadRoundedNumber(TParser *parser, TBcdReal *value);
TErrorCode ParsePolarAngle(TParser *parser, const TBcdReal *modulus);
TErrorCode ParseIntegerLiteral(TParser *parser);
TErrorCode ParseQuotedLiteral(TParser *parser);
TErrorCode ParseListLiteral(TParser *parser);
TErrorCode ParseStringLiteral(TParser *parser);
TErrorCode ParseMatrixLiteral(TParser *parser);
TErrorCode ParseParentheses(TParser *parser);

// Statements, declarations, stack entry and program files.
bool AtStopWord(const TParser *parser);
TErrorCode ParseStatements(TParser *parser);
TErrorCode ParseDeclaration(TParser *parser, const TBuiltinDesc *desc, int flagValue, bool nameRead);
TErrorCode ParseStackItems(TParser *parser);
TErrorCode ParseProgramFile(TParser *parser);
