// The binding between the calculator and giac, the computer-algebra library.
// InstallCasBinding fills the hooks through which the lower layers reach the
// CAS: the CAS-value handles of objects (cas_handle.h), the language's
// converters (cas_services.h) and the system's CAS contexts. Everything the
// binding does runs under one process-wide lock.
//
// A CAS-value handle points to the binding's own record of a value; acquire
// takes such a handle and answers a new one sharing the value.
#pragma once

#include <string>

void InstallCasBinding();

// Integral reals below 10^14 go to the CAS as exact integers while this is on
// (the default) in the current calculator's CAS context.
void SetCasExactIntegers(bool on);

// The time one CAS computation may take before giac is interrupted and the
// computation fails, in milliseconds (10000 unless set; 0: no limit).
void SetCasTimeLimit(int milliseconds);
int CasTimeLimit();

// Handles made from giac's text of a value: read only, or read and evaluated
// in the current context; null when the text does not read or is too long or
// too deeply nested. For the program's own texts only: giac's parser is not
// safe on text from outside. Released through the handle hooks.
void *CasHandleFromText(const char *utf8, bool evaluate);
// Whether a handle holds the bytes of an archive this binding does not read.
bool CasHandleIsForeign(const void *handle);
// Whether two handles hold equal values (foreign archives compare by bytes).
bool CasHandlesEqual(const void *a, const void *b);
// The structure of a handle's value, for tests and diagnostics: integers as
// digits, doubles with a "d" suffix (3d), fractions as frac(n,d), complexes
// as cplx(re,im), names as they are, strings quoted, vectors as
// vect<subtype>[..], commands applied as name(argument) and function values
// as 'name'. Nesting below 64 levels is shown as "...".
std::string CasValueTree(const void *handle);
