// The Inference app's computations on its state: the tests and intervals of
// the kind tables, the chi-square tests, the regression test and intervals,
// and the import of a statistics app's column summary. Ready: every name
// below.
//
// Every computation answers a TErrorCode (ErrNone and ErrInexact mean
// success) and writes its slots, lists and matrices only on success; the
// caller sets or clears the results-valid flag, except ComputeCurrent.
#pragma once

#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>

class CApp;

namespace inference {

inline bool Succeeded(TErrorCode code) { return code == ErrNone || code == ErrInexact; }

// One row of a kind's results: label string id (0: none), result slot, and
// the row flag.
inline constexpr std::uint8_t RowOther = 0;
inline constexpr std::uint8_t RowCriticalScore = 1;
inline constexpr std::uint8_t RowFirstCritical = 2;
inline constexpr std::uint8_t RowSecondCritical = 4;
struct TInferRow {
    std::uint32_t label;
    std::uint8_t slot;
    std::uint8_t flag;
};

// A test or interval kind: rows 0 .. rowCount - 1 (row 0 the heading: Alpha
// for tests, Conf for intervals). A test computes rowCount results (result
// 0 is Result, result k goes to row k), an interval rowCount - 1 (result k
// to row k + 1).
struct TInferKind {
    std::uint8_t rowCount;
    const TInferRow *rows;
};
// Type 0-5; another type gives type 0's record.
const TInferKind &TestKind(int type);
const TInferKind &IntervalKind(int type);
// The kind of the data's Method (0: test, any other: interval) and type.
const TInferKind &CurrentKind(const TInferAppData &data);
// Whether the data's type is one of the six (ComputeInference gives 24 else).
bool IsKnownType(int type);

TErrorCode ComputeInference(TInferAppData &data);
TErrorCode ComputeChi2GOF(TInferAppData &data);
TErrorCode ComputeChi2TwoWay(TInferAppData &data);
TErrorCode ComputeRegression(TInferAppData &data);
TErrorCode ComputeRegressionInterval(TInferAppData &data);
TErrorCode ComputeMeanResponse(TInferAppData &data);
// The computation of the current Method and kind (tests and intervals,
// goodness of fit or two-way, regression by its kind); success sets the
// results-valid flag, failure clears it and leaves the results as they were.
TErrorCode ComputeCurrent(TInferAppData &data);

// Import of sample statistics. A source is an app of the library whose
// built-in app is Statistics 1Var or 2Var with at least one column holding
// data: its index in the library, its kind and those columns (0-9).
inline constexpr int ImportMaxSources = 64;
struct TImportSource {
    int appIndex = -1;
    bool oneVar = false;
    int columnCount = 0;
    std::uint8_t columns[10] = {};
};
// Fills at most max sources in library order; the count found. Each app is
// made current while it is asked; the app current before is current again.
int BuildImportSources(TImportSource *sources, int max);
// The column's name as the Column field lists it: "D1".."D0" (1Var) or
// "C1".."C0" (2Var); out holds at least 3 units.
void ImportColumnName(const TImportSource &source, int column, char16_t out[3]);
// Mean, sample deviation and count (rounded to 12 digits) of the column
// (0-9) of the source's app, made current for the time of the computation;
// the app current before is current again on every path. False when the
// column holds no data or the app is gone.
bool ImportColumnSummary(const TImportSource &source, int column, TBcdReal *mean, TBcdReal *sampleSd,
                         TBcdReal *count);
// The scratch of the import form: mean₁, s₁, n₁, mean₂, s₂, n₂.
inline constexpr int ImportScratchReals = 6;
// OK on the import form: the scratch into the slots of the type (x̄₁, n₁,
// s₁ for T kinds; the second sample for two-sample kinds).
void ApplyImport(TInferAppData &data, int type, const TBcdReal scratch[ImportScratchReals]);

} // namespace inference
