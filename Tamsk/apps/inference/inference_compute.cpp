/*
 * Computes z and t tests and intervals, chi-square tests and linear regression inference from the
 * app's data block, and writes the results back to it. ComputeCurrent picks the routine from the
 * method and its kind and records whether it succeeded. For tests and intervals, constant tables
 * say which slots feed the numeric routine and which slots take its outputs, so their order is
 * part of the contract. Outputs are collected in locals and stored after the last step that can
 * fail, so a failure leaves earlier values in place. The import methods find filled columns in the
 * statistics apps and turn their summaries into inputs.
 */
#include "Tamsk/apps/inference/inference_compute.h"

#include "Tamsk/apps/app_current_scope.h"
#include "Tamsk/apps/inference/inference_kinds.h"
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/statistics/chi_square_tests.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/statistics/regression_inference.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

#include <new>
#include <vector>

namespace inference {

namespace {

// Labels of the rows that tests and intervals share.
constexpr std::uint32_t kRejectAt = 174, kProb = 176, kCritZ = 178, kCritT = 320, kDF = 631, kConfAt = 368;
constexpr std::uint32_t kTestZ = 347, kTestT = 341;

// Narrows a slot number to the byte that a row holds; a slot above 255 would wrap without a
// diagnostic because of the cast.
constexpr std::uint8_t S(int slot) { return static_cast<std::uint8_t>(slot); }

// Z tests: the estimate's test, critical and upper labels differ by kind.
#define INFER_Z_TEST_ROWS(test, critical, upper)                                                               \
    {{kRejectAt, S(SlotAlpha), RowOther},      {kTestZ, S(SlotTestScore), RowOther},                           \
     {test, S(SlotTestValue), RowOther},       {kProb, S(SlotProb), RowOther},                                 \
     {kCritZ, S(SlotCritScore), RowCriticalScore}, {critical, S(SlotCritVal1), RowFirstCritical},              \
     {upper, S(SlotCritVal2), RowSecondCritical}, {0, S(SlotSpread), RowOther}}
// The t rows carry the degrees of freedom between the probability and the critical score, so a t
// test has nine rows where a z test has eight. A row's index is also the index of the routine's
// output, so rows can't be reordered for display.
#define INFER_T_TEST_ROWS(test, critical, upper)                                                               \
    {{kRejectAt, S(SlotAlpha), RowOther},      {kTestT, S(SlotTestScore), RowOther},                           \
     {test, S(SlotTestValue), RowOther},       {kProb, S(SlotProb), RowOther},                                 \
     {kDF, S(SlotDF), RowOther},               {kCritT, S(SlotCritScore), RowCriticalScore},                   \
     {critical, S(SlotCritVal1), RowFirstCritical}, {upper, S(SlotCritVal2), RowSecondCritical},               \
     {0, S(SlotSpread), RowOther}}

const TInferRow kTestZ1Mean[] = INFER_Z_TEST_ROWS(344, 180, 184);
const TInferRow kTestZ2Means[] = INFER_Z_TEST_ROWS(336, 372, 376);
const TInferRow kTestZ1Prop[] = INFER_Z_TEST_ROWS(338, 378, 382);
const TInferRow kTestZ2Props[] = INFER_Z_TEST_ROWS(333, 385, 389);
const TInferRow kTestT1Mean[] = INFER_T_TEST_ROWS(344, 180, 184);
const TInferRow kTestT2Means[] = INFER_T_TEST_ROWS(336, 186, 190);

#undef INFER_Z_TEST_ROWS
#undef INFER_T_TEST_ROWS

// In the interval tables the first row is the confidence level, an input, and the outputs start at
// the second row. Here output 0 is the critical score, 1 and 2 are the critical values and 3 is
// the spread. Rows with label 0 still count, since they tell where an output goes.
const TInferRow kIntZ1Mean[] = {{kConfAt, S(SlotConf), RowOther},
                                {kCritZ, S(SlotCritScore), RowCriticalScore},
                                {180, S(SlotCritVal1), RowFirstCritical},
                                {184, S(SlotCritVal2), RowSecondCritical},
                                {0, S(SlotSpread), RowOther}};
const TInferRow kIntZ2Means[] = {{kConfAt, S(SlotConf), RowOther},
                                 {kCritZ, S(SlotCritScore), RowCriticalScore},
                                 {186, S(SlotCritVal1), RowFirstCritical},
                                 {190, S(SlotCritVal2), RowSecondCritical},
                                 {0, S(SlotTestScore), RowOther},
                                 {0, S(SlotSpread), RowOther}};
// The output after the two critical values goes to the test value slot for proportions, but to the
// test score slot in both two-mean intervals.
const TInferRow kIntZ1Prop[] = {{kConfAt, S(SlotConf), RowOther},
                                {kCritZ, S(SlotCritScore), RowCriticalScore},
                                {378, S(SlotCritVal1), RowFirstCritical},
                                {382, S(SlotCritVal2), RowSecondCritical},
                                {0, S(SlotTestValue), RowOther},
                                {0, S(SlotSpread), RowOther}};
const TInferRow kIntZ2Props[] = {{kConfAt, S(SlotConf), RowOther},
                                 {kCritZ, S(SlotCritScore), RowCriticalScore},
                                 {385, S(SlotCritVal1), RowFirstCritical},
                                 {389, S(SlotCritVal2), RowSecondCritical},
                                 {0, S(SlotTestValue), RowOther},
                                 {0, S(SlotSpread), RowOther}};
// The t intervals deliver the degrees of freedom first, so the critical score is output 1 here,
// not output 0.
const TInferRow kIntT1Mean[] = {{kConfAt, S(SlotConf), RowOther},
                                {kDF, S(SlotDF), RowOther},
                                {kCritT, S(SlotCritScore), RowCriticalScore},
                                {180, S(SlotCritVal1), RowFirstCritical},
                                {184, S(SlotCritVal2), RowSecondCritical},
                                {0, S(SlotSpread), RowOther}};
const TInferRow kIntT2Means[] = {{kConfAt, S(SlotConf), RowOther},
                                 {kDF, S(SlotDF), RowOther},
                                 {kCritT, S(SlotCritScore), RowCriticalScore},
                                 {186, S(SlotCritVal1), RowFirstCritical},
                                 {190, S(SlotCritVal2), RowSecondCritical},
                                 {0, S(SlotTestScore), RowOther},
                                 {0, S(SlotSpread), RowOther}};

// Takes the row count from the array's type, so a table and its count can't drift apart. The
// result keeps a pointer to the rows, so they need static storage.
template <std::size_t N>
constexpr TInferKind Kind(const TInferRow (&rows)[N])
{
    return {static_cast<std::uint8_t>(N), rows};
}

// Entry i belongs to type i. This table, kIntervals and the two input tables are all indexed by
// the same type number, so a new type has to be added to all four at the same place.
const TInferKind kTests[TypeCount] = {Kind(kTestZ1Mean), Kind(kTestZ2Means), Kind(kTestZ1Prop),
                                      Kind(kTestZ2Props), Kind(kTestT1Mean), Kind(kTestT2Means)};
const TInferKind kIntervals[TypeCount] = {Kind(kIntZ1Mean), Kind(kIntZ2Means), Kind(kIntZ1Prop),
                                          Kind(kIntZ2Props), Kind(kIntT1Mean), Kind(kIntT2Means)};

// The slots a kind's routine takes, in the routine's order (pooled and the
// alternative come from the flags).
struct TKindInputs {
    int count;
    // Seven is the longest input list; ComputeInference sizes its input array to match.
    int slots[7];
};
// RunInferenceKind reads these by position, and the order differs between families: the one-mean z
// test has the count at index 1 and the deviation at 3, while the one-mean t test has the
// deviation at 1 and the count at 2.
const TKindInputs kTestInputs[TypeCount] = {
    {5, {SlotMean1, SlotN1, SlotMu0, SlotSigma1, SlotAlpha}},
    {7, {SlotMean1, SlotMean2, SlotN1, SlotN2, SlotSigma1, SlotSigma2, SlotAlpha}},
    {4, {SlotX1, SlotN1, SlotPi0, SlotAlpha}},
    {5, {SlotX1, SlotX2, SlotN1, SlotN2, SlotAlpha}},
    {5, {SlotMean1, SlotS1, SlotN1, SlotMu0, SlotAlpha}},
    {7, {SlotMean1, SlotMean2, SlotS1, SlotS2, SlotN1, SlotN2, SlotAlpha}},
};
// The last input is the confidence level where the tests have alpha. One-sample intervals also
// lack the hypothesised value, which makes them one shorter than their tests.
const TKindInputs kIntervalInputs[TypeCount] = {
    {4, {SlotMean1, SlotN1, SlotSigma1, SlotConf}},
    {7, {SlotMean1, SlotMean2, SlotN1, SlotN2, SlotSigma1, SlotSigma2, SlotConf}},
    {3, {SlotX1, SlotN1, SlotConf}},
    {5, {SlotX1, SlotX2, SlotN1, SlotN2, SlotConf}},
    {4, {SlotMean1, SlotS1, SlotN1, SlotConf}},
    {7, {SlotMean1, SlotMean2, SlotS1, SlotS2, SlotN1, SlotN2, SlotConf}},
};

// Pairs from two arrays of packed reals.
struct TListPairs {
    // Borrowed from the lists, so the lists must not be changed or freed while a routine is still
    // reading pairs.
    const TCompactReal *first;
    const TCompactReal *second;
    StatPair pair;
};

// Callback through which the numeric routines read the data. It unpacks item i into the one pair
// inside the struct and returns its address, so the next call overwrites the previous answer. The
// index isn't checked here; callers pass the list's count as the limit.
const StatPair *ListPair(void *, void *data, std::int32_t, std::int32_t i)
{
    auto &p = *static_cast<TListPairs *>(data);
    UnpackCompactReal(p.first[i], &p.pair.first);
    UnpackCompactReal(p.second[i], &p.pair.second);
    return &p.pair;
}

// The items of a real matrix in row-major order, as first values.
struct TMatrixItems {
    const TVexaMatrice *matrix;
    StatPair pair;
};

const StatPair *MatrixItem(void *, void *data, std::int32_t, std::int32_t i)
{
    auto &m = *static_cast<TMatrixItems *>(data);
    GetRealMatrixItem(m.matrix, static_cast<std::uint32_t>(i), &m.pair.first);
    // The items are single counts, so the second value of the pair is just filled with zero.
    m.pair.second = RealZero;
    return &m.pair;
}

// A new real r x c matrix of the values; null when memory runs out.
TVexaObj *MatrixOfValues(std::uint32_t rows, std::uint32_t columns, const TBcdReal *values)
{
    // The matrix is created unfilled, so the loop has to write all rows x columns words before the
    // matrix becomes an object.
    TVexaMatrice *m = NewMatrix(2, rows, columns, MatrixFillNone, false);
    if (!m)
        return nullptr;
    TCompactReal *words = MatrixWords(m);
    for (std::uint32_t i = 0; i < rows * columns; ++i)
        words[i] = PackCompactReal(&values[i]);
    TVexaObj *obj = AdoptMatrix(m);
    // An error object is turned into null, which leaves callers a single failure value to test.
    return IsErrorObject(obj) ? nullptr : obj;
}

// The list's items replaced by n packed values; false (list unchanged) when
// memory runs out.
bool ReplaceList(TStatColumn &list, const TBcdReal *values, std::uint32_t n)
{
    // The values are packed into a temporary array first, so the list is touched by one assignment
    // and is never left half written.
    std::vector<TCompactReal> packed(n);
    for (std::uint32_t i = 0; i < n; ++i)
        packed[i] = PackCompactReal(&values[i]);
    return AssignStatColumn(list, packed.data(), n);
}

// The results of the regression that the intervals use.
struct TRegression {
    // The sum sxx has no slot in the data block. It is kept here because the mean response needs
    // it for its second call.
    TBcdReal slope, intercept, r, r2, t, p, df, s, seSlope, seIntercept, sxx;
};

// The pairs belong to the caller, because the routine reads through them and ComputeMeanResponse
// passes the same pairs to a second routine.
TErrorCode RunRegression(const TInferAppData &data, int alternative, TRegression &out, TListPairs &pairs)
{
    const TStatColumn &x = data.List(ListX);
    const TStatColumn &y = data.List(ListY);
    // One test for zero is enough: if x has items and the counts agree, y has items too.
    if (x.count == 0 || x.count != y.count)
        return ErrStatDataSizeMismatch;
    pairs = {x.elements, y.elements, {}};
    return LinRegrTTestReal(nullptr, &pairs, static_cast<std::int32_t>(x.count), ListPair, alternative, &out.slope,
                            &out.intercept, &out.r, &out.r2, &out.t, &out.p, &out.df, &out.s, &out.seSlope,
                            &out.seIntercept, &out.sxx);
}

// Stores everything except sxx. Callers run it after their last routine that can fail, so that a
// fit isn't stored without the interval that belongs to it.
void StoreRegression(TInferAppData &data, const TRegression &r)
{
    data.SetReal(SlotSlope, r.slope);
    data.SetReal(SlotInter, r.intercept);
    data.SetReal(SlotCorr, r.r);
    data.SetReal(SlotCoefDet, r.r2);
    data.SetReal(SlotTestScore, r.t);
    data.SetReal(SlotProb, r.p);
    data.SetReal(SlotDF, r.df);
    data.SetReal(SlotSerrLine, r.s);
    data.SetReal(SlotSerrSlope, r.seSlope);
    data.SetReal(SlotSerrInter, r.seIntercept);
}

using appframe::CCurrentAppScope;

CApp *LibraryApp(int index)
{
    // An index outside the table or a missing table answers null. The entry itself can also be
    // null, so callers need just one check.
    if (!g_system || !g_system->apps || index < 0 || static_cast<std::uint32_t>(index) >= g_system->settings.appCount)
        return nullptr;
    return g_system->apps[index];
}

// Must run with the app made current, as BuildImportSources does through its scope object. An app
// without data counts as having empty columns.
std::uint32_t ColumnItems(CApp *app, bool oneVar, int column)
{
    if (oneVar) {
        const stat1::TStat1VarAppData *data = stat1::DataOf(app);
        return data ? stat1::ColumnItemCount(*data, column) : 0;
    }
    const stat2::TStat2VarAppData *data = stat2::DataOf(app);
    return data ? stat2::ColumnItemCount(*data, column) : 0;
}

} // namespace

// An unknown type falls back to entry 0, so the returned reference is always valid.
// ComputeInference refuses such a type instead of computing with the fallback.
const TInferKind &TestKind(int type) { return kTests[IsKnownType(type) ? type : 0]; }
const TInferKind &IntervalKind(int type) { return kIntervals[IsKnownType(type) ? type : 0]; }

// Every method other than the test gets an interval table, so the answer has meaning just for the
// test and interval methods.
const TInferKind &CurrentKind(const TInferAppData &data)
{
    return data.Method() == MethodTest ? TestKind(data.Type()) : IntervalKind(data.Type());
}

bool IsKnownType(int type) { return type >= 0 && type < TypeCount; }

// The inputs must be in the order of the matching input table. The pooled flag matters to the
// two-mean t routines alone, and the alternative to the tests alone. The output array must hold
// the longest record; ComputeInference gives it TTestRecordSize reals.
TErrorCode RunInferenceKind(bool test, int type, const TBcdReal *in, bool pooled, int alternative, TBcdReal *out)
{
    const std::uint8_t p = pooled ? 1 : 0;
    if (test) {
        switch (type) {
        case TypeZ1Mean: return ZTest1Mean(&in[0], &in[1], &in[2], &in[3], &in[4], alternative, out);
        case TypeZ2Means:
            return ZTest2Means(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], alternative, out);
        case TypeZ1Prop: return ZTest1Prop(&in[0], &in[1], &in[2], &in[3], alternative, out);
        case TypeZ2Props: return ZTest2Props(&in[0], &in[1], &in[2], &in[3], &in[4], alternative, out);
        case TypeT1Mean: return TTest1Mean(&in[0], &in[1], &in[2], &in[3], &in[4], alternative, out);
        case TypeT2Means:
            return TTest2Means(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], p, alternative, out);
        default: return ErrInvalidInput;
        }
    }
    switch (type) {
    case TypeZ1Mean: return ZInt1Mean(&in[0], &in[1], &in[2], &in[3], out);
    case TypeZ2Means: return ZInt2Means(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], out);
    case TypeZ1Prop: return ZInt1Prop(&in[0], &in[1], &in[2], out);
    case TypeZ2Props: return ZInt2Props(&in[0], &in[1], &in[2], &in[3], &in[4], out);
    case TypeT1Mean: return TInt1Mean(&in[0], &in[1], &in[2], &in[3], out);
    case TypeT2Means: return TInt2Means(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], p, out);
    default: return ErrInvalidInput;
    }
}

int KindInputCount(bool test, int type)
{
    if (!IsKnownType(type))
        return 0;
    return test ? kTestInputs[type].count : kIntervalInputs[type].count;
}

// A test returns as many values as it has rows, because its outcome takes the place of the alpha
// row. An interval returns one fewer, as nothing replaces the level's row. For one mean with z
// that makes 8 and 4.
int KindResultCount(bool test, int type)
{
    if (!IsKnownType(type))
        return 0;
    return test ? kTests[type].rowCount : kIntervals[type].rowCount - 1;
}

TErrorCode ComputeInference(TInferAppData &data)
{
    const bool test = data.Method() == MethodTest;
    const int type = data.Type();
    // Has to come before the tables are indexed with the type.
    if (!IsKnownType(type))
        return ErrInvalidInput;
    const TKindInputs &inputs = test ? kTestInputs[type] : kIntervalInputs[type];
    TBcdReal in[7] = {};
    for (int i = 0; i < inputs.count; ++i)
        in[i] = data.Real(inputs.slots[i]);
    TBcdReal out[TTestRecordSize] = {};
    const TErrorCode code = RunInferenceKind(test, type, in, data.Pooled(), data.Alternative(), out);
    if (!Succeeded(code))
        return code;
    const TInferKind &kind = test ? kTests[type] : kIntervals[type];
    if (test) {
        // Row 0 of a test is alpha, an input that must not be overwritten, so output 0 goes to the
        // result slot. From there on row and output numbers agree: for a z test output 1 is the
        // test score and output 3 the probability.
        data.SetReal(SlotResult, out[0]);
        for (int k = 1; k < kind.rowCount; ++k)
            data.SetReal(kind.rows[k].slot, out[k]);
    } else {
        // Shifted by one because row 0 is the confidence level: output 0 lands in the slot of row
        // 1.
        for (int k = 0; k + 1 < kind.rowCount; ++k)
            data.SetReal(kind.rows[k + 1].slot, out[k]);
    }
    return code;
}

TErrorCode ComputeChi2GOF(TInferAppData &data)
{
    const TStatColumn &observed = data.List(ListObs);
    // The expected column is either a list of probabilities or a list of counts, depending on the
    // kind chosen in the data block.
    const TStatColumn &expected = data.List(data.ExpectedList());
    const std::uint32_t n = observed.count;
    if (n == 0 || n != expected.count)
        return ErrStatDataSizeMismatch;
    std::vector<TBcdReal> counts(n), contributions(n);
    TListPairs pairs{observed.elements, expected.elements, {}};
    const bool probabilities = data.ExpectedKind() == ExpectedProbability;
    TBcdReal df{}, chi2{}, p{};
    // With the flag at 1 the second values are read as probabilities, and the expected counts
    // written to the counts array are kept further down.
    const TErrorCode code = Chi2GofReal(nullptr, &pairs, static_cast<std::int32_t>(n), ListPair, counts.data(),
                                        probabilities ? 1 : 0, contributions.data(), &df, &chi2, &p);
    if (!Succeeded(code))
        return code;
    // The lists first: a failed allocation leaves the block as it was.
    TStatColumn newExpected, newContributions;
    // In count mode the first half is skipped and newExpected stays empty, since the user's own
    // expected list is already the input.
    if ((probabilities && !ReplaceList(newExpected, counts.data(), n)) ||
        !ReplaceList(newContributions, contributions.data(), n)) {
        FreeStatColumn(newExpected);
        FreeStatColumn(newContributions);
        return ErrInsufficientMemory;
    }
    data.SetReal(SlotDF, df);
    data.SetReal(SlotTestScore, chi2);
    data.SetReal(SlotProb, p);
    // Swapped in for probabilities alone, so that in count mode the list the user entered
    // survives.
    if (probabilities)
        std::swap(data.List(ListExp), newExpected);
    std::swap(data.List(ListContrib), newContributions);
    // After the swaps these two hold the lists that were replaced, so freeing them releases the
    // old contents, not the new.
    FreeStatColumn(newExpected);
    FreeStatColumn(newContributions);
    return code;
}

TErrorCode ComputeChi2TwoWay(TInferAppData &data)
{
    const TVexaMatrice *observed = data.Matrix(MatrixObs);
    // A missing matrix counts as 0 x 0 and is turned away by the size test below.
    const std::uint32_t rows = observed ? observed->rows : 0;
    const std::uint32_t columns = observed ? observed->columns : 0;
    if (rows < 2 || columns < 2)
        return ErrInsufficientStatData;
    const std::uint32_t n = rows * columns;
    std::vector<TBcdReal> expected(n), contributions(n);
    TMatrixItems items{observed, {}};
    TBcdReal df{}, chi2{}, p{};
    const TErrorCode code =
        Chi2TwoWayReal(nullptr, &items, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(columns),
                       MatrixItem, expected.data(), contributions.data(), &df, &chi2, &p);
    if (!Succeeded(code))
        return code;
    // Both matrices are built before anything is stored, so running out of memory can't leave new
    // statistics beside old matrices.
    TVexaObj *expectedMatrix = MatrixOfValues(rows, columns, expected.data());
    TVexaObj *contributionMatrix = MatrixOfValues(rows, columns, contributions.data());
    if (!expectedMatrix || !contributionMatrix) {
        // Either one may have succeeded alone, so whichever exists is released.
        if (expectedMatrix)
            ReleaseObject(expectedMatrix);
        if (contributionMatrix)
            ReleaseObject(contributionMatrix);
        return ErrInsufficientMemory;
    }
    data.SetReal(SlotDF, df);
    data.SetReal(SlotTestScore, chi2);
    data.SetReal(SlotProb, p);
    // From here the data block has the matrices, and this method no longer releases them.
    data.SetMatrix(MatrixExp, expectedMatrix);
    data.SetMatrix(MatrixContrib, contributionMatrix);
    return code;
}

// The pairs aren't used after the call, but they must exist while the routine reads the lists
// through them.
TErrorCode ComputeRegression(TInferAppData &data)
{
    TRegression r{};
    TListPairs pairs{};
    const TErrorCode code = RunRegression(data, data.Alternative(), r, pairs);
    if (Succeeded(code))
        StoreRegression(data, r);
    return code;
}

TErrorCode ComputeRegressionInterval(TInferAppData &data)
{
    TRegression r{};
    TListPairs pairs{};
    TErrorCode code = RunRegression(data, data.Alternative(), r, pairs);
    if (!Succeeded(code))
        return code;
    const TBcdReal level = data.Real(SlotConf);
    TBcdReal critical{}, slopeLow{}, slopeHigh{}, interLow{}, interHigh{};
    // One call yields the bounds for both the slope and the intercept; the regression kind decides
    // below which of them reach the critical value slots.
    code = LinRegrTConfSlopeReal(&r.slope, &r.intercept, &r.seSlope, &r.seIntercept, &r.df, &level, &critical,
                                 &slopeLow, &slopeHigh, &interLow, &interHigh);
    if (!Succeeded(code))
        return code;
    // The test score and the probability are stored too, computed with the current alternative.
    StoreRegression(data, r);
    const bool slope = data.RegressionKind() == RegrIntervalSlope;
    data.SetReal(SlotCritScore, critical);
    data.SetReal(SlotCritVal1, slope ? slopeLow : interLow);
    data.SetReal(SlotCritVal2, slope ? slopeHigh : interHigh);
    return code;
}

TErrorCode ComputeMeanResponse(TInferAppData &data)
{
    TRegression r{};
    TListPairs pairs{};
    TErrorCode code = RunRegression(data, data.Alternative(), r, pairs);
    if (!Succeeded(code))
        return code;
    const TBcdReal x0 = data.Real(SlotXval), level = data.Real(SlotConf);
    TBcdReal yHat{}, se{}, critical{}, low{}, high{};
    // Selects the interval for a single new observation instead of the one for the mean response;
    // the first is the wider of the two.
    const std::uint8_t prediction = data.RegressionKind() == RegrPrediction ? 1 : 0;
    // Reads the same pairs a second time and reuses the slope, intercept, s and sxx of the first
    // fit, so both calls must see unchanged lists.
    code = LinRegrTMeanRespReal(nullptr, &pairs, static_cast<std::int32_t>(data.List(ListX).count), ListPair,
                                prediction, &r.slope, &r.intercept, &r.s, &r.sxx, &x0, &level, &yHat, &se, &critical,
                                &low, &high);
    if (!Succeeded(code))
        return code;
    StoreRegression(data, r);
    data.SetReal(SlotYval, yHat);
    data.SetReal(SlotSerrY, se);
    data.SetReal(SlotCritScore, critical);
    data.SetReal(SlotCritVal1, low);
    data.SetReal(SlotCritVal2, high);
    return code;
}

TErrorCode ComputeCurrent(TInferAppData &data)
{
    // Stays in force when the regression kind is unknown, so that case ends as a failure without
    // storing anything.
    TErrorCode code = ErrInvalidInput;
    switch (data.Method()) {
    case MethodTest:
    case MethodInterval: code = ComputeInference(data); break;
    case MethodChi2:
        code = data.Chi2Kind() == Chi2GoodnessOfFit ? ComputeChi2GOF(data) : ComputeChi2TwoWay(data);
        break;
    // Any method other than the three above is treated as regression.
    default:
        switch (data.RegressionKind()) {
        case RegrLinearTTest: code = ComputeRegression(data); break;
        case RegrIntervalSlope:
        case RegrIntervalIntercept: code = ComputeRegressionInterval(data); break;
        case RegrMeanResponse:
        case RegrPrediction: code = ComputeMeanResponse(data); break;
        default: break;
        }
        break;
    }
    // A failure clears the flag while older numbers remain in the slots, so readers have to check
    // the flag before they use a result.
    data.SetResultsValid(Succeeded(code));
    return code;
}

int BuildImportSources(TImportSource *sources, int max)
{
    int found = 0;
    // Zero without a system or an app table, which makes the loop end at once and the answer 0.
    const std::uint32_t apps = g_system && g_system->apps ? g_system->settings.appCount : 0;
    for (std::uint32_t i = 0; i < apps && found < max; ++i) {
        CApp *app = g_system->apps[i];
        if (!app || (app->Number() != AppStatistics1Var && app->Number() != AppStatistics2Var))
            continue;
        const bool oneVar = app->Number() == AppStatistics1Var;
        TImportSource source;
        source.appIndex = static_cast<int>(i);
        source.oneVar = oneVar;
        {
            // The app is current just inside this block, and the scope ends before the next app is
            // looked at. If columns 0 and 2 have items, the source lists 0 and 2 with a count of
            // 2.
            CCurrentAppScope scope(app);
            for (int c = 0; c < 10; ++c)
                if (ColumnItems(app, oneVar, c) > 0)
                    source.columns[source.columnCount++] = static_cast<std::uint8_t>(c);
        }
        if (source.columnCount > 0)
            sources[found++] = source;
    }
    return found;
}

void ImportColumnName(const TImportSource &source, int column, char16_t out[3])
{
    out[0] = source.oneVar ? u'D' : u'C';
    // The remainder makes the tenth column a zero: column 0 gives D1, column 8 gives D9 and column
    // 9 gives D0.
    out[1] = static_cast<char16_t>(u'0' + (column + 1) % 10);
    out[2] = 0;
}

bool ImportColumnSummary(const TImportSource &source, int column, TBcdReal *mean, TBcdReal *sampleSd,
                         TBcdReal *count)
{
    CApp *app = LibraryApp(source.appIndex);
    const int number = source.oneVar ? AppStatistics1Var : AppStatistics2Var;
    // A source holds just a table index, so the app found there is checked again for being of the
    // expected kind before its data is read.
    if (!app || app->Number() != number || column < 0 || column >= 10)
        return false;
    CCurrentAppScope scope(app);
    std::uint32_t n = 0;
    bool ok = false;
    if (source.oneVar) {
        const stat1::TStat1VarAppData *data = stat1::DataOf(app);
        ok = data && stat1::ColumnSummary(*data, column, mean, sampleSd, &n);
    } else {
        const stat2::TStat2VarAppData *data = stat2::DataOf(app);
        ok = data && stat2::ColumnSummary(*data, column, mean, sampleSd, &n);
    }
    if (!ok)
        return false;
    // The count is an integer and is converted as it is; the mean and the deviation are rounded
    // first. When the method answers false, the count is left unwritten.
    RoundReal12(ErrNone, mean, false);
    RoundReal12(ErrNone, sampleSd, false);
    UInt32ToReal(n, count);
    return true;
}

// The scratch array holds mean, deviation and count for the first sample at 0 to 2 and for the
// second at 3 to 5, the order in which ImportColumnSummary lists its outputs.
void ApplyImport(TInferAppData &data, int type, const TBcdReal scratch[ImportScratchReals])
{
    const bool t = type == TypeT1Mean || type == TypeT2Means;
    const bool two = type == TypeZ2Means || type == TypeT2Means;
    data.SetReal(SlotMean1, scratch[0]);
    data.SetReal(SlotN1, scratch[2]);
    // The sample deviation goes to the t kinds alone; the z kinds for means take theirs from the
    // sigma slots, which an import leaves alone.
    if (t)
        data.SetReal(SlotS1, scratch[1]);
    if (two) {
        data.SetReal(SlotMean2, scratch[3]);
        data.SetReal(SlotN2, scratch[5]);
        if (t)
            data.SetReal(SlotS2, scratch[4]);
    }
}

} // namespace inference
