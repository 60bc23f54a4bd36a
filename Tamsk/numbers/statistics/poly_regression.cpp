// Polynomial least squares of degree 2-4 by the normal equations, solved by
// Gaussian elimination with partial pivoting, and the polynomial's values
// and inverse. The fit works on x centred on its mean and scaled to
// [-1, 1]: power sums of raw x far from 0 (years, say) would leave the
// normal matrix so ill-conditioned that 15 digits keep almost none of the
// coefficients. The coefficients are turned back to powers of x at the end.
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/regressions.h"
#include "Tamsk/numbers/solvers/root_finder.h"

using namespace realv;

namespace {

// Sizes the fixed arrays below, such as the 2 * 4 + 1 = 9 power sums. kChoose spells out its rows
// by hand, so a higher limit needs new rows there too.
constexpr int kMaxDegree = 4;

// Defines the fit variable u = (x - mean) / scale. CentreOf keeps scale non-zero, because
// SolveCentred and Uncentre both divide by it.
struct TCentring {
    TBcdReal mean;
    TBcdReal scale;
};

// Reads the data twice, as the largest distance from the mean needs the mean first. For x =
// 2000..2004 the mean is 2002 and the scale 2, so u runs -1, -0.5, 0, 0.5, 1. count must be
// positive, since the mean divides by it.
TCentring CentreOf(void *ctx, void *data, std::int32_t count, StatDataFn get)
{
    TBcdReal sum = RealZero;
    for (std::int32_t i = 0; i < count; ++i)
        sum = Add(sum, get(ctx, data, count, i)->first);
    const TBcdReal mean = Div(sum, Int(count));
    TBcdReal scale = RealZero;
    for (std::int32_t i = 0; i < count; ++i) {
        const TBcdReal spread = Abs(Sub(get(ctx, data, count, i)->first, mean));
        if (Less(scale, spread))
            scale = spread;
    }
    // When all x are equal the spread is zero. A scale of one keeps the later divisions defined
    // and leaves it to the elimination to find the system singular.
    if (IsZero(scale) || !IsFinite(scale))
        scale = RealOne;
    return {mean, scale};
}

// Solves the normal equations of degree d in the centred variable into a;
// false when a pivot is zero (or the data make a division fail).
bool SolveCentred(void *ctx, void *data, std::int32_t count, StatDataFn get, const TCentring &centre, int d,
                  TBcdReal *work, TBcdReal *a)
{
    // Each row holds d + 1 matrix entries and the right side, so degree 2 uses 3 x 4 = 12 reals of
    // work.
    const int columns = d + 2;
    auto at = [&](int row, int column) -> TBcdReal & { return work[row * columns + column]; };
    TBcdReal sums[2 * kMaxDegree + 1], rhs[kMaxDegree + 1];
    for (int j = 0; j <= 2 * d; ++j)
        sums[j] = RealZero;
    for (int j = 0; j <= d; ++j)
        rhs[j] = RealZero;
    for (std::int32_t i = 0; i < count; ++i) {
        const StatPair *p = get(ctx, data, count, i);
        const TBcdReal x = Div(Sub(p->first, centre.mean), centre.scale);
        const TBcdReal y = p->second;
        TBcdReal t = RealOne;
        // t runs through the powers of x, starting at 1, so sums[0] becomes the point count. The
        // matrix needs powers up to 2d, the right side only up to d.
        for (int j = 0; j <= 2 * d; ++j) {
            sums[j] = Add(sums[j], t);
            if (j <= d)
                rhs[j] = Add(rhs[j], Mul(y, t));
            t = Mul(t, x);
        }
    }
    for (int i = 0; i <= d; ++i) {
        for (int j = 0; j <= d; ++j)
            at(i, j) = sums[i + j];
        at(i, d + 1) = rhs[i];
    }
    for (int col = 0; col <= d; ++col) {
        int pivot = col;
        // Taking the largest entry of the column as pivot keeps the factors f at most 1 in size,
        // which limits the growth of rounding errors.
        for (int row = col + 1; row <= d; ++row)
            if (AbsLessReal(&at(pivot, col), &at(row, col)))
                pivot = row;
        if (pivot != col)
            for (int j = 0; j < columns; ++j) {
                const TBcdReal swap = at(col, j);
                at(col, j) = at(pivot, j);
                at(pivot, j) = swap;
            }
        for (int row = col + 1; row <= d; ++row) {
            TBcdReal f = RealZero;
            if (!IsMathOk(DivReal(&at(row, col), &at(col, col), &f)))
                return false;
            f = Neg(f);
            // Column col is left out here and set to an exact zero afterwards, so no rounding
            // residue stays below the pivot.
            for (int j = col + 1; j < columns; ++j)
                at(row, j) = Add(at(row, j), Mul(f, at(col, j)));
            at(row, col) = RealZero;
        }
    }
    // Runs upwards from the last row because row i needs every a[j] with j > i. The last pivot has
    // no rows below it to eliminate, so a zero there shows up only in this division.
    for (int i = d; i >= 0; --i) {
        TBcdReal s = at(i, d + 1);
        for (int j = i + 1; j <= d; ++j)
            s = Sub(s, Mul(at(i, j), a[j]));
        if (!IsMathOk(DivReal(&s, &at(i, i), &a[i])))
            return false;
    }
    return true;
}

// c_i = sum over j >= i of a_j C(j, i) (-mean)^(j-i) / scale^j.
void Uncentre(const TCentring &centre, int d, const TBcdReal *a, TBcdReal *coef)
{
    // Row j, column i holds C(j, i); the zeros right of the diagonal are not read, as i never
    // exceeds j.
    static constexpr int kChoose[kMaxDegree + 1][kMaxDegree + 1] = {
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1},
    };
    // scaled[j] is a_j / scale^j and shift[k] is (-mean)^k. With mean 3, scale 2 and a = (0, 0,
    // 4), scaled[2] is 1 and shift is 1, -3, 9, which gives coef = (9, -6, 1), that is (x - 3)^2.
    TBcdReal scaled[kMaxDegree + 1], shift[kMaxDegree + 1];
    const TBcdReal minusMean = Neg(centre.mean);
    TBcdReal inverseScale = RealOne, power = RealOne;
    for (int j = 0; j <= d; ++j) {
        scaled[j] = Mul(a[j], inverseScale);
        inverseScale = Div(inverseScale, centre.scale);
        shift[j] = power;
        power = Mul(power, minusMean);
    }
    for (int i = 0; i <= d; ++i) {
        TBcdReal c = RealZero;
        for (int j = i; j <= d; ++j)
            c = Add(c, Mul(Mul(scaled[j], shift[j - i]), Int(kChoose[j][i])));
        coef[i] = c;
    }
}

struct TPolyTarget {
    int n;
    const TBcdReal *coef;
    TBcdReal y;
};

// PolyValueReal rounds its value before the subtraction, so the difference is zero as soon as the
// rounded value equals y.
int PolyMinusTarget(const TBcdReal *x, void *userData, TBcdReal *value)
{
    const auto *t = static_cast<const TPolyTarget *>(userData);
    TBcdReal v = RealZero;
    PolyValueReal(t->n, t->coef, x, &v);
    SubRealRounded(&v, &t->y, value);
    return 0;
}

} // namespace

TErrorCode PolyRegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *coef,
                             int *degree, TBcdReal *work, TBcdReal *r2)
{
    int d = *degree;
    TBcdReal a[kMaxDegree + 1];
    // The centring depends on the data alone, so one result serves each degree tried. With no
    // points it is skipped, and the count test in the loop returns the error.
    const TCentring centre = count > 0 ? CentreOf(ctx, data, count, get) : TCentring{RealZero, RealOne};
    for (;;) {
        // Runs before the checks, so a refused degree also leaves undefined coefficients. After a
        // retry the entries above the lowered degree stay undefined from the earlier pass.
        for (int i = 0; i <= d && i <= kMaxDegree; ++i)
            SetRealValue(&coef[i], &RealUndefined);
        // d + 1 coefficients need at least d + 1 points: degree 2 accepts 3 points and refuses 2.
        if (d < 2 || d > kMaxDegree || d >= count)
            return ErrInsufficientStatData;
        if (SolveCentred(ctx, data, count, get, centre, d, work, a))
            break;
        *degree = --d;
        if (d < 2)
            return ErrNoSolution;
    }
    Uncentre(centre, d, a, coef);
    // Rounding comes before r2 is worked out, so r2 describes the coefficients the caller
    // receives.
    RoundRealArray(ErrInexact, coef, d + 1);
    if (!r2)
        return ErrNone;
    TBcdReal sumY = RealZero;
    for (std::int32_t i = 0; i < count; ++i)
        sumY = Add(sumY, get(ctx, data, count, i)->second);
    const TBcdReal meanY = Div(sumY, Int(count));
    // r2 is the variation of the fitted values about the mean of y, divided by that of y itself.
    TBcdReal ssReg = RealZero, ssTot = RealZero;
    for (std::int32_t i = 0; i < count; ++i) {
        const StatPair *p = get(ctx, data, count, i);
        const TBcdReal y = p->second;
        TBcdReal fitted = RealZero;
        PolyValueAscReal(d + 1, coef, &p->first, &fitted);
        const TBcdReal reg = Sub(fitted, meanY), tot = Sub(y, meanY);
        ssReg = Add(ssReg, Mul(reg, reg));
        ssTot = Add(ssTot, Mul(tot, tot));
    }
    TBcdReal ratio = Div(ssReg, ssTot);
    RoundReal12(ErrNone, &ratio, false);
    SetRealValue(r2, &ratio);
    return ErrNone;
}

// Horner's scheme: (1, -6, 9) at x = 5 goes 1, -1, 4. out is written only after the last read of
// x, so both may be the same variable.
TErrorCode PolyValueReal(int n, const TBcdReal *coef, const TBcdReal *x, TBcdReal *out)
{
    TBcdReal acc = n > 0 ? coef[0] : RealZero;
    for (int i = 1; i < n; ++i)
        acc = Add(Mul(acc, *x), coef[i]);
    const TErrorCode code = RoundReal12(ErrNone, &acc, false);
    SetRealValue(out, &acc);
    return code;
}

// The same scheme started from the far end of the array, so (9, -6, 1) at x = 5 also gives 4.
TErrorCode PolyValueAscReal(int n, const TBcdReal *coef, const TBcdReal *x, TBcdReal *out)
{
    TBcdReal acc = n > 0 ? coef[n - 1] : RealZero;
    for (int i = n - 2; i >= 0; --i)
        acc = Add(Mul(acc, *x), coef[i]);
    const TErrorCode code = RoundReal12(ErrNone, &acc, false);
    SetRealValue(out, &acc);
    return code;
}

// coef must have the highest power first, so an array from PolyRegressionFit has to be reversed
// before it comes here. The second result of SolveRoot is dropped.
TErrorCode PredictXBySolve(int n, const TBcdReal *coef, const TBcdReal *y, TBcdReal *out,
                           TSearchProgress progress)
{
    TPolyTarget target{n, coef, *y};
    TBcdReal other = RealZero;
    return SolveRoot(&RealZero, &RealZero, PolyMinusTarget, progress, &target, out, &other);
}
