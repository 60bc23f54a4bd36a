// Calculator settings that the built-in handlers read at the moment of a
// call: the current system's effective modes, or a source installed in
// their place (tests); without either the calculator's defaults apply
// (complex results off).
#pragma once

using TBoolSource = bool (*)();
// Whether real operations that have no real result (square root of a
// negative number, a negative base to a fractional power) answer a complex.
void SetComplexResultsSource(TBoolSource source);
bool ComplexResultsAllowed();
