/*
 * Implements the inference functions of the language and the table that registers them. Apart from
 * DoInference, which runs the app's own computation on its stored state, each function takes its
 * inputs from the arguments: it checks and converts them, calls the numeric routine and packs the
 * results into a new list. One handler often serves several table entries and tells them apart by
 * the entry's parameter. Failures are answered as error objects, while ErrInexact counts as
 * success. The positions within each result list are what callers index, so their order has to
 * stay.
 */
#include "Tamsk/apps/inference/inference_functions.h"

#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/apps/inference/inference_kinds.h"
#include "Tamsk/apps/inference/inference_variables.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/statistics/chi_square_tests.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/statistics/regression_inference.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_table.h"

#include <initializer_list>
#include <vector>

namespace inference {

namespace {

// The table entry's parameter: an inference type for the Hyp and Conf functions, a 0 or 1 variant
// for the regression intervals.
int Parameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

// An integer argument as the tests read it: a value that is not integral
// counts as 0.
int IntegerOrZero(const TBcdReal &v) { return IsIntegerReal(&v) ? RealToInt32(&v) : 0; }

// Both comparisons are strict, so a level of 0 or 1 is refused and 0.95 passes.
bool InOpenUnit(const TBcdReal &v) { return LessReal(&RealZero, &v) && LessReal(&v, &RealOne); }

// A result the routine leaves undefined (a one-observation T interval has
// no critical value nor bounds) as an entry of the answer: a real object of
// the undefined kind of its own, where NewRealObject would answer error 56
// and lose the defined entries with it.
TVexaObj *UndefinedEntry()
{
    // RealOne is only a value NewRealObject accepts; kind, exponent and mantissa are overwritten
    // below. The change is made in place, so the object must not be shared with another holder.
    TVexaObj *item = NewRealObject(&RealOne, 0, true);
    if (IsErrorObject(item))
        return item;
    item->extra = static_cast<std::uint8_t>(KindUndefined);
    As<TRealObj>(item)->exponent = RealUndefined.exponent;
    As<TRealObj>(item)->mantissa = RealUndefined.mantissa;
    return item;
}

// A new list of the values as real objects, undefined values included.
TVexaObj *ListOfReals(const TBcdReal *values, int n)
{
    TVexaObj *list = NewList(n);
    if (IsErrorObject(list))
        return list;
    for (int i = 0; i < n; ++i) {
        // Only undefined values take the special path; the rest go through NewRealObject, whose
        // error, if it gives one, ends the build.
        TVexaObj *item = values[i].kind == KindUndefined ? UndefinedEntry() : NewRealObject(&values[i], 0, false);
        if (IsErrorObject(item)) {
            // The partly filled list is released before the error object is returned in its place,
            // so a caller gets either a complete list or an error.
            ReleaseObject(list);
            return item;
        }
        ListReplaceItem(list, i, item);
    }
    return list;
}

TVexaObj *ListOfReals(std::initializer_list<TBcdReal> values)
{
    return ListOfReals(values.begin(), static_cast<int>(values.size()));
}

// The Hyp and Conf functions: every argument a real, then the kind's
// routine; pooledAt and alternativeAt are argument positions (-1: none).
TVexaObj *RunKindFunction(bool test, int type, TVexaObj **args, int argc)
{
    const int inputs = KindInputCount(test, type);
    const bool pooledKind = type == TypeT2Means;
    // Pooled and the alternative come on top of the kind's inputs. HypT2mean is registered with 9
    // arguments, which fits 7 inputs, Pooled and the alternative; ConfT2mean with 8 has the same 7
    // and Pooled.
    const int expected = inputs + (pooledKind ? 1 : 0) + (test ? 1 : 0);
    // The count is checked before the loop below writes to values, which has room for 10; the
    // largest count in the table is 9.
    if (inputs == 0 || argc != expected)
        return ErrorObject(ErrInvalidInput);
    TBcdReal values[10] = {};
    for (int i = 0; i < argc; ++i)
        if (!GetRealValue(args[i], &values[i]))
            return ErrorObject(ErrInvalidInput);
    // Pooled follows the inputs directly and the alternative is last: with 9 arguments they are
    // values[7] and values[8]. Any non-zero integer means pooled, while 0.5 reads as 0 and means
    // not pooled.
    const bool pooled = pooledKind && IntegerOrZero(values[inputs]) != 0;
    int alternative = 0;
    if (test) {
        alternative = IntegerOrZero(values[argc - 1]);
        if (alternative < AltLess || alternative > AltNotEqual)
            return ErrorObject(ErrInvalidInput);
    }
    TBcdReal out[TTestRecordSize] = {};
    const TErrorCode code = RunInferenceKind(test, type, values, pooled, alternative, out);
    if (!Succeeded(code))
        return ErrorObject(code);
    // Only the first KindResultCount entries of the record are answered, and one left undefined
    // stays in the list as an undefined entry instead of failing the call.
    return ListOfReals(out, KindResultCount(test, type));
}

// The items of two list arguments as pairs: 24 when either is no list, 63
// when their lengths differ. A pair with an item that is no real reads
// (0, 0) with zeroNonReal, else gives 24.
TErrorCode PairsOfLists(const TVexaObj *first, const TVexaObj *second, bool zeroNonReal, std::vector<StatPair> &out)
{
    if (!IsObjectOfType(first, ObjList) || !IsObjectOfType(second, ObjList))
        return ErrInvalidInput;
    const int n = ::ListCount(first);
    if (n != ::ListCount(second))
        return ErrStatDataSizeMismatch;
    // Two empty lists pass with an empty vector and no error; the statistics routine then decides
    // what to answer for n = 0.
    out.assign(static_cast<std::size_t>(n), StatPair{RealZero, RealZero});
    for (int i = 0; i < n; ++i) {
        StatPair &p = out[static_cast<std::size_t>(i)];
        if (!GetRealValue(ListItems(first)[i], &p.first) || !GetRealValue(ListItems(second)[i], &p.second)) {
            if (!zeroNonReal)
                return ErrInvalidInput;
            // Both halves are cleared, since one of them may already have been read: a pair of 3
            // and a non-real item becomes (0, 0), not (3, 0).
            p = {RealZero, RealZero};
        }
    }
    return ErrNone;
}

// Hands the statistics routines their data one item at a time; data must be the address of a
// vector of StatPair. Only the flat index i is used, and it is not range checked.
const StatPair *VectorPair(void *, void *data, std::int32_t, std::int32_t i)
{
    return &(*static_cast<const std::vector<StatPair> *>(data))[static_cast<std::size_t>(i)];
}

bool Undefined(const TBcdReal &v) { return v.kind == KindUndefined; }

// Everything the regression routine returns, kept together because the interval functions feed
// slope, intercept, the standard errors, s, sxx and df into a second routine.
struct TRegressionResults {
    TBcdReal slope, intercept, r, r2, t, p, df, s, seSlope, seIntercept, sxx;
};

// The regression of the function's two list arguments; 24 for an undefined
// t, P or DF.
TErrorCode RegressionOfArguments(TVexaObj **args, int alternative, std::vector<StatPair> &pairs,
                                 TRegressionResults &r)
{
    if (const TErrorCode code = PairsOfLists(args[0], args[1], false, pairs); code != ErrNone)
        return code;
    const TErrorCode code =
        LinRegrTTestReal(nullptr, &pairs, static_cast<std::int32_t>(pairs.size()), VectorPair, alternative, &r.slope,
                         &r.intercept, &r.r, &r.r2, &r.t, &r.p, &r.df, &r.s, &r.seSlope, &r.seIntercept, &r.sxx);
    if (!Succeeded(code))
        return code;
    if (Undefined(r.t) || Undefined(r.p) || Undefined(r.df))
        return ErrInvalidInput;
    return code;
}

// A confidence function's two lists and the reals after them, the last a
// level in (0, 1): the lists regressed, or the error to answer.
struct TLevelRegression {
    std::vector<StatPair> pairs;
    TRegressionResults r{};
    // Room for two reals, which is the largest realCount LevelRegression is called with.
    TBcdReal reals[2]{};
};

TErrorCode LevelRegression(TVexaObj **args, int argc, int realCount, TLevelRegression &out)
{
    if (argc != 2 + realCount)
        return ErrInvalidInput;
    for (int i = 0; i < realCount; ++i)
        if (!GetRealValue(args[2 + i], &out.reals[i]))
            return ErrInvalidInput;
    // The level is the last real: args[2] with one real, args[3] with two. It is checked before
    // the lists are read, so a bad level is reported ahead of a length mismatch.
    if (!InOpenUnit(out.reals[realCount - 1]))
        return ErrInvalidInput;
    // The alternative affects none of the values the interval functions go on to use, so AltLess
    // merely fills the parameter. An undefined t or P still ends the call with 24.
    return RegressionOfArguments(args, AltLess, out.pairs, out.r);
}

} // namespace

// The arguments are ignored; the inputs come from the state of the app that owns the descriptor.
// The answer is 1 on success, and the results themselves are written into that state.
TVexaObj *DoInference(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TInferAppData *data = DataForWrite(AppOf(desc));
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const TErrorCode code = ComputeInference(*data);
    return Succeeded(code) ? NewRealFromInt(1, false) : ErrorObject(code);
}

TVexaObj *HypFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return RunKindFunction(true, Parameter(desc), args, argc);
}

TVexaObj *ConfFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return RunKindFunction(false, Parameter(desc), args, argc);
}

TVexaObj *Chi2GOFFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal kind{};
    if (argc != 3 || !GetRealValue(args[2], &kind))
        return ErrorObject(ErrInvalidInput);
    // The third argument must equal 0 or 1 exactly; other values are refused, not rounded.
    if (!EqualReal(&kind, &RealZero) && !EqualReal(&kind, &RealOne))
        return ErrorObject(ErrInvalidInput);
    std::vector<StatPair> pairs;
    // Items that are not real count as (0, 0) here, whereas the regression functions refuse them.
    if (const TErrorCode code = PairsOfLists(args[0], args[1], true, pairs); code != ErrNone)
        return ErrorObject(code);
    const std::size_t n = pairs.size();
    // At least one element, so that data() points to real storage even when the lists are empty.
    // The two vectors are work space for the routine and are not part of the answer.
    std::vector<TBcdReal> expected(n ? n : 1), contributions(n ? n : 1);
    TBcdReal df{}, chi2{}, p{};
    const TErrorCode code =
        Chi2GofReal(nullptr, &pairs, static_cast<std::int32_t>(n), VectorPair, expected.data(),
                    EqualReal(&kind, &RealZero) ? 1 : 0, contributions.data(), &df, &chi2, &p);
    // The argument is passed on inverted: kind 0 gives the routine 1, and kind 1 gives it 0.
    if (!Succeeded(code))
        return ErrorObject(code);
    if (Undefined(chi2) || Undefined(p) || Undefined(df))
        return ErrorObject(ErrInvalidInput);
    return ListOfReals({chi2, p, df});
}

TVexaObj *Chi2TwoWayFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc != 1 || !IsObjectOfType(args[0], ObjMatrix))
        return ErrorObject(ErrInvalidInput);
    const TVexaMatrice *m = MatrixOf(args[0]);
    const std::uint32_t n = MatrixItemCount(m);
    std::vector<StatPair> cells(n ? n : 1);
    // Cells are copied in the matrix's item order and read back by the same flat index through
    // VectorPair. Only the real part is used; an imaginary part is dropped.
    for (std::uint32_t i = 0; i < n; ++i) {
        TBcdComplex z{};
        GetComplexMatrixItem(m, i, &z);
        cells[i].first = z.re;
    }
    std::vector<TBcdReal> expected(n ? n : 1), contributions(n ? n : 1);
    TBcdReal df{}, chi2{}, p{};
    const TErrorCode code = Chi2TwoWayReal(nullptr, &cells, static_cast<std::int32_t>(m->rows),
                                           static_cast<std::int32_t>(m->columns), VectorPair, expected.data(),
                                           contributions.data(), &df, &chi2, &p);
    if (!Succeeded(code))
        return ErrorObject(code);
    return ListOfReals({chi2, p, df});
}

TVexaObj *LinRegrTTestFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal alternative{};
    // The tests run in order, so RealToInt32 sees only a value already known to be integral. A
    // fraction is refused outright here, not read as 0 as in RunKindFunction.
    if (argc != 3 || !GetRealValue(args[2], &alternative) || !IsIntegerReal(&alternative) ||
        alternative.kind != KindPositive || RealToInt32(&alternative) > AltNotEqual)
        return ErrorObject(ErrInvalidInput);
    std::vector<StatPair> pairs;
    TRegressionResults r{};
    const TErrorCode code = RegressionOfArguments(args, RealToInt32(&alternative), pairs, r);
    if (!Succeeded(code))
        return ErrorObject(code);
    // The list order differs from the order in TRegressionResults: the intercept comes before the
    // slope, but the slope's standard error before the intercept's.
    return ListOfReals({r.t, r.p, r.df, r.intercept, r.slope, r.s, r.seSlope, r.seIntercept, r.r, r.r2});
}

TVexaObj *LinRegrTConfFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TLevelRegression call;
    TErrorCode code = LevelRegression(args, argc, 1, call);
    if (!Succeeded(code))
        return ErrorObject(code);
    const TRegressionResults &r = call.r;
    const TBcdReal level = call.reals[0];
    TBcdReal critical{}, slopeLow{}, slopeHigh{}, interLow{}, interHigh{};
    // One call gives both intervals from the same critical value; the table parameter only picks
    // which one is answered, 0 for the slope and 1 for the intercept. Both lists have the same
    // seven positions.
    code = LinRegrTConfSlopeReal(&r.slope, &r.intercept, &r.seSlope, &r.seIntercept, &r.df, &level, &critical,
                                 &slopeLow, &slopeHigh, &interLow, &interHigh);
    if (!Succeeded(code))
        return ErrorObject(code);
    if (Parameter(desc) == 0)
        return ListOfReals({level, critical, r.df, r.slope, r.seSlope, slopeLow, slopeHigh});
    return ListOfReals({level, critical, r.df, r.intercept, r.seIntercept, interLow, interHigh});
}

TVexaObj *LinRegrTMeanRespFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TLevelRegression call;
    TErrorCode code = LevelRegression(args, argc, 2, call);
    if (!Succeeded(code))
        return ErrorObject(code);
    const TRegressionResults &r = call.r;
    // Bound without const because the routine takes its data as a plain void pointer.
    std::vector<StatPair> &pairs = call.pairs;
    const TBcdReal x0 = call.reals[0], level = call.reals[1];
    TBcdReal yHat{}, se{}, critical{}, low{}, high{};
    // The parameter becomes the routine's 0 or 1 switch between LinRegrTMeanResp and
    // LinRegrTPredInt; both answer the same eight positions, starting with x0 and the level.
    code = LinRegrTMeanRespReal(nullptr, &pairs, static_cast<std::int32_t>(pairs.size()), VectorPair,
                                Parameter(desc) ? 1 : 0, &r.slope, &r.intercept, &r.s, &r.sxx, &x0, &level, &yHat,
                                &se, &critical, &low, &high);
    if (!Succeeded(code))
        return ErrorObject(code);
    return ListOfReals({x0, level, critical, r.df, yHat, se, low, high});
}

namespace {

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t args,
                                std::intptr_t parameter = 0)
{
    // One bit for each argument: 3 arguments give 7, none gives 0, and 9 give 511, which no longer
    // fits in a byte.
    const std::uint16_t all = static_cast<std::uint16_t>((1u << args) - 1);
    return WithFunctionHelp({name, handler, nullptr, args, args, all, parameter, nullptr, BuiltinAppFunction, nullptr, 0,
                             0, 0, nullptr, nullptr, 0});
}

// The argument counts must agree with the handlers' own checks: a Hyp or Conf entry whose count
// differs from what RunKindFunction expects would answer 24 on every call. Entries without a
// parameter get 0, which their handlers do not read.
const TBuiltinDesc kFunctions[] = {
    Function(u"DoInference", DoInference, 0),
    Function(u"HypZ1mean", HypFunction, 6, TypeZ1Mean),
    Function(u"HypZ2mean", HypFunction, 8, TypeZ2Means),
    Function(u"HypZ1prop", HypFunction, 5, TypeZ1Prop),
    Function(u"HypZ2prop", HypFunction, 6, TypeZ2Props),
    Function(u"HypT1mean", HypFunction, 6, TypeT1Mean),
    Function(u"HypT2mean", HypFunction, 9, TypeT2Means),
    Function(u"ConfZ1mean", ConfFunction, 4, TypeZ1Mean),
    Function(u"ConfZ2mean", ConfFunction, 7, TypeZ2Means),
    Function(u"ConfZ1prop", ConfFunction, 3, TypeZ1Prop),
    Function(u"ConfZ2prop", ConfFunction, 5, TypeZ2Props),
    Function(u"ConfT1mean", ConfFunction, 4, TypeT1Mean),
    Function(u"ConfT2mean", ConfFunction, 8, TypeT2Means),
    Function(u"Chi2GOF", Chi2GOFFunction, 3),
    Function(u"Chi2TwoWay", Chi2TwoWayFunction, 1),
    Function(u"LinRegrTTest", LinRegrTTestFunction, 3),
    Function(u"LinRegrTConfSlope", LinRegrTConfFunction, 3, 0),
    Function(u"LinRegrTConfInt", LinRegrTConfFunction, 3, 1),
    Function(u"LinRegrTMeanResp", LinRegrTMeanRespFunction, 4, 0),
    Function(u"LinRegrTPredInt", LinRegrTMeanRespFunction, 4, 1),
};
// Stops the build when an entry is added or dropped without changing the number here.
static_assert(sizeof kFunctions / sizeof kFunctions[0] == 20);

} // namespace

// The count is written without a null check, so the caller must pass a valid pointer. The table is
// static and stays valid for the whole run.
const TBuiltinDesc *InferenceFunctionTable(int *count)
{
    *count = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);
    return kFunctions;
}

} // namespace inference
