// What the printer of objects and the construct printers of call nodes share:
// the precedence of operands, the operand printer that adds parentheses and
// the language's separators. Internal to the printer.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/printer/text_sink.h"

// How tightly an operand binds when it stands beside an operator: the
// magnitude of its operator's precedence (smaller binds tighter), -1 when it
// needs no parentheses anywhere.
int OperandPrecedence(const TVexaObj *obj);
// The operator's own signed precedence word, or 0 for none.
int SignedPrecedence(const TVexaObj *obj);
bool IsBinaryOperatorCall(const TVexaObj *obj);
bool IsPrefixOperatorCall(const TVexaObj *obj);

// Prints obj, in parentheses when enclose is set, with print bit 0x800 set
// while it prints when bracket is set.
bool PrintOperand(const TVexaObj *obj, TTextSink *sink, bool enclose, bool bracket);
// Whether the text so far ends in the text of a value's unit, which a power
// ("^", "²", U+E004) written right after it would join.
bool EndsInUnitText(const TTextSink *sink);
// A node through its construct printer or in the form NAME(arguments).
bool PrintCallNode(const TVexaObj *node, TTextSink *sink);
// The construct printer of a descriptor (its own word, else the table's).
TBuiltinPrinter ConstructPrinterOf(const TBuiltinDesc *desc);

char16_t LanguageListSeparator();
char16_t LanguageDecimalMark();
// The list separator, with a blank after it when the print settings group
// digits.
bool AppendItemSeparator(TTextSink *sink);
