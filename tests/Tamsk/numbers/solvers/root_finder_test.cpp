/*
 * Checks which outcome SolveRoot reports for a function and two guesses, which points it returns,
 * how it uses its callbacks, and that a search ends. SolveFrom runs one search; EvaluateFormula
 * and Progress receive the same TSolverProbe through the one user data pointer, so counts from
 * both can be compared afterwards. The last test swaps in Jumble and Watchdog, which read the
 * probe differently: stopAfter then holds a seed and the formula is not called.
 */
#include "Tamsk/numbers/solvers/root_finder.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using TFormula = void (*)(const TBcdReal &x, TBcdReal *out);

using realv::Add;
using realv::Div;
using realv::Mul;
using realv::Sub;

void SquareMinusTwo(const TBcdReal &x, TBcdReal *out) { *out = Sub(Mul(x, x), R("2")); }
void SquarePlusOne(const TBcdReal &x, TBcdReal *out) { *out = Add(Mul(x, x), R("1")); }
void CubicMinusLinear(const TBcdReal &x, TBcdReal *out) { *out = Sub(Sub(Mul(Mul(x, x), x), Mul(R("2"), x)), R("5")); }
void MinusThree(const TBcdReal &x, TBcdReal *out) { *out = Sub(x, R("3")); }
void Reciprocal(const TBcdReal &x, TBcdReal *out) { *out = Div(R("1"), x); }
// Pole at 1/3, which no 12-digit abscissa hits.
void PoleAtThird(const TBcdReal &x, TBcdReal *out) { *out = Div(R("1"), Sub(Mul(R("3"), x), R("1"))); }
void Constant(const TBcdReal &, TBcdReal *out) { *out = R("7"); }
void Nowhere(const TBcdReal &, TBcdReal *out) { *out = RealUndefined; }
void CosMinusX(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal c = RealZero;
    TrigReal(&x, &c, TrigCos, AngleRadians);
    *out = Sub(c, x);
}
void Tangent(const TBcdReal &x, TBcdReal *out) { TrigReal(&x, out, TrigTan, AngleRadians); }
void ExpMinusTwo(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal e = RealZero;
    ExpReal(&x, &e, nullptr);
    *out = Sub(e, R("2"));
}
void LnOfX(const TBcdReal &x, TBcdReal *out) { LnReal(&x, out); }
// Defined from 0 on, root at 4.
void SqrtMinusTwo(const TBcdReal &x, TBcdReal *out)
{
    *out = RealUndefined;
    // Leaves the undefined value in place for negative x and keeps SqrtReal from being called with
    // it.
    if (x.kind < 0)
        return;
    TBcdReal r = RealZero;
    SqrtReal(&x, &r);
    *out = Sub(r, R("2"));
}
// Flat at -10 for |x| <= 10, then |x| - 20: roots at -20 and 20.
void Plateau(const TBcdReal &x, TBcdReal *out)
{
    // The larger of |x| and 10, less 20: x = 5 gives -10 and x = -25 gives 5. Near 0 the slope is
    // zero, so the search gets no hint of direction there.
    TBcdReal a = x;
    AbsRealInPlace(&a);
    const TBcdReal ten = R("10");
    *out = Sub(LessReal(&a, &ten) ? ten : a, R("20"));
}
// Defined at 1 only.
void IsolatedPoint(const TBcdReal &x, TBcdReal *out)
{
    // The comparison is exact, so even the 12-digit neighbours of 1 are undefined.
    const TBcdReal one = R("1");
    *out = EqualReal(&x, &one) ? R("5") : RealUndefined;
}
// Sign change at 0 with a gap between -1 and 1.
void Gapped(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal a = x;
    AbsRealInPlace(&a);
    const TBcdReal one = R("1");
    *out = LessEqualReal(&a, &one) ? RealUndefined : x;
}

// Shared by both callbacks of one search. Nothing resets the counters, so each search needs a new
// probe.
struct TSolverProbe {
    explicit TSolverProbe(TFormula f) : formula(f) {}
    TFormula formula;
    int evaluations = 0;
    int progressCalls = 0;
    int stopAfter = -1;    // progress asks to stop on this call (1-based); -1 never
    std::vector<TBcdReal> points;
};

int EvaluateFormula(const TBcdReal *x, void *userData, TBcdReal *value)
{
    auto *probe = static_cast<TSolverProbe *>(userData);
    ++probe->evaluations;
    // Keeps the first eight points, in order of evaluation; the spreading test needs just the
    // first two.
    if (probe->points.size() < 8)
        probe->points.push_back(*x);
    probe->formula(*x, value);
    return 0;
}

// The expectations sit inside the callback, so each search run through SolveFrom also checks that
// count starts at 1 and rises by one per call, and that the interval is passed in ascending order.
bool Progress(const TBcdReal *xLow, const TBcdReal *xHigh, const TBcdReal *, const TBcdReal *, void *userData,
              int count)
{
    auto *probe = static_cast<TSolverProbe *>(userData);
    ++probe->progressCalls;
    EXPECT_EQ(count, probe->progressCalls);
    EXPECT_TRUE(LessEqualReal(xLow, xHigh)) << Text(*xLow) << " " << Text(*xHigh);
    // True asks the solver to stop. The default of -1 matches no count, since counts start at 1.
    return count == probe->stopAfter;
}

struct TSolved {
    TErrorCode code;
    TBcdReal x;
    TBcdReal other;
};

TSolved SolveFrom(TSolverProbe *probe, const char *guess1, const char *guess2)
{
    const TBcdReal g1 = R(guess1), g2 = R(guess2);
    // Recognisable presets: an output that still reads 123 or 456 was not written.
    TSolved s{ErrNone, R("123"), R("456")};
    s.code = SolveRoot(&g1, &g2, EvaluateFormula, Progress, probe, &s.x, &s.other);
    return s;
}

// Sends the expected literal through the same conversion and formatting as the result, so that two
// spellings of one number compare equal.
std::string Shown(const char *text) { return Text(R(text)); }

} // namespace

TEST(RootFinder, Outcomes)
{
    struct Case {
        const char *name;
        TFormula formula;
        const char *guess1, *guess2;
        TErrorCode code;
        const char *x;        // expected out x, or null when not fixed
        const char *other;    // expected out other, or null
    };
    // For a sign change between 12-digit neighbours, x is the one with the smaller |f| and other
    // the one across the root. The square root of 2 is 1.414213562373..., so ...237 comes first;
    // ln 2 is 0.6931471805599..., so the upper neighbour 0.69314718056 does. At the pole of tan, x
    // is the neighbour farther from pi/2, where |tan| is smaller. An exact root fills both
    // outputs.
    const Case cases[] = {
        {"x^2-2 from 1", SquareMinusTwo, "1", "1", ErrNone, "1.41421356237", "1.41421356238"},
        {"x^2-2 from -3", SquareMinusTwo, "-3", "-3", ErrNone, "-1.41421356237", "-1.41421356238"},
        {"x^2-2 bracket", SquareMinusTwo, "0", "5", ErrNone, "1.41421356237", "1.41421356238"},
        {"x^3-2x-5", CubicMinusLinear, "2", "3", ErrNone, "2.09455148154", "2.09455148155"},
        {"x^3-2x-5 far", CubicMinusLinear, "-50", "-50", ErrNone, "2.09455148154", "2.09455148155"},
        {"cos x - x", CosMinusX, "0", "0", ErrNone, "0.739085133215", "0.739085133216"},
        {"cos x - x bracket", CosMinusX, "-2", "3", ErrNone, "0.739085133215", "0.739085133216"},
        {"e^x - 2", ExpMinusTwo, "5", "5", ErrNone, "0.69314718056", "0.693147180559"},
        {"ln x, undefined below 0", LnOfX, "-1", "5", ErrNone, "1", "1"},
        {"pole of tan", Tangent, "1", "2", ErrPoleFound, "1.5707963268", "1.57079632679"},
        {"exact root at a guess", MinusThree, "3", "3", ErrNone, "3", "3"},
        {"root found on the way", MinusThree, "0", "10", ErrNone, "3", "3"},
        {"undefined below 0", SqrtMinusTwo, "-5", "1", ErrNone, "4", "4"},
        {"plateau", Plateau, "0", "0", ErrNone, nullptr, nullptr},
        {"pole", PoleAtThird, "0", "1", ErrPoleFound, nullptr, nullptr},
        {"1/x across 0", Reciprocal, "-1", "1", ErrGapFound, nullptr, nullptr},
        {"gap", Gapped, "-3", "2", ErrGapFound, nullptr, nullptr},
        {"1/x from 1", Reciprocal, "1", "1", ErrNoSolutionFound, nullptr, nullptr},
        {"x^2+1", SquarePlusOne, "1", "1", ErrExtremumFound, nullptr, nullptr},
        {"x^2+1 from both sides", SquarePlusOne, "-2", "3", ErrExtremumFound, nullptr, nullptr},
        {"constant", Constant, "1", "2", ErrConstantFunction, nullptr, nullptr},
        {"nowhere defined", Nowhere, "1", "2", ErrBadGuesses, "1", "2"},
        {"defined at one guess only", IsolatedPoint, "1", "2", ErrBadGuesses, "1", nullptr},
    };
    for (const Case &c : cases) {
        TSolverProbe probe{c.formula};
        const TSolved s = SolveFrom(&probe, c.guess1, c.guess2);
        EXPECT_EQ(s.code, c.code) << c.name << ": x " << Text(s.x) << ", other " << Text(s.other);
        if (c.x) {
            EXPECT_EQ(Text(s.x), Shown(c.x)) << c.name;
        }
        if (c.other) {
            EXPECT_EQ(Text(s.other), Shown(c.other)) << c.name;
        }
        // Looked at after the search returns, so it catches a slow search but cannot stop an
        // endless one.
        EXPECT_LT(probe.evaluations, 5000) << c.name;
    }
}

TEST(RootFinder, ConstantGivesInfiniteKinds)
{
    TSolverProbe probe{Constant};
    const TSolved s = SolveFrom(&probe, "3", "3");
    ASSERT_EQ(s.code, ErrConstantFunction);
    EXPECT_EQ(s.x.kind, KindMinusInfinity);
    EXPECT_EQ(s.other.kind, KindPlusInfinity);
    // The kind alone marks the infinity, yet the exponent and mantissa fields have fixed contents
    // too, and both bounds must carry them.
    for (const TBcdReal &bound : {s.x, s.other}) {
        EXPECT_EQ(bound.exponent, 499);
        EXPECT_EQ(bound.mantissa, MantissaTwelveNines);
    }
}

TEST(RootFinder, BracketOutcomesNameTheirPoints)
{
    {
        // Pole at 1/3: the two neighbours around it.
        TSolverProbe probe{PoleAtThird};
        const TSolved s = SolveFrom(&probe, "0", "1");
        ASSERT_EQ(s.code, ErrPoleFound);
        // In exact arithmetic 3x - 1 is -1E-12 at the lower neighbour and 2E-12 at the upper, so
        // the reciprocal is huge on both sides and changes sign. Either order is accepted.
        const TBcdReal lo = R("0.333333333333"), hi = R("0.333333333334");
        EXPECT_TRUE((EqualReal(&s.x, &lo) && EqualReal(&s.other, &hi)) ||
                    (EqualReal(&s.x, &hi) && EqualReal(&s.other, &lo)))
            << Text(s.x) << " " << Text(s.other);
    }
    {
        // Gap [-1, 1]: its bounds, the smaller |f| first.
        TSolverProbe probe{Gapped};
        const TSolved s = SolveFrom(&probe, "-3", "2");
        ASSERT_EQ(s.code, ErrGapFound);
        // These are the first 12-digit numbers outside the gap. Since f(x) = x there, |f| is the
        // same at both and the order is left open; the last check makes sure that they are not the
        // same end twice.
        const TBcdReal hi = R("1.00000000001"), lo = R("-1.00000000001");
        EXPECT_TRUE(EqualReal(&s.x, &hi) || EqualReal(&s.x, &lo)) << Text(s.x);
        EXPECT_TRUE(EqualReal(&s.other, &hi) || EqualReal(&s.other, &lo)) << Text(s.other);
        EXPECT_FALSE(EqualReal(&s.x, &s.other));
    }
}

// When both guesses are equal, the solver makes the second by moving the seventh significant digit
// by one. A digit of 0 goes up, as 5 to 5.000001, while 7 and 9 go down, as 5.000009 to 5.000008,
// so no carry arises. Zero has no leading digit to count from and is paired with 1.
TEST(RootFinder, EqualGuessesAreSpread)
{
    const struct {
        const char *guess, *second;
    } cases[] = {
        {"5", "5.000001"},
        {"5.000009", "5.000008"},
        {"0", "1"},
        {"-2.5", "-2.500001"},
        {"1234567", "1234566"},
        {"1234560", "1234561"},
    };
    for (const auto &c : cases) {
        TSolverProbe probe{Constant};
        SolveFrom(&probe, c.guess, c.guess);
        // Has to be an ASSERT: the lines below index the first two points.
        ASSERT_GE(probe.points.size(), 2u) << c.guess;
        const TBcdReal want = R(c.second);
        // The order in which the two guesses are evaluated is not part of the check.
        const bool seen = EqualReal(&probe.points[0], &want) || EqualReal(&probe.points[1], &want);
        EXPECT_TRUE(seen) << c.guess << ": " << Text(probe.points[0]) << ", " << Text(probe.points[1]);
    }
}

TEST(RootFinder, UndefinedAtBothGuessesStopsAtOnce)
{
    TSolverProbe probe{Nowhere};
    const TSolved s = SolveFrom(&probe, "1", "2");
    EXPECT_EQ(s.code, ErrBadGuesses);
    // One evaluation per guess, and the search gives up before its first progress call.
    EXPECT_EQ(probe.evaluations, 2);
    EXPECT_EQ(probe.progressCalls, 0);
}

TEST(RootFinder, ProgressStops)
{
    for (int stop : {1, 3, 8}) {
        TSolverProbe probe{SquareMinusTwo};
        probe.stopAfter = stop;
        const TSolved s = SolveFrom(&probe, "1", "1");
        EXPECT_EQ(s.code, ErrUserAbort) << stop;
        // An exact match shows that the solver makes no further progress call once told to stop.
        EXPECT_EQ(probe.progressCalls, stop);
        // The first progress call comes after the two guesses have been evaluated and before any
        // other point. Stopping there still writes x, as zero in place of the preset 123.
        if (stop == 1) {
            EXPECT_EQ(probe.evaluations, 2);
            EXPECT_EQ(Text(s.x), Text(RealZero));
        }
    }
}

TEST(RootFinder, WithoutProgressCallback)
{
    TSolverProbe probe{CubicMinusLinear};
    const TBcdReal g = R("1");
    TBcdReal x = R("9"), other = R("9");
    // A null progress callback is allowed, and the same record may be passed as both guesses.
    EXPECT_EQ(SolveRoot(&g, &g, EvaluateFormula, nullptr, &probe, &x, &other), ErrNone);
    EXPECT_EQ(Text(x), Shown("2.09455148154"));
}

TEST(RootFinder, OutOfRangeValues)
{
    // |f| with exponent 25000 or more is undefined there; below -24999 it is a root.
    const auto hugeBelowTwo = [](const TBcdReal &x, TBcdReal *out) {
        // At the guess 1 the value 1E25000 counts as undefined, so the search starts with one
        // usable guess, 8, and must still reach 5.
        const TBcdReal two = R("2");
        *out = LessReal(&x, &two) ? R("1E25000") : Sub(x, R("5"));
    };
    TSolverProbe huge{hugeBelowTwo};
    TSolved s = SolveFrom(&huge, "1", "8");
    EXPECT_EQ(s.code, ErrNone);
    EXPECT_EQ(Text(s.x), Shown("5"));

    // -3E-25000 lies below the limit and counts as zero, so the first guess, 7, is the root after
    // one evaluation.
    const auto tiny = [](const TBcdReal &, TBcdReal *out) { *out = R("-3E-25000"); };
    TSolverProbe zero{tiny};
    s = SolveFrom(&zero, "7", "8");
    EXPECT_EQ(s.code, ErrNone);
    EXPECT_EQ(Text(s.x), Shown("7"));
    EXPECT_EQ(zero.evaluations, 1);

    // The guesses give -4E-24990 and 3E-24990, tiny but within range, so neither may be taken for
    // a root.
    const auto smallButFine = [](const TBcdReal &x, TBcdReal *out) { *out = Mul(Sub(x, R("5")), R("1E-24990")); };
    TSolverProbe fine{smallButFine};
    s = SolveFrom(&fine, "1", "8");
    EXPECT_EQ(s.code, ErrNone);
    EXPECT_EQ(Text(s.x), Shown("5"));
}

TEST(RootFinder, NonFiniteGuessIsBad)
{
    // One non-finite guess is enough to refuse the search, before the function is called at all.
    TSolverProbe probe{SquareMinusTwo};
    const TSolved s = SolveFrom(&probe, "inf", "1");
    EXPECT_EQ(s.code, ErrBadGuesses);
    EXPECT_EQ(probe.evaluations, 0);
}

namespace {

// A deterministic jumble: the value at x depends on x's digits only, with
// undefined stretches, flat stretches and random signs.
std::uint64_t Mix(std::uint64_t h)
{
    // Multiplication carries bits upwards only, so the shifts bring the high bits down; without
    // them the kind, placed at bit 60, could not affect h % 5.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

int Jumble(const TBcdReal *x, void *userData, TBcdReal *value)
{
    auto *probe = static_cast<TSolverProbe *>(userData);
    ++probe->evaluations;
    // The seed travels in stopAfter, which is free here because Watchdog does not read it.
    const std::uint64_t seed = static_cast<std::uint64_t>(probe->stopAfter);
    // The same x and seed give the same value, so a point visited twice agrees with itself, as a
    // real function would. The cast through 32 bits keeps a negative exponent from filling the top
    // bits: -1 takes up bits 20 to 51.
    const std::uint64_t h = Mix(x->mantissa ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x->exponent)) << 20) ^
                                (static_cast<std::uint64_t>(x->kind) << 60) ^ seed * 0x9e3779b97f4a7c15ull);
    switch (h % 5) {
    case 0: *value = RealUndefined; break;
    case 1: *value = R("3"); break;
    case 2: *value = R("-2"); break;
    default: {
        TBcdReal v = RealZero;
        // The remainder 0 to 2000 becomes -1000 to 1000.
        IntToReal(static_cast<std::int32_t>((h >> 8) % 2001) - 1000, &v);
        // Zero is replaced by 1, so no sample is an exact root that would end the search early.
        if (IsRealZero(&v))
            v = R("1");
        *value = v;
    }
    }
    return 0;
}

// Asks for a stop once more than 200000 evaluations have been made. It acts only when the solver
// calls it, so a loop without progress calls would hang the test instead of failing it.
bool Watchdog(const TBcdReal *, const TBcdReal *, const TBcdReal *, const TBcdReal *, void *userData, int)
{
    return static_cast<TSolverProbe *>(userData)->evaluations > 200000;
}

} // namespace

TEST(RootFinder, EverySearchEnds)
{
    const char *guesses[][2] = {{"0", "0"}, {"1", "2"}, {"-7.5", "3E10"}, {"1E-300", "1E-300"}, {"-4", "-4"}};
    for (int seed = 0; seed < 40; ++seed) {
        for (const auto &g : guesses) {
            // The formula is a mere filler for the constructor, since Jumble computes its own
            // values.
            TSolverProbe probe{Constant};
            probe.stopAfter = seed;
            const TBcdReal g1 = R(g[0]), g2 = R(g[1]);
            TBcdReal x = RealZero, other = RealZero;
            const TErrorCode code = SolveRoot(&g1, &g2, Jumble, Watchdog, &probe, &x, &other);
            // Watchdog is the one source of a stop request here, so ErrUserAbort means that the
            // search ran away. With a random function, every other code is accepted.
            EXPECT_NE(code, ErrUserAbort) << "seed " << seed << " from " << g[0] << ", " << g[1];
        }
    }
}
