// The Spreadsheet's own functions and variables: SUM and AVERAGE fold
// values and ranges through the language's "+" (so every kind of value
// adds as it does elsewhere), PredY and PredX evaluate a fitted model from
// its coefficients, AMORT writes an amortization table into a block of
// cells, and ColWidth and RowHeight read and set the sizes of columns and
// rows.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

namespace spreadsheet {

TVexaObj *SumFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AverageFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PredYFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PredXFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *AmortFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The fit model (0..10 as the regressions number them) of a model
// argument 1..11, where 9 and 11 are both the trigonometric model; -1 for
// anything else.
int FitModelOfArgument(const TVexaObj *arg);
// Coefficients of a model, in argument order.
int FitModelCoefficients(int model);

// ColWidth and RowHeight (descriptor parameter 0 for columns, 1 for rows).
TVexaObj *GetRecordSize(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetRecordSize(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc);

} // namespace spreadsheet
