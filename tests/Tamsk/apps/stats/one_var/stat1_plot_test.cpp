// The Plot view of Statistics 1Var on the plotting framework, driven by
// keys: the trace word kept in the plot state and taken back, the cursor
// keys of each plot type, zooming and recentring, the histogram's bin
// range check, the Pareto trace between bars and cumulative line, the
// caption's two lines, the start curtain and the split screen.
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_plot.h"
#include "Tamsk/apps/stats/one_var/stat1_plot_members.h"
#include "Tamsk/apps/stats/one_var/stat1_views.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_view_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stat1_plot_test {

using namespace stat1;

namespace {

// The zoom keys: Plus, Minus, and Shift with 5 (recentre).
constexpr int kKeyZoomIn = KeyPlus, kKeyZoomOut = 45, kKeyRecentre = KeyPlaneSize + 38;

// Programs that make one plot of each type, with a window that shows it.
struct TPlotFixture {
    const char *name;
    // Counted from 0, one less than the number a program stores: PlotBoxWhisker goes with
    // H1Type:=2.
    int type;
    // Run in this order before the view opens. They set only what differs from the defaults, so a
    // test that goes through several fixtures must reset types and checks in between.
    std::vector<const char16_t *> programs;
};

// The bins are 0 to 5 with {0,3}, 5 to 10 with {5}, and 10 to 15 with {10,15,15}, giving the
// frequencies 2, 1 and 3. No type is set, so H1 must still be a histogram.
const TPlotFixture kHistogram{"histogram", PlotHistogram, {u"D1:={0,5,10,15,15,3}", u"Hwidth:=5", u"Hmax:=15"}};
// H1 and H3 are boxes and H2 is not, so moving between curves has one to skip. H1 has Q1 2.5 and
// median 5; H3 has Q1 3, median 4 and Q3 9.
const TPlotFixture kBoxes{"box",
                          PlotBoxWhisker,
                          {u"D1:={1,2,3,4,5,6,7,8,9}", u"D3:={2,4,4,6,12}", u"H1Type:=2", u"H3:={\"D3\"}",
                           u"H3Type:=2", u"CHECK(3)", u"Xmin:=-1", u"Xmax:=13", u"Ymin:=0", u"Ymax:=8"}};
// The data is out of order on purpose: the trace goes through the sorted values 1, 3, 5, 7.
const TPlotFixture kNormal{"normal", PlotNormalProbability, {u"D1:={7,1,5,3}", u"H1Type:=3", u"Xmin:=0", u"Xmax:=8",
                                                            u"Ymin:=-2", u"Ymax:=2"}};
// The two lines differ in length, five points and three, so a change of curve can land past the
// end of the shorter one.
const TPlotFixture kLines{"line",
                          PlotLine,
                          {u"D1:={2,6,3,8,5}", u"D2:={1,1,4}", u"H1Type:=4", u"H2:={\"D2\"}", u"H2Type:=4",
                           u"CHECK(2)", u"Xmin:=0", u"Xmax:=6", u"Ymin:=0", u"Ymax:=9"}};
const TPlotFixture kBars{"bar",
                         PlotBar,
                         {u"D1:={3,5,2}", u"D2:={4,1,6,2}", u"H1Type:=5", u"H2:={\"D2\"}", u"H2Type:=5", u"CHECK(2)",
                          u"Xmin:=-0.5", u"Xmax:=4.5", u"Ymin:=-1", u"Ymax:=7"}};
// Runs no program: for tests that set up the app themselves.
const TPlotFixture kNothing{"nothing", PlotHistogram, {}};
// The bars stand in falling order, 8, 5, 4, 2, 1, with the total 20. The running sums are 8, 13,
// 17, 19 and 20.
const TPlotFixture kPareto{"pareto", PlotPareto, {u"D1:={2,5,1,8,4}", u"H1Type:=6", u"Xmin:=-0.5", u"Xmax:=5.5",
                                                  u"Ymin:=-6", u"Ymax:=21"}};

} // namespace

class Stat1PlotTest : public Stat1ViewTest {
protected:
    void Shot3(const char *name) { ShotTo(LINKDESK_TEST_OUTPUT_DIR "/screens", name); }
    // The Plot view of a fixture, opened afresh from the Numeric view.
    CStat1VarPlotUI *Plot(const TPlotFixture &fixture, int view = 1)
    {
        for (const char16_t *program : fixture.programs)
            Run(program);
        return Stat1ViewTest::Plot(view);
    }
    // Decodes the word in the stored plot state, not the plot's own model, so that tests can
    // compare the two.
    TStat1TraceWord Trace() { return TStat1TraceWord::From(LoadPlotState().currentCurve); }
    // What the caption band says, as plain text: the values line, or the
    // definition line.
    std::string Caption(bool definition) { return CaptionText(CurrentPlotView()->caption, definition); }
};

TEST_F(Stat1PlotTest, EachPlotTypeHasItsOwnMember)
{
    for (const TPlotFixture *f : {&kHistogram, &kBoxes, &kNormal, &kLines, &kBars, &kPareto}) {
        // The fixture before may have left H2 or H3 checked, or H1 with another type, which would
        // change what this one plots.
        Run(u"UNCHECK(2)");
        Run(u"UNCHECK(3)");
        for (const char16_t *reset : {u"H1Type:=1", u"H2Type:=1", u"H3Type:=1"})
            Run(reset);
        CStat1VarPlotUI *plot = Plot(*f);
        ASSERT_NE(plot, nullptr) << f->name;
        ASSERT_EQ(plot->curtain, nullptr) << f->name;
        EXPECT_EQ(plot->PlotType(), f->type) << f->name;
        EXPECT_EQ(plot->GetPlotHelpId(), 240);
        EXPECT_TRUE(plot->Trace()) << f->name;
        EXPECT_EQ(plot->curves.loaded, AnalysisCount) << f->name;
        // The casts stand in the order of the plot type values, so entry t belongs to type t. The
        // loop below then asks that the cast for the fixture's type succeeds and the others fail.
        const bool member[PlotTypeCount] = {
            dynamic_cast<CStat1VarHistPlotUI *>(plot) != nullptr,
            dynamic_cast<CStat1VarBoxWhiskPlotUI *>(plot) != nullptr,
            dynamic_cast<CStat1VarNPPPlotUI *>(plot) != nullptr,
            dynamic_cast<CStat1VarLinePlotUI *>(plot) != nullptr,
            dynamic_cast<CStat1VarBarPlotUI *>(plot) != nullptr,
            dynamic_cast<CStat1VarParetoPlotUI *>(plot) != nullptr,
        };
        for (int t = 0; t < PlotTypeCount; ++t)
            EXPECT_EQ(member[t], t == f->type) << f->name << " member " << t;
        // The trace starts on the first item of the first analysis of the type.
        EXPECT_EQ(Trace().item, 0u) << f->name;
        // The stored word and the live model must name the same analysis from the start.
        EXPECT_EQ(Trace().analysis, plot->model.analysis) << f->name;
        Shot((std::string("stat1_plot_") + f->name + ".png").c_str());
    }
}

TEST_F(Stat1PlotTest, TheTraceWordIsKeptAndTakenBackWhenItFits)
{
    CStat1VarPlotUI *plot = Plot(kBoxes);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    // Two right, one up: H3's median, kept as analysis 2 and item 2.
    Key(kKeyRight);
    Key(kKeyRight);
    Key(kKeyUp);
    // The low four bits hold the analysis and the bits above them the item: 2 + 2*16 = 34 is H3
    // and its third value, the median.
    EXPECT_EQ(LoadPlotState().currentCurve, 2 | 2 << 4);
    EXPECT_EQ(plot->GetCurrentCurve(), 2);
    struct TCase {
        std::int32_t word;
        int analysis;
        std::uint64_t item;
    };
    // The rows build on each other: the second puts the trace on H3's Q3, and the refused words
    // after it must leave it there. A box has five values, items 0 to 4, so item 5 is the first
    // that does not fit.
    const TCase cases[] = {
        {0 | 4 << 4, 0, 4},                    // H1's maximum: taken
        {2 | 3 << 4, 2, 3},                    // H3's Q3: taken
        {1 | 1 << 4, 2, 3},                    // H2 is no box: the trace stays
        {0 | 5 << 4, 2, 3},                    // a sixth value: the trace stays
        {15, 2, 3},                            // no such analysis
        {static_cast<std::int32_t>(0xFFFFFFF0u), 2, 3},   // the largest item
    };
    for (const TCase &c : cases) {
        // The word is put straight into the plot's state, as if it had been kept from earlier; the
        // clamp then either takes it over or writes the current trace back.
        plot->PlotState().currentCurve = c.word;
        plot->primarySketch->ClampTraceState();
        EXPECT_EQ(plot->model.analysis, c.analysis) << c.word;
        EXPECT_EQ(plot->model.item, c.item) << c.word;
        // The word kept is the trace's.
        EXPECT_EQ(Trace().analysis, c.analysis) << c.word;
        EXPECT_EQ(Trace().item, c.item) << c.word;
    }
    // The clamp settles only which item is traced; this call brings the cursor to it, here H3's Q3
    // at 9.
    plot->primarySketch->UpdateTrace();
    EXPECT_EQ(D(plot->cursorX), 9);
    EXPECT_EQ(D(plot->cursorY), 6);
    EXPECT_EQ(Caption(false), "H3[Q3]: 9");
}

TEST_F(Stat1PlotTest, TheCursorKeysStepItemsAndCurvesByPlotType)
{
    struct TCase {
        const TPlotFixture *fixture;
        std::vector<int> keys;
        const char *values;   // how the values line starts after the keys
        int flashes;
    };
    // A key that has nowhere to go flashes once. The histogram has one curve, so Up flashes, and
    // Left on the first bin flashes too. From the fourth point of H1, Down goes to H2, which has
    // three points, and lands on its last without a flash. The fourth Right on H2's four bars
    // flashes. The third sorted value 5 has the normal score 0.3186, that of (3-0.5)/4 = 0.625.
    // For Pareto, Up changes to the cumulative line, so nothing flashes.
    const TCase cases[] = {
        {&kHistogram, {kKeyRight, kKeyUp}, "H1[5?10)  F:1", 1},
        {&kHistogram, {kKeyLeft, kKeyDown}, "H1[0?5)  F:2", 2},
        {&kBoxes, {kKeyRight, kKeyDown}, "H3[Q1]: 3", 0},
        {&kBoxes, {kKeyLeft}, "H1[Min]: 1", 1},
        {&kNormal, {kKeyRight, kKeyRight, kKeyUp}, "H1:  X:5  Y:0.3186", 1},
        {&kLines, {kKeyRight, kKeyRight, kKeyRight, kKeyDown}, "H2[3]: 4", 0},
        {&kBars, {kKeyUp, kKeyRight, kKeyRight, kKeyRight, kKeyRight}, "H2[4]: 2", 1},
        {&kPareto, {kKeyRight, kKeyUp}, "H1: 13  Cumulative % of Total: 65", 0},
    };
    for (const TCase &c : cases) {
        CStat1VarPlotUI *plot = Plot(*c.fixture);
        ASSERT_NE(plot, nullptr) << c.fixture->name;
        ASSERT_EQ(plot->curtain, nullptr) << c.fixture->name;
        // The counter runs on through all the rows, so each row compares the difference.
        const int before = Flashes();
        for (int key : c.keys)
            Key(key);
        // Matches the start of the caption only, as the line may go on after these words.
        EXPECT_EQ(Caption(false).rfind(c.values, 0), 0u) << c.fixture->name << ": " << Caption(false);
        EXPECT_EQ(Flashes() - before, c.flashes) << c.fixture->name;
        // The plot state keeps what is traced.
        EXPECT_EQ(Trace().analysis, plot->model.analysis) << c.fixture->name;
        EXPECT_EQ(Trace().item, plot->model.item) << c.fixture->name;
        ClosePlotView();
        // Back to one checked histogram, since the next fixture sets only what it needs.
        for (const char16_t *reset : {u"UNCHECK(2)", u"UNCHECK(3)", u"H1Type:=1", u"H2Type:=1", u"H3Type:=1"})
            Run(reset);
    }
}

TEST_F(Stat1PlotTest, ZoomAndRecentreKeepTheTrace)
{
    CStat1VarPlotUI *plot = Plot(kLines);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    // The fourth value, (4, 8), right of the window's centre.
    for (int k = 0; k < 3; ++k)
        Key(kKeyRight);
    // Recentring and zooming move the window alone, so this word must stay the same after each
    // key.
    const std::int32_t word = LoadPlotState().currentCurve;
    const TRealRange x0 = plot->primarySketch->axes.x.GetRange();
    struct TCase {
        int key;
        const char *what;
    };
    const TCase cases[] = {{kKeyRecentre, "recentre"}, {kKeyZoomIn, "zoom in"}, {kKeyZoomOut, "zoom out"}};
    TRealRange previous = x0;
    for (const TCase &c : cases) {
        Key(c.key);
        const TRealRange x = plot->primarySketch->axes.x.GetRange();
        // Each key is compared with the window just before it, and it is enough that one end has
        // moved.
        EXPECT_FALSE(realv::Equal(x.min, previous.min) && realv::Equal(x.max, previous.max)) << c.what;
        EXPECT_EQ(LoadPlotState().currentCurve, word) << c.what;
        EXPECT_EQ(Caption(false), "H1[4]: 8") << c.what;
        EXPECT_EQ(D(plot->cursorX), 4) << c.what;
        previous = x;
    }
    // Zoomed in around the traced point: a narrower window that still shows it.
    Key(kKeyZoomIn);
    const TRealRange in = plot->primarySketch->axes.x.GetRange();
    EXPECT_LT(D(in.max) - D(in.min), D(x0.max) - D(x0.min));
    EXPECT_LT(D(in.min), 4);
    EXPECT_GT(D(in.max), 4);
    Shot("stat1_plot_zoomed.png");
}

// Equal ends are refused as well as reversed ones.
TEST_F(Stat1PlotTest, TheHistogramRefusesABinRangeThatIsNotIncreasing)
{
    struct TCase {
        const char16_t *hmin, *hmax;
        bool refused;
    };
    const TCase cases[] = {
        {u"Hmin:=5", u"Hmax:=5", true},
        {u"Hmin:=6", u"Hmax:=5", true},
        {u"Hmin:=0", u"Hmax:=5", false},
    };
    // Two values are enough for the statistics, so only the bin range can stop the plot.
    Run(u"D1:={1,2}");
    for (const TCase &c : cases) {
        Run(c.hmin);
        Run(c.hmax);
        CStat1VarPlotUI *plot = Plot(kNothing);
        ASSERT_NE(plot, nullptr);
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        // The curtain and the message must come together: neither may appear without the other.
        EXPECT_EQ(plot->curtain != nullptr, c.refused) << app_test::Narrow(c.hmin);
        EXPECT_EQ(box != nullptr, c.refused) << app_test::Narrow(c.hmin);
        if (box) {
            EXPECT_EQ(std::u16string(box->Text()), u"H rng minimum must be less than H rng maximum");
        }
        ClosePlotView();
    }
    // The Autoscale view makes the bins from the data first: no refusal.
    Run(u"Hmin:=5");
    Run(u"Hmax:=5");
    system->ShowAppView(7, nullptr);
    CStat1VarPlotUI *plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->curtain, nullptr);
    // The data runs from 1 to 2 and the width is 1, so the range starts at 1 and ends one bin past
    // 2, at 3.
    EXPECT_EQ(Run(u"Hmin"), u"1");
    EXPECT_EQ(Run(u"Hmax"), u"3");
}

// The keys run on from each other. The second bar is 5 of 20, or 25 %, and its running sum 8+5 =
// 13 is 65 %; the third is 4 (20 %) with 17 (85 %). Item i is traced at x = i + 0.5 on bars and
// line alike.
TEST_F(Stat1PlotTest, TheParetoTraceSwitchesBetweenBarsAndCumulativeLine)
{
    CStat1VarPlotUI *plot = Plot(kPareto);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    struct TCase {
        int key;
        bool cumulative;
        double x, y;
        const char *values;
    };
    const TCase cases[] = {
        {kKeyRight, false, 1.5, 5, "H1: 5  % of Total: 25"},
        {kKeyUp, true, 1.5, 13, "H1: 13  Cumulative % of Total: 65"},
        {kKeyRight, true, 2.5, 17, "H1: 17  Cumulative % of Total: 85"},
        {kKeyDown, false, 2.5, 4, "H1: 4  % of Total: 20"},
        {kKeyDown, true, 2.5, 17, "H1: 17  Cumulative % of Total: 85"},
    };
    for (const TCase &c : cases) {
        Key(c.key);
        EXPECT_EQ(plot->model.cumulative, c.cumulative) << c.values;
        EXPECT_EQ(D(plot->cursorX), c.x) << c.values;
        EXPECT_EQ(D(plot->cursorY), c.y) << c.values;
        EXPECT_EQ(Caption(false), c.values);
    }
    EXPECT_EQ(Flashes(), 0);
    EXPECT_EQ(Caption(true), "H1: D1");
    Shot("stat1_plot_pareto_cumulative.png");
}

// The second case depends on the first: it checks H1 again and gives it good data, then adds H2
// over the empty D2. One failing analysis is enough to stop the whole plot, and the message names
// it.
TEST_F(Stat1PlotTest, TheStartCurtainTellsWhyNothingIsPlotted)
{
    struct TCase {
        std::vector<const char16_t *> programs;
        const char16_t *box;
    };
    const TCase cases[] = {
        {{u"UNCHECK(1)"}, u"Error: No definition checked in Symbolic view"},
        {{u"CHECK(1)", u"D1:={1,2}", u"H2:={\"D2\"}", u"CHECK(2)"}, u"H2 -  Error: Insufficient statistics data"},
    };
    for (const TCase &c : cases) {
        for (const char16_t *program : c.programs)
            Run(program);
        CStat1VarPlotUI *plot = Plot(kNothing);
        ASSERT_NE(plot, nullptr);
        ASSERT_NE(plot->curtain, nullptr);
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::u16string(box->Text()), c.box);
        // Behind the curtain there is no menu, no trace and no loaded curve, and the stored trace
        // word is 0.
        EXPECT_FALSE(plot->NormalMenu());
        EXPECT_FALSE(plot->Trace());
        EXPECT_EQ(plot->curves.loaded, 0);
        EXPECT_EQ(LoadPlotState().currentCurve, 0);
        ClosePlotView();
    }
}

TEST_F(Stat1PlotTest, TheSplitScreenShowsThePlotTwice)
{
    // View 6 is the split screen; the other tests use view 1 unless they ask for another.
    CStat1VarPlotUI *plot = Plot(kBars, 6);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    EXPECT_TRUE(plot->IsSplit());
    ASSERT_NE(plot->secondarySketch, nullptr);
    Key(kKeyRight);
    // Bars H1 = {3,5,2} and H2 = {4,1,6,2}: Right goes to H1's second value, and Up keeps the item
    // and changes the analysis.
    EXPECT_EQ(Caption(false), "H1[2]: 5");
    Key(kKeyUp);
    EXPECT_EQ(Caption(false), "H2[2]: 1");
    EXPECT_EQ(Trace().analysis, 1);
    Paint();
    // Both halves show the bars: H1's first bar (x 0.11 .. 0.44, height 3).
    for (Grapher::CSketch *sketch : {plot->primarySketch, plot->secondarySketch}) {
        // Each half has its own axes, so the pixel must be worked out again for each sketch. The
        // point (0.25, 1) lies inside H1's first bar.
        const int px = sketch->axes.x.ValueToPixel(app_test::Real(0.25));
        const int py = sketch->axes.y.ValueToPixel(app_test::Real(1));
        EXPECT_EQ(sketch->GetPixel(px, py), Data().Pixel(0)) << (sketch == plot->primarySketch ? "left" : "right");
    }
    Shot("stat1_plot_split.png");
}

// For a box the nearest of the five values wins: x = 3 is closer to 2.5 and x = 4 is closer to 5.
// The lines and bars rows also have H2 checked, yet the trace stays on H1, where it began.
TEST_F(Stat1PlotTest, ATapTracesTheItemNearestToIt)
{
    struct TCase {
        const TPlotFixture *fixture;
        double x, y;          // where the tap lands
        const char *values;   // how the values line starts after it
    };
    const TCase cases[] = {
        {&kHistogram, 12, 0.5, "H1[10?15]  F:3"},
        {&kBoxes, 3, 1.5, "H1[Q1]: 2.5"},
        {&kBoxes, 4, 1.5, "H1[Med]: 5"},
        // Halfway between two points in x: the tap's height decides.
        {&kNormal, 4, 0.4, "H1:  X:5 "},
        {&kNormal, 4, -0.4, "H1:  X:3 "},
        {&kLines, 3.6, 0, "H1[4]: 8"},
        {&kBars, 2.9, 0, "H1[3]: 2"},
        {&kPareto, 1.7, 0, "H1: 5  % of Total: 25"},
    };
    for (const TCase &c : cases) {
        CStat1VarPlotUI *plot = Plot(*c.fixture);
        ASSERT_NE(plot, nullptr) << c.fixture->name;
        ASSERT_EQ(plot->curtain, nullptr) << c.fixture->name;
        Grapher::CSketch *sketch = plot->primarySketch;
        TEvent tap;
        tap.type = kEventTap;
        // The tap is given in pixels, so the point is converted through the sketch's axes, which
        // depend on the fixture's window.
        tap.x = static_cast<std::int16_t>(sketch->axes.x.ValueToPixel(app_test::Real(c.x)));
        tap.y = static_cast<std::int16_t>(sketch->axes.y.ValueToPixel(app_test::Real(c.y)));
        // Handed to the sketch directly, without going through the event queue.
        sketch->OnPointer(&tap, false);
        EXPECT_EQ(Caption(false).rfind(c.values, 0), 0u) << c.fixture->name << ": " << Caption(false);
        // The tap must also reach the stored word, not just the caption.
        EXPECT_EQ(Trace().item, plot->model.item) << c.fixture->name;
        ClosePlotView();
        for (const char16_t *reset : {u"UNCHECK(2)", u"UNCHECK(3)", u"H1Type:=1", u"H2Type:=1", u"H3Type:=1"})
            Run(reset);
    }
}

TEST_F(Stat1PlotTest, GoToIsTheHistogramsAlone)
{
    // The other plot types refuse Go To, from the key and from typed text.
    for (const TPlotFixture *f : {&kBoxes, &kNormal, &kLines, &kBars, &kPareto}) {
        CStat1VarPlotUI *plot = Plot(*f);
        ASSERT_NE(plot, nullptr) << f->name;
        ASSERT_EQ(plot->curtain, nullptr) << f->name;
        const int before = Flashes();
        // The key and the typed text each flash once, which makes the two flashes expected below,
        // and the focus stays on the sketch.
        SoftKey(2);
        queue.PostText(nullptr, u"3", 0, 0);
        Drain();
        EXPECT_EQ(plot->OpenFormPage(), 0) << f->name;
        EXPECT_EQ(Flashes() - before, 2) << f->name;
        EXPECT_EQ(g_desktop->Focus(), plot->primarySketch) << f->name;
        ClosePlotView();
        for (const char16_t *reset : {u"UNCHECK(2)", u"UNCHECK(3)", u"H1Type:=1", u"H2Type:=1", u"H3Type:=1"})
            Run(reset);
    }

    // The histogram asks for X and Y, starting at the cursor; traced, the
    // bin of X is traced.
    CStat1VarPlotUI *plot = Plot(kHistogram);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(plot->Trace());
    SoftKey(2);
    EXPECT_EQ(plot->OpenFormPage(), PlotPageAppGoTo);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->page->editCount, 2u);
    // The fields start at the traced point, so changing only X keeps the Y that was there.
    EXPECT_EQ(D(form->GetFieldReal(0)), D(plot->cursorX));
    EXPECT_EQ(D(form->GetFieldReal(1)), D(plot->cursorY));
    Shot3("stat1_goto_histogram.png");
    Enter(form, 0, u"12");
    // Entering a field's value leaves the form open; it takes one more Enter to accept the form.
    ASSERT_EQ(g_desktop->Focus(), form);
    Key(kKeyEnter);
    EXPECT_EQ(plot->OpenFormPage(), 0);
    // 12 lies in the bin from 10 to 15, item 2, which holds 10, 15 and 15. Its closing bracket is
    // square because the last bin includes Hmax.
    EXPECT_EQ(Trace().item, 2u);
    EXPECT_EQ(Caption(false).rfind("H1[10?15]  F:3", 0), 0u) << Caption(false);

    // With the trace off, typed text starts the form and the cursor goes
    // to the point as given.
    SoftKey(1);
    ASSERT_FALSE(plot->Trace());
    // Kept for the end: only X is typed, so Y must come through the form unchanged.
    const double y = D(plot->cursorY);
    queue.PostText(nullptr, u"4", 0, 0);
    Drain();
    EXPECT_EQ(plot->OpenFormPage(), PlotPageAppGoTo);
    // The first Enter takes the typed 4 into the X field and the second accepts the form.
    Key(kKeyEnter);
    Key(kKeyEnter);
    EXPECT_EQ(plot->OpenFormPage(), 0);
    // The cursor stands at exactly 4, inside the bin from 0 to 5, and is not moved to a bin's
    // position.
    EXPECT_EQ(D(plot->cursorX), 4);
    EXPECT_EQ(D(plot->cursorY), y);
}

} // namespace stat1_plot_test
