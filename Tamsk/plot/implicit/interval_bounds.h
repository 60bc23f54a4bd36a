// Directed scalar operations on bounds: each sets the rounding mode it
// needs, so that a caller can mix lower and upper bounds freely. A factor
// that is exactly 0 gives an exact 0, so 0 x infinity never makes a NaN.
#pragma once

#include "Tamsk/plot/implicit/interval_rounding.h"

double AddDown(double x, double y);
double AddUp(double x, double y);
double SubDown(double x, double y);
double SubUp(double x, double y);
double MulDown(double x, double y);
double MulUp(double x, double y);
// A quotient by an infinite divisor is 0; infinite over infinite gives the
// unbounded end (+infinity up, 0 down when the signs agree; -infinity down,
// 0 up when they differ).
double DivDown(double x, double y);
double DivUp(double x, double y);
// Library result widened by one double (lower: toward -infinity).
inline double WidenDown(double x) { return NextDoubleDown(x); }
inline double WidenUp(double x) { return NextDoubleUp(x); }
