// The subdivision's proofs that a pixel holds a point of its relation:
// which programs allow the sign test, which boxes are proved (and, above
// all, which are not: jumps and poles must never pass for a crossing), and
// finished planes drawn with the proofs against the plain subdivision that
// probes every pixel in every pass: bit for bit the same, with fewer runs.
#include "onion_test_support.h"

#include <cstring>
#include <string>

namespace {

struct TAnalyseCase {
    const char16_t *relation;
    bool sides;    // the sign test applies
    bool points;   // the point test runs
};

const TAnalyseCase kAnalyseCases[] = {
    {u"SIN(X)=COS(Y)", true, true},
    {u"SIN(X^2+Y^2)=COS(X*Y)", true, true},
    {u"Y^2=X^3-X", true, true},
    {u"1/X=Y", true, true},
    {u"LN(X)=Y", true, true},
    {u"X^2+Y^2<4", false, true},
    {u"X^2+Y^2<4 AND Y>X", false, true},
    {u"FLOOR(X)=Y", false, false},
    {u"X^(1/2)=Y", false, false},
    {u"X^Y=2", false, false},
    {u"X=Y OR X=-Y", false, true},
};

TEST(CrossingTest, OnlyEquationsOfContinuousSidesGetTheSignTest)
{
    for (const TAnalyseCase &c : kAnalyseCases) {
        const std::u16string name(c.relation);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        TIntervalProgram program;
        ASSERT_TRUE(CompileText(program, c.relation));
        TCrossingTest test;
        EXPECT_EQ(test.Analyse(program), c.sides);
        EXPECT_EQ(test.HasSides(), c.sides);
        EXPECT_EQ(test.points, c.points);
    }
}

struct TProofCase {
    const char16_t *relation;
    double xlo, xhi, ylo, yhi;
    bool proved;
};

const TProofCase kProofCases[] = {
    // The sides cross inside the box.
    {u"SIN(X)=COS(Y)", 0.5, 0.6, 1.0, 1.1, true},
    {u"X*Y=0", -0.1, 0.2, 0.3, 0.4, true},
    {u"Y=X^3", 0.9, 1.1, 0.9, 1.1, true},
    // Certainly true at a point of the box.
    {u"X^2+Y^2<1", 0.5, 2.0, 0.5, 2.0, true},
    {u"√(X)+√(-X)=Y", -1.0, 1.0, -1.0, 1.0, true},   // at (0, 0) only
    // Nowhere near, or where the probes miss the relation.
    {u"SIN(X)=COS(Y)", 0.0, 0.1, 0.0, 0.1, false},
    {u"X^2+Y^2<1", 1.0, 2.0, 1.0, 2.0, false},
    {u"X^2+Y^2<1", -0.1, 0.3, 0.9999, 1.2, false},
    // Opposite signs across a pole or a jump are no crossing.
    {u"1/X=0", -1.0, 1.0, -1.0, 1.0, false},
    {u"TAN(X)=0", 1.5, 1.7, 0.0, 1.0, false},
    {u"FLOOR(X)=0.5", 0.5, 1.5, 0.0, 1.0, false},
    {u"SIGN(X)=0.5", -1.0, 1.0, 0.0, 1.0, false},
};

TEST(CrossingTest, ProvesABoxOnlyWhereTheRelationHolds)
{
    for (const TProofCase &c : kProofCases) {
        const std::u16string name(c.relation);
        SCOPED_TRACE(std::string(name.begin(), name.end()) + " " + std::to_string(c.xlo));
        TIntervalProgram program;
        ASSERT_TRUE(CompileText(program, c.relation));
        TCrossingTest test;
        test.Analyse(program);
        program.SetVarInterval(0, c.xlo, c.xhi);
        program.SetVarInterval(1, c.ylo, c.yhi);
        program.Run();
        long runs = 0;
        EXPECT_EQ(test.Proves(program, c.xlo, c.xhi, c.ylo, c.yhi, &runs), c.proved);
        EXPECT_LE(runs, 9);
    }
}

struct TPlaneCase {
    const char16_t *relation;
    const char *xmin, *xmax, *ymin, *ymax;
};

// Curves, regions, poles, jumps, roots, a crossing of two lines and a
// tangency, on a small sketch so that the plain subdivision stays quick.
const TPlaneCase kPlaneCases[] = {
    {u"SIN(X)=COS(Y)", "-2", "2", "-1.5", "1.5"},
    {u"X^2+Y^2<4 AND Y>X", "-4", "4", "-3", "3"},
    {u"Y^2=X^3-X", "-4", "4", "-3", "3"},
    {u"1/X=Y", "-4", "4", "-3", "3"},
    {u"TAN(X)=Y", "-4", "4", "-3", "3"},
    {u"FLOOR(X)=Y", "-4", "4", "-3", "3"},
    {u"SIN(X*Y)>0", "-2", "2", "-1.5", "1.5"},
    {u"X^(1/3)=Y", "-2", "2", "-2", "2"},
    {u"√(X)=Y", "-2", "2", "-2", "2"},
    {u"X*Y=0", "-2", "2", "-2", "2"},
    {u"X^2+Y^2=0", "-1", "1", "-1", "1"},
};

TEST(QuarryReferenceTest, ProofsLeaveTheFinishedPlaneBitForBitWithFewerRuns)
{
    CDesktop desktop(320, 240);
    Cwindow small(&desktop, 0, 21, 64, 48);
    long fastRuns = 0, plainRuns = 0;
    for (const TPlaneCase &c : kPlaneCases) {
        const std::u16string name(c.relation);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const TPlotWindow window = WindowOf(c.xmin, c.xmax, c.ymin, c.ymax);
        RefineRun fast(&small, c.relation, window);
        RefineRun plain(&small, c.relation, window);
        plain.work.reference = true;
        ASSERT_TRUE(fast.RunBelow(1));
        ASSERT_TRUE(plain.RunBelow(1));
        ASSERT_EQ(fast.holder.first, nullptr);
        ASSERT_EQ(plain.holder.first, nullptr);
        const TPlaneShape shape = fast.onion.LayerShape();
        ASSERT_EQ(std::memcmp(fast.onion.RelationPlane(0), plain.onion.RelationPlane(0),
                              shape.Words() * sizeof(std::uint32_t)),
                  0);
        fastRuns += fast.work.runs;
        plainRuns += plain.work.runs;
    }
    // A pixel that neither clears nor is proved costs a few runs more a
    // pass (a point of tangency); the rest costs far less.
    EXPECT_LT(fastRuns * 10, plainRuns);
    EXPECT_EQ(QuarryCellsInUse(), 0);
}

TEST(QuarryReferenceTest, ACurveCrossingItsPixelsEndsAfterFewRunsPerPixel)
{
    CDesktop desktop(320, 240);
    Cwindow sketch(&desktop, 0, 21, 320, 219);
    RefineRun run(&sketch, u"SIN(X)=COS(Y)", WindowOf("-15.9", "15.9", "-10.9", "10.9"));
    ASSERT_TRUE(run.RunBelow(1));
    int set = 0;
    const TPlaneShape shape = run.onion.LayerShape();
    for (std::size_t i = 0; i < shape.Words(); ++i)
        set += __builtin_popcount(run.onion.RelationPlane(0)[i]);
    ASSERT_GT(set, 1000);
    // The plain subdivision needs hundreds of runs a pixel of the curve.
    EXPECT_LT(run.work.runs, 20L * set);
}

} // namespace
