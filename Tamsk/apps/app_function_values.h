// What the solver apps' language functions share: the app instance a
// function acts on, and reals returned as a real or a list (the memory
// error when one cannot be made).
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"

class CApp;

namespace appframe {

// The instance of a function's app: its owner when that is the app numbered
// appNumber (else null), else the current app when it is that app, else the
// library's app called appName.
CApp *OwnerApp(const TBuiltinDesc *desc, int appNumber, const char16_t *appName);

TVexaObj *RealResult(const TBcdReal &value);
TVexaObj *RealListResult(const TBcdReal *values, int count);

} // namespace appframe
