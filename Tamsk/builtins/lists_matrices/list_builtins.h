// Handlers of the list built-ins: CONCAT, POS, REVERSE, SIZE and DIM,
// INTERSECT, DIFFERENCE, MAX and MIN, ΔLIST, ΠLIST, ΣLIST and SORT. New
// lists share the argument's items (one reference more each), never copies;
// a list never grows past 10000 items (error 38). Equality of items is the
// object comparison; ordering is the > handler's.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *ConcatHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// (list, value): 1-based position of the first equal item, 0 when none.
TVexaObj *PosHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ReverseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// SIZE and DIM: length of a string, {rows, columns} or {n} of a matrix,
// item count of a list, 1 for any other value; an error is handed back.
TVexaObj *SizeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IntersectHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The items that have no equal partner in another argument.
TVexaObj *DifferenceHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// parameter 0: MAX, 1: MIN. A list gives its first extreme item, a matrix a
// new real, several arguments the first extreme argument.
TVexaObj *ListMaxMinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DeltaListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ProductListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Re-entrant: the sum of a list is ((item0 + item1) + item2) + ..., each
// addition evaluated by the interpreter.
TVexaObj *SumListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SortHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// Sorts n item pointers in place so that no item is "after" (by after) the
// one that follows it when after is a consistent order. Whatever after
// answers, every access stays within items[0..n-1], the sort ends after
// O(n log n) questions and the items are a permutation of the input.
// Returns false (items untouched) when no work space can be had.
using TItemAfter = bool (*)(TVexaObj *a, TVexaObj *b);
bool SortItems(TVexaObj **items, int n, TItemAfter after);
// SORT's question: the > handler of (a, b) answers a nonzero integer or
// real. Errors and symbolic answers count as "not after".
bool ItemAfter(TVexaObj *a, TVexaObj *b);
