/*
 * Checks how curves are sampled and drawn: the distance between pixel codes, the evaluators that
 * turn a parameter into a point, and the plotter's loops by column, by fixed step and by
 * refinement. Definitions go into g_loopDefinitions, a curve set loaded through the small ops
 * tables reads them, an evaluator is made from the set, and the plotter draws its points on a
 * sketch. Evaluators that record what a loop asks for let the tests check samples apart from
 * pixels. The fixture clears the definitions and restores the angle mode after a test.
 */
#include "Tamsk/plot/drawing/plot_loops.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>

using plot_test::Exact;
using plot_test::SameReal;

namespace {

constexpr int kPlotWidth = 320;
constexpr int kPlotHeight = 219;
constexpr std::uint16_t kPlotWhite = 0x7FFF;
constexpr std::uint16_t kInk = 0x001F;

// The curves of a test's set: definitions by curve index.
TObjRef g_loopDefinitions[CurveSetMaxCurves];

// Pairs are kept as curve + second: the tests use curve 0 only.
TVexaObj *LoopDefinition(int curve, int second) { return g_loopDefinitions[curve + second].Get(); }

// Both tables share one lookup. In a set of pairs, curve 0 takes x from slot 0 and y from slot 1,
// while a function uses slot 0 alone.
const TCurveSetOps kLoopFunctionOps = {0, nullptr, nullptr, LoopDefinition, nullptr, nullptr, nullptr};
const TCurveSetOps kLoopPairOps = {CurveSetPairs, nullptr, nullptr, LoopDefinition, nullptr, nullptr, nullptr};

// Parameters asked for, and a point made of them by a formula.
class TRecordingEvaluator : public ABCEvaluator {
public:
    explicit TRecordingEvaluator(std::function<TPlotPoint(const TBcdReal &)> f) : m_f(std::move(f)) {}
    TPlotPoint Evaluate(const TBcdReal &t) override
    {
        asked.push_back(t);
        return m_f(t);
    }
    std::vector<TBcdReal> asked;

private:
    std::function<TPlotPoint(const TBcdReal &)> m_f;
};

TPlotPoint Constant(const TBcdReal &t) { return {t, RealZero}; }

struct TSketch {
    Cbitmap bitmap{kPlotWidth, kPlotHeight};
    TPlotAxes axes;

    explicit TSketch(const TPlotWindow &window)
    {
        // The white background lets Drawn find a curve by its exact colour.
        bitmap.Rect(0, 0, kPlotWidth, kPlotHeight, kPlotWhite, kPlotWhite);
        axes.SetUp(window, kPlotWidth, kPlotHeight, false, false);
    }
    std::set<std::pair<int, int>> Drawn(std::uint16_t colour) const
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < kPlotHeight; ++y)
            for (int x = 0; x < kPlotWidth; ++x)
                if (bitmap.Row(y)[x] == colour)
                    out.insert({x, y});
        return out;
    }
};

// One column is 20.81305133 / 318 = 0.06544985, very close to pi/48, and one row is 0.1, so y = 0
// falls on row 109 and x = 0 on column 160.
TPlotWindow DefaultWindow()
{
    return {Exact("-10.406525665"), Exact("10.406525665"), Exact("-10.9"), Exact("10.9")};
}

// Records the y code of every column as the loop computes it.
class TCodeRecorder : public ABCEvaluator {
public:
    // Keeps references, so the inner evaluator and the axes must outlive the recorder. Points pass
    // through unchanged, and the plot comes out as it would without it.
    TCodeRecorder(ABCEvaluator &inner, const TPlotAxes &axes) : m_inner(inner), m_axes(axes) {}
    TPlotPoint Evaluate(const TBcdReal &x) override
    {
        const TPlotPoint p = m_inner.Evaluate(x);
        codes.push_back(m_axes.y.ValueToPixelTruncated(p.y));
        return p;
    }
    std::vector<int> codes;

private:
    ABCEvaluator &m_inner;
    const TPlotAxes &m_axes;
};

class PlotLoops : public CurveFixture {
protected:
    // The definitions and the angle mode are global, so what a test sets would otherwise carry
    // over into the next one.
    void TearDown() override
    {
        for (TObjRef &d : g_loopDefinitions)
            d.Release();
        UiServices().angleMode = m_savedAngle;
        CurveFixture::TearDown();
    }
    // Fills the slots from 0 upwards and leaves later ones as they are; more than
    // CurveSetMaxCurves texts would run past the array.
    void SetDefinitions(std::initializer_list<const char16_t *> texts)
    {
        int i = 0;
        for (const char16_t *t : texts)
            g_loopDefinitions[i++] = Parse(t);
    }
    // Read while the fixture is constructed, before a test body can replace the function.
    int (*m_savedAngle)() = UiServices().angleMode;
};

} // namespace

TEST(PlotCodes, DistanceOfCodePairs)
{
    struct TCase {
        std::uint16_t ax, ay, bx, by;
        std::uint32_t distance;
    };
    // Distances are squares of code differences, at 128 to the pixel: 256 x 256 = 0x10000. Codes
    // 0, 1 and 2 are no positions but stand for below, above and undefined, so no difference is
    // taken with them. One such end gives CodeDistanceEdge, as does a pair from below to above,
    // which may cross the screen; the same special code at both ends gives CodeDistanceNone.
    const TCase cases[] = {
        {3000, 3000, 3000 + 256, 3000, 0x10000},         // 2 pixels
        {3000, 3000, 3000 + 1024, 3000, 0x100000},       // 8 pixels
        {3000, 3000, 3000 + 8192, 3000, 0x4000000},      // 64 pixels
        {3000, 3000, 3003, 3004, 25},
        {3000, 0, 3128, 3000, CodeDistanceEdge},         // one end below the screen
        {3000, 1, 3128, 1, CodeDistanceNone},            // both above
        {3000, 0, 3128, 1, CodeDistanceEdge},            // from below to above
        {3000, 2, 3128, 2, CodeDistanceNone},            // both undefined
        {2, 3000, 3000, 3000, CodeDistanceEdge},         // x undefined at one end
        {3000, 2, 3000, 3000, CodeDistanceEdge},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CodeDistance(MakeCodePair(c.ax, c.ay), MakeCodePair(c.bx, c.by)), c.distance)
            << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
}

TEST_F(PlotLoops, PolarRadiusOneAtNinetyDegrees)
{
    // Set before the evaluator is made; the value 1 shows up there as AngleDegrees.
    UiServices().angleMode = [] { return 1; };
    SetDefinitions({u"1"});
    TCurveSet set;
    TObjRef theta;
    theta.FromChar(u'θ');
    ASSERT_TRUE(set.LoadFrom(&kLoopFunctionOps, theta, 0x1));
    auto polar = MakePolarEvaluator(set, 0);
    EXPECT_EQ(polar->AngleMode(), AngleDegrees);
    const TPlotPoint p = polar->Evaluate(Exact("90"));
    // A cosine taken through a rounded pi would leave a tiny x here instead of zero.
    EXPECT_TRUE(SameReal(p.x, RealZero)) << Double(p.x);
    EXPECT_TRUE(SameReal(p.y, RealOne)) << Double(p.y);
    const TPlotPoint q = polar->Evaluate(Exact("180"));
    EXPECT_TRUE(SameReal(q.x, RealMinusOne) && SameReal(q.y, RealZero));
}

TEST_F(PlotLoops, FunctionAndParametricEvaluatorsWriteTheValueSlot)
{
    // The first two texts are x and y of pair 0, so T = 3 gives (9, 4).
    SetDefinitions({u"T^2", u"T+1", u"1/X"});
    TCurveSet pairs;
    TObjRef t;
    t.FromChar(u'T');
    ASSERT_TRUE(pairs.LoadFrom(&kLoopPairOps, t, 0x1));
    auto parametric = MakeParametricEvaluator(pairs, 0);
    const TPlotPoint p = parametric->Evaluate(Exact("3"));
    EXPECT_TRUE(SameReal(p.x, Exact("9")) && SameReal(p.y, Exact("4")));

    // Slot 0 now serves the function set; the parametric evaluator is not called after this.
    g_loopDefinitions[0] = Parse(u"1/X");
    TCurveSet functions;
    TObjRef x;
    x.FromChar(u'X');
    ASSERT_TRUE(functions.LoadFrom(&kLoopFunctionOps, x, 0x1));
    auto f = MakeFunctionEvaluator(functions, 0);
    EXPECT_TRUE(SameReal(f->Evaluate(Exact("4")).y, Exact("0.25")));
    // An error is an undefined value, not a stop.
    EXPECT_EQ(f->Evaluate(RealZero).y.kind, KindUndefined);
    // A further evaluation after the division by zero shows that the error leaves the evaluator
    // usable.
    EXPECT_TRUE(SameReal(f->Evaluate(Exact("-2")).y, Exact("-0.5")));
}

TEST(PlotPoints, RadiusAndAngle)
{
    struct TCase {
        const char *x, *y;
        bool degrees;
        const char *angle;   // null: undefined
    };
    // Angles run from above -180 up to and including 180, so (-1, 0) gives 180 and (-1, -1) gives
    // -135. The origin has no direction and its angle is undefined in both units.
    const TCase cases[] = {
        {"1", "1", true, "45"},     {"-1", "1", true, "135"},  {"-1", "-1", true, "-135"},
        {"-1", "0", true, "180"},   {"0", "2", true, "90"},    {"0", "-2", true, "-90"},
        {"0", "0", true, nullptr},  {"0", "0", false, nullptr}, {"0", "1", false, "1.57079632679"},
        {"-1", "0", false, "3.14159265359"},
    };
    for (const TCase &c : cases) {
        const TBcdReal a = PointToAngle({Exact(c.x), Exact(c.y)}, c.degrees);
        if (!c.angle)
            EXPECT_EQ(a.kind, KindUndefined) << c.x << "," << c.y;
        else
            EXPECT_TRUE(SameReal(a, Exact(c.angle))) << c.x << "," << c.y << " " << RealToDouble(&a);
    }
    EXPECT_TRUE(SameReal(PointToRadius({Exact("3"), Exact("-4")}), Exact("5")));
}

TEST_F(PlotLoops, ByStepSamplesUpToTheLastStepNotAboveTmax)
{
    TSketch sketch(DefaultWindow());
    struct TCase {
        const char *tmin, *tmax, *step;
        std::vector<const char *> samples;
    };
    // 0.9 + 0.3 passes 1, so the first case ends at 0.9, while a step that lands on Tmax includes
    // it. Adding 1E-16 to 1 gives 1 again, so the loop must stop after one sample or it would not
    // end. Zero and negative steps take no sample.
    const TCase cases[] = {
        {"0", "1", "0.3", {"0", "0.3", "0.6", "0.9"}},
        {"0", "1", "0.5", {"0", "0.5", "1"}},
        {"1", "2", "1E-16", {"1"}},            // below the resolution of T: ends
        {"0", "1", "0", {}},
        {"0", "1", "-0.1", {}},
    };
    for (const TCase &c : cases) {
        // A plotter keeps its interrupt state from plot to plot, so a new one is made for each
        // case.
        ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
        TRecordingEvaluator e(Constant);
        plotter.PlotByStep({Exact(c.tmin), Exact(c.tmax)}, e, Exact(c.step), true);
        ASSERT_EQ(e.asked.size(), c.samples.size()) << c.step;
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_TRUE(SameReal(e.asked[i], Exact(c.samples[i]))) << c.step << " " << i;
    }
}

TEST_F(PlotLoops, SampleCapEndsARunawayPlotAsABreak)
{
    TSketch sketch(DefaultWindow());
    ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
    std::uint64_t count = 0;
    TRecordingEvaluator e([&count](const TBcdReal &t) {
        ++count;
        return TPlotPoint{t, RealZero};
    });
    e.asked.reserve(0);
    // The range asks for 1E10 / 1E-4 = 1E14 samples, far more than could be waited for, so the cap
    // has to end the loop.
    plotter.PlotByStep({Exact("0"), Exact("1E10")}, e, Exact("1E-4"), false);
    EXPECT_EQ(plotter.interrupt.samples, PlotSampleCap);
    EXPECT_TRUE(plotter.interrupt.BreakRequested());
    // Nothing more once interrupted.
    plotter.PlotFunction(e, Exact("1"), false);
    // The count stays at the cap because a stopped plotter takes no samples for the next plot
    // either.
    EXPECT_EQ(plotter.interrupt.samples, PlotSampleCap);
}

TEST_F(PlotLoops, BreakKeyHeldAtTheStartOnlyStopsAfterARelease)
{
    TSketch sketch(DefaultWindow());
    {
        // The key is down before the plotter exists and is not released during the plot, so it
        // must not count as a break: all 100 samples from 0 to 99 are taken.
        HoldBreakKey(true);
        ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
        TRecordingEvaluator e(Constant);
        plotter.PlotByStep({Exact("0"), Exact("99")}, e, Exact("1"), false);
        EXPECT_EQ(e.asked.size(), 100u);
        EXPECT_FALSE(plotter.interrupt.BreakRequested());
    }
    {
        HoldBreakKey(false);
        // Here the key starts released and goes down at the tenth poll. The limit of 20 samples
        // leaves some room between polls and samples.
        PressBreakKeyAtPoll(10);
        ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
        TRecordingEvaluator e(Constant);
        plotter.PlotByStep({Exact("0"), Exact("99")}, e, Exact("1"), false);
        EXPECT_TRUE(plotter.interrupt.BreakRequested());
        EXPECT_LT(e.asked.size(), 20u);
    }
}

TEST_F(PlotLoops, IncrementalHalvesLargeSampleCountsIntoDepth)
{
    TSketch sketch(DefaultWindow());
    // A jump of 100 pixels between two samples: each level of refinement
    // asks for one more point next to it, and nothing else is refined.
    auto jump = [](const TBcdReal &t) {
        // The threshold is just above 0.5, so with 2500 steps the sample at 0.5 is still 0 and the
        // jump falls between it and the next one.
        return TPlotPoint{t, realv::Less(t, Exact("0.5000001")) ? RealZero : Exact("10")};
    };
    struct TCase {
        std::int64_t samples;
        int depth;
        std::size_t asked;
    };
    // n steps need n + 1 samples, hence 2501 at depth 0, and a count of 1 is raised to 2. 10000 is
    // halved twice to 2500, each halving adding a level of depth, so it asks for as many points as
    // 2500 at depth 2. The largest count, 2^63 - 1, reaches 4095 after 51 halvings; of its 14
    // further points one closes the range and 13 refine, so depth does not go on for 51 levels.
    const TCase cases[] = {
        {10000, 0, 2500 + 2},   // 2500 samples, depth 2
        {2500, 2, 2500 + 2},
        {2500, 0, 2500 + 1},
        {1, 0, 2 + 1},
        {std::numeric_limits<std::int64_t>::max(), 0, 4095 + 14},
    };
    for (const TCase &c : cases) {
        ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
        TRecordingEvaluator e(jump);
        plotter.PlotIncremental({Exact("0"), Exact("1")}, e, c.samples, c.depth);
        EXPECT_EQ(e.asked.size(), c.asked) << c.samples << " " << c.depth;
        EXPECT_FALSE(plotter.interrupt.Stopped());
    }
}

// Four curves, one sample per column, against an independent renderer
// (data/make_plot_function.py).
TEST_F(PlotLoops, FunctionPlotsMatchTheReferenceRenderer)
{
    const std::vector<std::string> lines = ReadDataLines("plot_function.txt");
    ASSERT_FALSE(lines.empty());
    std::map<std::string, std::vector<int>> codes;
    std::map<std::string, std::set<std::pair<int, int>>> pixels;
    // Keeps the curves in the order of the file, which the maps lose by sorting on the text.
    std::vector<std::string> order;
    std::string curve;
    // An F line names a curve and the lines up to the next F belong to it: S lines give one code
    // each, in sampling order, and the others a row followed by runs of drawn columns.
    for (const std::string &line : lines) {
        const std::vector<std::string> f = plot_test::Fields(line);
        if (f[0] == "F") {
            curve = f[1];
            order.push_back(curve);
        } else if (f[0] == "S") {
            codes[curve].push_back(std::stoi(f[2]));
        } else {
            const int row = std::stoi(f[1]);
            for (std::size_t i = 2; i < f.size(); ++i) {
                const std::size_t dash = f[i].find('-');
                // Runs include both ends, so "3-5" adds columns 3, 4 and 5.
                for (int x = std::stoi(f[i].substr(0, dash)); x <= std::stoi(f[i].substr(dash + 1)); ++x)
                    pixels[curve].insert({x, row});
            }
        }
    }
    // The loop below takes colours[k] for each curve, and there are four colours.
    ASSERT_EQ(order.size(), 4u);
    TSketch all(DefaultWindow());
    {
        CFramebufferPlotDecorator decorator(&all.bitmap, &all.axes, StyleXAxis | StyleYAxis | StyleXTicks | StyleYTicks);
        DrawDecorations(decorator, {RealOne, RealOne});
    }
    const std::uint16_t colours[] = {0x001F, 0x7C00, 0x03E0, 0x7C1F};
    TObjRef x;
    x.FromChar(u'X');
    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(order[k]);
        // Widens the text character by character, which is right for plain ASCII definitions.
        const std::u16string text(order[k].begin(), order[k].end());
        g_loopDefinitions[0] = Parse(text.c_str());
        TCurveSet set;
        ASSERT_TRUE(set.LoadFrom(&kLoopFunctionOps, x, 0x1));
        // A sketch without decorations, so that the ink found on it comes from the curve alone.
        TSketch sketch(DefaultWindow());
        auto f = MakeFunctionEvaluator(set, 0);
        TCodeRecorder recorder(*f, sketch.axes);
        ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
        // A step of one column width takes one sample per column, which lets the recorded codes be
        // compared one by one with the file.
        const TBcdReal step = GetXPixelWidth(sketch.axes.x.range);
        plotter.PlotFunction(recorder, step, true);
        EXPECT_EQ(recorder.codes, codes[order[k]]);
        EXPECT_EQ(sketch.Drawn(kInk), pixels[order[k]]);
        auto again = MakeFunctionEvaluator(set, 0);
        // This second pass builds the picture with all the curves; its pixels are not compared,
        // since axes and earlier curves lie beneath.
        ABCPlotter onAll(&all.bitmap, &all.axes, colours[k]);
        onAll.PlotFunction(*again, step, true);
    }
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "plot_function_loops.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, all.bitmap.pixels, kPlotWidth, kPlotHeight, all.bitmap.stride));
}

TEST_F(PlotLoops, IncrementalTangentDrawsNoAsymptoteLines)
{
    g_loopDefinitions[0] = Parse(u"TAN(X)");
    TObjRef x;
    x.FromChar(u'X');
    TCurveSet set;
    ASSERT_TRUE(set.LoadFrom(&kLoopFunctionOps, x, 0x1));
    TSketch sketch(DefaultWindow());
    {
        CFramebufferPlotDecorator decorator(&sketch.bitmap, &sketch.axes, StyleXAxis | StyleYAxis);
        DrawDecorations(decorator, {RealOne, RealOne});
    }
    auto f = MakeFunctionEvaluator(set, 0);
    ABCPlotter plotter(&sketch.bitmap, &sketch.axes, kInk);
    // Starts with about one sample per column and may refine ten levels deep, which is where a
    // jump at an asymptote could be mistaken for a steep curve.
    plotter.PlotIncremental(sketch.axes.x.range, *f, 320, 10);
    // Each branch is drawn, and no column holds a run of curve pixels
    // across most of the height (the jump at an asymptote).
    int longest = 0, columnsDrawn = 0;
    for (int c = 0; c < kPlotWidth; ++c) {
        int run = 0;
        bool any = false;
        for (int r = 0; r < kPlotHeight; ++r) {
            // Any other colour ends the run, so only unbroken vertical ink adds up.
            run = sketch.bitmap.Row(r)[c] == kInk ? run + 1 : 0;
            any = any || run > 0;
            longest = std::max(longest, run);
        }
        columnsDrawn += any ? 1 : 0;
    }
    // A line joining both sides of an asymptote would run over nearly all 219 rows. The limit of
    // 100 leaves room for the steep parts that belong to the curve, and the count of columns rules
    // out passing with an almost empty plot.
    EXPECT_LT(longest, 100);
    EXPECT_GT(columnsDrawn, 250);
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "plot_incremental_tan.png");
    EXPECT_TRUE(
        test_support::WriteRgb555Png(path, sketch.bitmap.pixels, kPlotWidth, kPlotHeight, sketch.bitmap.stride));
}
