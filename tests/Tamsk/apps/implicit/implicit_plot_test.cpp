// The Plot view: relations refined in the background to completion
// without losing a pixel where they hold, taps and the relation chooser,
// trace moves by keys that land on accepted points or are refused, the
// re-refinement of a relation that names a changed one, and the user
// functions that the reference test calls.
#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/apps/implicit/implicit_refs.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/support/eval_time_limit_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace implicit_plot_test {

using namespace implicitapp;

namespace {

int g_flashes = 0;

std::unique_ptr<TIntervalProgram> Compiled(const char16_t *text)
{
    TObjRef parsed;
    if (!parsed.ParseText(text))
        return nullptr;
    auto program = std::make_unique<TIntervalProgram>();
    return program->Compile(parsed.Get(), true) ? std::move(program) : nullptr;
}

TIntervalVerdict VerdictAt(TIntervalProgram &program, double x, double y)
{
    program.SetVarInterval(0, x, x);
    program.SetVarInterval(1, y, y);
    return program.Run();
}

// The inner extent of plane pixel p on an axis: between its two edges.
void PixelExtent(const TQuarryAxis &axis, int p, double *a, double *b)
{
    const double lo = std::max(axis.Lo(p), axis.Hi(p)), hi = std::min(axis.Lo(p + 1), axis.Hi(p + 1));
    if (lo <= hi) {
        *a = lo;
        *b = hi;
    } else {
        *a = std::max(axis.Lo(p + 1), axis.Hi(p + 1));
        *b = std::min(axis.Lo(p), axis.Hi(p));
    }
}

} // namespace

class ImplicitPlotTest : public ImplicitTest {
protected:
    void SetUp() override
    {
        ImplicitTest::SetUp();
        g_flashes = 0;
        m_savedFlash = UiServices().flashSuppressed;
        UiServices().flashSuppressed = [] {
            ++g_flashes;
            return true;
        };
    }
    void TearDown() override
    {
        UiServices().flashSuppressed = m_savedFlash;
        ImplicitTest::TearDown();
    }
    void Window(const char16_t *xmin, const char16_t *xmax, const char16_t *ymin, const char16_t *ymax)
    {
        for (auto [name, value] : {std::pair{u"Xmin:=", xmin}, {u"Xmax:=", xmax}, {u"Ymin:=", ymin}, {u"Ymax:=", ymax}})
            ASSERT_EQ(ErrorOf((std::u16string(name) + value).c_str()), 0);
    }
    CImplicitPlotUI *Open()
    {
        system->ShowAppView(1, nullptr);
        CImplicitPlotUI *view = CurrentImplicitPlot();
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Event-loop passes (a repaint, then the idle hook) until the layers
    // are complete and no search runs; false when that took too long.
    bool RunIdle(CImplicitPlotUI *view, int passes = 20000)
    {
        for (int i = 0; i < passes; ++i) {
            for (int s = 0; s < 2; ++s)
                if (CImplicitSketch *sketch = view->Sketch(s))
                    if (sketch->flags & SketchRepaintPending)
                        sketch->FlushPending();
            if (view->RefinementComplete() && (!view->snap || view->snap->done))
                return true;
            if (!system->idleHook)
                return false;
            system->idleHook(system->idleArgument);
        }
        return false;
    }
    // A key, then the search it starts run to its end.
    void Move(CImplicitPlotUI *view, int key)
    {
        Key(key);
        ASSERT_TRUE(RunIdle(view));
    }
    int PlaneBit(CImplicitPlotUI *view, int relation, int wx, int wy)
    {
        ABCOnion *onion = view->Sketch(0)->Onion();
        return PlaneGetPixel(onion->RelationPlane(relation), onion->LayerShape(), wx + onion->layerOriginX,
                             wy + onion->layerOriginY);
    }
    TPoint PixelOf(CImplicitPlotUI *view, double x, double y)
    {
        const auto &axes = view->Sketch(0)->axes;
        return {axes.x.ValueToPixel(app_test::Real(x)), axes.y.ValueToPixel(app_test::Real(y))};
    }

    bool (*m_savedFlash)() = nullptr;
};

TEST_F(ImplicitPlotTest, RelationsRefineToCompletionKeepingEveryPixelWhereTheyHold)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4 AND Y>X\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"SIN(X)=COS(Y)\""), 0);
    Window(u"-4", u"4", u"-3", u"3");
    CImplicitPlotUI *view = Open();
    ASSERT_EQ(view->curves.loaded, 2);
    ASSERT_EQ(view->curtain, nullptr);
    ASSERT_TRUE(RunIdle(view));
    CImplicitSketch *sketch = view->Sketch(0);
    ABCOnion *onion = sketch->Onion();
    TQuarryBox &box = sketch->quarries.box;
    box.Refine(0);
    auto inside = Compiled(u"X^2+Y^2<4 AND Y>X");
    auto below = Compiled(u"SIN(X)<COS(Y)");
    auto above = Compiled(u"SIN(X)>COS(Y)");
    ASSERT_TRUE(inside && below && above);
    int checked = 0, set[2] = {0, 0};
    // 16 x 16 samples in every fifth pixel of either direction.
    for (int wy = 1; wy < sketch->height - 1; wy += 5)
        for (int wx = 1; wx < sketch->width - 1; wx += 5) {
            const int px = wx + onion->layerOriginX, py = wy + onion->layerOriginY;
            double x0, x1, y0, y1;
            PixelExtent(box.x, px, &x0, &x1);
            PixelExtent(box.y, py, &y0, &y1);
            // Only a cleared pixel can be wrong.
            const int bit0 = PlaneBit(view, 0, wx, wy), bit1 = PlaneBit(view, 1, wx, wy);
            bool holds = false, neg = false, pos = false;
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j) {
                    const double x = x0 + (x1 - x0) * (i + 0.5) / 16, y = y0 + (y1 - y0) * (j + 0.5) / 16;
                    holds = holds || (!bit0 && VerdictAt(*inside, x, y) == VerdictTrue);
                    neg = neg || (!bit1 && VerdictAt(*below, x, y) == VerdictTrue);
                    pos = pos || (!bit1 && VerdictAt(*above, x, y) == VerdictTrue);
                }
            set[0] += bit0;
            set[1] += bit1;
            if (holds) {
                ASSERT_EQ(bit0, 1) << wx << "," << wy;
            }
            // A sign change of SIN(X) - COS(Y) within the pixel: the
            // equation holds somewhere in it.
            if (neg && pos) {
                ASSERT_EQ(bit1, 1) << wx << "," << wy;
            }
            checked += !bit0 + !bit1;
        }
    EXPECT_GT(checked, 2000);
    // Cleared where the relations fail: most of the picture.
    const int samples = ((sketch->width - 2) / 5 + 1) * ((sketch->height - 2) / 5 + 1);
    EXPECT_LT(set[0], samples / 4);
    EXPECT_LT(set[1], samples / 3);
    SaveShot("implicit_plot_refined.png");
}

TEST_F(ImplicitPlotTest, TapsMoveToOneRelationOrOpenTheChooserOnAnOverlap)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"Y>X\""), 0);
    Window(u"-4", u"4", u"-3", u"3");
    CImplicitPlotUI *view = Open();
    ASSERT_TRUE(RunIdle(view));
    CImplicitSketch *sketch = view->Sketch(0);
    // Deep inside both, then inside V2 only, far from V1.
    const TPoint both = PixelOf(view, -1, 1), second = PixelOf(view, -3.5, 2.5);
    ASSERT_EQ(std::popcount(sketch->Onion()->ClassifyPixel(both)), 2);
    ASSERT_EQ(sketch->Onion()->ClassifyPixel(second), 2u);
    sketch->OnTap(both);
    EXPECT_EQ(view->OpenCommand(), CommandTapSelection);
    ASSERT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    // Esc is one of the system's keys: delivered as the event loop does, it
    // closes the chooser, which leaves the screen and the view.
    queue.Post(nullptr, kEventKey, kKeyEsc);
    while (queue.Count() > 0)
        queue.DispatchPending(SystemKeyDispatcher);
    EXPECT_EQ(view->OpenCommand(), 0);
    EXPECT_EQ(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        EXPECT_EQ(dynamic_cast<CChoose2 *>(child), nullptr);
    sketch->OnTap(second);
    EXPECT_EQ(view->GetCurrentCurve(), 1);
    EXPECT_TRUE(view->Trace());
    ASSERT_TRUE(RunIdle(view));
    auto v2 = Compiled(u"Y>X");
    EXPECT_NE(VerdictAt(*v2, view->CursorXValue(), view->CursorYValue()), VerdictFalse);
    SaveShot("implicit_plot_tap.png");
}

TEST_F(ImplicitPlotTest, InterceptCodesRefuseMovesAlongTheirOwnAxis)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"Y=X^2-1\""), 0);
    Window(u"-4", u"4", u"-3", u"3");
    CImplicitPlotUI *view = Open();
    ASSERT_TRUE(RunIdle(view));
    struct TCase {
        TPoiCode code;
        double x, y;
        int key;
        bool refused;
    };
    const TCase cases[] = {
        {PoiCodeXIntercepts, -1, 0, kKeyUp, true},
        {PoiCodeXIntercepts, -1, 0, kKeyDown, true},
        {PoiCodeYIntercepts, 0, -1, kKeyLeft, true},
        {PoiCodeYIntercepts, 0, -1, kKeyRight, true},
        {PoiCodeXIntercepts, -1, 0, kKeyRight, false},
    };
    for (const TCase &c : cases) {
        view->SetTraceCode(c.code);
        view->SetTraceMode(true, false);
        view->CancelSnap();
        view->PutCursor(c.x, c.y);
        const int before = g_flashes;
        Move(view, c.key);
        EXPECT_EQ(g_flashes - before, c.refused ? 1 : 0) << c.code << " " << c.key;
        if (c.refused) {
            EXPECT_EQ(view->CursorXValue(), c.x);
            EXPECT_EQ(view->CursorYValue(), c.y);
        }
    }
    // The jump right from the left root lands on the right one.
    EXPECT_NEAR(view->CursorXValue(), 1, 1e-6);
    EXPECT_EQ(view->CursorYValue(), 0);
}

TEST_F(ImplicitPlotTest, InsideAndEdgeMovesLandOnAcceptedPoints)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"X^2+Y^2=4\""), 0);
    Window(u"-4", u"4", u"-3", u"3");
    CImplicitPlotUI *view = Open();
    ASSERT_TRUE(RunIdle(view));
    auto disc = Compiled(u"X^2+Y^2<4");
    auto circle = Compiled(u"X^2+Y^2=4");
    struct TCase {
        int relation;
        TPoiCode code;
        double x, y;
        int key;
    };
    const TCase cases[] = {
        {0, PoiCodeInside, 0, 0, kKeyRight}, {0, PoiCodeInside, -1, 0.5, kKeyUp},
        {0, PoiCodeInside, 1, -1, kKeyLeft}, {1, PoiCodeEdge, 2, 0, kKeyUp},
        {1, PoiCodeEdge, 0, 2, kKeyRight},   {1, PoiCodeEdge, -2, 0, kKeyDown},
    };
    for (const TCase &c : cases) {
        view->SetCurrentCurve(c.relation);
        view->SetTraceCode(c.code);
        view->SetTraceMode(true, false);
        view->CancelSnap();
        ASSERT_TRUE(RunIdle(view));
        view->PutCursor(c.x, c.y);
        for (int i = 0; i < 3; ++i) {
            Move(view, c.key);
            const double x = view->CursorXValue(), y = view->CursorYValue();
            if (c.code == PoiCodeInside)
                EXPECT_NE(VerdictAt(*disc, x, y), VerdictFalse) << x << "," << y;
            else
                EXPECT_NEAR(x * x + y * y, 4, 1e-9) << x << "," << y;
        }
    }
}

TEST_F(ImplicitPlotTest, ARelationNamingAChangedOneIsRefinedAgain)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X>0\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"V1 OR Y>0\""), 0);
    Window(u"-4", u"4", u"-3", u"3");
    CImplicitPlotUI *view = Open();
    ASSERT_EQ(view->curves.loaded, 2);
    ASSERT_EQ(view->curtain, nullptr);
    ASSERT_TRUE(RunIdle(view));
    const TPoint lowerLeft = PixelOf(view, -2, -2);
    EXPECT_EQ(PlaneBit(view, 1, lowerLeft.x, lowerLeft.y), 0);
    // A name V1 in the popup's own definition is refused.
    TObjRef named;
    ASSERT_TRUE(named.ParseText(u"V1 AND X>1"));
    EXPECT_FALSE(view->IsPlottable(named.Get()));
    Key(kKeyEnter);
    TObjRef changed;
    ASSERT_TRUE(changed.ParseText(u"X<0"));
    ASSERT_TRUE(view->IsPlottable(changed.Get()));
    view->SetCurveDefinition(0, changed.Get());
    EXPECT_NE(view->Sketch(0)->quarries.holders[1].first, nullptr);
    ASSERT_TRUE(RunIdle(view));
    EXPECT_EQ(PlaneBit(view, 0, lowerLeft.x, lowerLeft.y), 1);
    EXPECT_EQ(PlaneBit(view, 1, lowerLeft.x, lowerLeft.y), 1);
    SaveShot("implicit_plot_dependent.png");
}

TEST_F(ImplicitPlotTest, UserFunctionsOfTheReferenceTestEndWithinTheirBudget)
{
    const TEvalTimeLimitScope limit(TEvalTimeLimitScope::Short);
    auto *program = new CProgram;
    program->Init(u"Refs", true, nullptr, 0);
    const std::u16string text = u"EXPORT SPIN()\nBEGIN\n WHILE 1 DO END;\n RETURN 0;\nEND;\n"
                                u"EXPORT ASK()\nBEGIN\n MSGBOX(\"hi\");\n RETURN 0;\nEND;\n"
                                u"EXPORT SNEAK()\nBEGIN\n V1:=\"X<0\";\n RETURN 0;\nEND;\n"
                                u"EXPORT PLAIN()\nBEGIN\n RETURN 3;\nEND;\n";
    ASSERT_TRUE(program->SetText(DupWideText(text.data(), static_cast<int>(2 * text.size())), true, false));
    ASSERT_TRUE(system->AddProgram(program));
    ASSERT_EQ(ErrorOf(u"V1:=\"X>1\""), 0);
    struct TCase {
        const char16_t *definition;
        bool refers;
    };
    // A call that fails (stopped at the limit, interaction refused, a store
    // refused)
    // counts as referring; a plain result does not.
    const TCase cases[] = {
        {u"SPIN()>Y", true}, {u"ASK()>Y", true}, {u"SNEAK()>Y", true},
        {u"PLAIN()>Y", false}, {u"X>Y", false}, {u"V1 OR Y>0", true},
    };
    for (const TCase &c : cases) {
        TObjRef parsed;
        ASSERT_TRUE(parsed.ParseText(c.definition)) << app_test::Narrow(c.definition);
        EXPECT_EQ(RefersToRelation(parsed.Get(), 1), c.refers) << app_test::Narrow(c.definition);
        EXPECT_FALSE(ReferenceTestRunning());
    }
    // SNEAK's store was refused: V1 is as it was.
    EXPECT_EQ(app_test::Narrow(DefinitionText(0)), "X>1");
}

// A user function that takes many calls and statements (eight hundred
// thousand) runs to its end, as on a calculator, within an ample limit: its
// plain result does not refer, where a stop would have counted as referring.
TEST_F(ImplicitPlotTest, AUserFunctionThatTakesLongIsRunToItsEnd)
{
    const TEvalTimeLimitScope limit(600000);
    auto *program = new CProgram;
    program->Init(u"Slow", true, nullptr, 0);
    const std::u16string text = u"EXPORT SLOW()\nBEGIN\n LOCAL k,s:=0;\n FOR k FROM 1 TO 100000 DO\n  s:=s+k;\n"
                                u" END;\n RETURN 3;\nEND;\n";
    ASSERT_TRUE(program->SetText(DupWideText(text.data(), static_cast<int>(2 * text.size())), true, false));
    ASSERT_TRUE(system->AddProgram(program));
    ASSERT_EQ(ErrorOf(u"V1:=\"X>1\""), 0);
    TObjRef parsed;
    ASSERT_TRUE(parsed.ParseText(u"SLOW()>Y"));
    EXPECT_FALSE(RefersToRelation(parsed.Get(), 1));
}

} // namespace implicit_plot_test
