// The analyses of the Statistics 2Var app: evaluating their X and Y
// expressions into paired data, and the edits the views make (set, reset and
// check an analysis, choose its fit).
#pragma once

#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/toolboxes/error_codes.h"

namespace stat2 {

// Evaluates slot object obj into side which (1 X, 2 Y) of the analysis: a
// column named "C0".."C9" is used in place, a real becomes a single value,
// anything else must evaluate to a list of reals (owned array). Error 24
// for no object, a result that is no list or an item that is no real.
TErrorCode EvaluateExpr(TStat2VarAppData &data, TVexaObj *obj, TStat2Analysis &analysis, int which);
// Evaluates analysis i: 0, 32 (checked but no X or Y, or no X values), 63
// (sizes differ and Y is no single value) or an evaluation error; an
// unchecked analysis answers 0 with no data.
TErrorCode EvaluateAnalysis(TStat2VarAppData &data, int i);
// Every analysis in order; the first failure stops, with its index in
// *failing (-1 when all pass).
TErrorCode EvaluateAll(TStat2VarAppData &data, int *failing);

// Edits of the Symbolic view (j = 0 X, 1 Y). With an object (kept by the
// caller) the slot takes it when it may hold it; the analysis is then
// checked when X and Y both hold an object. Null clears the slot and
// unchecks the analysis.
bool SetExpr(TStat2VarAppData &data, int analysis, int j, TVexaObj *obj);
bool SetExprText(TStat2VarAppData &data, int analysis, int j, const char16_t *text);
void ResetExpr(TStat2VarAppData &data, int analysis, int j);
void ToggleCheck(TStat2VarAppData &data, int analysis);
// A new fit type clears the fit; results that belong to the analysis are
// marked as not computed.
void SetFitType(TStat2VarAppData &data, int analysis, int type);
// Null (or an error object) clears the fit; another object (kept by the
// caller) becomes the user's fit.
void SetUserFit(TStat2VarAppData &data, int analysis, TVexaObj *obj);
// Whether X and Y of an analysis both hold an object.
bool HasDefinitions(TStat2VarAppData &data, int analysis);

// CHECK n: 0 (checked), 64 (no definitions) or 18 (index out of range; n = 0
// stands for index 9).
TErrorCode CheckAnalysis(TStat2VarAppData &data, int n);

// Count of column c (0..9), and the mean, sample deviation and count of its
// values; false when the column has no values.
std::uint32_t ColumnItemCount(const TStat2VarAppData &data, int column);
bool ColumnSummary(const TStat2VarAppData &data, int column, TBcdReal *mean, TBcdReal *sampleSd,
                   std::uint32_t *count);

} // namespace stat2
