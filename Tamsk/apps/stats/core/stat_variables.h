// The pieces of the statistics apps' language variables and functions that
// both apps share: finding the app instance of a descriptor, reading the
// analysis an argument names, a user function as an expression of the app's
// variable, the data columns as lists or items, and an analysis's colour as
// a #RRGGBB number.
#pragma once

#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/plot/curves/expr_def.h"

#include <cstdint>

class CApp;

// The statistics instance of a descriptor: its owner when that is the app
// numbered appNumber (else null), else the current app when it is that app,
// else the library's app called appName.
CApp *StatAppOf(const TBuiltinDesc *desc, int appNumber, const char16_t *appName);

// The analysis an unevaluated argument names (letter followed by 1 .. 5): a
// call node of an analysis variable, or an identifier spelling one; -1
// otherwise.
int StatAnalysisOfArgument(const TVexaObj *arg, char16_t letter);

// True for the COLOR selector argument of an analysis variable.
bool IsStatColourSelector(const TVexaObj *arg);

// CHECK, UNCHECK and ISCHECK n: the analysis (0 for n = 1, 9 for n = 0), -1
// when out of 0 .. analysisCount - 1.
int StatAnalysisOfNumber(TVexaObj **args, int argc, int analysisCount);

// The object a slot takes from the value argument of the side-setting
// functions: a call node as it is, else a new real of the value's (an error
// object when it has none, or when memory runs out).
TVexaObj *StatSideObject(TVexaObj *value);
// The slot cleared then given that object: the call node itself, or the new
// real, which the slot then owns.
void StoreStatSide(TExprDef &slot, TVexaObj *stored, TVexaObj *value);

// The definition an analysis slot takes from a value written to it: a user
// function of one parameter (a CAS function, a call of "program":
// parameter, defaults, body; or a function defined in Home whose body is
// one statement) becomes its body with the parameter replaced by the app's
// independent variable; any other value, a function of several parameters
// included, is answered as it is. The new expression holds no reference of
// its own (the caller's handle takes one); an error object when memory runs
// out.
TVexaObj *StatDefinitionOfValue(TVexaObj *value, const CApp *app);

// A column read as a variable: the list of its items, or with an argument
// the item at that 1-based index.
TVexaObj *StatColumnValue(const TStatColumn &column, TVexaObj **args, int argc);
// A column written as a variable: the whole column from a list, or with an
// argument the item at that 1-based index (0 appends). Null when stored,
// else the error object (the column unchanged).
TVexaObj *StoreStatColumn(TStatColumn &column, TVexaObj *value, TVexaObj **args, int n);

// An analysis's colour (red, green, blue bytes) as a #RRGGBB number.
TVexaObj *StatColourValue(const std::uint8_t *rgb);
// Stores a colour object into the red, green and blue bytes; null when
// stored, else the error object (the bytes unchanged).
TVexaObj *StoreStatColour(std::uint8_t *rgb, const TVexaObj *value);
