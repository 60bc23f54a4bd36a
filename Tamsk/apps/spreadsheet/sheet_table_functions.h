// The statistics table functions: STAT1 (one-variable statistics), REGRS
// (a fit of paired columns), the six hypothesis tests and the six
// confidence intervals. Each writes a table of results into the sheet from
// the cell whose formula calls it: optionally the function's name and a
// header per data set in the calling row, the labels of the chosen results
// down the calling column, one column of results per data set. A selection
// text (the last argument) picks the results, their order and whether the
// name ("H") and the labels ("h") appear.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/object_header.h"

namespace spreadsheet {

TVexaObj *Stat1Function(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RegrsFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// The descriptor's parameter is the test type 0..5.
TVexaObj *HypothesisFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IntervalFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace spreadsheet
