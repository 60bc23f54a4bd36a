// Sine model y = a sin(b x + c) + d: amplitude, midline, period and phase
// read off the sorted data, then refined by Gauss-Newton steps solved with
// the matrix routines. The fit runs in radians and hands b and c back in
// the caller's angle unit, so that the model evaluated in that unit
// reproduces the fit.
#include "Tamsk/numbers/complex_matrix/matrix_product.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/statistics/one_var_stats.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/regressions.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

#include <initializer_list>
#include <cstdlib>

using namespace realv;

namespace {

// The refinement stops once a step changes the sum of squares by less than this fraction of its
// previous value.
constexpr TBcdReal kGaussNewtonTolerance = RealLiteral("1E-4");
// Reaching this limit is no error; the last parameters are returned.
constexpr int kGaussNewtonSteps = 10;
// Angle units per radian: radians, degrees, grads, and degrees for D.MMSS.
constexpr TBcdReal kUnitsPerRadian[4] = {
    RealLiteral("1"), RealLiteral("57.2957795130823"), RealLiteral("63.6619772367581"),
    RealLiteral("57.2957795130823"),
};

// b and c are in radians here; only SineRegressionFit converts them, on output.
struct TSine {
    TBcdReal a, b, c, d;
};

const TBcdReal &UnitsPerRadian(TAngleMode angleMode)
{
    // A mode outside the table falls back to radians.
    return kUnitsPerRadian[angleMode >= 0 && angleMode < 4 ? angleMode : 0];
}

TBcdReal SinRad(const TBcdReal &u)
{
    TBcdReal r = RealZero;
    TrigReal(&u, &r, TrigSin, AngleRadians);
    return r;
}

TBcdReal CosRad(const TBcdReal &u)
{
    TBcdReal r = RealZero;
    TrigReal(&u, &r, TrigCos, AngleRadians);
    return r;
}

// Owns the matrices and frees them on every way out of the fit. The null starting values let the
// destructor run after a failed allocation.
struct TMatrixSet {
    TVexaMatrice *j = nullptr, *jt = nullptr, *r = nullptr, *jtj = nullptr, *jtr = nullptr, *delta = nullptr;
    ~TMatrixSet()
    {
        for (TVexaMatrice *m : {j, jt, r, jtj, jtr, delta})
            std::free(m);
    }
    // Called after each step so that the next one starts with empty result slots. Without the
    // nulling, the destructor would free the same blocks again.
    void DropProducts()
    {
        for (TVexaMatrice **m : {&jtj, &jtr, &delta}) {
            std::free(*m);
            *m = nullptr;
        }
    }
};

// Starting values from the sorted points: extremes, midline crossings.
TSine FirstGuess(void *ctx, void *data, std::int32_t count, StatDataFn get)
{
    // Returns a copy, so low, high and previous stay valid whatever get does with its storage.
    auto at = [&](std::int32_t i) { return *get(ctx, data, count, i); };
    StatPair low = at(count - 1), high = low;
    for (std::int32_t i = count - 2; i >= 0; --i) {
        const StatPair p = at(i);
        if (Less(p.second, low.second))
            low = p;
        if (Less(high.second, p.second))
            high = p;
    }
    TSine s{};
    // Half the range is the amplitude and the middle the midline: y from 1 to 5 gives a = 2, d =
    // 3.
    s.a = Half(Sub(high.second, low.second));
    s.d = Half(Add(high.second, low.second));
    TBcdReal first = RealZero, last = RealZero;
    std::int64_t crossings = 0;
    StatPair previous = at(0);
    for (std::int32_t i = 1; i < count; ++i) {
        const StatPair p = at(i);
        // A point exactly on the midline counts as below it. The crossing is interpolated: from
        // (1, 2) to (2, 6) with d = 3 it lies at 2 - 3 * 1 / 4 = 1.25. The two y differ, being on
        // opposite sides, so the divisor is not zero.
        if (Less(s.d, p.second) != Less(s.d, previous.second)) {
            TBcdReal x = p.first;
            if (!Equal(p.first, previous.first))
                x = Sub(p.first, Div(Mul(Sub(p.second, s.d), Sub(p.first, previous.first)),
                                     Sub(p.second, previous.second)));
            if (crossings == 0)
                first = x;
            last = x;
            ++crossings;
        }
        previous = p;
    }
    // Neighbouring crossings are half a period apart: three crossings from 1 to 7 give 2 * 6 / 2 =
    // 6. With fewer than two, first equals last, and the distance between the extremes is taken as
    // half a period, which also avoids dividing by zero.
    TBcdReal period = Equal(first, last) ? Twice(Abs(Sub(high.first, low.first)))
                                         : Div(Twice(Abs(Sub(last, first))), Int(crossings - 1));
    // Constant y makes both extremes the same point; b needs a non-zero period.
    if (IsZero(period))
        period = StatTwo;
    s.b = Div(Twice(RealPi15), period);
    // c must put a rising crossing at angle zero. The last crossing rises if the final point lies
    // above the midline; otherwise the rising one is half a period away. With crossing 7 and
    // period 6 the remainder is 1 and c is -b.
    TBcdReal phaseAt = last;
    if (!Less(s.d, at(count - 1).second))
        phaseAt = Add(phaseAt, Half(period));
    TBcdReal mod = RealZero;
    ModReal(&phaseAt, &period, &mod);
    s.c = Neg(Mul(s.b, mod));
    return s;
}

TBcdReal SquaredResiduals(void *ctx, void *data, std::int32_t count, StatDataFn get, const TSine &s)
{
    TBcdReal sum = RealZero;
    for (std::int32_t i = 0; i < count; ++i) {
        const StatPair *p = get(ctx, data, count, i);
        const TBcdReal r = Sub(Sub(p->second, Mul(s.a, SinRad(Add(Mul(s.b, p->first), s.c)))), s.d);
        sum = Add(sum, Mul(r, r));
    }
    return sum;
}

} // namespace

TErrorCode SineRegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, StatSwapFn swap,
                             TBcdReal *out, TAngleMode angleMode)
{
    for (int i = 0; i < 4; ++i)
        SetRealValue(&out[i], &RealUndefined);
    if (count <= 3)
        return ErrInsufficientStatData;
    // FirstGuess compares neighbouring points, so they must be in x order; the caller's data stay
    // reordered.
    QuickSortByCallback(ctx, data, count, get, swap, 0, count - 1);
    TSine s = FirstGuess(ctx, data, count, get);
    const std::uint32_t n = static_cast<std::uint32_t>(count);
    TMatrixSet m;
    m.j = NewMatrix(2, n, 4, MatrixFillNone, false);
    m.jt = NewMatrix(2, 4, n, MatrixFillNone, false);
    m.r = NewMatrix(2, n, 1, MatrixFillNone, false);
    if (!m.j || !m.jt || !m.r)
        return ErrInsufficientMemory;
    TErrorCode code = ErrNone;
    TBcdReal previous = RealZero;
    for (int step = 0; step < kGaussNewtonSteps; ++step) {
        const TBcdReal sum = SquaredResiduals(ctx, data, count, get, s);
        // Leaving on an exact fit also keeps previous non-zero for the division below.
        if (IsZero(sum))
            break;
        if (step > 0 && Less(Abs(Div(Sub(previous, sum), previous)), kGaussNewtonTolerance))
            break;
        previous = sum;
        for (std::uint32_t i = 0; i < n; ++i) {
            const StatPair *p = get(ctx, data, count, static_cast<std::int32_t>(i));
            const TBcdReal u = Add(Mul(s.b, p->first), s.c);
            const TBcdReal sinU = SinRad(u), aCosU = Mul(s.a, CosRad(u));
            // The derivatives of the model by a, b, c and d, in the order in which delta is read
            // back.
            const TBcdReal row[4] = {sinU, Mul(aCosU, p->first), aCosU, RealOne};
            for (std::uint32_t k = 0; k < 4; ++k) {
                SetRealMatrixElement(m.j, i, k, &row[k]);
                SetRealMatrixElement(m.jt, k, i, &row[k]);
            }
            // Data minus model, which is why the corrections are added to the parameters.
            const TBcdReal r = Sub(Sub(p->second, Mul(s.a, sinU)), s.d);
            SetRealMatrixElement(m.r, i, 0, &r);
        }
        code = MulMatrices(m.jt, m.j, &m.jtj, false);
        if (IsMathOk(code))
            code = MulMatrices(m.jt, m.r, &m.jtr, false);
        // Solves (JtJ) delta = Jt r. On an error the outputs are still undefined, as they are
        // written only at the end.
        if (IsMathOk(code))
            code = DivideMatrices(m.jtr, m.jtj, &m.delta, false);
        if (!IsMathOk(code))
            return code;
        TBcdReal delta[4];
        for (std::uint32_t k = 0; k < 4; ++k)
            GetRealMatrixElement(m.delta, k, 0, &delta[k]);
        s.a = Add(s.a, delta[0]);
        s.b = Add(s.b, delta[1]);
        s.c = Add(s.c, delta[2]);
        s.d = Add(s.d, delta[3]);
        m.DropProducts();
    }
    const TBcdReal &unit = UnitsPerRadian(angleMode);
    // The whole sine argument changes unit, so b and c take the same factor: b = 2 in radians
    // becomes about 114.59 in degrees.
    const TBcdReal b = Mul(s.b, unit), c = Mul(s.c, unit);
    SetRealValue(&out[0], &s.a);
    SetRealValue(&out[1], &b);
    SetRealValue(&out[2], &c);
    SetRealValue(&out[3], &s.d);
    return code;
}

// angleMode must be the one the coefficients were fitted for; on an error out is left alone.
TErrorCode SineModelValueReal(const TBcdReal *coef, const TBcdReal *x, TBcdReal *out, TAngleMode angleMode)
{
    const TBcdReal u = Add(Mul(coef[1], *x), coef[2]);
    TBcdReal sinU = RealZero;
    const TErrorCode code = TrigReal(&u, &sinU, TrigSin, angleMode);
    if (!IsMathOk(code))
        return code;
    const TBcdReal value = Add(Mul(coef[0], sinU), coef[3]);
    SetRealValue(out, &value);
    return ErrNone;
}

// Of the many x that reach y, this gives the one at the angle InvTrigReal returns. In degrees,
// with coefficients (2, 1, 0, 3) and y = 4, the ratio is 0.5, the angle 30 and x = 30.
TErrorCode SinePredictX(const TBcdReal *coef, const TBcdReal *y, TBcdReal *out, TAngleMode angleMode)
{
    const TBcdReal ratio = Div(Sub(*y, coef[3]), coef[0]);
    TBcdReal angle = RealZero;
    const TErrorCode code = InvTrigReal(&ratio, &angle, TrigSin, angleMode);
    if (!IsMathOk(code))
        return code;
    const TBcdReal x = Div(Sub(angle, coef[2]), coef[1]);
    SetRealValue(out, &x);
    return ErrNone;
}
