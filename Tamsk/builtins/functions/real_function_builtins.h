// Handlers of the one-argument numeric functions that have a real and a
// complex form: the circular functions in the angle mode and their
// inverses, the reciprocal circular functions, the hyperbolic functions,
// and the exponential and logarithm family. A real outside a real domain
// answers a complex when complex results are allowed, else "Invalid
// input"; complex arguments are always in radians.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"

TVexaObj *SinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CosHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *TanHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CscHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SecHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AsinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AcosHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AtanHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AcotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AcscHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AsecHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SinhHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CoshHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *TanhHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AsinhHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AcoshHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AtanhHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ExpHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Expm1Handler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LnHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Lnp1Handler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// LOG(x) the common logarithm; LOG(x, b) LN(x) / LN(b).
TVexaObj *LogHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AlogHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The function over many list items at once of a handler above (SIN, COS),
// or null.
TRowItemsFunction ItemsFunctionOf(TBuiltinHandler handler);
