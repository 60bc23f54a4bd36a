// Handlers of the built-in records that behave as variables of the current
// calculator (g_system): the Home settings, the clock, Z0-Z9, M0-M9, L0-L9,
// Ans, TICKS, TIME, TYPE and the imaginary unit. Reading the name calls the
// read handler; storing into it (5▶HDigits, L1(3):=7) the store handler.
// The real variables A-Z and θ are the language core's.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

// The Home settings and the clock variables, one template argument each.
enum class THomeSetting : int {
    Angle,
    Digits,
    Format,
    Separator,
    Complex,
    Entry,
    Base,
    Bits,
    Signed,
    Language,
    Time,
    Date,
};
template <THomeSetting S>
TVexaObj *HomeSettingGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
template <THomeSetting S>
TVexaObj *HomeSettingStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// Z0-Z9 (parameter: the digit): always complex numbers.
TVexaObj *ComplexVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ComplexVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// M0-M9 and L0-L9 (parameter: the digit), read from their files on first
// use, with subscripts.
TVexaObj *MatrixVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MatrixVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *ListVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ListVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// Ans, Ans(k) of the history (RPN entry: of the stack).
TVexaObj *AnsGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AnsStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// Milliseconds of the host's counter.
TVexaObj *TicksHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// TIME(): the time; TIME(expr): re-entrant, the seconds expr took, with the
// unit s.
TVexaObj *TimeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The object type number of the argument.
TVexaObj *TypeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// A new complex 0 + 1i each time.
TVexaObj *ImaginaryUnitHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
