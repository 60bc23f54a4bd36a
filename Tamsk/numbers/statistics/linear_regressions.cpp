// Models 0-5: a straight line through transformed data (ln x, 1/x, ln y),
// fitted from the column moments, and the models' predictions both ways.
#include "Tamsk/numbers/statistics/one_var_stats.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/regressions.h"

#include <initializer_list>

using namespace realv;

namespace {

// The caller's accessor seen through the model's transform; the first
// failing transform's status is kept to be returned by the fit.
struct TTransformedData {
    // ctx and get are the caller's own accessor and its context; GetTransformed receives this
    // struct as its ctx and calls through them.
    void *ctx;
    StatDataFn get;
    int type;
    // Holds the transformed point that GetTransformed returns by address, so a returned pointer is
    // good only until the next call with the same struct.
    StatPair pair;
    TErrorCode failure;
};

// With LogOfY this maps each model to a line: power gives ln y = ln b + m ln x, exponential ln y =
// ln b + m x, and exponent ln y = ln b + x ln m.
bool LogOfX(int type) { return type == ModelLogarithmic || type == ModelPower; }
bool LogOfY(int type) { return type == ModelExponential || type == ModelPower || type == ModelExponent; }

const StatPair *GetTransformed(void *ctx, void *data, std::int32_t count, std::int32_t index)
{
    auto *t = static_cast<TTransformedData *>(ctx);
    // The point is copied before it is changed, so the caller's data stays untransformed.
    t->pair = *t->get(t->ctx, data, count, index);
    TErrorCode code = ErrNone;
    if (LogOfX(t->type))
        code = LnReal(&t->pair.first, &t->pair.first);
    else if (t->type == ModelInverse)
        code = DivReal(&RealOne, &t->pair.first, &t->pair.first);
    if (IsMathOk(code) && LogOfY(t->type))
        code = LnReal(&t->pair.second, &t->pair.second);
    // An accessor can return only a point, not a status. The first failure is therefore noted here
    // and later ones do not replace it.
    if (!IsMathOk(code) && IsMathOk(t->failure))
        t->failure = code;
    return &t->pair;
}

} // namespace

TErrorCode RegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, int type, TBcdReal *slope,
                         TBcdReal *intercept, TBcdReal *r, TBcdReal *r2, TBcdReal *sCov, TBcdReal *pCov)
{
    // Any output may be null. Those asked for start as undefined, so an early return does not
    // leave old values in them.
    for (TBcdReal *out : {slope, intercept, r, r2, sCov, pCov})
        SetOptional(out, RealUndefined);
    if (count <= 1)
        return ErrInsufficientStatData;
    if (type < ModelLinear || type > ModelInverse)
        return ErrInvalidInput;
    TTransformedData t{ctx, get, type, {}, ErrNone};
    TBcdReal meanX = RealZero, meanY = RealZero, sxx = RealZero, syy = RealZero;
    // One pass for each column gives its mean and its sum of squared deviations, which the slope
    // and the correlation divide by.
    TErrorCode code = ColumnMoments(&t, data, count, GetTransformed, MomentFirst, nullptr, nullptr, &meanX,
                                    nullptr, nullptr, nullptr, nullptr, &sxx, nullptr, nullptr, false);
    if (IsMathOk(code))
        code = ColumnMoments(&t, data, count, GetTransformed, MomentSecond, nullptr, nullptr, &meanY, nullptr,
                             nullptr, nullptr, nullptr, &syy, nullptr, nullptr, false);
    if (!IsMathOk(code))
        return code;
    // Must follow the moment passes, as it is they that run the transforms and record a failure
    // such as the logarithm of a negative x.
    if (!IsMathOk(t.failure))
        return t.failure;

    TBcdReal sxy = RealZero;
    std::int64_t used = 0;
    // A third pass transforms the points again to sum the cross products. Products that are not
    // finite are left out, and used counts the rest.
    for (std::int32_t i = 0; i < count; ++i) {
        const StatPair *p = GetTransformed(&t, data, count, i);
        const TBcdReal product = Mul(Sub(p->first, meanX), Sub(p->second, meanY));
        if (!IsFinite(product))
            continue;
        sxy = Add(sxy, product);
        ++used;
    }
    if (used <= 1)
        return ErrInsufficientStatData;
    TErrorCode result = ErrNone;
    if (sCov || pCov) {
        // s keeps its full digits so that the population value is not built on a rounded one. With
        // sxy = 10 and 5 points the sample covariance is 2.5 and the population one 2.
        const TBcdReal usedLess = Int(used - 1);
        const TBcdReal s = Div(sxy, usedLess);
        TBcdReal rounded = s;
        RoundReal12(ErrNone, &rounded, false);
        SetOptional(sCov, rounded);
        if (pCov)
            SetRounded(pCov, Div(Mul(s, usedLess), Int(used)));
    }
    if (r || r2) {
        const TBcdReal root = Sqrt(Mul(sxx, syy));
        TBcdReal corr = RealZero;
        // Zero over zero arises when a column is constant, as on a horizontal line; the
        // correlation is then defined as 1.
        if (DivReal(&sxy, &root, &corr) == ErrZeroOverZero)
            corr = RealOne;
        RoundReal12(ErrNone, &corr, false);
        SetOptional(r, corr);
        // Squares the already rounded r, so the two outputs agree with each other.
        if (r2)
            SetRounded(r2, Mul(corr, corr));
    }
    if (slope || intercept) {
        // With all x equal no slope exists. The covariances and r have been stored by now and stay
        // valid outputs beside this status.
        if (IsZero(sxx))
            return ErrInsufficientStatData;
        TBcdReal m = RealZero;
        const TErrorCode divided = DivReal(&sxy, &sxx, &m);
        if (!IsMathOk(divided))
            return divided;
        result = divided;
        // Must come before the Exp calls below, since it needs the slope of the transformed line.
        // For y = 2 * 3^x the line has slope ln 3 and intercept ln 2, which become m = 3 and b =
        // 2.
        TBcdReal b = Sub(meanY, Mul(m, meanX));
        if (type == ModelExponent)
            m = Exp(m);
        if (LogOfY(type))
            b = Exp(b);
        if (slope)
            SetRounded(slope, m);
        if (intercept)
            SetRounded(intercept, b);
    }
    return result;
}

TErrorCode PredictY(int type, const TBcdReal *m, const TBcdReal *b, const TBcdReal *x, TBcdReal *out)
{
    // Intermediate results stay in t and out is passed only to the last operation, so a failure in
    // an earlier step leaves it untouched.
    TBcdReal t = RealZero;
    TErrorCode code = ErrNone;
    switch (type) {
    case ModelLinear:
        code = MulReal(m, x, &t);
        return IsMathOk(code) ? AddRealRounded(&t, b, out) : code;
    case ModelLogarithmic:
        code = LnReal(x, &t);
        if (IsMathOk(code))
            code = MulReal(m, &t, &t);
        return IsMathOk(code) ? AddRealRounded(&t, b, out) : code;
    case ModelExponential:
        code = MulReal(m, x, &t);
        if (IsMathOk(code))
            code = ExpReal(&t, &t, nullptr);
        return IsMathOk(code) ? MulRealRounded(b, &t, out) : code;
    case ModelPower:
        code = PowRealMode1(x, m, &t);
        return IsMathOk(code) ? MulRealRounded(b, &t, out) : code;
    case ModelExponent:
        // Here m is the base and x the exponent, the reverse of the power model. With m = 3, b =
        // 2, x = 4 this gives 2 * 81 = 162, the power model 2 * 64 = 128.
        code = PowRealMode1(m, x, &t);
        return IsMathOk(code) ? MulRealRounded(b, &t, out) : code;
    case ModelInverse:
        code = DivReal(m, x, &t);
        return IsMathOk(code) ? AddRealRounded(&t, b, out) : code;
    default:
        return ErrInvalidInput;
    }
}

// Undoes PredictY step by step in reverse order. Note that out comes before y in the parameters,
// while PredictY has it last.
TErrorCode PredictX(int type, const TBcdReal *m, const TBcdReal *b, TBcdReal *out, const TBcdReal *y)
{
    TBcdReal t = RealZero, u = RealZero;
    TErrorCode code = ErrNone;
    switch (type) {
    case ModelLinear:
        // The final true makes AddReal subtract, giving y - b.
        code = AddReal(y, b, &t, true);
        return IsMathOk(code) ? DivRealRounded(&t, m, out) : code;
    case ModelLogarithmic:
        code = AddReal(y, b, &t, true);
        if (IsMathOk(code))
            code = DivReal(&t, m, &t);
        return IsMathOk(code) ? ExpRealRounded(&t, out) : code;
    case ModelExponential:
        code = DivReal(y, b, &t);
        if (IsMathOk(code))
            code = LnReal(&t, &t);
        return IsMathOk(code) ? DivRealRounded(&t, m, out) : code;
    case ModelPower:
        code = DivReal(y, b, &t);
        // Solves x^m = y/b by taking the m-th root: for y = 128, b = 2, m = 3 it is the cube root
        // of 64, which is 4.
        return IsMathOk(code) ? NthRootRealRounded(&t, m, out) : code;
    case ModelExponent:
        code = DivReal(y, b, &t);
        if (IsMathOk(code))
            code = LnReal(&t, &t);
        // x is ln(y/b) / ln m, so a second logarithm is needed: for y = 162, b = 2, m = 3, ln 81 /
        // ln 3 = 4.
        if (IsMathOk(code))
            code = LnReal(m, &u);
        return IsMathOk(code) ? DivRealRounded(&t, &u, out) : code;
    case ModelInverse:
        code = AddReal(y, b, &t, true);
        return IsMathOk(code) ? DivReal(m, &t, out) : code;
    default:
        return ErrInvalidInput;
    }
}

void RoundRealArray(TErrorCode code, TBcdReal *values, int n)
{
    // Rounds in place, handing the same status to each element; n of zero or less does nothing.
    for (int i = 0; i < n; ++i)
        RoundReal12(code, &values[i], false);
}
