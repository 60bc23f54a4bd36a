// The analyses of the Statistics 1Var app: evaluating their data and
// frequency expressions, and the edits the views and functions make (set,
// reset and check an analysis, its frequency and its plot type).
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/toolboxes/error_codes.h"

namespace stat1 {

// Evaluates slot object obj into side which (1 data, 2 frequency): a column
// named "D0".."D9" is used in place, a real becomes a single value, anything
// else must evaluate to a list of reals (owned array). Without an object
// and with useDefault the side is the single value 1; else error 24, as for
// a result that is no list or an item that is no real.
TErrorCode EvaluateExpr(TStat1VarAppData &data, TVexaObj *obj, TStat1Analysis &analysis, int which, bool useDefault);
// Evaluates analysis i: 0 (also for an unchecked analysis, which keeps no
// data), 32 (checked with no data), 63 (data and frequency sizes differ
// and neither is a single value) or an evaluation error.
TErrorCode EvaluateAnalysis(TStat1VarAppData &data, int i);
// Every analysis in order; the first failure stops, with its index in
// *failing (-1 when all pass).
TErrorCode EvaluateAll(TStat1VarAppData &data, int *failing);

// Whether the analysis reads a frequency expression that is set; whether
// its data slot holds an object.
bool HasFrequency(TStat1VarAppData &data, int analysis);
bool HasDefinitions(TStat1VarAppData &data, int analysis);

// Edits of the Symbolic view (j = 0 data, 1 frequency). With an object
// (kept by the caller) the slot takes it when it may hold it; the analysis
// is then checked exactly when its data slot holds an object. Null clears
// the slot and unchecks the analysis.
bool SetExpr(TStat1VarAppData &data, int analysis, int j, TVexaObj *obj);
bool SetExprText(TStat1VarAppData &data, int analysis, int j, const char16_t *text);
// H1 back to "D1"; the others cleared and unchecked.
void ResetData(TStat1VarAppData &data, int analysis);
// The frequency of a histogram or box analysis (false for other types):
// null, an error object or the integer 1 leave it empty; another object
// (kept by the caller) is stored. The evaluated data is dropped.
bool SetFrequency(TStat1VarAppData &data, int analysis, TVexaObj *obj);
void SetPlotType(TStat1VarAppData &data, int analysis, int type);
void ToggleCheck(TStat1VarAppData &data, int analysis);

// CHECK n: 0 (checked), 64 (no data definition) or 18 (index out of range;
// n = 0 stands for index 9).
TErrorCode CheckAnalysis(TStat1VarAppData &data, int n);

// The lowest checked analysis, -1 when none; the lowest analysis with data
// of a plot type, -1 when none.
int LowestChecked(const TStat1VarAppData &data);
int FindAnalysisOfType(const TStat1VarAppData &data, int type);

// Count of column c (0..9), and the mean, sample deviation and count of its
// values; false when the column has no values.
std::uint32_t ColumnItemCount(const TStat1VarAppData &data, int column);
bool ColumnSummary(const TStat1VarAppData &data, int column, TBcdReal *mean, TBcdReal *sampleSd,
                   std::uint32_t *count);

} // namespace stat1
