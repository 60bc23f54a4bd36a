// Which terms the implicit-plot engine can evaluate over intervals: the
// classification of the calculator's built-ins into interval opcodes,
// template codes and special codes, and the check that a relation is an
// open sentence in X and Y made only of such terms.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

// Codes above the opcodes.
inline constexpr int TemplateCodeFirst = 2000;
inline constexpr int TemplateCodeLast = 2032;
enum TSpecialCode : int {
    SpecialX = 4000,
    SpecialY = 4001,
    SpecialPiecewise = 4002,
    SpecialIfte = 4003,
    SpecialDefinition = 4004,   // a name the caller replaces by its definition
};

// Whether a call's arguments are truth values or numbers.
enum TTermContext : int {
    TruthContext = 0,
    NumberContext = 1,
};

// The code of a call node in a context, or -1 when no table knows it, or
// -2 when a table knows it but not in this context.
int ClassifyCall(const TVexaObj *call, TTermContext context);

// Null when the relation can be compiled, else the first unsupported
// subobject, or the open-sentence marker.
const TVexaObj *FindUnsupportedTerm(const TVexaObj *relation);
// The static object that stands for "the relation is not an open sentence".
const TVexaObj *OpenSentenceMarker();

// The UI string that reports an unsupported term (2278-2285, or 523 for a
// V-function with a digit).
enum TRelationMessage : int {
    MessageInvalidSyntax = 523,
    MessageNotOpenSentence = 2278,
    MessageUnsupportedNamedOperation = 2279,
    MessageUnsupportedOperation = 2280,
    MessageUnsupportedNamedTerm = 2281,
    MessageUnsupportedTerm = 2282,
    MessageComplexUnsupported = 2283,
    MessageListsUnsupported = 2284,
    MessageMatricesUnsupported = 2285,
};
TRelationMessage UnsupportedTermMessage(const TVexaObj *term);

// Trees deeper than this are refused as a whole (the root is reported).
inline constexpr int RelationDepthLimit = 200;
