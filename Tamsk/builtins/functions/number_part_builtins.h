// Handlers of the functions that take numbers apart or reshape them: the
// parts and argument of a complex and the sign, combinations and
// permutations, ceiling, floor, integer and fractional parts, mantissa and
// exponent, rounding and truncating to places or significant digits, the
// percentages, and the sexagesimal display mark.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *ReHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ImHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ConjHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ArgHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SignHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CombHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PermHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *CeilingHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FloorHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IpHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FpHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MantHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *XponHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RoundHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *TruncateHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PercentHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PercentChangeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PercentTotalHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ToHmsHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FromHmsHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
