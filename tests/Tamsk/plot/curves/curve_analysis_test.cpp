/*
 * Checks integration, slope, root and extremum search on curves against known answers. A test
 * parses an expression, compiles it into a TCurveEval over X and hands the compiled tree to
 * IntegrateCurve, EvaluateSlope or AnalyzeCurve. The answer comes back through an out parameter,
 * as a real or as a result with a kind and a position, and is turned into a double where it is
 * compared with a tolerance. The interrupt tests steer the fixture's break key, whose state and
 * poll count outlive a single search, so the key has to be released before the next one starts.
 */
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/curves/curve_analysis.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"
#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CurveAnalysis = CurveFixture;

// An empty field between two bars is kept, but one after the last bar is lost: "a||b" gives three
// fields, "a|b|" gives two. A table line therefore needs text in its last field to reach the five
// fields asked for below.
std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');)
        fields.push_back(field);
    return fields;
}

// The same solver status means different things in the two modes. An extremum search looks at the
// slope, so an extremum found there is a turning point of the curve, and a constant there is a
// constant slope.
TEST_F(CurveAnalysis, RootFinderAnswersMapToKinds)
{
    struct TCase {
        TErrorCode status;
        TCurveResultKind root, extremum;
    };
    const TCase cases[] = {
        {ErrNone, CurveFoundRoot, CurveFoundExtremum},
        {ErrExtremumFound, CurveFoundExtremum, CurveFoundTurningPoint},
        {ErrConstantFunction, CurveFoundConstant, CurveFoundConstantSlope},
        {ErrPoleFound, CurveFoundPole, CurveFoundExtremum},
        {ErrNoSolutionFound, CurveFoundNothing, CurveFoundNothing},
        {ErrBadGuesses, CurveFoundNothing, CurveFoundNothing},
        {ErrUserAbort, CurveFoundNothing, CurveFoundNothing},
        {ErrGapFound, CurveFoundNothing, CurveFoundNothing},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(CurveResultKind(c.status, CurveSearchRoot), c.root) << c.status;
        EXPECT_EQ(CurveResultKind(c.status, CurveSearchExtremum), c.extremum) << c.status;
    }
}

// Areas, slopes, roots and extrema against mpmath (data/make_curve_analysis.py).
TEST_F(CurveAnalysis, AgreesWithTheReferenceTable)
{
    const std::vector<std::string> lines = ReadDataLines("curve_analysis.txt");
    ASSERT_FALSE(lines.empty());
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        const std::vector<std::string> f = Fields(line);
        // The fields are the operation, the expression, a bound, point or start, the upper bound
        // (read for areas alone) and the expected number.
        ASSERT_EQ(f.size(), 5u);
        // Widens byte by byte, which is right for ASCII expressions only.
        const std::u16string text(f[1].begin(), f[1].end());
        TCurveEval curve(u"X", Parse(text.c_str()).Get());
        const double expected = std::stod(f[4]);
        double found = 0;
        if (f[0] == "area") {
            TBcdReal area;
            IntegrateCurve(curve, &area, TObjRef(curve.expr.Get()), RealFromText(f[2]), RealFromText(f[3]));
            found = Double(area);
        } else if (f[0] == "slope") {
            // The slope is read from the derivative, so the compiled expression is replaced by it
            // before EvaluateSlope runs.
            curve.expr = curve.Differentiate(curve.expr.Get());
            TBcdReal slope;
            EvaluateSlope(curve, &slope, RealFromText(f[2]));
            found = Double(slope);
        } else {
            const TCurveSearchMode mode = f[0] == "root" ? CurveSearchRoot : CurveSearchExtremum;
            TCurveAnalysisResult result{};
            AnalyzeCurve(curve, &result, mode, TObjRef(curve.expr.Get()), RealFromText(f[2]));
            EXPECT_EQ(result.kind, mode == CurveSearchRoot ? CurveFoundRoot : CurveFoundExtremum);
            found = Double(result.x);
        }
        // The tolerance is relative above 1 and absolute below: an expected 2500 allows 2.5e-6, an
        // expected 0.001 allows 1e-9.
        EXPECT_NEAR(found, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
    }
}

TEST_F(CurveAnalysis, ExtremumOfASquareIsExactlyZero)
{
    TCurveEval curve(u"X", Parse(u"X^2").Get());
    TCurveAnalysisResult result{};
    AnalyzeCurve(curve, &result, CurveSearchExtremum, TObjRef(curve.expr.Get()), Real(3));
    EXPECT_EQ(result.kind, CurveFoundExtremum);
    EXPECT_TRUE(IsRealZero(&result.x));
    // The curve itself is left compiled as it was.
    curve.SetFirstValue(Real(3));
    TLazyEvalContext lazy;
    // 3^2 is 9; if the search had left the derivative 2*X in the curve, this would give 6.
    EXPECT_EQ(Double(EvalToReal(curve.expr.Get(), lazy)), 9);
}

TEST_F(CurveAnalysis, SearchesThatFindNoRoot)
{
    struct TCase {
        const char16_t *text;
        TCurveSearchMode mode;
        double start;
        TCurveResultKind kind;
    };
    // X^2+1 stays at 1 or above, so the root search ends at its minimum. The slope of 3*X+2 is 3
    // everywhere, so there is no extremum to find.
    const TCase cases[] = {
        {u"X^2+1", CurveSearchRoot, 3, CurveFoundExtremum},
        {u"7", CurveSearchRoot, 1, CurveFoundConstant},
        {u"3*X+2", CurveSearchExtremum, 1, CurveFoundConstantSlope},
    };
    for (const TCase &c : cases) {
        TCurveEval curve(u"X", Parse(c.text).Get());
        TCurveAnalysisResult result{};
        AnalyzeCurve(curve, &result, c.mode, TObjRef(curve.expr.Get()), Real(c.start));
        EXPECT_EQ(result.kind, c.kind) << Narrow(c.text);
    }
}

TEST_F(CurveAnalysis, AnInterruptEndsTheSearch)
{
    // The key goes down during the search, at several points of it.
    for (int poll : {3, 4, 6, 9}) {
        // The previous round leaves the key down, and a key already down at the start would not
        // count as a press.
        HoldBreakKey(false);
        TCurveEval curve(u"X", Parse(u"X^2-2").Get());
        // Counted from here, after the curve is compiled, so the number refers to polls of the
        // search itself. Without the press, X^2-2 would give a root near 1.414.
        PressBreakKeyAtPoll(poll);
        TCurveAnalysisResult result{};
        AnalyzeCurve(curve, &result, CurveSearchRoot, TObjRef(curve.expr.Get()), Real(1));
        EXPECT_EQ(result.kind, CurveFoundNothing) << poll;
    }
}

TEST_F(CurveAnalysis, BreakKeyCountsOncePerPress)
{
    TCurveEval curve(u"X", Parse(u"X").Get());
    TCurveSolveContext context(curve, curve.expr.Get());
    // Pairs of key state and expected answer: the second step reports the press, the third is the
    // same press still held, and the last is a new press after a release.
    const bool steps[][2] = {{false, false}, {true, true}, {true, false}, {false, false}, {true, true}};
    for (const auto &step : steps) {
        HoldBreakKey(step[0]);
        EXPECT_EQ(context.Interrupted(), step[1]);
    }
    HoldBreakKey(true);
    TCurveSolveContext heldAtStart(curve, curve.expr.Get());
    EXPECT_FALSE(heldAtStart.Interrupted());
}

TEST_F(CurveAnalysis, AreasThatAreNoRealAreUndefined)
{
    TCurveEval curve(u"X", Parse(u"LN(X)").Get());
    // Starts as one, so the undefined kind checked below must have been written by the call.
    TBcdReal area = RealOne;
    IntegrateCurve(curve, &area, TObjRef(curve.expr.Get()), Real(-2), Real(-1));
    EXPECT_EQ(area.kind, KindUndefined);
    // An undefined bound counts as zero.
    TCurveEval line(u"X", Parse(u"X").Get());
    IntegrateCurve(line, &area, TObjRef(line.expr.Get()), RealUndefined, Real(2));
    // With the lower bound taken as 0, the area under X up to 2 is 2^2/2 = 2.
    EXPECT_NEAR(Double(area), 2, 1e-12);
}

} // namespace
