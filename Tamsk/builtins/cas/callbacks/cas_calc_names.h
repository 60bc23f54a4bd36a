// The calculator's side of the names the CAS asks about: while giac
// evaluates for the calculator it asks whether a name is the calculator's,
// reads or calls it, and stores into it. These work on calculator objects
// and the current calculator only; giac_calc_hooks.cpp turns giac's
// questions into these calls and the answers back into CAS values.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <string>
#include <vector>

// qualifier length + name length + 1 must stay below this.
inline constexpr int CalcQualifiedNameLimit = 64;
// The most arguments a call made for the CAS takes.
inline constexpr int CalcCallArgLimit = 16;

// What a name is to the calculator: 0 nothing, 1 a function or variable of
// an app (of the qualifier's app, else of the current app or of a built-in
// app), 2 the name of an app (without qualifier).
int CalcNameKind(const char16_t *qualifier, const char16_t *name);

// The graphing definitions that the CAS reads as functions of the app's
// variable: F0-F9 of the Function app (1), X0-Y9 of Parametric (2), R0-R9
// of Polar (3), V0-V9 of the app of number 17 (4); 0 for any other name or
// when that app is neither the qualifier's nor the current one.
int CalcGraphingKind(const char16_t *qualifier, const char16_t *name);

// Answers of CalcRecall and CalcStore.
enum : int {
    CalcNameUnknown = 0,   // not a calculator name: the CAS uses its own
    CalcNameDone = 1,      // *result holds the value (possibly an error object)
    CalcNameRefused = -1,  // wrong argument count or name too long
};

// The value of the calculator's name, or with call its value applied to the
// arguments (the caller's, left untouched). *result is a new reference the
// caller releases (ReleaseObjectRef).
int CalcRecall(const char16_t *qualifier, const char16_t *name, TVexaObj *const *args, int argc, bool call,
               TVexaObj **result);
// Stores value into the name, indexed by the arguments when indexed is set,
// through the calculator's own ":=". *result as for CalcRecall: the stored
// value or the calculator's error.
int CalcStore(const char16_t *qualifier, const char16_t *name, TVexaObj *const *args, int argc, bool indexed,
              TVexaObj *value, TVexaObj **result);
// Whether CalcStore answers for the name (stores into it or refuses it)
// rather than leaving it to the CAS: asked before the value is made.
bool CalcStoresInto(const char16_t *qualifier, const char16_t *name);

// A Home user variable of that name holding a user function whose program
// is one expression: that expression (held by the function, not the
// caller's) with the parameter names in order; null for anything else.
const TVexaObj *CalcHomeUserFunction(const char16_t *name, std::vector<std::u16string> *parameters);

// The Geometry app's construction objects. The app installs the lookup: with
// the app's qualifier (empty for the current app) and an object's name (at
// most 31 UTF-8 bytes) it loads its data when needed, marks it changed and
// answers the handle of the object's CAS value (its value, or its
// definition while the value is undefined), which the CAS reads and
// overwrites; null when there is no such object.
using TGeoObjectLookup = void *(*)(const char16_t *qualifier, const char *name);
void SetGeoObjectLookup(TGeoObjectLookup lookup);
// The CAS value of that construction object when the qualifier's (or the
// current) app is the Geometry app; null otherwise.
void *CalcGeoObjectValue(const char16_t *qualifier, const char *name);
