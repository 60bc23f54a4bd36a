// Handlers of the probability-distribution functions: densities,
// cumulative probabilities and inverses of the normal, binomial,
// chi-square, Fisher, Poisson and Student distributions. Every argument
// must read as a real, else "Invalid input"; a parameter outside its
// domain gives the numeric library's error.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// NORMALD, NORMALD_CDF, NORMALD_ICDF: (x) for the standard normal, or
// (mean, deviation, x); two arguments are "Bad argument count".
TVexaObj *NormalDensityHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *NormalCdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *NormalIcdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// BINOMIAL(n, k, p) and BINOMIAL_CDF(n, p, k).
TVexaObj *BinomialHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BinomialCdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ChiSquareHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ChiSquareCdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ChiSquareIcdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FisherHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FisherCdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FisherIcdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PoissonHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PoissonCdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StudentHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StudentCdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StudentIcdfHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
